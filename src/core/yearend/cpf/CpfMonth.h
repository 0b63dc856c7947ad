// The CPF recomputation's rules for one employee, period and pay cycle, on figures already in memory:
// the cycle's wages by CPF class, the statutory contribution of the month, the split of the paid CPF,
// the CPF on bonuses and the excess or voluntary CPF. It reads and writes no database.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/Date.h"
#include "common/Money.h"
#include "yearend/cpf/CpfRates.h"
#include "yearend/cpf/CpfRecalculation.h"

namespace yearend::cpf {

enum class FundClass { None, Ordinary, Additional };

// The class an IS_FUND value ("O", "A") names.
FundClass ClassOf(std::string_view isFund);

// What a pay line's code (allowance code, overtime type, shift status; none for rest days) makes of
// its amount under the year's parameters.
struct LineClass {
  FundClass fund = FundClass::None;
  bool bonus = false;      // an allowance coded "BONU..."
  bool provision = false;  // an allowance coded "BONUSP..."
};

// One pay line of an employee's cycle; slot is the loader's place for the employee and cycle.
struct PayLine {
  std::size_t slot = 0;
  LineClass kind;
  Money amount;
};

struct PayLines {
  std::span<const PayLine> allowances, overtime, shifts, restDays;
};

// The P_HTRX figures of an employee's cycle.
struct PayRecord {
  Money basic, totalNpl, cpfEmployee, cpfEmployer, cpfWage, otAmount, shiftAmount, restAmount;
};

// A YTDEMPL row as the run keeps it.
struct YtdRow {
  std::int64_t rowId = 0;  // the stored row (the key EMPCODE, PERIOD, CYCLE is unique); 0 until stored
  Money owWage, awWage, employeeCpf, employerCpf, actualAwPaid;
  Money employerExcess, employeeExcess;  // NSPRATE, NSPDAILY
};

// An employee's YTDEMPL rows of one month by cycle, in the order of the cycle letters: the month's sums
// run over them in that order.
using MonthRows = std::vector<std::pair<char, YtdRow>>;

YtdRow* FindRow(MonthRows& month, char cycle);
// The cycle's row; a new one (not stored yet) when the month has none. Adding a row moves the others.
YtdRow& RowOf(MonthRows& month, char cycle);

struct GroupDates {
  Date start, mid, end;
};

// Parameters of the year a period lies in.
struct YearParameters {
  bool defined = false;
  bool deductMidMonth = false;
  std::string restDayFund;
  std::map<std::string, std::string> overtimeFund, shiftFund;
  std::string firstOvertimeFund, firstShiftFund;
  std::map<std::string, std::string> allowanceFund;  // code -> IS_FUND
};

struct Ir8aParameters {
  bool converted = false;
  std::string convertPeriod;
  bool paid1997 = false;
  std::string bonusPeriod;
  bool bonusPaidNextYear = false;
};

struct Wages {
  Money w, ow, aw;
  Money bonusOrdinary, bonusAdditional, provision;
  bool hasProvision = false;

  void Add(FundClass c, Money amount);
  void AddBonus(FundClass c, Money amount);
  Money bonusTotal() const { return bonusOrdinary + bonusAdditional + provision; }
};

// The cycle's wages by class, its bonuses and provisions, from the pay record and its lines.
Wages BuildWages(const std::string& period, const PayRecord& pay, const PayLines& lines,
                 const YearParameters& year, const Ir8aParameters& ir8a, bool followingYear);

// Everything one employee's cycle is computed from.
struct MonthInput {
  const CpfEmployee& employee;
  const std::string& period;  // "YYYYMM"
  char cycle = 'E';
  bool followingYear = false;  // a month of the year after the pay year
  const YearParameters& year;
  const Ir8aParameters& ir8a;
  CpfOptions options;
  const PayRecord& pay;
  PayLines lines;
  const MonthRows& month;                              // the employee's rows of the month as stored
  std::optional<std::pair<double, double>> voluntary;  // the month's EMPVOL rates (employer, employee)
  const std::map<std::string, GroupDates>& groups;     // the period's pay groups by upper-case name
};

// The figures of the cycle's YTDEMPL row besides its wages and CPF.
struct CycleSplit {
  Money awEmployee, awEmployer;  // the paid CPF's part on additional wages
  Money bonusP, bonusPEmployee, bonusPEmployer;
};

// What the excess of a following-year bonus provision adds to the pay year's December.
struct ExcessChange {
  Money employer, employee;
};

struct MonthOutcome {
  Wages wages;
  YtdRow row;  // the cycle's row: refreshed from the pay record when asked, with the excess it keeps
  CycleSplit split;
  // The cycle's EMPBONUS row, when bonusBase is not zero.
  Money bonusBase, bonusEmployee, bonusEmployer;
  // The month carries CPF: its excess goes to the "E" row, and a provision's to December.
  bool carriesCpf = false;
  Money employerExcess, employeeExcess;
  std::optional<ExcessChange> provisionExcess;
  // What the checking report is told, in this order.
  bool voluntaryUndefined = false;  // voluntary rates on the employee, none for the month
  bool groupUndefined = false;      // the mid-month rule needed the pay group's dates
  bool paidCpfMissing = false;      // a bonus with CPF wages but no CPF in YTDEMPL
};

MonthOutcome CalculateMonth(const MonthInput& in, const CpfRateTable& rates);

}  // namespace yearend::cpf
