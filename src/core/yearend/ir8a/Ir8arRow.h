// One user's IR8AR row in memory and the few statements that read and write such rows.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/Money.h"
#include "data/Database.h"

namespace yearend::ir8a {

enum class Ir8aAmount;

struct Ir8arRow {
  std::int64_t rowId = 0;  // 0 for a new row, below 0 while the store holds it unsent
  std::string userId, empCode, type;
  // The amounts, each an IR8AR column by the table of IR8A amounts (Ir8aAmountTable.h).
  Money salary, bonus, directorFees, others, commission, pension, lumpSum, retirement, entertainment, transport,
      otherAllowances, benefitsInKind, shareGains, cpfExcess, employeeCpf, mosqueFund, donations, otherFunds,
      nationalService, gratuity, compensation, noticePay, exGratia, otherLumpSum, shareGainsBefore2003,
      shareGainsAfter2003, food, paymentInLieu, leavePay, voluntaryEmployee, voluntaryEmployer;
  // "X" where the employee gave to the fund in the year; PAIDCPF "T"/"F"; the amendment batch.
  std::string sindaMark, cdacMark, mosqMark, eucfMark, comcMark, paidCpf, batch;

  // An amount by the table, as a stored row answers it (Ir8aFiguresView reads either).
  Money money(Ir8aAmount amount) const;

  using TextField = std::pair<const char*, std::string Ir8arRow::*>;
  // Every text of the row except the key (USERID, EMPCODE, TYPE).
  static const std::vector<TextField>& TextFields();
};

// Reads and writes the rows of one user.
class Ir8arStore {
 public:
  Ir8arStore(data::Database& db, std::string userId) : db_(db), userId_(std::move(userId)) {}

  std::optional<Ir8arRow> Find(const std::string& empCode, const std::string& type);
  // A new row of the user with every amount 0.
  Ir8arRow NewRow(const std::string& empCode, const std::string& type) const;
  // Rewrites a stored row. A new row is held in memory until Send: Find gives it back and a later Post
  // rewrites it there, so a run that revisits its rows costs no statement per row.
  void Post(Ir8arRow& row);
  void Remove(const Ir8arRow& row);
  // Appends the held rows in bulk, in the order they were first posted. Before other statements on the
  // user's rows and before the commit; rows never sent are dropped, as a rollback drops them.
  void Send();
  // Room for the rows a run is about to post, so that the held rows are not copied as they grow (at
  // 10,000 employees the growth held two copies of 7 and 14 MB at once).
  void Reserve(std::size_t rows) { held_.reserve(rows); }
  // The user's rows in key order, the held ones sent first.
  std::vector<Ir8arRow> All();
  void DeleteAll();

 private:
  // The held row of that id, its key no longer leading to it.
  std::optional<Ir8arRow>& Unhold(std::int64_t rowId);

  data::Database& db_;
  std::string userId_;
  std::optional<data::Appender> appender_;
  std::vector<std::optional<Ir8arRow>> held_;                            // row -rowId - 1; empty once removed
  std::map<std::pair<std::string, std::string>, std::int64_t> heldIds_;  // by key, the first held row's id
  // After DeleteAll, the keys posted since: a key not among them is not stored, and is known missing
  // without asking the database.
  std::optional<std::set<std::pair<std::string, std::string>>> postedSinceEmptied_;
};

}  // namespace yearend::ir8a
