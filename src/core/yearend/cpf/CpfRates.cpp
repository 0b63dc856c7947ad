// CPF rate arithmetic and the rate tables.
#include "yearend/cpf/CpfRates.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <unordered_map>
#include <utility>

#include "common/TextUtils.h"
#include "yearend/YearEndError.h"
#include "yearend/cpf/StatutoryFigures.h"

namespace yearend::cpf {

namespace {

// Rounds to whole dollars in the given way: contributions round the employee share toward zero and
// the total half away from zero, and the employer takes what is left.
Money Dollars(Money m, RoundType how) { return m.rounded(0, how); }

// Money times a rate, kept to the database's four decimals before any dollar rounding, so that
// a round wage at a round rate is exact and not a hair below it.
Money Times(Money m, double rate) { return m.times(rate, RoundType::HalfAwayFromZero); }

// Months counted from year zero, so two indices subtract to the months between them. For example,
// 2024-03 minus 2023-12 is 24291 - 24288 = 3.
int MonthIndex(int year, int month) { return year * 12 + month; }

// The number a text starts with, after blanks, as std::stoi reads it; called per employee and cycle, so
// it makes no string. None when the text does not start with one that fits.
std::optional<int> LeadingInt(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  if (at < text.size() && text[at] == '+') ++at;  // from_chars takes a minus sign but not a plus
  int value = 0;
  // Digits stop at the first non-digit, and whatever follows is ignored, so "07" and "7x" both
  // give 7. A number too large for int is an error, so it gives none.
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  return value;
}

// From is inclusive, and a to of zero means no upper bound. For example, from 55 to 0 fits every
// age of 55 and over.
bool AgeFits(double age, double from, double to) { return from <= age && (age <= to || to == 0); }

Money MoneyField(const data::Statement& s, std::string_view name) { return s.column(name).asMoney(); }
double RateField(const data::Statement& s, std::string_view name) {
  return RateFraction(s.column(name).asDouble());
}

}  // namespace

// A stored value above 1 is read as a percent and anything else as a fraction already: 17 gives
// 0.17, 0.17 stays 0.17, and 1.0 stays 1.0.
double RateFraction(double stored) { return stored > 1.0 ? stored / 100.0 : stored; }

double YearsAt(const Date& from, std::string_view period) {
  // The two parts are read from the text's fixed places. The start date counts by month only, and
  // a null date counts from 1899-12.
  const std::optional<int> year = LeadingInt(period.substr(0, 4));
  const std::optional<int> month = LeadingInt(period.substr(4, 2));
  if (!year || !month) throw YearEndError("Not a pay period (YYYYMM): \"" + std::string(period) + "\"");
  const int fromIndex = from.isNull() ? MonthIndex(1899, 12) : MonthIndex(from.year(), from.month());
  // Whole months over 12, rounded to cents. For example, from 2015-07 to "202403" is 24291 - 24187
  // = 104 months, so 8.67 years.
  return RoundToCents(static_cast<double>(MonthIndex(*year, *month) - fromIndex) / 12.0);
}

std::string CpfCategory(std::string_view employeeClass, double prYears, std::string_view period) {
  const std::string c = UpperCase(TrimSpaces(employeeClass));
  if (c == "CLASS1") return "S";
  if (c == "COW" || c == "CSM" || c == "NPE" || c == "PEN") return c;
  const std::array<double, 2>& graduated = FiguresFor(period).prGraduatedYears;
  // Permanent-resident years fall into the period's two thresholds: up to the first gives year 1,
  // up to the second gives year 2, and above that gives year 3.
  const int year = prYears <= graduated[0] ? 1 : prYears <= graduated[1] ? 2 : 3;
  if (c == "PR") return year == 1 ? "PR1" : year == 2 ? "PR2" : "PR3";
  // The third year of PR_ER is plain PR3. Any class not named here gives an empty category.
  if (c == "PR_ER") return year == 1 ? "PR1_ER" : year == 2 ? "PR2_ER" : "PR3";
  return {};
}

// Voluntary figures are percents added to the fractions, so 2 adds 0.02.
BandRates BandRates::WithVoluntary(double employerPercent, double employeePercent) const {
  BandRates r = *this;
  r.employer += employerPercent / 100.0;
  r.employee += employeePercent / 100.0;
  return r;
}

Contribution BandContribution(int band, const BandRates& rates, Money wage) {
  Contribution c;
  // Band 0 or below pays nothing. Band 1 is employer-only on the wage less its deduction.
  if (band <= 0) return c;
  if (band == 1) {
    c.employer = Dollars(Times(wage - rates.minusEmployer, rates.employer), RoundType::HalfAwayFromZero);
    return c;
  }
  if (band == 5) return ContributionOnAmount(rates, wage);
  Money employee, employer;
  // A share whose rate is zero stays zero, and its add amount is not applied either.
  if (rates.employee != 0) employee = Times(wage - rates.minusEmployee, rates.employee) + rates.addEmployee;
  if (rates.employer != 0) employer = Times(wage - rates.minusEmployer, rates.employer) + rates.addEmployer;
  // The shares always sum to the rounded total. For example, employee 123.45 and employer 200.30
  // give a total of 324, an employee share of 123 and an employer share of 201.
  const Money total = Dollars(employer + employee, RoundType::HalfAwayFromZero);
  c.employee = Dollars(employee, RoundType::TowardZero);
  c.employer = total - c.employee;
  return c;
}

Contribution ContributionOnAmount(const BandRates& rates, Money amount) {
  Contribution c;
  c.employee = Dollars(Times(amount, rates.employee), RoundType::TowardZero);
  // Worked example: an amount of 1000 at 0.17 employer and 0.20 employee gives a total of 370, an
  // employee share of 200 and an employer share of 170.
  const Money total = Dollars(Times(amount, rates.employer + rates.employee), RoundType::HalfAwayFromZero);
  c.employer = total - c.employee;
  return c;
}

int CpfNewRow::BandOf(Money monthWage) const {
  // The first threshold the wage exceeds, checked from band 5 down, decides the band. With
  // salaryTo[0] = 50 and salaryTo[1] = 500, a wage of 300 gives band 1, 600 gives band 2, and 40
  // gives 0.
  for (int band = 5; band >= 1; --band) {
    if (monthWage > salaryTo[static_cast<size_t>(band - 1)]) return band;
  }
  // A wage exactly at the lowest threshold still counts as band 1.
  return monthWage == salaryTo[0] ? 1 : 0;
}

BandRates CpfNewRow::RatesOf(int band) const {
  // Band 5 has only its two rates, with no add or minus amounts. Any other band gets zero rates.
  if (band >= 1 && band <= 4) return bands[static_cast<size_t>(band - 1)];
  BandRates r;
  if (band == 5) {
    r.employer = band5Employer;
    r.employee = band5Employee;
  }
  return r;
}

Money CpfNewRow::OrdinaryCeiling(int band, Money fallback) const {
  const double rate = RatesOf(band).employee;
  if (rate == 0) return fallback;
  // The wage at which the band's employee rate reaches the employee maximum, rounded to cents. For
  // example, 1200 / 0.20 gives 6000.00. A zero rate returns the fallback instead.
  return Money::FromDouble(maxWageEmployee.toDouble() / rate).rounded(2, RoundType::HalfAwayFromZero);
}

Money CpfNewRow::ImpliedCeiling() const {
  if (band5Employee == 0) return {};
  // Like OrdinaryCeiling at the band 5 employee rate, but cut to whole dollars: 1234 / 0.2 gives
  // 6170. A zero rate gives zero.
  return Money::FromDouble(maxWageEmployee.toDouble() / band5Employee).rounded(0, RoundType::TowardZero);
}

int CpfOldRow::BandOf(Money monthWage) const {
  for (size_t i = 0; i < 4; ++i) {
    // Both ends of each range are inclusive, and the lowest matching band wins. A wage outside all
    // four ranges gives band 0.
    if (salaryFrom[i] <= monthWage && monthWage <= salaryTo[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

Contribution CpfOldRow::ContributionOf(int band, Money wage) const {
  Contribution c;
  if (band <= 0) return c;
  BandRates rates;
  rates.employer = employer[static_cast<size_t>(band - 1)];
  rates.employee = employee[static_cast<size_t>(band - 1)];
  c = ContributionOnAmount(rates, wage);
  // Band 4 caps each share at its maximum, and a zero maximum means no cap. Capping comes after
  // the split, so the shares are limited one by one.
  if (band == 4) {
    if (!maxEmployee4.isZero()) c.employee = std::min(c.employee, maxEmployee4);
    if (!maxEmployer4.isZero()) c.employer = std::min(c.employer, maxEmployer4);
  }
  return c;
}

Money StatutoryCeiling(std::string_view name, std::string_view period, const CpfNewRow* row) {
  const StatutoryFigures& figures = FiguresFor(period);
  const std::string upper = UpperCase(name);
  std::int64_t dollars = 0;
  // Names match in any case. Any name other than these five throws InvalidCeiling.
  if (upper == "OWLIMIT") {
    dollars = figures.ordinaryWageCeiling;
  } else if (upper == "OWLIMITGOV") {
    dollars = figures.governmentOrdinaryCeiling;
  } else if (upper == "OWAW") {
    dollars = figures.yearlyWageCeiling;
  } else if (upper == "OW") {
    dollars = figures.yearlyOrdinaryCeiling;
  } else if (upper == "PERCENT") {
    dollars = figures.ceilingPercent;
  } else {
    throw InvalidCeiling("Invalid Parameter : " + std::string(name));
  }
  Money value = Money::Whole(dollars);
  // From kCpfNewFrom on, compared as YYYYMM text, the monthly ceiling is raised to the row's
  // implied ceiling when that is higher.
  if (upper == "OWLIMIT" && row != nullptr && period >= kCpfNewFrom)
    value = std::max(value, row->ImpliedCeiling());
  return value;
}

namespace {

std::string GroupKey(std::string_view year, std::string_view category) {
  std::string key;
  key.reserve(year.size() + 1 + category.size());
  // The separator keeps parts from merging, so "202"+"4S" and "2024"+"S" give different keys.
  return key.append(year).append(1, '\x1f').append(category);
}

// Row numbers by year and category, in table order: a lookup per employee and pay cycle reads only its
// own group instead of the whole table.
template <class Row>
std::unordered_map<std::string, std::vector<std::size_t>> GroupRows(const std::vector<Row>& rows) {
  std::unordered_map<std::string, std::vector<std::size_t>> groups;
  // Indices are appended in table order, so each group keeps the ORDER BY order of year, category
  // and age type.
  for (std::size_t i = 0; i < rows.size(); ++i) groups[GroupKey(rows[i].year, rows[i].category)].push_back(i);
  return groups;
}

template <class Row>
const Row* FindRow(const std::vector<Row>& rows,
                   const std::unordered_map<std::string, std::vector<std::size_t>>& groups,
                   std::string_view year, std::string_view category, double age) {
  const auto group = groups.find(GroupKey(year, category));
  if (group == groups.end()) return nullptr;
  // The first row of the group, in table order, whose age range fits is returned. A missing group
  // or no fitting range gives nullptr.
  for (const std::size_t i : group->second) {
    if (AgeFits(age, rows[i].ageFrom, rows[i].ageTo)) return &rows[i];
  }
  return nullptr;
}

}  // namespace

CpfRateTable::CpfRateTable(data::Database& db) {
  {
    data::Statement s = db.prepare("SELECT * FROM CPFNEW ORDER BY YEAR, CPF_CAT, CPF_AGE_TYPE");
    while (s.step()) {
      CpfNewRow r;
      r.year = TrimSpaces(s.column("YEAR").asText());
      r.category = UpperCase(TrimSpaces(s.column("CPF_CAT").asText()));
      r.ageFrom = s.column("Age_from").asDouble();
      r.ageTo = s.column("Age_to").asDouble();
      // The five thresholds are SALARY_TO1 to SALARY_TO5. Percent columns pass through
      // RateFraction.
      for (size_t i = 0; i < 5; ++i) r.salaryTo[i] = MoneyField(s, "SALARY_TO" + std::to_string(i + 1));
      for (size_t i = 0; i < 4; ++i) {
        // Column names are built per band with this prefix, for example "S2_ER%" or "S2_MINUS_EE".
        const std::string p = "S" + std::to_string(i + 1) + "_";
        BandRates& b = r.bands[i];
        b.employer = RateField(s, p + "ER%");
        b.employee = RateField(s, p + "EE%");
        b.addEmployer = MoneyField(s, p + "ADD_ER");
        b.addEmployee = MoneyField(s, p + "ADD_EE");
        b.minusEmployer = MoneyField(s, p + "MINUS_ER");
        b.minusEmployee = MoneyField(s, p + "MINUS_EE");
      }
      r.band5Employer = RateField(s, "S5_ER_OW");
      r.band5Employee = RateField(s, "S5_AW_EE");
      r.maxWageEmployer = MoneyField(s, "S5_MAXWAGE_ER");
      r.maxWageEmployee = MoneyField(s, "S5_MAXWAGE_EE");
      newRows_.push_back(std::move(r));
    }
  }
  data::Statement s = db.prepare("SELECT * FROM CPF ORDER BY YEAR, CPF_CAT, CPF_AGE_TYPE");
  while (s.step()) {
    CpfOldRow r;
    r.year = TrimSpaces(s.column("YEAR").asText());
    r.category = UpperCase(TrimSpaces(s.column("CPF_CAT").asText()));
    r.ageFrom = s.column("AGE_FROM").asDouble();
    r.ageTo = s.column("AGE_TO").asDouble();
    for (size_t i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i + 1);
      r.salaryFrom[i] = MoneyField(s, "SALARY_FROM" + n);
      r.salaryTo[i] = MoneyField(s, "SALARY_TO" + n);
      r.employer[i] = RateField(s, "EMP_R%" + n);
      r.employee[i] = RateField(s, "EMP_E%" + n);
    }
    r.maxEmployer4 = MoneyField(s, "MAX_CPF1_4");
    r.maxEmployee4 = MoneyField(s, "MAX_CPF2_4");
    oldRows_.push_back(std::move(r));
  }
  // Groups hold indices, not pointers, and are built once all rows are in. FindNew and FindOld
  // return pointers into these vectors.
  newGroups_ = GroupRows(newRows_);
  oldGroups_ = GroupRows(oldRows_);
}

// Rows given directly are grouped the same way, in the order given.
CpfRateTable::CpfRateTable(std::vector<CpfNewRow> newRows, std::vector<CpfOldRow> oldRows)
    : newRows_(std::move(newRows)), oldRows_(std::move(oldRows)) {
  newGroups_ = GroupRows(newRows_);
  oldGroups_ = GroupRows(oldRows_);
}

const CpfNewRow* CpfRateTable::FindNew(std::string_view year, std::string_view category, double age) const {
  return FindRow(newRows_, newGroups_, year, category, age);
}

const CpfOldRow* CpfRateTable::FindOld(std::string_view year, std::string_view category, double age) const {
  return FindRow(oldRows_, oldGroups_, year, category, age);
}

}  // namespace yearend::cpf
