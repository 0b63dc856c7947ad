// The prepare and diagnostic commands as a user runs them: the summary, the rows left for inspection, a
// stop as exit status 1, the diagnostic as text and PDF, and a run on the demo company.
#include <gtest/gtest.h>

#include <fstream>

#include "support/CompanyBuilder.h"
#include "support/RunCommand.h"

namespace yearend::testing {
namespace {

// Builds the argument list every command here shares: the base folder and the company code come
// first, then the command and its options in the given order, so the same helper serves prepare,
// diagnostic and their flags.
std::vector<std::string> Ir8aCommand(const CompanyBuilder& company, std::vector<std::string> arguments) {
  std::vector<std::string> line{"--base", company.base().string(), "--company", company.code()};
  line.insert(line.end(), arguments.begin(), arguments.end());
  return line;
}

// Two employees with a year of pay; E2 lives in quarters the employer rents.
void Ir8aPayroll(CompanyBuilder& company) {
  // Two IRAS parameter rows: the year 2009 itself and a YEAR 9999 row carrying INCLUDE2 "T".
  company.insert("IR8APARA", {{"YEAR", "2009"}});
  company.insert("IR8APARA", {{"YEAR", "9999"}, {"INCLUDE2", "T"}});
  // Class 2 puts BON into the bonus item, which the summary totals as BONUS.
  company.insert("ALLOWNCE", {{"ALLOW_CODE", "BON"}, {"YEAR", "2009"}, {"IS_TAX", 2.0}});
  // Each employee gets one June pay of 3000 with 600 of employee CPF, so the run should total 6000
  // gross and 1200 CPF.
  for (const char* emp : {"E1", "E2"}) {
    company.employee(emp, "2005-01-01");
    company.insert(
        "P_HTRX",
        {{"PERIOD", "200906"}, {"CYCLE", "E"}, {"EMPCODE", emp}, {"BASIC", 3000.0}, {"CPFEMPEE", -600.0}});
  }
  // The 500.75 bonus is expected as "Total BONUS: 500.00", so its cents are not carried into the
  // summary.
  company.insert("P_DTRXAW", {{"PERIOD", "200912"},
                              {"CYCLE", "E"},
                              {"EMPCODE", "E1"},
                              {"ALLW_DED_CODE", "BON"},
                              {"AMOUNT", 500.75}});
  // E2's appendix record of employer-rented quarters is what the VALUEINKIND total of 300.00 comes
  // from.
  company.insert("IRDX8A", {{"EMPCODE", "E2"},
                            {"YEAR", "2009"},
                            {"REC_ID", "O"},
                            {"AV/RENT_EMPLOYER", 1000.0},
                            {"NO_OF_DAY", 365.0}});
}

TEST(Ir8aCommandsTest, PrepareLeavesTheRowsAndSummarises) {
  CompanyBuilder company;
  Ir8aPayroll(company);
  // The password reaches the program through the environment, not the argument list.
  const CommandResult run = RunYearend(Ir8aCommand(company, {"prepare"}), {"YEAREND_PASSWORD=master"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Each line only has to appear somewhere in the output; "Rows L: 0" holds because no last-year
  // bonus provision is set up.
  for (const char* line : {"Employees: 2\n", "Rows C: 2\n", "Rows L: 0\n", "Total GROSSWAGE: 6000.00\n",
                           "Total BONUS: 500.00\n", "Total CPFEE: 1200.00\n", "Total VALUEINKIND: 300.00\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  // The prepared rows stay in IR8AR under user MASTER after the command ends, one per employee.
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM IR8AR WHERE USERID = 'MASTER'").asInteger(), 2);
  // The dialog's default: residence computed, and the setting stored.
  EXPECT_EQ(company.db().scalar("SELECT COMPUTE_RESIDENCE FROM PAYPARA").asText(), "T");

  // A second run restricted with --from E2 covers only E2, so the summary counts one employee.
  const CommandResult cents =
      RunYearend(Ir8aCommand(company, {"prepare", "--cents", "--no-residence", "--from", "E2"}),
                 {"YEAREND_PASSWORD=master"});
  ASSERT_EQ(cents.status, 0) << cents.err;
  EXPECT_NE(cents.out.find("Employees: 1\n"), std::string::npos) << cents.out;

  const CommandResult text = RunYearend(Ir8aCommand(company, {"diagnostic"}), {"YEAREND_PASSWORD=master"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("RESIDENCE VALUE DIAGNOSTIC"), std::string::npos) << text.out;

  // The PDF is written inside the company's base folder and is checked only by its first five
  // bytes.
  const std::string pdf = (company.base() / "diagnostic.pdf").string();
  const CommandResult file =
      RunYearend(Ir8aCommand(company, {"diagnostic", "--pdf", pdf}), {"YEAREND_PASSWORD=master"});
  ASSERT_EQ(file.status, 0) << file.err;
  std::ifstream written(pdf, std::ios::binary);
  std::string head(5, '\0');
  written.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
}

TEST(Ir8aCommandsTest, StopsAndRefusalsEndWithTheirMessage) {
  CompanyBuilder company;
  Ir8aPayroll(company);
  // A class 8 code paid to E2 is refused, so the prepare run must stop.
  company.insert("ALLOWNCE", {{"ALLOW_CODE", "RET"}, {"YEAR", "2009"}, {"IS_TAX", 8.0}});
  company.insert(
      "P_DTRXAW",
      {{"PERIOD", "200912"}, {"CYCLE", "E"}, {"EMPCODE", "E2"}, {"ALLW_DED_CODE", "RET"}, {"AMOUNT", 10.0}});
  const CommandResult stop = RunYearend(Ir8aCommand(company, {"prepare"}), {"YEAREND_PASSWORD=master"});
  // A refusal ends with exit status 1 and its message on standard error.
  EXPECT_EQ(stop.status, 1);
  EXPECT_NE(stop.err.find("Invalid Retirement amount!. Employee#E2"), std::string::npos) << stop.err;

  // A range whose start lies after its end is refused before any figures are made.
  const CommandResult range = RunYearend(Ir8aCommand(company, {"prepare", "--from", "E2", "--to", "E1"}),
                                         {"YEAREND_PASSWORD=master"});
  EXPECT_EQ(range.status, 1);
  EXPECT_NE(range.err.find("Invalid Employee No# range !"), std::string::npos) << range.err;

  // An unknown option gives status 2, which keeps it apart from a refusal's 1.
  EXPECT_EQ(RunYearend(Ir8aCommand(company, {"prepare", "--bogus"}), {"YEAREND_PASSWORD=master"}).status, 2);
}

TEST(Ir8aCommandsTest, DemoCompanyIsPreparedForEveryEmployee) {
  TempFolder base;
  const std::string dir = base.path().string();
  // The demo command builds the DEMO company with 40 employees in a fresh folder.
  const CommandResult demo = RunYearend({"--base", dir, "demo", "--employees", "40"});
  ASSERT_EQ(demo.status, 0) << demo.err;
  const CommandResult run =
      RunYearend({"--base", dir, "--company", "DEMO", "prepare"}, {"YEAREND_PASSWORD=master"});
  ASSERT_EQ(run.status, 0) << run.err;
  // These lines must not appear: a prepare on the demo company yields C rows and a non-zero gross.
  EXPECT_EQ(run.out.find("Rows C: 0\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Total GROSSWAGE: 0.00\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace yearend::testing
