// The record commands as a user runs them: IR8S months and refunds, stock options and their import,
// links, nationality codes, the global remark and saved queries; questions refused without --yes.
#include <gtest/gtest.h>

#include <fstream>

#include "support/CompanyBuilder.h"
#include "support/RunCommand.h"

namespace yearend::testing {
namespace {

class RecordCommandTest : public ::testing::Test {
 protected:
  RecordCommandTest() {
    // E1 and E2 share one income tax account number, and E1 ends before E2 starts; the links test
    // expects exactly one linked record from this data, naming E1.
    company.employee("E1", "2005-01-01",
                     {{"INCOME_TAX_AC_NO", "S1111111A"}, {"TERMINATION_DATE", IsoDate("2009-03-31")}});
    company.employee("E2", "2009-04-01", {{"INCOME_TAX_AC_NO", "S1111111A"}});
    company.employee("E3", "2005-01-01");
    // This is E2's only wage row: period 200905, cycle E, ordinary wages 3000. `ir8s new E2`
    // prints it as the "200905      3000.00" month line.
    company.insert("YTDEMPL",
                   {{"EMPCODE", "E2"}, {"PERIOD", "200905"}, {"CYCLE", "E"}, {"CPFOWWAGE", 3000.0}});
    company.insert("IR8APARA", {{"YEAR", "2009"}});
  }
  // Base folder and company code come first, then --yes when asked, then the command's own words.
  // So a global option such as "--query ONE" still follows --company.
  CommandResult run(std::vector<std::string> arguments, bool yes = false) {
    std::vector<std::string> line{"--base", company.base().string(), "--company", company.code()};
    if (yes) line.push_back("--yes");
    line.insert(line.end(), arguments.begin(), arguments.end());
    // The password reaches the program as an environment entry, not as an argument.
    return RunYearend(line, {"YEAREND_PASSWORD=master"});
  }
  // A plain substring search; an empty part always matches.
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  CompanyBuilder company;
  // Scratch folder for files the tests write, such as the CSV given to import-shares.
  TempFolder folder;
};

// Exit statuses seen here: 0 on success; 1 when refused (month 200913, an unknown employee, an
// unanswered question); 2 for a field that can't be set (PERIOD) or a value that isn't a number
// ("abc").
TEST_F(RecordCommandTest, Ir8sMonthsAndRefunds) {
  const CommandResult made = run({"ir8s", "new", "E2"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_TRUE(Has(made.out, "Months created: 12")) << made.out;
  EXPECT_TRUE(Has(made.out, "200905      3000.00")) << made.out;

  const CommandResult set = run({"ir8s", "set", "E2", "200905", "APPROW=150.5", "CPFAWWAGE=10"});
  ASSERT_EQ(set.status, 0) << set.err;
  // The 200905 line keeps its 3000.00 ordinary wages and shows CPFAWWAGE=10 as 10.00 in the fourth
  // column. The two columns between stay 0.00.
  EXPECT_TRUE(Has(set.out, "200905      3000.00         0.00         0.00        10.00")) << set.out;
  EXPECT_EQ(run({"ir8s", "set", "E2", "200913", "APPROW=1"}).status, 1);
  EXPECT_EQ(run({"ir8s", "set", "E2", "200905", "PERIOD=200906"}).status, 2);
  EXPECT_EQ(run({"ir8s", "set", "E2", "200905", "APPROW=abc"}).status, 2);

  // A refund with only additional wages is still stored, with a warning about the blank dates. The
  // table then holds four IRREFUND rows for E2, not one.
  const CommandResult refund = run({"ir8s", "refund", "add", "E2", "ADD_WAGES=500"});
  ASSERT_EQ(refund.status, 0) << refund.err;
  EXPECT_TRUE(
      Has(refund.err, "Warning: Additional wages & From Date & To date & Payment Date must not be blank !"))
      << refund.err;
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM IRREFUND WHERE EMPCODE = 'E2'").asInteger(), 4);

  // Without --yes and without a terminal the question is refused and nothing goes.
  EXPECT_EQ(run({"ir8s", "delete", "E2"}).status, 1);
  // All 12 months made by `ir8s new` survive the refused delete.
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM IR8S").asInteger(), 12);
  EXPECT_EQ(run({"ir8s", "delete", "E2"}, true).status, 0);
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM IR8S").asInteger(), 0);
  EXPECT_EQ(run({"ir8s", "show", "NOBODY"}).status, 1);

  // `bonus set` writes into E2's YTDEMPL row for that period and cycle ("200905 E"). It is read
  // back as Money 1.5.
  const CommandResult bonus = run({"bonus", "set", "E2", "200905", "NSPDAILY=1.5"});
  ASSERT_EQ(bonus.status, 0) << bonus.err;
  EXPECT_TRUE(Has(bonus.out, "200905 E")) << bonus.out;
  EXPECT_EQ(company.db().scalar("SELECT NSPDAILY FROM YTDEMPL WHERE EMPCODE = 'E2'").asMoney(),
            Money::FromText("1.5"));
}

TEST_F(RecordCommandTest, SharesAndTheirImport) {
  // Group 1 is accepted; group 6 is refused with status 1 below.
  ASSERT_EQ(run({"shares", "new", "E3", "--group", "1"}).status, 0);
  const CommandResult set =
      run({"shares", "set", "E3", "--group", "1", "--type", "A_ESOP", "--row", "1", "SHARE_TYPE=ESOP",
           "PRICE_SO=1.5", "MKT_VAL_ESO=2", "NUM_SHARE_ACQ=1000", "DATE_SOG=01/03/2006"});
  ASSERT_EQ(set.status, 0) << set.err;
  // The gain is (2 - 1.5) × 1000 = 500, shown as both GROSS_NQTE and GROSS_SOG. PRICE_SO prints
  // with five decimals.
  EXPECT_TRUE(Has(set.out, "GROUP 1 A_ESOP 1: ") && Has(set.out, "PRICE_SO=1.50000") &&
              Has(set.out, "GROSS_NQTE=500.00 GROSS_SOG=500.00"))
      << set.out;
  // Row 2 has no SHARE_TYPE, so setting only NUM_SHARE_ACQ is refused.
  const CommandResult refused =
      run({"shares", "set", "E3", "--group", "1", "--type", "A_ESOP", "--row", "2", "NUM_SHARE_ACQ=5"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(Has(refused.err, "Invalid Blank Share Type!")) << refused.err;
  EXPECT_EQ(run({"shares", "new", "E3", "--group", "6"}).status, 1);
  // GROSS_SOG is not accepted as input; it gets status 2 like the other bad fields.
  EXPECT_EQ(
      run({"shares", "set", "E3", "--group", "1", "--type", "A_ESOP", "--row", "1", "GROSS_SOG=1"}).status,
      2);
  const CommandResult recalc = run({"shares", "recalc"});
  EXPECT_TRUE(Has(recalc.out, "Rows recalculated: 12")) << recalc.out << recalc.err;

  const std::filesystem::path file = folder.path() / "TAX.CSV";
  // Two lines: E1, and E9, who is not an employee of the year.
  std::ofstream(file)
      << "E1,,,,01/03/2006,20/08/2009,1.2,1.25,2.05,100\nE9,,,,01/03/2006,20/08/2009,1,1,2,1\n";
  EXPECT_EQ(run({"import-shares", file.string()}).status, 1);  // the question needs --yes
  const CommandResult imported = run({"import-shares", file.string()}, true);
  // One stored and one failed line still end with status 1.
  EXPECT_EQ(imported.status, 1) << imported.err;  // a refused line fails the import's exit status
  EXPECT_EQ(imported.out, "Lines: 2\nStored: 1\nFailed: 1\n");
  EXPECT_TRUE(Has(imported.err, "Line 2 (E9): no employee E9 in the list of the year")) << imported.err;
  // After the import, E3 has no APPD8B rows left, including the one set by hand above.
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM APPD8B WHERE EMP_NO = 'E3'").asInteger(), 0);
  // A missing file is refused with status 1.
  EXPECT_EQ(run({"import-shares", (folder.path() / "NONE.CSV").string()}, true).status, 1);
}

TEST_F(RecordCommandTest, LinksNationalityAndGlobalRemark) {
  // The linked employees go to standard output; the count goes to standard error.
  const CommandResult generated = run({"links", "generate"});
  ASSERT_EQ(generated.status, 0) << generated.err;
  EXPECT_TRUE(Has(generated.out, "E1")) << generated.out;
  EXPECT_TRUE(Has(generated.err, "Number of record(s) linked: 1")) << generated.err;
  // Clearing needs --yes, and an employee can't be linked to himself.
  EXPECT_EQ(run({"links", "clear"}).status, 1);
  EXPECT_EQ(run({"links", "add", "E3", "E3"}).status, 1);
  ASSERT_EQ(run({"links", "clear"}, true).status, 0);
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM EMPMERGE").asInteger(), 0);

  company.insert("CODE", {{"CODE", "SING"}, {"CATEGORY", "NAT"}});
  company.insert("IRAS_NAT_2007", {{"IRAS_NAT_CODE", "301"}, {"COUNTRY", "SINGAPORE"}});
  // The listed line pairs the company's code SING with the code 301 and its country.
  const CommandResult nationality = run({"nationality", "list"});
  EXPECT_TRUE(Has(nationality.out, "SING     301 SINGAPORE")) << nationality.out;

  // The words after the field name form the remark; all three employees are updated. ADDR1 is
  // refused as a remark field.
  const CommandResult remark = run({"global-remark", "--field", "REMARK", "LINE ONE", "TWO"}, true);
  ASSERT_EQ(remark.status, 0) << remark.err;
  EXPECT_TRUE(Has(remark.out, "Employees updated: 3")) << remark.out;
  EXPECT_EQ(run({"global-remark", "--field", "ADDR1", "X"}, true).status, 1);
  // An amount nobody can tell the purpose of is refused.
  EXPECT_EQ(run({"global-allowance", "set", "ALLW=1200", "METHOD=O"}).status, 1);
  // With a description, the same amounts are stored without --yes, and ALLW prints with two
  // decimals.
  const CommandResult allowance = run({"global-allowance", "set", "DESC=TRANSPORT", "ALLW=1200", "METHOD=O"});
  ASSERT_EQ(allowance.status, 0) << allowance.err;
  EXPECT_TRUE(Has(allowance.out, "ALLW: 1200.00\nMETHOD: O")) << allowance.out;
}

TEST_F(RecordCommandTest, SavedQueries) {
  // Query lines name this row by its number: 1 gives EMP_NO = 'E3', while 7 matches no row and is
  // refused.
  company.insert("RTABLE", {{"NO", 1},
                            {"NO2", 1},
                            {"HEADING", "Employee No"},
                            {"DATABASE1", "EMPLOYEE"},
                            {"FIELD", "EMP_NO"},
                            {"TYPE1", "A"}});
  ASSERT_EQ(run({"query", "new", "ONE", "Just E3"}).status, 0);
  // A new query named ALL with no description is refused.
  EXPECT_EQ(run({"query", "new", "ALL"}).status, 1);
  EXPECT_EQ(run({"query", "add-line", "ONE", "7", "=", "E3"}).status, 1);
  const CommandResult added = run({"query", "add-line", "ONE", "1", "=", "E3"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_TRUE(Has(added.out, "LINE 1: - 1 EMP_NO = 'E3'")) << added.out;
  const CommandResult preview = run({"query", "preview", "ONE"});
  ASSERT_EQ(preview.status, 0) << preview.err;
  EXPECT_TRUE(Has(preview.out, "Query Listing : Just E3") && Has(preview.out, "E3")) << preview.out;
  EXPECT_FALSE(Has(preview.out, "EMPLOYEE E2")) << preview.out;
  // --query before the command limits the session to the query's employees, here only E3.
  const CommandResult session = run({"--query", "ONE", "session"});
  EXPECT_TRUE(Has(session.out, "EmployeeCount: 1")) << session.out << session.err;
  // Deleting asks a question, so it needs --yes; afterwards the QUERY table is empty.
  EXPECT_EQ(run({"query", "delete", "ONE"}).status, 1);
  EXPECT_EQ(run({"query", "delete", "ONE"}, true).status, 0);
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM QUERY").asInteger(), 0);
}

}  // namespace
}  // namespace yearend::testing
