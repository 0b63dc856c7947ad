// The CPF recomputation's reads: the year's parameters, and everything of one period that the cycles
// read (pay records and lines, pay groups, YTDEMPL, EMPVOL and EMPBONUS rows), held in memory by the
// employee's position and cycle.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "yearend/cpf/CpfMonth.h"

namespace yearend::cpf {

// The cycles a run processes. Rows of the period are kept in slots by cycle, then employee position: the
// order in which the pay tables' keys give them.
inline constexpr std::string_view kRunCycles = "BEMS";

// A cycle's place in kRunCycles; -1 for another letter.
int CycleSlot(char cycle);

// The lines of one kind of the whole period, grouped by slot in the order they were read.
class SlotLines {
 public:
  void Add(std::size_t slot, LineClass kind, Money amount) { lines_.push_back({slot, kind, amount}); }
  // Groups the lines of slots 0 to slots - 1; every line's slot is below it.
  void Group(std::size_t slots);
  std::span<const PayLine> Of(std::size_t slot) const;

 private:
  std::vector<PayLine> lines_;
  std::vector<std::uint32_t> starts_;  // by slot: the first of its lines; the end after the last slot
};

// Everything of one period that the employees of a cycle read, by slot.
struct PeriodData {
  std::string period;
  std::vector<PayRecord> pay;
  std::vector<std::int32_t> payOf;  // slot -> index in pay, -1 when the cycle paid the employee nothing
  SlotLines allowances, overtime, shifts, restDays;
  std::map<std::string, GroupDates> groups;

  const PayRecord* PayOf(std::size_t slot) const {
    const std::int32_t index = payOf[slot];
    return index < 0 ? nullptr : &pay[static_cast<std::size_t>(index)];
  }
  PayLines LinesOf(std::size_t slot) const {
    return {allowances.Of(slot), overtime.Of(slot), shifts.Of(slot), restDays.Of(slot)};
  }
};

// The CPF rows of one period, as the run keeps them while it processes the period's cycles; by employee
// position.
struct PeriodRows {
  std::vector<MonthRows> ytd;
  std::vector<std::optional<std::pair<double, double>>> voluntary;  // EMPVOL: ER, EE
  std::vector<bool> bonusKeys;                                      // by slot: the period's EMPBONUS rows
};

class CpfPeriodLoader {
 public:
  // Employee codes are distinct (std::invalid_argument otherwise).
  CpfPeriodLoader(data::Database& db, const app::Session& session, const std::vector<CpfEmployee>& employees,
                  Ui& ui);

  const Ir8aParameters& ir8a() const { return ir8a_; }
  // The parameters of a year, read once; a year without them is reported.
  const YearParameters& Year(const std::string& year);

  // Reads the period's pay records, lines and groups, unless they are the ones in hand.
  void LoadPeriod(const std::string& period);
  const PeriodData& period() const { return periodData_; }
  // The period's CPF rows, read on first use.
  PeriodRows& RowsOf(const std::string& period);
  // A new period: the rows of the one before are written, only the pay year's December is kept.
  void KeepRowsOf(const std::string& period);

  std::size_t Slot(std::size_t cycleSlot, std::size_t position) const {
    return cycleSlot * employeeCount_ + position;
  }

 private:
  // A YTDEMPL row read before its period is processed, with its employee's position and its cycle.
  struct AheadRow {
    std::uint32_t position = 0;
    char cycle = ' ';
    YtdRow row;
  };
  struct CodeHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view code) const { return std::hash<std::string_view>{}(code); }
  };

  std::optional<std::size_t> PositionOf(const data::Value& code);
  std::optional<std::size_t> PositionAfter(std::size_t from, std::string_view text) const;
  std::size_t SlotCount() const { return kRunCycles.size() * employeeCount_; }
  std::optional<std::size_t> SlotOf(const data::Value& cycle, const data::Value& code);
  void ReadYtdAhead(const std::string& period);

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  std::size_t employeeCount_;
  std::string december_;  // the pay year's

  Ir8aParameters ir8a_;
  std::map<std::string, YearParameters> years_;
  // The period in hand and the pay year's December (following-year bonuses add to its excess); the rows of
  // earlier periods are in the database, so memory stays that of a few periods however large the company.
  std::map<std::string, PeriodRows> periodRows_;
  // YTDEMPL rows read ahead of their period (by the period exactly as stored), in the order read.
  std::map<std::string, std::vector<AheadRow>> ytdAhead_;
  PeriodData periodData_;

  // Employee code -> position; looked up by the rows' own text, so loading a period makes no key strings.
  std::unordered_map<std::string, std::size_t, CodeHash, std::equal_to<>> positionOf_;
  std::vector<std::string> codes_;  // by position: compact, as the loads compare every row's code
  std::size_t lastFound_ = 0;
};

}  // namespace yearend::cpf
