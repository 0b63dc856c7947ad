// Fund set-up: the MOSQ split with its two rate tables and hand-kept rows, voluntary months and the
// employees' fund classes.
#include <gtest/gtest.h>

#include "support/ScriptedUi.h"
#include "support/CompanyBuilder.h"
#include "support/RunCommand.h"
#include "yearend/FundClassSetup.h"
#include "yearend/MosqSplit.h"
#include "yearend/VoluntaryContributionSetup.h"

namespace yearend::testing {
namespace {

// Parses decimal text into Money, so expectations can be written as the same two-decimal text that
// toText() returns.
Money Amount(const char* text) { return Money::FromText(text); }

// Bundles a company database, a session whose user is MASTER, and a ScriptedUi whose queued
// answers reply, in order, to the questions the screens ask.
struct Company {
  CompanyBuilder company;
  app::Session session;
  ScriptedUi ui;
  Company() { session.UserId = "MASTER"; }

  // Records one MOSQ payroll deduction in P_DTRXAW for an employee and period. The amount is
  // stored negated, so "11.00" is written as -11.00. The method returns the fixture so calls can
  // be chained.
  Company& mosq(const std::string& empNo, const std::string& period, const char* amount) {
    company.insert("P_DTRXAW", {{"PERIOD", period},
                                {"CYCLE", "E"},
                                {"EMPCODE", empNo},
                                {"ALLW_DED_CODE", "MOSQ"},
                                {"AMOUNT", -Amount(amount)}});
    return *this;
  }
};

// Each case gives the mosque and Mendaki parts expected for one deduction in one month. The same
// 11.00 splits 7.50/3.50 in 200902 but 3.60/7.40 in 200903, and -11.00 splits like 11.00, so the
// sign is ignored. The parts always add back to the deduction; an odd cent lands on the Mendaki
// side, as in 2.25 giving 1.12/1.13 and 3.99 giving 1.99/2.00.
TEST(FundSetupTest, MosqSplitByTheRatesOfThePeriod) {
  struct Case {
    const char* period;
    const char* deduction;
    const char* mosque;
    const char* mendaki;
  } cases[] = {
      {"200902", "11.00", "7.50", "3.50"},  {"200903", "11.00", "3.60", "7.40"},
      {"200903", "3.00", "1.50", "1.50"},   {"200903", "2.25", "1.12", "1.13"},
      {"200901", "3.00", "1.50", "1.50"},   {"200902", "-11.00", "7.50", "3.50"},
      {"200903", "16.00", "10.75", "5.25"}, {"200903", "12.50", "8.00", "4.50"},
      {"200903", "5.00", "3.60", "1.40"},   {"200903", "3.50", "2.25", "1.25"},
      {"200903", "3.49", "1.74", "1.75"},   {"200901", "8.50", "5.00", "3.50"},
      {"200901", "4.00", "2.50", "1.50"},   {"200901", "3.99", "1.99", "2.00"},
  };
  for (const auto& c : cases) {
    // The period and deduction are streamed into each failure message, so a failing row of the
    // table can be identified.
    const MosqShare share = SplitMosq(c.period, Amount(c.deduction));
    EXPECT_EQ(share.mosque.toText(), c.mosque) << c.period << " " << c.deduction;
    EXPECT_EQ(share.mendaki.toText(), c.mendaki) << c.period << " " << c.deduction;
  }
}

TEST(FundSetupTest, RegenerationKeepsHandKeptRowsAndChecksEveryEmployee) {
  Company s;
  // E1's 200812 deduction belongs to the year before, so it stays out of E1's 2009 row.
  s.mosq("E1", "200902", "11.00").mosq("E1", "200903", "11.00").mosq("E1", "200812", "11.00");
  s.mosq("E2", "200904", "2.25");
  s.mosq("E3", "200905", "5.00");
  s.company.employee("E1", "2000-01-01", {{"EMP_NAME", "SITI"}, {"RFUND_CODE1", "MOSQ"}});
  // E3's row is hand-kept (ADJUST 'T') and its parts add up (1 + 2 = 3). Regeneration must keep it
  // even though E3's month holds a 5.00 deduction.
  s.company.insert("CONTR_FUND", {{"YEAR", "2009"},
                                  {"EMP_NO", "E3"},
                                  {"CATEGORY", "MOSQ"},
                                  {"CODE1_AMT", 1.0},
                                  {"CODE2_AMT", 2.0},
                                  {"TOTAL_AMT", 3.0},
                                  {"ADJUST", "T"}});
  // E9 has a MOSQ row but no deduction, and it does not appear among the regenerated rows.
  s.company.insert("CONTR_FUND",
                   {{"YEAR", "2009"}, {"EMP_NO", "E9"}, {"CATEGORY", "MOSQ"}, {"TOTAL_AMT", 9.0}});
  // This CDAC row is another category; the count below shows that regeneration leaves it alone.
  s.company.insert("CONTR_FUND",
                   {{"YEAR", "2009"}, {"EMP_NO", "E1"}, {"CATEGORY", "CDAC"}, {"TOTAL_AMT", 4.0}});
  MosqSplit split(s.company.db(), s.session, s.ui);

  for (int run = 0; run < 2; ++run) {  // a second run gives the same rows
    split.Regenerate();
    const std::vector<MosqSplit::Row> rows = split.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].empNo, "E1");
    EXPECT_EQ(rows[0].name, "SITI");
    // Traced: E1's mosque part is 7.50 (200902) + 3.60 (200903) = 11.10, the Mendaki part is 3.50
    // + 7.40 = 10.90, and the total is 22.00.
    EXPECT_EQ(rows[0].mosque.toText(), "11.10");
    EXPECT_EQ(rows[0].mendaki.toText(), "10.90");
    EXPECT_EQ(rows[0].total.toText(), "22.00");
    // E2's single 2.25 deduction in 200904 splits 1.12/1.13, the same split as the 2.25 case in
    // the table above.
    EXPECT_EQ(rows[1].mosque.toText(), "1.12");
    EXPECT_EQ(rows[1].mendaki.toText(), "1.13");
    EXPECT_EQ(rows[2].empNo, "E3");  // kept as the user set it, though the month's deduction is 5.00
    EXPECT_EQ(rows[2].total.toText(), "3.00");
    EXPECT_TRUE(rows[2].adjust);
  }
  EXPECT_EQ(s.company.db().scalar("SELECT COUNT(*) FROM CONTR_FUND WHERE CATEGORY = 'CDAC'").asInteger(), 1);

  // Changing one part makes the other the rest of the total.
  split.SetMosque("E1", Amount("20.00"));
  // SetMosque keeps the total fixed: 22.00 - 20.00 leaves 2.00 for Mendaki.
  EXPECT_EQ(split.rows()[0].mendaki.toText(), "2.00");
  split.SetMendaki("E1", Amount("5.50"));
  // SetMendaki does the same the other way: 22.00 - 5.50 = 16.50.
  EXPECT_EQ(split.rows()[0].mosque.toText(), "16.50");
  // Each edit writes the session's user into MODIFIED_BY.
  EXPECT_EQ(s.company.db()
                .scalar("SELECT MODIFIED_BY FROM CONTR_FUND WHERE EMP_NO = 'E1' AND CATEGORY = 'MOSQ'")
                .asText(),
            "MASTER");

  // A hand-kept row that does not add up stops the regeneration, wherever it is in the order.
  s.company.db().execute("UPDATE CONTR_FUND SET CODE1_AMT = 2 WHERE EMP_NO = 'E3'");
  // CODE1_AMT 2 + CODE2_AMT 2 = 4 no longer matches TOTAL_AMT 3, so Regenerate throws a
  // YearEndError that names the employee.
  try {
    split.Regenerate();
    ADD_FAILURE() << "inconsistent split accepted";
  } catch (const YearEndError& e) {
    EXPECT_STREQ(e.what(), "Employee# E3 Invalid MOSQ amount found!");
  }
  // E4 sorts after E3, and E3's bad row still makes the run throw.
  s.mosq("E4", "200906", "3.00");
  EXPECT_THROW(split.Regenerate(), YearEndError);

  // Delete asks first. The No answer keeps the row and returns false; the Yes answer removes E1
  // and returns true, which leaves E2 first.
  s.ui.answers = {Answer::No, Answer::Yes};
  EXPECT_FALSE(split.Delete("E1"));
  EXPECT_TRUE(split.Delete("E1"));
  EXPECT_EQ(split.rows().front().empNo, "E2");
}

// An officer kept to some employees regenerates their rows only: another department's split stays as its
// officer left it.
TEST(FundSetupTest, ARestrictedOfficerRegeneratesTheSplitOfHisEmployeesOnly) {
  Company s;
  s.mosq("E1", "200903", "11.00").mosq("E2", "200903", "5.00");
  s.company.servedEmployee("SALES", "E1", "2000-01-01", {{"DEPARTMENT_CODE", "SAL"}});
  s.company.servedEmployee("SALES", "E2", "2000-01-01", {{"DEPARTMENT_CODE", "OPS"}});
  s.company.insert("CONTR_FUND", {{"YEAR", "2009"},
                                  {"EMP_NO", "E2"},
                                  {"CATEGORY", "MOSQ"},
                                  {"CODE1_AMT", 1.0},
                                  {"CODE2_AMT", 1.0},
                                  {"TOTAL_AMT", 2.0},
                                  {"MODIFIED_BY", "MASTER"}});
  s.session.UserId = "SALES";
  // ProfileCondition is an SQL fragment on the EMPLOYEE table that starts with AND. Here it limits
  // the run to department SAL, which holds only E1.
  s.session.ProfileCondition = "AND EMPLOYEE.DEPARTMENT_CODE = 'SAL'";
  MosqSplit(s.company.db(), s.session, s.ui).Regenerate();
  // E1's row is rewritten under the restricted user SALES. E2's row keeps MASTER and its total of
  // 2, though E2's month holds a 5.00 deduction.
  EXPECT_EQ(s.company.db().scalar("SELECT MODIFIED_BY FROM CONTR_FUND WHERE EMP_NO = 'E1'").asText(), "SALES");
  EXPECT_EQ(s.company.db().scalar("SELECT MODIFIED_BY FROM CONTR_FUND WHERE EMP_NO = 'E2'").asText(), "MASTER");
  EXPECT_EQ(s.company.db().scalar("SELECT TOTAL_AMT FROM CONTR_FUND WHERE EMP_NO = 'E2'").asMoney(), Amount("2"));
}

TEST(FundSetupTest, VoluntaryMonthsAreAddedWithTheEmployeesRates) {
  Company s;
  // E1's own rates (2.0 employee, 1.5 employer) fill the months that get added. E3's last payment
  // date ends before 2009.
  s.company.employee("E1", "2005-01-01", {{"EE_VOLNTRY_FUND", 2.0}, {"ER_VOLNTRY_FUND", 1.5}});
  s.company.employee("E2", "2005-01-01");
  s.company.employee("E3", "2005-01-01", {{"LAST_PAYMENT_DATE", IsoDate("2008-12-31")}});
  s.company.employee("E4", "2005-01-01");
  s.company.insert("EMPVOL", {{"EMP_NO", "E1"}, {"PERIOD", "200903"}, {"EE_VOL", 5.0}, {"ER_VOL", 0.0}});
  s.company.insert("EMPVOL", {{"EMP_NO", "E1"}, {"PERIOD", "200812"}, {"EE_VOL", 7.0}, {"ER_VOL", 0.0}});
  s.company.insert("EMPVOL", {{"EMP_NO", "E4"}, {"PERIOD", "201001"}, {"EE_VOL", 1.0}, {"ER_VOL", 0.0}});
  VoluntaryContributionSetup vol(s.company.db(), s.session, s.ui);

  auto numbers = [](const std::vector<YearEmployee>& employees) {
    std::vector<std::string> out;
    for (const auto& e : employees) out.push_back(e.empNo);
    return out;
  };
  // With false, every employee but E3 is listed. With true, only E1 and E4 are listed, the two
  // that have EMPVOL rows.
  EXPECT_EQ(numbers(vol.Employees(false)), (std::vector<std::string>{"E1", "E2", "E4"}));
  EXPECT_EQ(numbers(vol.Employees(true)), (std::vector<std::string>{"E1", "E4"}));

  // AddMonths covers 200901 through 201012, which is 24 months. It skips the existing 200903, so
  // 24 - 1 = 23 months are added. The 200812 row lies outside this range and is not listed by
  // Months.
  EXPECT_EQ(vol.AddMonths("E1"), 23);
  std::vector<VoluntaryContributionSetup::Month> months = vol.Months("E1");
  ASSERT_EQ(months.size(), 24u);
  EXPECT_EQ(months.front().period, "200901");
  EXPECT_EQ(months.back().period, "201012");
  EXPECT_EQ(months[0].employee.toText(), "2.00");
  EXPECT_EQ(months[0].employer.toText(), "1.50");
  // months[2] is 200903, and it keeps its stored 5.00 rather than the rate.
  EXPECT_EQ(months[2].employee.toText(), "5.00");  // an existing month is not changed
  // A second call finds all 24 months present and adds none.
  EXPECT_EQ(vol.AddMonths("E1"), 0);

  // SetRates rewrites both rates of the single month 200901.
  vol.SetRates("E1", "200901", Amount("3"), Amount("4"));
  EXPECT_EQ(vol.Months("E1")[0].employer.toText(), "4.00");

  // DeleteMonths asks "Delete record ?" each time. The No answer returns false and keeps all 24
  // months; the Yes answer removes them.
  s.ui.answers = {Answer::No, Answer::Yes};
  EXPECT_FALSE(vol.DeleteMonths("E1"));
  EXPECT_EQ(vol.Months("E1").size(), 24u);
  EXPECT_TRUE(vol.DeleteMonths("E1"));
  EXPECT_TRUE(vol.Months("E1").empty());
  EXPECT_EQ(s.ui.texts("question"), (std::vector<std::string>{"Delete record ?", "Delete record ?"}));
  // The months of earlier years are not the screen's to delete.
  EXPECT_EQ(s.company.db().scalar("SELECT COUNT(*) FROM EMPVOL WHERE EMP_NO = 'E1'").asInteger(), 1);
}

TEST(FundSetupTest, FundClassesAreCheckedAndSavedOnRequest) {
  Company s;
  // The two classes defined for 2009 are what Classes() returns.
  s.company.insert("FW_LEVY", {{"YEAR", "2009"}, {"CLASS", "PR_ER"}, {"DESC", "PR GRADUATED"}});
  s.company.insert("FW_LEVY", {{"YEAR", "2009"}, {"CLASS", "CLASS1"}, {"DESC", "CITIZEN"}});
  // Pay group G1's period 200901 starts on 2009-01-05.
  s.company.payPeriod("G1", "200901", "2009-01-05", "2009-02-04");
  s.company.employee("E1", "2005-01-01", {{"FUND_LEVY", "PR"}, {"PAY_GROUP", "G1"}});
  s.company.employee("E2", "2005-01-01", {{"TERMINATION_DATE", IsoDate("2009-01-02")}, {"PAY_GROUP", "G1"}});
  // E3 left on the same date as E2 but has no pay group, and it is still listed.
  s.company.employee("E3", "2005-01-01", {{"TERMINATION_DATE", IsoDate("2009-01-02")}});
  FundClassSetup funds(s.company.db(), s.session, s.ui);
  funds.Open();
  ASSERT_EQ(funds.rows().size(), 2u);  // E2 left before its group's year began on 5 January
  EXPECT_EQ(funds.rows()[1].empNo, "E3");
  EXPECT_EQ(funds.Classes().size(), 2u);

  try {
    // A class code not defined for the year is refused at once with a YearEndError.
    funds.SetCategory(0, "PR9");
    ADD_FAILURE() << "unknown class accepted";
  } catch (const YearEndError& e) {
    EXPECT_STREQ(e.what(), "Invalid Class Code !");
  }
  funds.SetCategory(0, "PR_ER");
  // Edits are held in the screen until Close, so the database still shows a blank category.
  funds.SetCategory(1, "");
  EXPECT_TRUE(funds.hasPendingChanges());
  auto category = [&] {
    return s.company.db().scalar("SELECT CATEGORY FROM EMPLOYEE WHERE EMP_NO = 'E1'").asText();
  };
  EXPECT_EQ(category(), "");

  // The No answer discards the held edits: both the database and the screen's row fall back to
  // blank.
  s.ui.answers = {Answer::No};
  funds.Close();
  EXPECT_EQ(category(), "");
  EXPECT_EQ(funds.rows()[0].category, "");
  funds.SetCategory(0, "PR_ER");
  // The Yes answer writes the held category to EMPLOYEE.
  s.ui.answers = {Answer::Yes};
  funds.Close();
  EXPECT_EQ(category(), "PR_ER");
  EXPECT_EQ(s.ui.texts("question"), (std::vector<std::string>{"Save changes ?", "Save changes ?"}));
}

TEST(FundSetupTest, MosqCommandRegeneratesAndLists) {
  Company s;
  s.mosq("E1", "200902", "11.00").mosq("E1", "200903", "11.00").mosq("E2", "200904", "2.25");
  s.company.employee("E1", "2000-01-01", {{"EMP_NAME", "SITI"}, {"RFUND_CODE1", "MOSQ"}});
  // Runs the yearend program on company ABC in the built base, with the password taken from the
  // environment.
  CommandResult r = RunYearend({"--base", s.company.base().string(), "--company", "ABC", "mosq"},
                               {"YEAREND_PASSWORD=master"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Employee        Name"), std::string::npos) << r.out;
  // The listing repeats the regenerated split: E1 SITI with 11.10 mosque, 10.90 Mendaki and 22.00
  // total, in fixed-width columns.
  EXPECT_NE(
      r.out.find("E1              SITI                                          11.10      10.90      22.00"),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("1.12       1.13       2.25"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace yearend::testing
