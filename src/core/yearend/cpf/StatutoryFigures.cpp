// The statutory CPF figures by effective period. Sources and the figures not verified against a
// published table: docs/statutory-figures.md.
#include "yearend/cpf/StatutoryFigures.h"

#include <algorithm>
#include <iterator>

namespace yearend::cpf {

namespace {

// Citizens and permanent residents from their third year, 1 September 2007 to 31 August 2010.
constexpr AgeRates kRatesFromSeptember2007[] = {
    {"01", 0, 35, 14.5, 20},   {"02", 35, 50, 14.5, 20}, {"03", 50, 55, 10.5, 18},
    {"04", 55, 60, 7.5, 12.5}, {"05", 60, 65, 5, 7.5},   {"06", 65, 0, 5, 5},
};

// The categories the recomputation derives: permanent residents pay graduated rates in their first two
// years; with "_ER" the employer pays in full from the start.
constexpr CategoryRates kCategoriesFromSeptember2007[] = {
    {"PR1", 4, 5}, {"PR1_ER", 0, 5}, {"PR2", 9, 15}, {"PR2_ER", 0, 15}, {"PR3", 0, 0}, {"S", 0, 0},
};

constexpr std::array<double, 2> kPrGraduatedYears = {1, 2};
constexpr std::array<std::int64_t, 4> kBandLimits = {50, 500, 750, 1500};
constexpr double kPhaseInFactor = 3;
constexpr std::int64_t kBonusFlatRateWageLimit = 750;
constexpr double kBonusFlatEmployerPercent = 20;
constexpr std::int64_t kRoundingTolerance = 1;
constexpr std::array<std::int64_t, 2> kIgnoredVariance = {1, 3};

// A row with the rules that hold in every period the suite handles.
constexpr StatutoryFigures Row(std::string_view from, std::int64_t ordinary, std::int64_t pensionable,
                               std::int64_t yearly, std::int64_t yearlyOrdinary, std::int64_t percent,
                               std::span<const AgeRates> ageRates = {},
                               std::span<const CategoryRates> categories = {}) {
  return {from,
          ordinary,
          pensionable,
          yearly,
          yearlyOrdinary,
          percent,
          kPrGraduatedYears,
          kBandLimits,
          kPhaseInFactor,
          ageRates,
          categories,
          kBonusFlatRateWageLimit,
          kBonusFlatEmployerPercent,
          kRoundingTolerance,
          kIgnoredVariance};
}

// In period order. The rows before September 2007 carry no rates: those periods read the company's table.
// clang-format off
constexpr StatutoryFigures kTable[] = {
    //  from      OWLIMIT OWLIMITGOV OWAW    OW     PERCENT
    Row("000000", 6000,   7000,      100000, 72000, 40),
    Row("200401", 5500,   6000,      93500,  66000, 33),
    Row("200501", 5000,   5500,      85000,  60000, 30),
    Row("200601", 4500,   5000,      76500,  54000, 30),
    Row("200709", 4500,   5000,      76500,  54000, 30, kRatesFromSeptember2007, kCategoriesFromSeptember2007),
};
// clang-format on

}  // namespace

const StatutoryFigures& FiguresFor(std::string_view period) {
  // The last row that took effect by the period; the first holds for anything earlier.
  const auto after =
      std::upper_bound(std::begin(kTable), std::end(kTable), period,
                       [](std::string_view p, const StatutoryFigures& f) { return p < f.from; });
  return after == std::begin(kTable) ? kTable[0] : *std::prev(after);
}

std::span<const StatutoryFigures> StatutoryTable() { return kTable; }

}  // namespace yearend::cpf
