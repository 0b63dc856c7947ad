// The CPF rate table in force during 2009 (CPFNEW rows) and the contribution rule that reads it: the
// rule the CPF recomputation applies, so that recomputing the demo's pay history gives back its CPF.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Date.h"
#include "common/Money.h"

namespace yearend::demo {

// One wage band's rates; percentages as CPFNEW stores them (14.5 is 14.5 %).
struct CpfBandRates {
  double employerPercent = 0;
  double employeePercent = 0;
  Money addEmployer, addEmployee;      // S<n>_ADD_ER, S<n>_ADD_EE
  Money minusEmployer, minusEmployee;  // S<n>_MINUS_ER, S<n>_MINUS_EE: taken off the wage first
};

// One CPFNEW row: a year, a CPF category and an age band.
struct CpfRateRow {
  std::string year, category, ageType;
  double ageFrom = 0, ageTo = 0;  // ageTo 0: no upper limit
  // SALARY_TO1..SALARY_TO5: a month's total wage above SALARY_TO<n> falls into band n.
  std::array<Money, 5> salaryTo{};
  std::array<CpfBandRates, 4> bands{};  // bands 1 to 4
  double s5EmployerPercent = 0, s5EmployeePercent = 0;
  Money s5MaxWageEmployer, s5MaxWageEmployee;  // CPF on the ordinary-wage ceiling
};

// The rows of one year carrying the rates of 1 September 2007 to 31 August 2010, for the categories
// the recomputation derives: S (citizens), PR1, PR2, PR3, PR1_ER and PR2_ER.
std::vector<CpfRateRow> CpfRateTable(const std::string& year);

// The CPF category of an employee's fund class ("CLASS1", "PR", "PR_ER", ...) for his years as a
// permanent resident; empty when the class carries no statutory CPF.
std::string CpfCategory(std::string_view fundClass, double prYears);
// Age in years at a period "YYYYMM", counted in whole months and rounded to cents; days are ignored.
// An empty date counts from December 1899.
double CpfAge(const Date& from, std::string_view period);
// The first row of the category whose age band holds the age; nullptr when none.
const CpfRateRow* FindCpfRate(const std::vector<CpfRateRow>& rows, std::string_view category, double age);

struct CpfWages {
  Money total;              // the month's total wage, all cycles: chooses the band
  Money ordinary;           // the month's ordinary wages, all cycles, before the ceiling
  Money additionalSubject;  // the additional wages the payroll subjected to CPF in the month
};

// Voluntary rates in percent, added to the band's rates.
struct VoluntaryRates {
  double employeePercent = 0;
  double employerPercent = 0;
};

struct CpfShares {
  int band = 0;    // 0 (no CPF) to 5
  Money employee;  // positive; the pay history stores it negative
  Money employer;
};

// The month's contribution. The employee share is rounded down to the dollar and the employer share
// takes the rounding of the total.
CpfShares ComputeCpf(const CpfRateRow& row, const CpfWages& wages, VoluntaryRates voluntary = {});
// The part of a contribution that falls on additional wages: the band's rates without its constants,
// with the same rounding.
CpfShares AdditionalWageShares(const CpfRateRow& row, int band, Money additionalSubject,
                               VoluntaryRates voluntary = {});

// The yearly ceiling of ordinary plus additional wages, and the monthly ordinary-wage ceiling.
inline constexpr std::int64_t kYearlyWageCeiling = 76500;
inline constexpr std::int64_t kMonthlyOrdinaryCeiling = 4500;

}  // namespace yearend::demo
