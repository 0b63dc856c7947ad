// CPF rates of 2009 and the contribution rule.
#include "demo/CpfRates.h"

#include <algorithm>
#include <string>

#include "common/TextUtils.h"

namespace yearend::demo {

namespace {

struct AgeBand {
  const char* ageType;
  double from, to;
  double employer, employee;  // full rates, percent
};

// Citizens and permanent residents from their third year.
constexpr AgeBand kFullRates[] = {
    {"01", 0, 35, 14.5, 20},   {"02", 35, 50, 14.5, 20}, {"03", 50, 55, 10.5, 18},
    {"04", 55, 60, 7.5, 12.5}, {"05", 60, 65, 5, 7.5},   {"06", 65, 0, 5, 5},
};

// The categories the recomputation derives, with their graduated rates (0: the full rate of the age).
// Permanent residents pay graduated rates in their first two years; with "_ER" the employer pays in
// full from the start. A graduated rate never exceeds the full rate of the age.
struct Category {
  const char* name;
  double employer, employee;
};

constexpr Category kCategories[] = {
    {"PR1", 4, 5}, {"PR1_ER", 0, 5}, {"PR2", 9, 15}, {"PR2_ER", 0, 15}, {"PR3", 0, 0}, {"S", 0, 0},
};

double Graduated(double rate, double full) { return rate == 0 ? full : std::min(rate, full); }

// Lower limits of the wage bands: no CPF up to $50, employer share only up to $500, an employee share
// phased in up to $750, full rates above.
constexpr std::int64_t kBandLimits[] = {50, 500, 750, 1500, kMonthlyOrdinaryCeiling};
constexpr std::int64_t kPhaseInStart = 500;

CpfRateRow MakeRow(const std::string& year, const std::string& category, const AgeBand& age, double employer,
                   double employee) {
  CpfRateRow row;
  row.year = year;
  row.category = category;
  row.ageType = age.ageType;
  row.ageFrom = age.from;
  row.ageTo = age.to;
  for (size_t i = 0; i < row.salaryTo.size(); ++i) row.salaryTo[i] = Money::Whole(kBandLimits[i]);
  row.bands[0] = {employer, 0, {}, {}, {}, {}};
  // The phase-in reaches the full employee rate at $750: 3 x rate on the wage above $500.
  row.bands[1] = {employer, 3 * employee, {}, {}, {}, Money::Whole(kPhaseInStart)};
  row.bands[2] = {employer, employee, {}, {}, {}, {}};
  row.bands[3] = {employer, employee, {}, {}, {}, {}};
  row.s5EmployerPercent = employer;
  row.s5EmployeePercent = employee;
  row.s5MaxWageEmployer = Money::Whole(kMonthlyOrdinaryCeiling).times(employer / 100);
  row.s5MaxWageEmployee = Money::Whole(kMonthlyOrdinaryCeiling).times(employee / 100);
  return row;
}

// Rates are stored as percentages; a value of 1.0 or less is already a fraction.
double Fraction(double rate) { return rate > 1.0 ? rate / 100 : rate; }

Money WholeDollarsDown(Money m) { return m.rounded(0, RoundType::TowardZero); }
Money WholeDollarsNearest(Money m) { return m.rounded(0, RoundType::HalfAwayFromZero); }
// A wage times a rate, kept to the currency's four decimals before any rounding to the dollar.
Money Times(Money m, double rate) { return m.times(rate, RoundType::HalfAwayFromZero); }

// A contribution on an amount at a band's rates, without the band's constants: band 5, and the
// additional wages of a month.
CpfShares OnAmount(int band, double employer, double employee, Money amount) {
  CpfShares shares;
  shares.band = band;
  shares.employee = WholeDollarsDown(Times(amount, employee));
  shares.employer = WholeDollarsNearest(Times(amount, employer + employee)) - shares.employee;
  return shares;
}

int BandOf(const CpfRateRow& row, Money total) {
  for (int band = 5; band >= 2; --band)
    if (total > row.salaryTo[static_cast<size_t>(band - 1)]) return band;
  // A wage exactly on the first limit counts in band 1.
  return total >= row.salaryTo[0] ? 1 : 0;
}

struct BandRule {
  double employer, employee;  // fractions, voluntary rates included
  double statutoryEmployee;
  Money addEmployer, addEmployee, minusEmployer, minusEmployee;
};

BandRule RuleOf(const CpfRateRow& row, int band, VoluntaryRates voluntary) {
  BandRule rule{};
  if (band == 5) {
    rule.employer = Fraction(row.s5EmployerPercent);
    rule.employee = Fraction(row.s5EmployeePercent);
  } else {
    const CpfBandRates& rates = row.bands[static_cast<size_t>(band - 1)];
    rule.employer = Fraction(rates.employerPercent);
    rule.employee = Fraction(rates.employeePercent);
    rule.addEmployer = rates.addEmployer;
    rule.addEmployee = rates.addEmployee;
    rule.minusEmployer = rates.minusEmployer;
    rule.minusEmployee = rates.minusEmployee;
  }
  rule.statutoryEmployee = rule.employee;
  rule.employer += voluntary.employerPercent / 100;
  rule.employee += voluntary.employeePercent / 100;
  return rule;
}

}  // namespace

std::vector<CpfRateRow> CpfRateTable(const std::string& year) {
  std::vector<CpfRateRow> rows;
  for (const Category& category : kCategories)
    for (const AgeBand& age : kFullRates)
      rows.push_back(MakeRow(year, category.name, age, Graduated(category.employer, age.employer),
                             Graduated(category.employee, age.employee)));
  return rows;
}

std::string CpfCategory(std::string_view fundClass, double prYears) {
  std::string c = UpperCase(TrimSpaces(fundClass));
  if (c == "CLASS1") return "S";
  if (c == "COW" || c == "CSM" || c == "NPE" || c == "PEN") return c;
  if (c == "PR" || c == "PR_ER") {
    std::string suffix = c == "PR_ER" ? "_ER" : "";
    if (prYears <= 1) return "PR1" + suffix;
    if (prYears <= 2) return "PR2" + suffix;
    return "PR3";
  }
  return {};
}

double CpfAge(const Date& from, std::string_view period) {
  int year = std::stoi(std::string(period.substr(0, 4)));
  int month = std::stoi(std::string(period.substr(4, 2)));
  // An empty date counts from the engine's zero date, December 1899, as the suite's tables read it.
  int since = from.isNull() ? 1899 * 12 + 12 : from.year() * 12 + from.month();
  int months = year * 12 + month - since;
  return RoundToCents(months / 12.0);
}

const CpfRateRow* FindCpfRate(const std::vector<CpfRateRow>& rows, std::string_view category, double age) {
  for (const CpfRateRow& row : rows)
    if (row.category == category && row.ageFrom <= age && (age <= row.ageTo || row.ageTo == 0)) return &row;
  return nullptr;
}

CpfShares ComputeCpf(const CpfRateRow& row, const CpfWages& wages, VoluntaryRates voluntary) {
  const int band = BandOf(row, wages.total);
  if (band == 0) return {};
  const BandRule rule = RuleOf(row, band, voluntary);

  Money wage = wages.total;
  if (band >= 2) {
    Money ceiling = rule.statutoryEmployee == 0
                        ? Money::Whole(kMonthlyOrdinaryCeiling)
                        : Money::FromDouble(row.s5MaxWageEmployee.toDouble() / rule.statutoryEmployee)
                              .rounded(2, RoundType::HalfAwayFromZero);
    wage = std::min(wages.ordinary, ceiling) + wages.additionalSubject;
  }

  CpfShares shares;
  shares.band = band;
  if (band == 1) {
    shares.employer = WholeDollarsNearest(Times(wage - rule.minusEmployer, rule.employer));
    return shares;
  }
  if (band == 5) return OnAmount(band, rule.employer, rule.employee, wage);
  Money employee, employer;
  if (rule.employee != 0) employee = Times(wage - rule.minusEmployee, rule.employee) + rule.addEmployee;
  if (rule.employer != 0) employer = Times(wage - rule.minusEmployer, rule.employer) + rule.addEmployer;
  Money total = WholeDollarsNearest(employee + employer);
  shares.employee = WholeDollarsDown(employee);
  shares.employer = total - shares.employee;
  return shares;
}

CpfShares AdditionalWageShares(const CpfRateRow& row, int band, Money additionalSubject,
                               VoluntaryRates voluntary) {
  if (band == 0 || additionalSubject.isZero()) return {band, {}, {}};
  const BandRule rule = RuleOf(row, band, voluntary);
  return OnAmount(band, rule.employer, rule.employee, additionalSubject);
}

}  // namespace yearend::demo
