// CPF rates of 2009 and the month's contribution on them.
#include "demo/CpfRates.h"

#include <algorithm>
#include <string>

#include "demo/RowWriter.h"
#include "yearend/cpf/StatutoryFigures.h"

namespace yearend::demo {

namespace {

// A category's rate of the age: 0 takes the full rate, a graduated one never exceeds it.
double Graduated(double rate, double full) { return rate == 0 ? full : std::min(rate, full); }

// Builds one CPFNEW row from the statutory figures of the year's December (period year + "12"),
// with the ordinary-wage ceiling as the fifth salary limit.
CpfRateRow MakeRow(const std::string& year, const std::string& category, const cpf::AgeRates& age,
                   double employer, double employee) {
  const cpf::StatutoryFigures& figures = cpf::FiguresFor(year + "12");
  const Money ceiling = cpf::StatutoryCeiling("OWLIMIT", year + "12");
  CpfRateRow row;
  row.year = year;
  row.category = category;
  row.ageType = age.ageType;
  row.ageFrom = age.ageFrom;
  row.ageTo = age.ageTo;
  // The band limits fill SALARY_TO1 onward; SALARY_TO5 is then overwritten with the ceiling.
  for (size_t i = 0; i < figures.bandLimits.size(); ++i) row.salaryTo[i] = figures.BandLimit(i);
  row.salaryTo[4] = ceiling;
  // The lowest band carries the employer's rate only; the employee pays nothing there.
  row.bands[0] = {employer, 0, {}, {}, {}, {}};
  // The employee's share is phased in on the wage above the band's lower limit.
  row.bands[1] = {employer, figures.phaseInFactor * employee, {}, {}, {}, figures.BandLimit(1)};
  // Bands 3 and 4 charge both full rates with no constants.
  row.bands[2] = {employer, employee, {}, {}, {}, {}};
  row.bands[3] = {employer, employee, {}, {}, {}, {}};
  row.s5EmployerPercent = employer;
  row.s5EmployeePercent = employee;
  // CPF on a wage at the ceiling: a ceiling of 4,500 at 14.5 gives 652.50.
  row.s5MaxWageEmployer = ceiling.times(employer / 100);
  row.s5MaxWageEmployee = ceiling.times(employee / 100);
  return row;
}

// The employer percent is passed first, then the employee's, the reverse of the field order of
// VoluntaryRates.
cpf::BandRates WithVoluntary(const cpf::BandRates& rates, VoluntaryRates voluntary) {
  return rates.WithVoluntary(voluntary.employerPercent, voluntary.employeePercent);
}

// Reorders a contribution into the band, employee, employer shape of CpfShares.
CpfShares SharesOf(int band, const cpf::Contribution& contribution) {
  return {band, contribution.employee, contribution.employer};
}

}  // namespace

// One row per category and age band, categories outermost; a category rate of 0 takes the age
// band's rate.
std::vector<CpfRateRow> CpfRateRows(const std::string& year) {
  const cpf::StatutoryFigures& figures = cpf::FiguresFor(year + "12");
  std::vector<CpfRateRow> rows;
  for (const cpf::CategoryRates& category : figures.categories)
    for (const cpf::AgeRates& age : figures.ageRates)
      rows.push_back(MakeRow(year, std::string(category.category), age,
                             Graduated(category.employerPercent, age.employerPercent),
                             Graduated(category.employeePercent, age.employeePercent)));
  return rows;
}

std::pair<std::string, long> WriteCpfRateTable(data::Database& db, const std::vector<std::string>& years) {
  // Columns and values match by position, 38 of each; a column added here needs its value at the
  // same place in the insert.
  RowWriter rates(db, "CPFNEW",
                  {"YEAR",          "CPF_CAT",      "CPF_AGE_TYPE", "Age_from",    "Age_to",   "SALARY_TO1",
                   "SALARY_TO2",    "SALARY_TO3",   "SALARY_TO4",   "SALARY_TO5",  "S1_ER%",   "S1_EE%",
                   "S1_ADD_ER",     "S1_ADD_EE",    "S1_MINUS_ER",  "S1_MINUS_EE", "S2_ER%",   "S2_EE%",
                   "S2_ADD_ER",     "S2_ADD_EE",    "S2_MINUS_ER",  "S2_MINUS_EE", "S3_ER%",   "S3_EE%",
                   "S3_ADD_ER",     "S3_ADD_EE",    "S3_MINUS_ER",  "S3_MINUS_EE", "S4_ER%",   "S4_EE%",
                   "S4_ADD_ER",     "S4_ADD_EE",    "S4_MINUS_ER",  "S4_MINUS_EE", "S5_ER_OW", "S5_AW_EE",
                   "S5_MAXWAGE_ER", "S5_MAXWAGE_EE"});
  // Rows go in year order, each year's rows in the order CpfRateRows makes them.
  for (const std::string& year : years) {
    for (const CpfRateRow& r : CpfRateRows(year)) {
      const auto& b = r.bands;
      rates.insert({r.year,
                    r.category,
                    r.ageType,
                    r.ageFrom,
                    r.ageTo,
                    r.salaryTo[0],
                    r.salaryTo[1],
                    r.salaryTo[2],
                    r.salaryTo[3],
                    r.salaryTo[4],
                    b[0].employerPercent,
                    b[0].employeePercent,
                    b[0].addEmployer,
                    b[0].addEmployee,
                    b[0].minusEmployer,
                    b[0].minusEmployee,
                    b[1].employerPercent,
                    b[1].employeePercent,
                    b[1].addEmployer,
                    b[1].addEmployee,
                    b[1].minusEmployer,
                    b[1].minusEmployee,
                    b[2].employerPercent,
                    b[2].employeePercent,
                    b[2].addEmployer,
                    b[2].addEmployee,
                    b[2].minusEmployer,
                    b[2].minusEmployee,
                    b[3].employerPercent,
                    b[3].employeePercent,
                    b[3].addEmployer,
                    b[3].addEmployee,
                    b[3].minusEmployer,
                    b[3].minusEmployee,
                    r.s5EmployerPercent,
                    r.s5EmployeePercent,
                    r.s5MaxWageEmployer,
                    r.s5MaxWageEmployee});
    }
  }
  // The table name and row count, for the caller's tally.
  return {rates.table(), rates.rows()};
}

CpfShares MonthContribution(const cpf::CpfNewRow& row, std::string_view period, const CpfWages& wages,
                            VoluntaryRates voluntary) {
  // The total wage picks the band; band 0 means no CPF and returns empty shares.
  const int band = row.BandOf(wages.total);
  if (band == 0) return {};
  Money wage = wages.total;
  // Band 1 applies the rates to the whole total; from band 2 the ordinary wages are capped and the
  // subject additional wages added, so ordinary 5,000, additional 1,000 and a ceiling of 4,500
  // give 5,500.
  if (band >= 2) {
    const Money ceiling = row.OrdinaryCeiling(band, cpf::StatutoryCeiling("OWLIMIT", period, &row));
    wage = std::min(wages.ordinary, ceiling) + wages.additionalSubject;
  }
  return SharesOf(band, cpf::BandContribution(band, WithVoluntary(row.RatesOf(band), voluntary), wage));
}

CpfShares AdditionalWageShares(const cpf::CpfNewRow& row, int band, Money additionalSubject,
                               VoluntaryRates voluntary) {
  // Band 0, or no subject additional wages, gives zero shares that still keep the band number.
  if (band == 0 || additionalSubject.isZero()) return {band, {}, {}};
  // ContributionOnAmount applies the band's rates, voluntary ones included, to the additional
  // wages alone.
  return SharesOf(band,
                  cpf::ContributionOnAmount(WithVoluntary(row.RatesOf(band), voluntary), additionalSubject));
}

}  // namespace yearend::demo
