// The CPF rate table in force during 2009 as the demo installs it (CPFNEW rows), and the month's
// contribution the demo's payroll paid. The contribution is worked out with the CPF recomputation's own
// rate rules on the rows read back from the company, so that recomputing the demo's pay history gives
// back its CPF.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Money.h"
#include "data/Database.h"
#include "yearend/cpf/CpfRates.h"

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

// The rows of one year with the statutory rates in force in its December, for every age band and the
// categories the recomputation derives: S (citizens), PR1, PR2, PR3, PR1_ER and PR2_ER.
std::vector<CpfRateRow> CpfRateRows(const std::string& year);
// Appends the rows of the years to CPFNEW; returns the table and the rows written.
std::pair<std::string, long> WriteCpfRateTable(data::Database& db, const std::vector<std::string>& years);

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

// The month's contribution of period "YYYYMM" at its rate row, voluntary rates included.
CpfShares MonthContribution(const cpf::CpfNewRow& row, std::string_view period, const CpfWages& wages,
                            VoluntaryRates voluntary = {});
// The part of a contribution that falls on additional wages: the band's rates without its constants.
CpfShares AdditionalWageShares(const cpf::CpfNewRow& row, int band, Money additionalSubject,
                               VoluntaryRates voluntary = {});

}  // namespace yearend::demo
