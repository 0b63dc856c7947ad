// The main window without widgets: caption, count and panels, saved-query selection, quick search,
// clearing the E-IRAS store, the command map and the print-dialog helpers.
#include <gtest/gtest.h>

#include "app/CommandMap.h"
#include "app/MainWindow.h"
#include "app/QueryCondition.h"
#include "app/ReportSelection.h"
#include "app/ServiceRecords.h"
#include "support/ScriptedUi.h"
#include "data/Query.h"
#include "esubmission/GenerationParameters.h"
#include "support/CompanyBuilder.h"

namespace yearend::app {
namespace {

using testing::CompanyBuilder;
using testing::IsoDate;

// The constructor body runs after every member, window included, is built. The employees, the
// WOMEN query and the user's service rows therefore exist before any Show or search but after the
// window is made.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    session.UserId = "MASTER";
    company.employee("E1", "2009-01-01", {{"NEW_IC", "S7000002C"}, {"SEX", "F"}});
    company.employee("E2", "2001-05-20", {{"NEW_IC", "S6000001B"}, {"SEX", "M"}});
    // E3 was last paid on 2008-12-31, before the year, so it is left out of the counts below.
    company.employee("E3", "2001-05-20", {{"LAST_PAYMENT_DATE", IsoDate("2008-12-31")}});
    company.insert("QUERYHD", {{"CODE", "WOMEN"}, {"DESCRIPTION", "Female staff"}});
    company.queryLine("QUERY", "WOMEN", 1, "SEX", "=", "F");
    PrepareServiceRecords(company.db(), session, ui);
  }
  CompanyBuilder company;
  Session session;
  ScriptedUi ui;
  MainWindow window{company.db(), session, ui};
};

// Show turns the saved PrinterIndex 2 back to -1 and keeps the date it is given as the print date.
// The caption carries the company name from the company year.
TEST_F(MainWindowTest, ShowSetsCaptionPanelsAndCount) {
  session.PrinterIndex = 2;
  window.Show(Date::FromYmd(2010, 2, 1));
  EXPECT_EQ(window.Caption(), "2010 YEAR END PROGRAM FOR YEAR 2009 ASSESSMENT [ABC PTE LTD]");
  EXPECT_EQ(window.UserPanel(), "User ID :MASTER");
  // Only E1 and E2 are counted, since E3's last payment falls before the year.
  EXPECT_EQ(window.SizePanel(), "Emp Size : 2");
  EXPECT_EQ(window.QueryPanel(), "Query: ALL");
  EXPECT_EQ(session.PrinterIndex, -1);
  EXPECT_EQ(session.PrintDate, Date::FromYmd(2010, 2, 1));
}

// With no PAYPARA1 rows, Show reports the missing 2009 year and carries on, leaving the name in
// the caption empty.
TEST_F(MainWindowTest, MissingCompanyYearIsReportedAndTheWindowStillOpens) {
  company.db().execute("DELETE FROM PAYPARA1");
  window.Show(Date::Today());
  EXPECT_TRUE(ui.saw("Unable to Locate Company Year 2009"));
  EXPECT_EQ(window.Caption(), "2010 YEAR END PROGRAM FOR YEAR 2009 ASSESSMENT []");
}

// WOMEN narrows the count to E1 alone, because E3 is out of the year. The panel then uses "Query :
// " with spaces around the colon, unlike "Query: ALL".
TEST_F(MainWindowTest, QuerySelectionNarrowsTheCount) {
  window.Show(Date::Today());
  ASSERT_EQ(window.SavedQueries().size(), 1u);
  window.SelectQuery("WOMEN");
  EXPECT_EQ(window.employeeCount(), 1);
  EXPECT_EQ(window.QueryPanel(), "Query : WOMEN");
  EXPECT_EQ(session.QueryName, "WOMEN");
  EXPECT_EQ(session.QueryDescription, "Female staff");
  // Any profile condition, even a single space, adds "(AR)" to the panel.
  session.ProfileCondition = " ";
  window.SelectQuery("WOMEN");
  EXPECT_EQ(window.QueryPanel(), "Query : WOMEN (AR)");
  // An unknown query throws and leaves the session's selection on WOMEN.
  EXPECT_THROW(window.SelectQuery("NOPE"), QueryConditionError);
  EXPECT_EQ(session.QueryName, "WOMEN");
}

TEST_F(MainWindowTest, QuickSearchListsByIdentityNumber) {
  // Rows come in identity-number order: S6000001B (E2) sorts before S7000002C (E1).
  auto rows = window.QuickSearch();
  ASSERT_EQ(rows.size(), 2u);  // the employees with a service row of the user
  EXPECT_EQ(rows[0].newIc, "S6000001B");
  EXPECT_EQ(rows[1].empNo, "E1");
}

// The scripted Cancel makes the first call return false and leaves the one row. The second call
// has no Cancel to receive, so it empties E_IRAS and reports Success.
TEST_F(MainWindowTest, ClearingTheEIrasStoreAsksFirst) {
  company.insert("E_IRAS", {{"EMPNO", "E1"}, {"YEAR", "2009"}, {"TYPE", "1"}});
  ui.answers = {Answer::Cancel};
  EXPECT_FALSE(window.ClearAllEIrasRecords());
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM E_IRAS").asInteger(), 1);
  EXPECT_TRUE(ui.saw("You are about to clear all records in E-IRAS database. Are you sure ?"));
  EXPECT_TRUE(window.ClearAllEIrasRecords());
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM E_IRAS").asInteger(), 0);
  EXPECT_TRUE(ui.saw("Success"));
}

// Captions must match exactly, stray spaces included ("Modify IR8S ", "Misc  Setup"). Each
// kF9Entries entry must be found but hidden, while ordinary entries stay visible and carry their
// report mode, form caption and separator.
TEST(CommandMapTest, ButtonsAndHiddenEntries) {
  std::vector<std::string> buttons;
  for (const auto& c : MainCommands()) buttons.push_back(c.caption);
  EXPECT_EQ(buttons, (std::vector<std::string>{"1.)Allowance Setup", "2.) Parameter *", "3.) Recalculate CPF *",
                                               "4.) IR8A Report", "5.) e-Submission", "Benefit In Kind",
                                               "Appendix 8A", "IR8S Report", "Modify IR8S ", "Shares Option",
                                               "Global Allowance", "Adj Fund Setup", "Misc  Setup",
                                               "CPF Excess/Short", "&Query", "Reports"}));
  for (const char* hidden : kF9Entries) {
    ASSERT_NE(FindCommand(hidden), nullptr) << hidden;
    EXPECT_FALSE(FindCommand(hidden)->visible) << hidden;
  }
  EXPECT_TRUE(FindCommand("Employee Medisave Report")->visible);
  EXPECT_EQ(FindCommand("IR8A &Checking Report")->reportMode, Ir8aReportMode::Checking);
  EXPECT_EQ(FindCommand("Grand Total IR8A Checking Report ")->formCaption,
            "Grand Total IR8A Checking Report Print Dialog");
  EXPECT_TRUE(FindCommand("Clear All E-IRAS Records")->separatorBefore);
}

// Index -1 names the default printer, and any other index picks from the list. Paper code 5 and a
// missing code give the same name.
TEST(ReportSelectionTest, PrinterPaperWageAndListConditions) {
  std::vector<std::string> printers{"Laser", "Dot matrix"};
  EXPECT_EQ(PrinterName(-1, printers), "Default");
  EXPECT_EQ(PrinterName(1, printers), "Dot matrix");
  EXPECT_EQ(PaperName(9), "A4");
  EXPECT_EQ(PaperName(1), "Letter");
  EXPECT_EQ(PaperName(5), "Letter 8 1/2 x 11 in");
  EXPECT_EQ(PaperName(std::nullopt), "Letter 8 1/2 x 11 in");

  // HiddenEmployees filters on the hide_wage column, and AccessCondition reuses the session's
  // access condition unchanged. None adds nothing.
  Session s;
  s.AccessCondition = "and NOT ( EMPLOYEE.SEX = 'F' )";
  s.HideWage = WageHiding::HiddenEmployees;
  EXPECT_EQ(WageVisibilityCondition(s), "and Employee.\"hide_wage\" <> 'T'");
  s.HideWage = WageHiding::AccessCondition;
  EXPECT_EQ(WageVisibilityCondition(s), s.AccessCondition);
  s.HideWage = WageHiding::None;
  EXPECT_EQ(WageVisibilityCondition(s), "");

  // Values are quoted and comma-joined, and a quote inside a value is doubled: O'NEIL becomes
  // 'O''NEIL'. An empty list gives an empty string, so no bare "AND" is left behind.
  EXPECT_EQ(ListCondition(ListKind::EmployeeNumber, "AND", {"E1", "E2"}), "AND EMPLOYEE.EMP_NO in ('E1', 'E2') ");
  EXPECT_EQ(ListCondition(ListKind::Department, "AND", {"O'NEIL"}), "AND DEPARTMENT_CODE in ('O''NEIL') ");
  EXPECT_EQ(ListCondition(ListKind::CostCentre, "AND", {}), "");
}

// The 200901 pay period supplies the 2009 company year. No IR8APARA row exists, so that year is
// missing and exactly one error says so.
TEST(GenerationParametersTest, MissingParameterYearsAreShown) {
  CompanyBuilder company;
  company.payPeriod("MONTHLY", "200901", "2009-01-01", "2009-01-31");
  company.employee("E1", "2009-03-01");
  company.employee("E2", "2010-03-01");
  Session session;
  session.UserId = "MASTER";
  ScriptedUi ui;
  PrepareServiceRecords(company.db(), session, ui);
  esubmission::GenerationParameters submission(company.db(), session, ui);
  EXPECT_TRUE(submission.hasCompanyYear());
  EXPECT_FALSE(submission.hasIr8aparaYear());
  EXPECT_EQ(ui.texts("error"), std::vector<std::string>{"IR8APARA Year not found!"});
}

}  // namespace
}  // namespace yearend::app
