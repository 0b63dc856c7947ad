// CPF rates of 2009 and the month's contribution on them.
#include "demo/CpfRates.h"

#include <algorithm>
#include <string>

#include "demo/RowWriter.h"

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

// Lower limits of the wage bands below the ordinary-wage ceiling: no CPF up to $50, employer share only
// up to $500, an employee share phased in up to $750, full rates above.
constexpr std::int64_t kBandLimits[] = {50, 500, 750, 1500};
constexpr std::int64_t kPhaseInStart = 500;

CpfRateRow MakeRow(const std::string& year, const std::string& category, const AgeBand& age, double employer,
                   double employee) {
  const Money ceiling = cpf::StatutoryCeiling("OWLIMIT", year + "12");
  CpfRateRow row;
  row.year = year;
  row.category = category;
  row.ageType = age.ageType;
  row.ageFrom = age.from;
  row.ageTo = age.to;
  for (size_t i = 0; i < std::size(kBandLimits); ++i) row.salaryTo[i] = Money::Whole(kBandLimits[i]);
  row.salaryTo[4] = ceiling;
  row.bands[0] = {employer, 0, {}, {}, {}, {}};
  // The phase-in reaches the full employee rate at $750: 3 x rate on the wage above $500.
  row.bands[1] = {employer, 3 * employee, {}, {}, {}, Money::Whole(kPhaseInStart)};
  row.bands[2] = {employer, employee, {}, {}, {}, {}};
  row.bands[3] = {employer, employee, {}, {}, {}, {}};
  row.s5EmployerPercent = employer;
  row.s5EmployeePercent = employee;
  row.s5MaxWageEmployer = ceiling.times(employer / 100);
  row.s5MaxWageEmployee = ceiling.times(employee / 100);
  return row;
}

cpf::BandRates WithVoluntary(const cpf::BandRates& rates, VoluntaryRates voluntary) {
  return rates.WithVoluntary(voluntary.employerPercent, voluntary.employeePercent);
}

CpfShares SharesOf(int band, const cpf::Contribution& contribution) {
  return {band, contribution.employee, contribution.employer};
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

std::pair<std::string, long> WriteCpfRateTable(data::Database& db, const std::vector<std::string>& years) {
  RowWriter rates(db, "CPFNEW",
                  {"YEAR",          "CPF_CAT",      "CPF_AGE_TYPE", "Age_from",    "Age_to",   "SALARY_TO1",
                   "SALARY_TO2",    "SALARY_TO3",   "SALARY_TO4",   "SALARY_TO5",  "S1_ER%",   "S1_EE%",
                   "S1_ADD_ER",     "S1_ADD_EE",    "S1_MINUS_ER",  "S1_MINUS_EE", "S2_ER%",   "S2_EE%",
                   "S2_ADD_ER",     "S2_ADD_EE",    "S2_MINUS_ER",  "S2_MINUS_EE", "S3_ER%",   "S3_EE%",
                   "S3_ADD_ER",     "S3_ADD_EE",    "S3_MINUS_ER",  "S3_MINUS_EE", "S4_ER%",   "S4_EE%",
                   "S4_ADD_ER",     "S4_ADD_EE",    "S4_MINUS_ER",  "S4_MINUS_EE", "S5_ER_OW", "S5_AW_EE",
                   "S5_MAXWAGE_ER", "S5_MAXWAGE_EE"});
  for (const std::string& year : years) {
    for (const CpfRateRow& r : CpfRateTable(year)) {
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
  return {rates.table(), rates.rows()};
}

CpfShares MonthContribution(const cpf::CpfNewRow& row, std::string_view period, const CpfWages& wages,
                            VoluntaryRates voluntary) {
  const int band = row.BandOf(wages.total);
  if (band == 0) return {};
  Money wage = wages.total;
  if (band >= 2) {
    const Money ceiling = row.OrdinaryCeiling(band, cpf::StatutoryCeiling("OWLIMIT", period, &row));
    wage = std::min(wages.ordinary, ceiling) + wages.additionalSubject;
  }
  return SharesOf(band, cpf::BandContribution(band, WithVoluntary(row.RatesOf(band), voluntary), wage));
}

CpfShares AdditionalWageShares(const cpf::CpfNewRow& row, int band, Money additionalSubject,
                               VoluntaryRates voluntary) {
  if (band == 0 || additionalSubject.isZero()) return {band, {}, {}};
  return SharesOf(band,
                  cpf::ContributionOnAmount(WithVoluntary(row.RatesOf(band), voluntary), additionalSubject));
}

}  // namespace yearend::demo
