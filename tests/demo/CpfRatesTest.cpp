// The 2009 CPF table the demo installs and the month's contribution on it, against amounts worked out by
// hand from the published rates: bands, ceilings, rounding, age bands and permanent-resident categories.
#include <gtest/gtest.h>

#include <optional>

#include "demo/CpfRates.h"
#include "support/CompanyBuilder.h"

namespace yearend::demo {
namespace {

// Case amounts are written in dollars and converted to Money for exact comparison with the
// computed shares.
Money Dollars(double d) { return Money::FromDouble(d); }

// The demo's rows of 2009, read back as the CPF recomputation reads them.
class DemoCpfRatesTest : public ::testing::Test {
 protected:
  // Each test gets a fresh company holding only the demo's 2009 rows. rates is optional because
  // CpfRateTable is built from the database, and that must happen after the rows are written.
  DemoCpfRatesTest() {
    WriteCpfRateTable(company.db(), {"2009"});
    rates.emplace(company.db());
  }
  yearend::testing::CompanyBuilder company;
  std::optional<cpf::CpfRateTable> rates;
};

TEST_F(DemoCpfRatesTest, ContributionsWorkedOutByHand) {
  struct Case {
    const char* what;
    const char* category;
    double age;
    double ordinary, additional;  // the additional wages are all subjected
    VoluntaryRates voluntary;
    int band;
    double employee, employer;
  } cases[] = {
      {"full rates", "S", 30, 3000, 0, {}, 4, 600, 435},
      {"ordinary wages capped at $4,500", "S", 30, 5000, 0, {}, 5, 900, 653},
      {"additional wages above the cap", "S", 30, 5000, 10000, {}, 5, 2900, 2103},
      {"a total of 379.50 rounds up", "S", 30, 1100, 0, {}, 3, 220, 160},
      {"employee share rounded down", "S", 57, 3333.30, 0, {}, 4, 416, 251},
      {"age 50 to 55", "S", 52, 2000, 0, {}, 4, 360, 210},
      {"above 65, employer share only", "S", 67, 480, 0, {}, 1, 0, 24},
      {"employee share phased in", "S", 45, 680, 0, {}, 2, 108, 99},
      {"phase-in ends at the full rate", "S", 30, 750, 0, {}, 2, 150, 109},
      {"no CPF up to $50", "S", 45, 40, 0, {}, 0, 0, 0},
      {"permanent resident, first year", "PR1", 30, 3000, 0, {}, 4, 150, 120},
      {"permanent resident, second year", "PR2", 30, 3000, 0, {}, 4, 450, 270},
      {"first year, full employer rate", "PR1_ER", 30, 3000, 0, {}, 4, 150, 435},
      {"third year pays full rates", "PR3", 30, 3000, 0, {}, 4, 600, 435},
      {"voluntary employer rate", "S", 30, 3000, 0, {0, 3}, 4, 600, 525},
  };
  // The expected shares follow from the case values. At full rates, $3,000 gives 600 (20%) and 435
  // (14.5%). The $4,500 cap gives 900 and 652.50, which becomes 653. The voluntary employer rate
  // of 3 adds 3% of $3,000, so 435 + 90 = 525. A first-year PR gets 5% and 4% (150, 120), and a
  // second-year PR gets 15% and 9% (450, 270).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const cpf::CpfNewRow* row = rates->FindNew("2009", c.category, c.age);
    ASSERT_NE(row, nullptr);
    Money additional = Dollars(c.additional);
    // The wages are passed as total, ordinary and subject additional. Every additional wage here
    // is subject, so the last two amounts add up to the first.
    CpfShares shares = MonthContribution(
        *row, "200906", {Dollars(c.ordinary) + additional, Dollars(c.ordinary), additional}, c.voluntary);
    EXPECT_EQ(shares.band, c.band);
    EXPECT_EQ(shares.employee, Dollars(c.employee));
    EXPECT_EQ(shares.employer, Dollars(c.employer));
  }
}

TEST_F(DemoCpfRatesTest, AgesAndCategoriesFollowTheMonths) {
  const Date birth = Date::FromYmd(1974, 3, 3);
  // The age is in years to two decimals: on the birthday month it is exactly 35.00, and one month
  // later 1/12 is added, giving 35.08.
  EXPECT_DOUBLE_EQ(cpf::YearsAt(birth, "200903"), 35.00);
  EXPECT_DOUBLE_EQ(cpf::YearsAt(birth, "200904"), 35.08);
  // "35 and below" takes the month of the birthday
  EXPECT_EQ(rates->FindNew("2009", "S", 35.00)->ageTo, 35);
  EXPECT_EQ(rates->FindNew("2009", "S", 35.08)->ageTo, 50);
  EXPECT_EQ(rates->FindNew("2009", "S", 80)->ageFrom, 65);

  struct Case {
    const char* fundClass;
    double prYears;
    const char* category;
  } cases[] = {
      {"CLASS1", 0, "S"},    {"PR", 1.00, "PR1"}, {"PR", 1.08, "PR2"},
      {"PR", 2.00, "PR2"},   {"PR", 2.08, "PR3"}, {"PR_ER", 0.5, "PR1_ER"},
      {"PR_ER", 2.5, "PR3"}, {"NONE", 0, ""},     {"WPSKL", 0, ""},
  };
  // Whole PR years stay in the lower category: 1.00 is PR1, but 1.08 is PR2, and 2.00 is PR2, but
  // 2.08 is PR3. PR_ER gives PR1_ER in the first year and plain PR3 by 2.5 years. NONE and WPSKL
  // give an empty category, meaning no CPF row applies.
  for (const Case& c : cases)
    EXPECT_EQ(cpf::CpfCategory(c.fundClass, c.prYears, "200906"), c.category)
        << c.fundClass << " " << c.prYears;
}

}  // namespace
}  // namespace yearend::demo
