// The CPF recomputation's writes: the cycle's YTDEMPL row with its split and excess, the EMPBONUS row of
// its bonuses, P_HTRX.CPF_WAGE and the checking report's MEMO lines. Every statement is prepared once; the
// YTDEMPL rows' new values go in bulk, since there is one for every paid employee of every pay run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Money.h"
#include "data/Database.h"
#include "yearend/cpf/CpfMonth.h"

namespace yearend::cpf {

// The key of an employee's pay cycle.
struct CycleKey {
  const std::string& code;
  const std::string& period;
  const std::string& cycle;
};

// An EMPBONUS row.
struct BonusRow {
  Money bonus, employeeCpf, employerCpf;
  bool provision = false;
  Money awEmployee, awEmployer;  // the paid CPF's part on additional wages
};

class CpfRowWriter {
 public:
  // withWages: the rows' wages and paid CPF are rewritten too.
  CpfRowWriter(data::Database& db, bool withWages);

  void Memo(const std::string& employee, const std::string& text);
  void DeleteBonus(const CycleKey& key);
  void InsertBonus(const CycleKey& key, const BonusRow& bonus);
  void SetCpfWage(const CycleKey& key, Money wage);
  // Stores the cycle's row (a new one gets its rowid) with the split of its CPF.
  void WriteCycleRow(const CycleKey& key, YtdRow& row, const CycleSplit& split);
  // Stores the excess on the month's "E" row, adding the row when the month has none.
  void WriteExcess(const std::string& code, const std::string& period, MonthRows& month, Money employerExcess,
                   Money employeeExcess);
  void SetExcess(const YtdRow& row);

 private:
  // A new row of the key; its rowid.
  std::int64_t InsertRow(const std::string& code, const std::string& period, const std::string& cycle);

  data::Database& db_;
  bool withWages_;
  data::Updater cycleRows_;  // the split, and with withWages_ the wages and paid CPF
  data::Updater excess_;     // NSPRATE and NSPDAILY
  std::vector<data::Value> cycleValues_;  // reused row after row
};

}  // namespace yearend::cpf
