// The command line as a user runs it: creating and listing companies, opening one, exit statuses.
#include <gtest/gtest.h>

#include "support/CompanyBuilder.h"
#include "support/RunCommand.h"

namespace yearend::testing {
namespace {

// Runs init and companies as separate processes on one fresh base folder, so the listing can only
// come from what init left on disk. The row is the code padded to ten characters followed by the
// name, and the total is 0 because init adds no employees.
TEST(CliTest, InitThenCompaniesListsTheCompany) {
  TempFolder base;
  std::string dir = base.path().string();
  CommandResult init = RunYearend({"--base", dir, "init", "ABC", "ABC PTE LTD"});
  ASSERT_EQ(init.status, 0) << init.err;
  CommandResult list = RunYearend({"--base", dir, "companies"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("ABC       ABC PTE LTD"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Total Staff: 0"), std::string::npos) << list.out;
}

TEST(CliTest, SessionLogsInAndPrintsTheSession) {
  // The third argument is the master password. With no --user, the session below logs in as MASTER
  // using it, given through the YEAREND_PASSWORD environment variable.
  CompanyBuilder company("ABC", "ABC PTE LTD", "Master9");
  company.employee("E1", "2009-01-01");
  company.employee("E2", "2010-02-01");
  // NORIGHT and NOROWS differ only in their third argument, false against no value, and the cases
  // below expect a different refusal for each.
  company.user("NORIGHT", "pw", false);
  company.user("NOROWS", "pw", std::nullopt);
  std::string dir = company.base().string();
  std::vector<std::string> session{"--base", dir, "--company", "ABC", "session"};
  auto as = [&](const std::string& user) {
    std::vector<std::string> args{"--base", dir, "--company", "ABC", "--user", user, "session"};
    return args;
  };

  CommandResult ok = RunYearend(session, {"YEAREND_PASSWORD=Master9"});
  ASSERT_EQ(ok.status, 0) << ok.err;
  // One of the two employees is counted; E2's date lies in 2010, after the pay year 2009 printed
  // above.
  for (const char* line : {"CompanyCode: ABC\n", "CompanyName: ABC PTE LTD\n", "UserId: MASTER\n", "PayYear: 2009\n",
                           "AssessmentYear: 2010\n", "QueryName: ALL\n", "EmployeeCount: 1\n"})
    EXPECT_NE(ok.out.find(line), std::string::npos) << line << ok.out;

  // Status 3 is for refused logins, 2 for a usage mistake (no password variable, no --company, an
  // unknown command) and 1 for a company that is not there.
  struct Case {
    std::vector<std::string> args;
    std::string env;
    int status;
    const char* message;
  } cases[] = {
      {session, "YEAREND_PASSWORD=wrong", 3, "Invalid ID !"},
      {as("NORIGHT"), "YEAREND_PASSWORD=pw", 3, "Sorry, You do not have the access right to run the IRAS program!"},
      {as("NOROWS"), "YEAREND_PASSWORD=pw", 3, "Sorry, you do not have access for VANTRA application."},
      {session, "", 2, "YEAREND_PASSWORD"},
      {{"--base", dir, "session"}, "YEAREND_PASSWORD=Master9", 2, "--company"},
      {{"--base", dir, "frobnicate"}, "", 2, "Unknown command"},
      {{"--base", dir, "--company", "NOPE", "session"}, "YEAREND_PASSWORD=x", 1, "Company database not found"},
  };
  for (const auto& c : cases) {
    // An empty env field passes no variable at all, so that case runs without YEAREND_PASSWORD.
    CommandResult r = RunYearend(c.args, c.env.empty() ? std::vector<std::string>{} : std::vector{c.env});
    EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
    // Messages are matched as substrings of standard error, so text around them may change.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace yearend::testing

namespace yearend::testing {
namespace {

// The QUERYHD row names the query and the QUERY line holds its single condition, SEX = F. --query
// WOMEN narrows two employees to one, and an unknown code fails with status 1.
TEST(CliTest, SessionWithASavedQueryPrintsTheNarrowedCount) {
  CompanyBuilder company("ABC", "ABC PTE LTD", "Master9");
  company.employee("E1", "2009-01-01", {{"SEX", "F"}});
  company.employee("E2", "2009-01-01", {{"SEX", "M"}});
  company.insert("QUERYHD", {{"CODE", "WOMEN"}, {"DESCRIPTION", "Female staff"}});
  company.queryLine("QUERY", "WOMEN", 1, "SEX", "=", "F");
  std::string dir = company.base().string();
  CommandResult r = RunYearend({"--base", dir, "--company", "ABC", "--query", "WOMEN", "session"},
                               {"YEAREND_PASSWORD=Master9"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("QueryName: WOMEN\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("EmployeeCount: 1\n"), std::string::npos) << r.out;
  CommandResult bad = RunYearend({"--base", dir, "--company", "ABC", "--query", "NOPE", "session"},
                                 {"YEAREND_PASSWORD=Master9"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("Invalid Query Code"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace yearend::testing
