// The CPF recomputation's reads, period by period.
#include "yearend/cpf/CpfPeriodLoader.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <variant>

#include "common/TextUtils.h"
#include "yearend/YearEndError.h"

namespace yearend::cpf {

namespace {

using data::Value;

std::string Text(const Value& v) { return TrimSpaces(v.asText()); }
std::string Upper(const Value& v) { return UpperCase(Text(v)); }

// A column's text exactly as stored, as a view into the value (or into spare when the value is not
// text); the value must outlive the view.
std::string_view StoredView(const Value& v, std::string& spare) {
  const auto* stored = std::get_if<std::string>(&v.storage());
  return stored ? std::string_view(*stored) : std::string_view(spare = v.asText());
}

// Text() of a column as a view, likewise.
std::string_view TextView(const Value& v, std::string& spare) { return TrimmedView(StoredView(v, spare)); }

// How many periods one scan of YTDEMPL reads: fewer scans against the memory of the rows held. Half a
// year: the pay year takes two scans, the following year's six months one.
constexpr int kYtdPeriodsPerScan = 6;

// The month after "YYYYMM".
std::string PeriodAfter(const std::string& period) {
  int year = std::stoi(period.substr(0, 4)), month = std::stoi(period.substr(4, 2)) + 1;
  if (month > 12) {
    month = 1;
    ++year;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d", year, month);
  return text;
}

}  // namespace

int CycleSlot(char cycle) {
  const auto at = kRunCycles.find(cycle);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

void SlotLines::Group(std::size_t slots) {
  if (!std::ranges::is_sorted(lines_, {}, &PayLine::slot))
    std::ranges::stable_sort(lines_, {}, &PayLine::slot);
  starts_.assign(slots + 1, 0);
  for (const PayLine& line : lines_) ++starts_[line.slot + 1];
  for (std::size_t i = 1; i <= slots; ++i) starts_[i] += starts_[i - 1];
}

std::span<const PayLine> SlotLines::Of(std::size_t slot) const {
  if (slot + 1 >= starts_.size()) return {};  // not grouped
  return std::span<const PayLine>(lines_).subspan(starts_[slot], starts_[slot + 1] - starts_[slot]);
}

CpfPeriodLoader::CpfPeriodLoader(data::Database& db, const app::Session& session,
                                 const std::vector<CpfEmployee>& employees, Ui& ui)
    : db_(db),
      session_(session),
      ui_(ui),
      employeeCount_(employees.size()),
      december_(session.PayYear + "12") {
  positionOf_.reserve(employees.size());
  for (std::size_t i = 0; i < employees.size(); ++i) {
    // The period's rows belong to one employee each: a code listed twice would share them.
    if (!positionOf_.emplace(employees[i].code, i).second)
      throw YearEndError("Employee " + employees[i].code + " is listed twice");
    codes_.push_back(employees[i].code);
  }
  data::Statement q = db_.prepare(
      "SELECT IS_CONVERTED, CONVERTPERIOD, PAID_1997_1998, BONUS_PERIOD, BONUS_PAID_1999 FROM IR8APARA "
      "WHERE YEAR = :YEAR");
  q.bind("YEAR", session_.PayYear);
  if (q.step()) {
    ir8a_.converted = Upper(q.column(0)) == "T";
    ir8a_.convertPeriod = Text(q.column(1));
    ir8a_.paid1997 = Upper(q.column(2)) == "T";
    ir8a_.bonusPeriod = Text(q.column(3));
    ir8a_.bonusPaidNextYear = Upper(q.column(4)) == "T";
  }
}

const YearParameters& CpfPeriodLoader::Year(const std::string& year) {
  auto it = years_.find(year);
  if (it != years_.end()) return it->second;
  YearParameters p;
  {
    data::Statement s = db_.prepare("SELECT DEDUCT_MID_CPF, RESTDAY_FUND FROM PAYPARA1 WHERE YEAR = :YEAR");
    s.bind("YEAR", year);
    if (s.step()) {
      p.defined = true;
      p.deductMidMonth = Upper(s.column(0)) == "T";
      p.restDayFund = Upper(s.column(1));
    }
  }
  if (!p.defined) ui_.Warning("Database Year not defined yet !");
  auto readFunds = [&](const std::string& sql, std::map<std::string, std::string>& funds,
                       std::string& first) {
    data::Statement s = db_.prepare(sql);
    s.bind("YEAR", year);
    while (s.step()) {
      std::string fund = Upper(s.column(1));
      if (funds.empty()) first = fund;
      funds.emplace(Text(s.column(0)), fund);
    }
  };
  readFunds("SELECT OTTYPE, IS_FUND FROM PPARA_OT WHERE YEAR = :YEAR ORDER BY OTTYPE", p.overtimeFund,
            p.firstOvertimeFund);
  readFunds("SELECT SHIFT_STATUS, IS_FUND FROM PPARA_SF WHERE YEAR = :YEAR ORDER BY SHIFT_STATUS",
            p.shiftFund, p.firstShiftFund);
  // Codes of the year; a following year whose codes were never set up borrows the pay year's.
  for (const std::string& y : {year, session_.PayYear}) {
    data::Statement s = db_.prepare("SELECT ALLOW_CODE, IS_FUND FROM ALLOWNCE WHERE YEAR = :YEAR");
    s.bind("YEAR", y);
    while (s.step()) p.allowanceFund.emplace(UpperCase(Text(s.column(0))), Upper(s.column(1)));
  }
  return years_.emplace(year, std::move(p)).first->second;
}

// The position of the employee a row's code names; none for an employee outside the run. Rows mostly
// come in employee order, a few to an employee and skipping those a cycle did not pay, so the search
// starts at the last employee found and gallops forward before it asks the index.
std::optional<std::size_t> CpfPeriodLoader::PositionOf(const Value& code) {
  std::string spare;
  const std::string_view text = TextView(code, spare);
  if (lastFound_ < codes_.size() && codes_[lastFound_] == text) return lastFound_;
  if (const auto ahead = PositionAfter(lastFound_, text)) return lastFound_ = *ahead;
  const auto it = positionOf_.find(text);
  if (it == positionOf_.end()) return std::nullopt;
  return lastFound_ = it->second;
}

// The code's position after `from`, when the codes after it are in order up to it; none otherwise
// (the index decides then).
std::optional<std::size_t> CpfPeriodLoader::PositionAfter(std::size_t from, std::string_view text) const {
  const auto less = [](const std::string& a, std::string_view b) { return std::string_view(a) < b; };
  std::size_t low = from + 1, high = low, step = 1;
  while (high < codes_.size() && less(codes_[high], text)) {
    low = high + 1;
    high += step;
    step *= 2;
  }
  const auto end = codes_.begin() + static_cast<std::ptrdiff_t>(std::min(high + 1, codes_.size()));
  const auto at = std::lower_bound(codes_.begin() + static_cast<std::ptrdiff_t>(std::min(low, codes_.size())),
                                   end, text, less);
  if (at == end || *at != text) return std::nullopt;
  return static_cast<std::size_t>(at - codes_.begin());
}

// The slot of a row's employee and cycle; none outside the run or for a cycle other than the four
// (a blank or longer cycle matches none of them).
std::optional<std::size_t> CpfPeriodLoader::SlotOf(const Value& cycle, const Value& code) {
  std::string spare;
  const std::string_view c = TextView(cycle, spare);
  const int cycleSlot = c.size() == 1 ? CycleSlot(c[0]) : -1;
  if (cycleSlot < 0) return std::nullopt;
  const auto position = PositionOf(code);
  if (!position) return std::nullopt;
  return Slot(static_cast<std::size_t>(cycleSlot), *position);
}

// YTDEMPL has no index on the period, so reading a period scans the whole table: one scan reads the
// rows of the period and the few after it, which nothing writes before their own period comes.
void CpfPeriodLoader::ReadYtdAhead(const std::string& period) {
  std::string last = period;
  ytdAhead_.erase(period);  // rows still held from an earlier scan are read afresh
  for (int i = 1; i < kYtdPeriodsPerScan; ++i) ytdAhead_.erase(last = PeriodAfter(last));
  data::Statement s = db_.prepare(
      "SELECT EMPCODE, CYCLE, CPFOWWAGE, CPFAWWAGE, EMPLOYEECPF, EMPLOYERCPF, ACTUAL_AW_PAID, NSPRATE, "
      "NSPDAILY, rowid, PERIOD FROM YTDEMPL WHERE PERIOD >= :FIRST AND PERIOD <= :LAST");
  s.bind("FIRST", period).bind("LAST", last);
  std::vector<AheadRow>* rows = nullptr;  // those of rowsPeriod, the period the last row had
  std::string rowsPeriod;
  while (s.step()) {
    const auto position = PositionOf(s.column(0));
    if (!position) continue;
    // The views point into these values: they must outlive them.
    const Value periodValue = s.column(10), cycleValue = s.column(1);
    std::string periodSpare, cycleSpare;
    const std::string_view rowPeriod = StoredView(periodValue, periodSpare);
    if (!rows || rowPeriod != rowsPeriod) {
      rowsPeriod.assign(rowPeriod);
      rows = &ytdAhead_[rowsPeriod];
    }
    const std::string_view cycle = TextView(cycleValue, cycleSpare);
    AheadRow& a = rows->emplace_back();
    a.position = static_cast<std::uint32_t>(*position);
    a.cycle = cycle.empty() ? ' ' : cycle[0];
    a.row.owWage = s.column(2).asMoney();
    a.row.awWage = s.column(3).asMoney();
    a.row.employeeCpf = s.column(4).asMoney();
    a.row.employerCpf = s.column(5).asMoney();
    a.row.actualAwPaid = s.column(6).asMoney();
    a.row.employerExcess = s.column(7).asMoney();
    a.row.employeeExcess = s.column(8).asMoney();
    a.row.rowId = s.column(9).asInteger();
  }
}

PeriodRows& CpfPeriodLoader::RowsOf(const std::string& period) {
  auto it = periodRows_.find(period);
  if (it != periodRows_.end()) return it->second;
  PeriodRows& r = periodRows_[period];
  r.ytd.resize(employeeCount_);
  r.voluntary.resize(employeeCount_);
  r.bonusKeys.resize(SlotCount());
  const Value p = period;
  // A period no one was paid in (following-year months not run yet) writes no CPF rows: its bonus keys
  // are all it needs, which spares a scan of YTDEMPL.
  const bool anyonePaid = periodData_.period != period || !periodData_.pay.empty();
  // Rows read ahead for the period are taken even when no one was paid, so they do not stay.
  auto ahead = ytdAhead_.extract(period);
  if (anyonePaid) {
    if (ahead.empty()) {
      ReadYtdAhead(period);
      ahead = ytdAhead_.extract(period);
    }
    if (!ahead.empty()) {
      for (const AheadRow& a : ahead.mapped()) RowOf(r.ytd[a.position], a.cycle) = a.row;
    }
  }
  if (anyonePaid) {
    data::Statement s = db_.prepare("SELECT EMP_NO, ER_VOL, EE_VOL FROM EMPVOL WHERE PERIOD = :PERIOD");
    s.bind("PERIOD", p);
    while (s.step()) {
      if (const auto position = PositionOf(s.column(0)))
        r.voluntary[*position] = {s.column(1).asDouble(), s.column(2).asDouble()};
    }
  }
  data::Statement s = db_.prepare("SELECT CYCLE, EMPCODE FROM EMPBONUS WHERE PERIOD = :PERIOD");
  s.bind("PERIOD", p);
  while (s.step()) {
    if (const auto slot = SlotOf(s.column(0), s.column(1))) r.bonusKeys[*slot] = true;
  }
  return r;
}

void CpfPeriodLoader::KeepRowsOf(const std::string& period) {
  for (auto it = periodRows_.begin(); it != periodRows_.end();)
    it = it->first == period || it->first == december_ ? std::next(it) : periodRows_.erase(it);
}

void CpfPeriodLoader::LoadPeriod(const std::string& period) {
  if (periodData_.period == period) return;
  periodData_ = PeriodData{};
  periodData_.period = period;
  periodData_.payOf.assign(SlotCount(), -1);
  const Value p = period;
  {
    data::Statement s = db_.prepare(
        "SELECT CYCLE, EMPCODE, BASIC, TOTAL_NPL, CPFEMPEE, CPFEMPER, CPF_WAGE, OTAMT, SHIFTAMT, RESTAMT "
        "FROM P_HTRX WHERE PERIOD = :PERIOD");
    s.bind("PERIOD", p);
    while (s.step()) {
      const auto slot = SlotOf(s.column(0), s.column(1));
      if (!slot) continue;
      std::int32_t& index = periodData_.payOf[*slot];
      if (index < 0) {  // a doubled record overwrites the first
        index = static_cast<std::int32_t>(periodData_.pay.size());
        periodData_.pay.emplace_back();
      }
      PayRecord& r = periodData_.pay[static_cast<std::size_t>(index)];
      r.basic = s.column(2).asMoney();
      r.totalNpl = s.column(3).asMoney();
      r.cpfEmployee = s.column(4).asMoney();
      r.cpfEmployer = s.column(5).asMoney();
      r.cpfWage = s.column(6).asMoney();
      r.otAmount = s.column(7).asMoney();
      r.shiftAmount = s.column(8).asMoney();
      r.restAmount = s.column(9).asMoney();
    }
  }
  // Lines select CYCLE, EMPCODE, then the code (when the kind has one) and the amount. Each line is
  // classed as it is read, once per distinct stored code, under the parameters of the period's year.
  const auto year = [&]() -> const YearParameters& { return Year(period.substr(0, 4)); };
  auto readLines = [&](const std::string& sql, SlotLines& lines, auto classOf) {
    data::Statement s = db_.prepare(sql);
    s.bind("PERIOD", p);
    const int amount = s.columnCount() - 1;
    std::unordered_map<std::string, LineClass, CodeHash, std::equal_to<>> classes;  // by stored code
    while (s.step()) {
      const auto slot = SlotOf(s.column(0), s.column(1));
      if (!slot) continue;
      const Value code = amount > 2 ? s.column(2) : Value();
      std::string spare;
      const std::string_view stored = StoredView(code, spare);
      auto known = classes.find(stored);
      if (known == classes.end())
        known = classes.emplace(std::string(stored), classOf(year(), Text(code))).first;
      lines.Add(*slot, known->second, s.column(amount).asMoney());
    }
    lines.Group(SlotCount());
  };
  const auto fundOf = [](const std::map<std::string, std::string>& funds, const std::string& code) {
    const auto it = funds.find(code);
    return ClassOf(it == funds.end() ? "" : it->second);
  };
  readLines("SELECT CYCLE, EMPCODE, ALLW_DED_CODE, AMOUNT FROM P_DTRXAW WHERE PERIOD = :PERIOD",
            periodData_.allowances, [&](const YearParameters& y, const std::string& text) {
              const std::string code = UpperCase(text);
              return LineClass{fundOf(y.allowanceFund, code), code.rfind("BONU", 0) == 0,
                               code.rfind("BONUSP", 0) == 0};
            });
  readLines("SELECT CYCLE, EMPCODE, OTTYPE, OTAMT FROM P_DTRXOT WHERE PERIOD = :PERIOD", periodData_.overtime,
            [&](const YearParameters& y, const std::string& code) {
              return LineClass{fundOf(y.overtimeFund, code)};
            });
  readLines("SELECT CYCLE, EMPCODE, SHIFT_STATUS, SHIFTAMT FROM P_DTRXSF WHERE PERIOD = :PERIOD",
            periodData_.shifts, [&](const YearParameters& y, const std::string& code) {
              return LineClass{fundOf(y.shiftFund, code)};
            });
  readLines("SELECT CYCLE, EMPCODE, AMOUNT FROM P_DTRXRD WHERE PERIOD = :PERIOD", periodData_.restDays,
            [](const YearParameters& y, const std::string&) { return LineClass{ClassOf(y.restDayFund)}; });
  data::Statement s = db_.prepare(
      "SELECT PAY_GROUP, START_DATE, MID_DATE, END_DATE FROM PGRP_TRX WHERE YEAR = :YEAR AND PERIOD = "
      ":PERIOD");
  s.bind("YEAR", std::stoi(period.substr(0, 4))).bind("PERIOD", p);
  while (s.step()) {
    periodData_.groups[UpperCase(Text(s.column(0)))] = {s.column(1).asDate(), s.column(2).asDate(),
                                                        s.column(3).asDate()};
  }
}

}  // namespace yearend::cpf
