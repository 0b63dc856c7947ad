// The statutory CPF figures by the period they took effect: the wage ceilings, the wage bands and rates
// of the monthly table, the permanent-resident years, and the rules on bonuses and rounding. The CPF
// recomputation, the CPF check, the forms and the demo read them here; a change of the law is a new row
// of the table (docs/statutory-figures.md gives each figure's public source).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/Money.h"

namespace yearend::cpf {

// The full rates of one age band, in percent as the rate table stores them.
struct AgeRates {
  std::string_view ageType;  // CPF_AGE_TYPE
  double ageFrom, ageTo;     // ageTo 0: no upper limit
  double employerPercent, employeePercent;
};

// A CPF category's rates, in percent; 0 takes the full rate of the age, and a graduated rate never exceeds
// it.
struct CategoryRates {
  std::string_view category;
  double employerPercent, employeePercent;
};

struct StatutoryFigures {
  std::string_view from;  // the first period "YYYYMM" the row is in force

  // Ceilings, in whole dollars.
  std::int64_t ordinaryWageCeiling;        // OWLIMIT: a month's ordinary wages
  std::int64_t governmentOrdinaryCeiling;  // OWLIMITGOV: the same for pensionable employees
  std::int64_t yearlyWageCeiling;          // OWAW: a year's ordinary and additional wages
  std::int64_t yearlyOrdinaryCeiling;      // OW: a year's ordinary wages
  std::int64_t ceilingPercent;             // PERCENT: the total rate on the ceiling

  // A permanent resident pays the first year's graduated rates up to this many years after approval,
  // the second year's up to the next; full rates after.
  std::array<double, 2> prGraduatedYears;

  // The monthly table's wage bands: a month's total wage above limit n falls into band n + 1 (no CPF up
  // to the first, the employer's share only up to the second, the employee's phased in up to the third);
  // band 5 starts above the ordinary-wage ceiling.
  std::array<std::int64_t, 4> bandLimits;
  // In the phase-in band the employee's rate is this multiple of his full rate, on the wage above the
  // second limit.
  double phaseInFactor;
  // The rates of the table in force; empty where the suite reads a company's own table only.
  std::span<const AgeRates> ageRates;
  std::span<const CategoryRates> categories;

  // A month whose CPF wage is at most this takes the employer's bonus CPF at the flat rate below.
  std::int64_t bonusFlatRateWageLimit;
  double bonusFlatEmployerPercent;

  // A difference of this many dollars between paid and statutory CPF is the payroll's rounding.
  std::int64_t roundingTolerance;
  // The CPF check leaves an additional-wage variance in this range (dollars) unadjusted.
  std::array<std::int64_t, 2> ignoredVariance;

  Money OrdinaryWageCeiling() const { return Money::Whole(ordinaryWageCeiling); }
  Money YearlyWageCeiling() const { return Money::Whole(yearlyWageCeiling); }
  Money BandLimit(std::size_t i) const { return Money::Whole(bandLimits[i]); }
  Money BonusFlatRateWageLimit() const { return Money::Whole(bonusFlatRateWageLimit); }
  Money RoundingTolerance() const { return Money::Whole(roundingTolerance); }
  bool IgnoredVariance(Money magnitude) const {
    return magnitude >= Money::Whole(ignoredVariance[0]) && magnitude <= Money::Whole(ignoredVariance[1]);
  }
};

// The figures in force in period "YYYYMM" (a year's figures: its December's).
const StatutoryFigures& FiguresFor(std::string_view period);

// Every row, by the period it took effect.
std::span<const StatutoryFigures> StatutoryTable();

}  // namespace yearend::cpf
