// The CPF voluntary report: periods, totals, the voluntary filter, hidden wages and name order.
#include <gtest/gtest.h>

#include "reports/VoluntaryReport.h"
#include "support/CompanyBuilder.h"

namespace yearend::testing {
namespace {

struct Voluntary {
  CompanyBuilder company;
  app::Session session;

  Voluntary() {
    session.UserId = "MASTER";
    session.CompanyName = "ABC PTE LTD";
  }
  void employee(const std::string& empNo, const std::string& name, const std::string& hideWage = "N") {
    company.servedEmployee("MASTER", empNo, "2005-01-01",
                           {{"EMP_NAME", name}, {"HIDE_WAGE", hideWage}, {"FUND_LEVY", "CLASS1"}});
  }
  void month(const std::string& empNo, const std::string& period, double employerVoluntary,
             double employeeVoluntary) {
    company.insert("YTDEMPL", {{"EMPCODE", empNo}, {"PERIOD", period}, {"CYCLE", "E"}, {"CPFOWWAGE", 3000.0},
                               {"EMPLOYEECPF", 600.0}, {"EMPLOYERCPF", 435.0}, {"NSPRATE", employerVoluntary},
                               {"NSPDAILY", -employeeVoluntary}});
  }
  reports::Listing report(const std::string& month = "", bool voluntaryOnly = false) {
    return reports::VoluntaryReport(company.db(), session, {"E1", "E9", month, voluntaryOnly});
  }
};

std::vector<std::string> Headers(const reports::Listing& listing) {
  std::vector<std::string> out;
  for (const auto& line : listing.lines)
    if (line.kind == reports::ListingLine::Kind::GroupHeader) out.push_back(line.cells[0].substr(0, 2));
  return out;
}

int Count(const reports::Listing& listing, reports::ListingLine::Kind kind) {
  int n = 0;
  for (const auto& line : listing.lines) n += line.kind == kind;
  return n;
}

TEST(VoluntaryReportTest, YearAndMonthWithTotalsRatesAndFilter) {
  Voluntary v;
  v.employee("E1", "ALICE");
  v.employee("E2", "BOB");
  v.month("E1", "200901", 30, 20);
  v.month("E1", "200902", 0, 0);
  v.month("E2", "200901", 0, 0);
  v.company.insert("EMPVOL", {{"EMP_NO", "E1"}, {"PERIOD", "200901"}, {"EE_VOL", 1.0}, {"ER_VOL", 0.5}});

  reports::Listing year = v.report();
  EXPECT_EQ(year.title, "YTD CPF VOLUNTARY REPORT AS AT PERIOD 12");
  EXPECT_EQ(Count(year, reports::ListingLine::Kind::GroupFooter), 2);  // a total line per employee
  const auto& january = year.lines[1].cells;
  ASSERT_EQ(january.size(), 11u);
  EXPECT_EQ(january[0], "200901");
  EXPECT_EQ(january[1], "1.00%");
  EXPECT_EQ(january[2], "0.50%");
  EXPECT_EQ(january[8], "20.00");  // the employee's amount, stored negative, shows positive
  EXPECT_EQ(january[9], "30.00");
  EXPECT_EQ(january[10], "50.00");
  EXPECT_EQ(year.lines[2].cells[1], "");  // no EMPVOL row for February

  reports::Listing month = v.report("01");
  EXPECT_EQ(month.title, "MONTHLY CPF VOLUNTARY REPORT AS AT PERIOD 01");
  EXPECT_EQ(Count(month, reports::ListingLine::Kind::GroupFooter), 0);
  EXPECT_EQ(Count(month, reports::ListingLine::Kind::Detail), 2);

  // Only months with a voluntary amount; an employee without any disappears.
  reports::Listing voluntary = v.report("", true);
  EXPECT_EQ(Headers(voluntary), std::vector<std::string>{"E1"});
  EXPECT_EQ(Count(voluntary, reports::ListingLine::Kind::Detail), 1);

  try {
    reports::VoluntaryReport(v.company.db(), v.session, {"E9", "E1", "", false});
    ADD_FAILURE() << "accepted";
  } catch (const reports::ReportError& e) {
    EXPECT_STREQ(e.what(), "Invalid Employee code Range !");
  }
}

TEST(VoluntaryReportTest, HiddenWagesLeftOutAndNamesKeptApart) {
  Voluntary v;
  v.employee("E1", "TAN AH KOW");
  v.employee("E2", "ANG");
  v.employee("E3", "TAN AH KOW");
  v.employee("E4", "SECRET", "T");
  for (const char* e : {"E1", "E2", "E3", "E4"}) {
    v.month(e, "200901", 10, 0);
    v.month(e, "200902", 10, 0);
  }
  EXPECT_EQ(Headers(v.report()), (std::vector<std::string>{"E2", "E4", "E1", "E3"}));
  v.session.HideWage = app::WageHiding::HiddenEmployees;
  // Two employees of one name each keep one block, in number order.
  EXPECT_EQ(Headers(v.report()), (std::vector<std::string>{"E2", "E1", "E3"}));
}

}  // namespace
}  // namespace yearend::testing
