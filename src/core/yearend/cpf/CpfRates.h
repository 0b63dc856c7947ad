// CPF rate arithmetic: the class and age that pick a rate row, the wage bands, the contribution formulas
// with their rounding, and the statutory ceilings.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Date.h"
#include "common/Money.h"
#include "data/Database.h"

namespace yearend::cpf {

// Rates are fractions; a stored rate above 1.0 is a percentage.
double RateFraction(double stored);

// Whole months from a date to a period "YYYYMM" as years, to cents; days are ignored. An empty date
// counts from the engine's zero date (December 1899), as the suite's own tables read it.
double YearsAt(const Date& from, std::string_view period);

// The CPF_CAT for an employee class ("CLASS1", "PR", ...) and the years since PR approval at period
// "YYYYMM"; empty when the class carries no statutory CPF.
std::string CpfCategory(std::string_view employeeClass, double prYears, std::string_view period);

struct BandRates {
  double employer = 0;  // fractions
  double employee = 0;
  Money addEmployer, addEmployee, minusEmployer, minusEmployee;

  // Voluntary rates are percentages added on top of the statutory ones.
  BandRates WithVoluntary(double employerPercent, double employeePercent) const;
};

// Whole-dollar shares, both positive.
struct Contribution {
  Money employer;
  Money employee;
  bool isZero() const { return employer.isZero() && employee.isZero(); }
};

// A wage's contribution in a band (0 to 5) of the table in force from July 2007. The employee share is
// always rounded down; the employer share takes the rounding of the total.
Contribution BandContribution(int band, const BandRates& rates, Money wage);
// The contribution on an amount at a band's rates, without the band's constants: what the additional
// wages and bonuses of a month carry.
Contribution ContributionOnAmount(const BandRates& rates, Money amount);

// A CPFNEW row (rates from July 2007 on).
struct CpfNewRow {
  std::string year, category;
  double ageFrom = 0, ageTo = 0;
  std::array<Money, 5> salaryTo{};
  std::array<BandRates, 4> bands{};  // bands 1 to 4
  double band5Employer = 0, band5Employee = 0;
  Money maxWageEmployer, maxWageEmployee;

  // 0 (no CPF) to 5. A wage exactly on SALARY_TO1 is taken into band 1: every band starts above its
  // limit, and the lowest limit would otherwise leave the wage in no band at all.
  int BandOf(Money monthWage) const;
  BandRates RatesOf(int band) const;
  // The monthly ordinary-wage ceiling that the band's employee rate implies; fallback when it is 0.
  Money OrdinaryCeiling(int band, Money fallback) const;
  // Whole dollars of S5_MAXWAGE_EE / S5_AW_EE; 0 when the rate is 0.
  Money ImpliedCeiling() const;
};

// A CPF row (rates before July 2007). Only what those periods need: four bands by wage range, their
// rates, and the maxima of band 4.
struct CpfOldRow {
  std::string year, category;
  double ageFrom = 0, ageTo = 0;
  std::array<Money, 4> salaryFrom{}, salaryTo{};
  std::array<double, 4> employer{}, employee{};
  Money maxEmployer4, maxEmployee4;

  int BandOf(Money monthWage) const;  // 0 when no band holds the wage
  Contribution ContributionOf(int band, Money wage) const;
};

class InvalidCeiling : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// OWLIMIT, OWLIMITGOV, OWAW, OW or PERCENT in force in a period; OWLIMIT from July 2007 is raised to
// the ceiling the rate row implies when that is higher. Throws InvalidCeiling for any other name.
Money StatutoryCeiling(std::string_view name, std::string_view period, const CpfNewRow* row = nullptr);

// Both rate tables in key order, read once per run.
class CpfRateTable {
 public:
  explicit CpfRateTable(data::Database& db);
  // Rows already in memory, each table in key order (year, category, age type).
  CpfRateTable(std::vector<CpfNewRow> newRows, std::vector<CpfOldRow> oldRows);

  // The first row of the year and category whose age range holds the age (Age_to 0 is open-ended).
  const CpfNewRow* FindNew(std::string_view year, std::string_view category, double age) const;
  const CpfOldRow* FindOld(std::string_view year, std::string_view category, double age) const;

 private:
  std::vector<CpfNewRow> newRows_;
  std::vector<CpfOldRow> oldRows_;
  std::unordered_map<std::string, std::vector<std::size_t>> newGroups_, oldGroups_;  // by year and category
};

// Periods before this one use the CPF table, later ones CPFNEW.
inline constexpr std::string_view kCpfNewFrom = "200707";

}  // namespace yearend::cpf
