// The table of statutory CPF figures: each period finds the row in force, and the ceilings are those
// published for their dates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "yearend/cpf/StatutoryFigures.h"

namespace yearend::cpf {
namespace {

TEST(StatutoryFiguresTest, EachPeriodTakesTheLastRowInForce) {
  const std::span<const StatutoryFigures> table = StatutoryTable();
  ASSERT_FALSE(table.empty());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(std::string(table[i].from));
    if (i > 0) {
      EXPECT_LT(table[i - 1].from, table[i].from);
    }
    EXPECT_EQ(&FiguresFor(table[i].from), &table[i]);
  }
  EXPECT_EQ(&FiguresFor("199901"), &table.front());
  EXPECT_EQ(&FiguresFor("209912"), &table.back());
}

TEST(StatutoryFiguresTest, CeilingsByDate) {
  struct Case {
    const char* period;
    std::int64_t monthly, yearly;
  } cases[] = {
      {"200312", 6000, 100000}, {"200401", 5500, 93500},
      {"200512", 5000, 85000},  // the CPF check once took 4,500 for 2005
      {"200601", 4500, 76500},  {"200912", 4500, 76500},
  };
  for (const Case& c : cases) {
    const StatutoryFigures& f = FiguresFor(c.period);
    EXPECT_EQ(f.ordinaryWageCeiling, c.monthly) << c.period;
    EXPECT_EQ(f.yearlyWageCeiling, c.yearly) << c.period;
  }
  // From 2004 the yearly ceiling is 17 months of the monthly one, the yearly ordinary ceiling 12.
  for (const StatutoryFigures& f : StatutoryTable()) {
    if (f.from < std::string_view("200401")) continue;
    EXPECT_EQ(f.yearlyWageCeiling, 17 * f.ordinaryWageCeiling) << f.from;
    EXPECT_EQ(f.yearlyOrdinaryCeiling, 12 * f.ordinaryWageCeiling) << f.from;
  }
}

TEST(StatutoryFiguresTest, RatesOfTheDemoYearCoverEveryAgeAndCategory) {
  const StatutoryFigures& f = FiguresFor("200906");
  ASSERT_FALSE(f.ageRates.empty());
  EXPECT_EQ(f.ageRates.front().ageFrom, 0);
  for (std::size_t i = 1; i < f.ageRates.size(); ++i)
    EXPECT_EQ(f.ageRates[i].ageFrom, f.ageRates[i - 1].ageTo) << f.ageRates[i].ageType;
  EXPECT_EQ(f.ageRates.back().ageTo, 0);  // open-ended
  std::vector<std::string_view> categories;
  for (const CategoryRates& c : f.categories) categories.push_back(c.category);
  for (const char* derived : {"S", "PR1", "PR2", "PR3", "PR1_ER", "PR2_ER"})
    EXPECT_NE(std::find(categories.begin(), categories.end(), derived), categories.end()) << derived;
}

}  // namespace
}  // namespace yearend::cpf
