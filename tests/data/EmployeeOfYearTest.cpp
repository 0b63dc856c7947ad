// The three employee-of-the-year rules and the pay-group windows they are judged against.
#include <gtest/gtest.h>

#include "data/EmployeeOfYear.h"
#include "support/CompanyBuilder.h"

namespace yearend::data {
namespace {

// An empty string gives a default Date, so "" in a case below stands for a date that is absent.
Date D(const char* iso) { return *iso ? *Date::ParseIso(iso) : Date(); }

TEST(EmployeeOfYearTest, RulesOnTheEdgesThatMatter) {
  // A pay group whose year runs from 26 Dec 2008 to 25 Dec 2009.
  YearWindow window{D("2008-12-26"), D("2009-12-25")};
  // Each case pairs one employee's dates with the expected results of both rules. Only the case
  // terminated before the window with no last payment tells them apart: PayGroupRule keeps that
  // employee and SubmissionRule drops them.
  struct Case {
    const char* name;
    const char* hired;
    const char* lastPayment;
    const char* terminated;
    bool payGroup, submission;
  } cases[] = {
      {"all year", "2005-01-01", "", "", true, true},
      {"hired after the window", "2009-12-28", "", "", false, false},
      {"hired on its last day", "2009-12-25", "", "", true, true},
      {"last paid before it", "2004-01-01", "2008-12-20", "2008-12-20", false, false},
      {"last paid on its first day", "2004-01-01", "2008-12-26", "", true, true},
      {"left in the year, paid after the start", "2004-01-01", "2009-06-30", "2009-06-30", true, true},
      {"terminated before the window, paid in it", "2004-01-01", "2009-01-05", "2008-12-01", true, true},
      {"terminated before the window, no last payment", "2004-01-01", "", "2008-12-01", true, false},
      {"terminated after the window", "2004-01-01", "2010-01-31", "2010-01-31", true, true},
      {"no hire date", "", "", "", true, true},
  };
  for (const auto& c : cases) {
    EmployeeDates e{D(c.hired), D(c.lastPayment), D(c.terminated)};
    EXPECT_EQ(PayGroupRule(e, window), c.payGroup) << c.name;
    EXPECT_EQ(SubmissionRule(e, window), c.submission) << c.name;
  }
  // The calendar rule is checked against 1 Jan to 31 Dec 2009. A last payment on 31 Dec 2008 falls
  // just before the window. A hire on its last day is kept, and a hire on 1 Jan 2010 is not.
  YearWindow calendar{D("2009-01-01"), D("2009-12-31")};
  EXPECT_FALSE(CalendarRule({D("2005-01-01"), D("2008-12-31"), {}}, calendar));
  EXPECT_TRUE(CalendarRule({D("2009-12-31"), {}, {}}, calendar));
  EXPECT_FALSE(CalendarRule({D("2010-01-01"), {}, {}}, calendar));
}

TEST(EmployeeOfYearTest, PayGroupWindowsFallBackToTheCalendarYear) {
  testing::CompanyBuilder company;
  // WEEKLY's 2009 window runs from the start of its period 200901 (29 Dec 2008) to the end of its
  // period 200912 (27 Dec 2009).
  company.payPeriod("WEEKLY", "200901", "2008-12-29", "2009-01-25");
  company.payPeriod("WEEKLY", "200912", "2009-11-30", "2009-12-27");
  // HALF has only a December period, so its start falls back to 1 January.
  company.payPeriod("HALF", "200912", "2009-12-01", "2009-12-31");
  PayGroupWindows windows(company.db(), 2009);
  EXPECT_EQ(windows.of("WEEKLY").start, D("2008-12-29"));
  EXPECT_EQ(windows.of("WEEKLY").end, D("2009-12-27"));
  EXPECT_EQ(windows.of("HALF").start, D("2009-01-01"));  // no January period
  EXPECT_EQ(windows.of("NONE").start, D("2009-01-01"));  // no rows at all
  EXPECT_EQ(windows.of("NONE").end, D("2009-12-31"));
}

}  // namespace
}  // namespace yearend::data
