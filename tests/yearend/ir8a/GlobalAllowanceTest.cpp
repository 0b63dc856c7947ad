// GlobalAllowanceShare by days ("O") and by months ("H"), the cap at the allowance and the cases that
// give nothing; and the share landing in OTHERAMT in whole dollars.
#include <gtest/gtest.h>

#include "yearend/ir8a/GlobalAllowance.h"
#include "yearend/ir8a/Ir8aCompany.h"

namespace yearend::ir8a::testing {
namespace {

// Reads ISO text into a Date. A null pointer yields the default Date, which the cases pass as the
// termination date of an employee still in service.
Date D(const char* iso) { return iso ? *Date::ParseIso(iso) : Date(); }

TEST(GlobalAllowanceTest, ShareByMethod) {
  struct Case {
    const char* name;
    const char* method;
    const char* hired;
    const char* terminated;
    double share;
  };
  const std::vector<Case> cases = {
      {"whole year by days", "O", "2001-05-01", nullptr, 1200},
      {"hired in the year by days", "O", "2009-07-01", nullptr, 602.64},      // 1200 * 183 / 365 + 1
      {"left in the year by days", "O", "2000-01-01", "2009-03-31", 293.60},  // 1200 * 89 / 365 + 1
      {"months: hired 1 March, left 20 October", "H", "2009-03-01", "2009-10-20", 651.00},
      {"months: whole year", "H", "2003-01-01", "2011-01-01", 1200},
      {"months: left on 10 May", "H", "2003-01-01", "2009-05-10", 410.00},  // 4 months and 10 days
      {"months: hired 25 November", "H", "2009-11-25", nullptr, 106.00},  // December, then 6 days of November
      {"months: hired 20 June", "H", "2009-06-20", nullptr, 611.00},      // 6 months, then 11 days of June
      {"months: hired and left in March", "H", "2009-03-05", "2009-03-20", 20.00},
      {"another method", "X", "2009-03-01", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the method and the dates vary between cases. The allowance is 1200 for 2009: O prorates
    // by days, H by whole months plus days, and any other method gives nothing.
    const GlobalAllowanceRule rule{M(1200), c.method, "", 2009, false};
    EXPECT_EQ(GlobalAllowanceShare(rule, {D(c.hired), D(c.terminated), "0"}), M(c.share));
  }
}

TEST(GlobalAllowanceTest, NothingWithoutAnAllowanceInFormEOrOutsideTheGroup) {
  const GlobalAllowanceEmployee employee{D("2001-01-01"), Date(), "1"};
  // A zero allowance gives nothing, and so does a rule whose last field is true.
  EXPECT_EQ(GlobalAllowanceShare({M(0), "O", "", 2009, false}, employee), M(0));
  EXPECT_EQ(GlobalAllowanceShare({M(1200), "O", "", 2009, true}, employee), M(0));
  // A rule marked N leaves out an employee marked 1. The next line shows that an employee marked 0
  // still gets the full 1200.
  EXPECT_EQ(GlobalAllowanceShare({M(1200), "O", "N", 2009, false}, employee), M(0));
  EXPECT_EQ(GlobalAllowanceShare({M(1200), "O", "N", 2009, false}, {D("2001-01-01"), Date(), "0"}), M(1200));
}

TEST(GlobalAllowanceTest, RunAddsTheShareToOtherAllowances) {
  // The company's allowance is 1000, prorated by days, and E1 joins on 1 July 2009, so 183 of 365
  // days count.
  Ir8aCompany company({{"ALLW", 1000.0}, {"METHOD", "O"}});
  company.employee("E1", {}, "2009-07-01").pay("E1", "200907", 3000);
  company.run();
  // 1000 * 183 / 365 + 1 = 502.37, in whole dollars.
  EXPECT_EQ(company.amount("E1", &Ir8arRow::otherAllowances), M(502));
  // The others figure carries the same 502.
  EXPECT_EQ(company.amount("E1", &Ir8arRow::others), M(502));
}

}  // namespace
}  // namespace yearend::ir8a::testing
