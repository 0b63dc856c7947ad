// Login rules: built-in IDs, PASS users and their rights, three tries, profile and access conditions,
// the printer, and the start form's access check.
#include <gtest/gtest.h>

#include "app/AccessRights.h"
#include "app/Login.h"
#include "support/ScriptedUi.h"
#include "support/CompanyBuilder.h"

namespace yearend::app {
namespace {

using testing::CompanyBuilder;
using Outcome = LoginDialog::Outcome;

// Reports three printers with index 1 as the default. A PRINTER letter beyond this list therefore
// falls back to 1.
class FixedPrinters : public Printers {
 public:
  int count() const override { return 3; }
  int defaultIndex() const override { return 1; }
};

// login is declared last, so company, session, ui and printers, which its constructor takes, are
// built before it. The company's master password is "Master9".
class LoginTest : public ::testing::Test {
 protected:
  LoginTest() : login(company.db(), session, ui, company.settings(), printers) {}
  CompanyBuilder company{"ABC", "ABC PTE LTD", "Master9"};
  Session session;
  ScriptedUi ui;
  FixedPrinters printers;
  LoginDialog login;
};

// MASTER checks the company's master password and SUPERMAS the built-in supervisor one. ALICE
// checks her PASS row. A bad MASTER password says "Invalid ID !", a bad PASS password says
// "Invalid Pasword !", and a bad SUPERMAS password says nothing.
TEST_F(LoginTest, PasswordsAndMessages) {
  company.user("ALICE", "Secret1");
  struct Case {
    const char* id;
    const char* password;
    Outcome outcome;
    const char* message;  // empty: no message
  } cases[] = {
      {"MASTER", "Master9", Outcome::LoggedIn, ""},
      {"master", "Master9", Outcome::LoggedIn, ""},  // the edit upper-cases the ID
      {"MASTER", "master9", Outcome::StayOpen, "Invalid ID !"},  // case-sensitive password
      {"SUPERMAS", "4721qmwx63", Outcome::LoggedIn, ""},
      {"SUPERMAS", "wrong", Outcome::StayOpen, ""},
      {"ALICE", "Secret1", Outcome::LoggedIn, ""},
      {"ALICE", "secret1", Outcome::StayOpen, "Invalid Pasword !"},
      {"NOBODY", "x", Outcome::StayOpen, "Invalid ID !"},
  };
  for (const auto& c : cases) {
    // Show runs again before each case because the table holds four failures. Without the reset,
    // the fourth failure would end the dialog as LoggedOut, as the next test shows.
    ui.messages.clear();
    login.Show();
    EXPECT_EQ(login.Login(c.id, c.password), c.outcome) << c.id << "/" << c.password;
    auto errors = ui.texts("error");
    // A message whose first character is the terminator counts as empty, so no error may be shown.
    if (*c.message) {
      ASSERT_EQ(errors.size(), 1u) << c.id;
      EXPECT_EQ(errors[0], c.message);
    } else {
      EXPECT_TRUE(errors.empty()) << c.id << ": " << (errors.empty() ? "" : errors[0]);
    }
  }
}

// Three bad tries keep the dialog open. The fourth click ends it as LoggedOut even with the right
// password. Show then starts a fresh count, and the same password gets in.
TEST_F(LoginTest, TheFourthClickEndsTheDialogWithoutLogin) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(login.Login("MASTER", "bad"), Outcome::StayOpen);
  EXPECT_EQ(login.Login("MASTER", "Master9"), Outcome::LoggedOut);
  login.Show();
  EXPECT_EQ(login.Login("MASTER", "Master9"), Outcome::LoggedIn);
}

// A built-in ID overwrites whatever the session held: no wage hiding, not view-only, both
// conditions empty and PrinterIndex -1.
TEST_F(LoginTest, BuiltInProfileClearsTheUserConditions) {
  session.ProfileCondition = "old";
  session.QueryCondition = "old";
  session.PrinterIndex = 2;
  ASSERT_EQ(login.Login("MASTER", "Master9"), Outcome::LoggedIn);
  EXPECT_EQ(session.UserId, "MASTER");
  EXPECT_EQ(session.HideWage, WageHiding::None);
  EXPECT_FALSE(session.ViewOnly);
  EXPECT_EQ(session.ProfileCondition, "");
  EXPECT_EQ(session.QueryCondition, "");
  EXPECT_EQ(session.PrinterIndex, -1);
}

// Once PASS has a MASTER row, its password replaces the company's master password and its own
// letters set the flags. HIDEWAGE "T" gives HiddenEmployees.
TEST_F(LoginTest, AMasterRowInPassDecidesThePassword) {
  company.user("MASTER", "RowPassword", true, {{"HIDEWAGE", "T"}});
  EXPECT_EQ(login.Login("MASTER", "Master9"), Outcome::StayOpen);
  EXPECT_EQ(ui.texts("error").back(), "Invalid Pasword !");
  ASSERT_EQ(login.Login("MASTER", "RowPassword"), Outcome::LoggedIn);
  EXPECT_EQ(session.HideWage, WageHiding::HiddenEmployees);  // the row's own flags
}

// NORIGHT gets false as its right, and PROCESS gets a PASSTBL row for Processitem with ACCESS
// false. Both are refused with the same message and the dialog stays open.
TEST_F(LoginTest, RightsDecideWhoGetsIn) {
  company.user("NORIGHT", "pw", false);
  company.user("NOROWS", "pw", std::nullopt);
  company.user("PROCESS", "pw", std::nullopt);
  company.insert("PASSTBL", {{"ID", "PROCESS"}, {"MENU", "Processitem"}, {"ACCESS", false}});
  for (const char* id : {"NORIGHT", "PROCESS"}) {
    EXPECT_EQ(login.Login(id, "pw"), Outcome::StayOpen) << id;
    EXPECT_EQ(ui.texts("error").back(), "Sorry, You do not have the access right to run the IRAS program!");
  }
  // With neither row the dialog lets the user through; the start form's check then stops him.
  EXPECT_EQ(login.Login("NOROWS", "pw"), Outcome::LoggedIn);
  // HasYearEndAccess is the later check. With no rights rows it says no, while ALICE's default
  // right and the supervisor ID in lower case both pass.
  EXPECT_FALSE(HasYearEndAccess(company.db(), "NOROWS"));
  company.user("ALICE", "pw");
  EXPECT_TRUE(HasYearEndAccess(company.db(), "ALICE"));
  EXPECT_TRUE(HasYearEndAccess(company.db(), "supermas"));
}

// QUERY "T" makes the PQUERY lines the profile condition, and the CQUERY lines become a negated
// access condition. HIDEWAGE "Q" hides wages by that access condition, VIEWDATA "T" makes the
// session view-only, and PRINTER "2" picks index 2.
TEST_F(LoginTest, ProfileAccessAndPrinterComeFromTheUser) {
  company.user("ALICE", "pw", true, {{"QUERY", "T"}, {"PRINTER", "2"}, {"HIDEWAGE", "Q"}, {"VIEWDATA", "T"}});
  company.queryLine("PQUERY", "ALICE", 1, "DEPARTMENT", "=", "ADM", "A");
  company.queryLine("CQUERY", "ALICE", 1, "SEX", "=", "F", "A");
  // The ID is typed in lower case but is stored upper-cased in the session.
  ASSERT_EQ(login.Login("alice", "pw"), Outcome::LoggedIn);
  EXPECT_EQ(session.UserId, "ALICE");
  EXPECT_EQ(session.HideWage, WageHiding::AccessCondition);
  EXPECT_TRUE(session.ViewOnly);
  EXPECT_EQ(session.ProfileCondition, " and ( EMPSERV.DEPARTMENT = 'ADM' )");
  EXPECT_EQ(session.AccessCondition, "and NOT ( EMPLOYEE.SEX = 'F' )");
  EXPECT_EQ(session.PrinterIndex, 2);

  // BOB turns the profile on without any PQUERY lines and asks for printer 5 when FixedPrinters
  // reports three.
  company.user("BOB", "pw", true, {{"QUERY", "T"}, {"PRINTER", "5"}});
  login.Show();
  ASSERT_EQ(login.Login("BOB", "pw"), Outcome::LoggedIn);
  EXPECT_EQ(session.ProfileCondition, " ");  // a profile query without lines selects everybody
  EXPECT_EQ(session.AccessCondition, "");    // and no access lines means no restriction
  EXPECT_EQ(session.PrinterIndex, 1);        // beyond the list: the default printer
}

// The PASS row's letters become the session's flags at login, the one place they are read; a view-only
// letter in lower case counts as "T" for every screen alike.
TEST_F(LoginTest, ThePassLettersBecomeTheSessionsFlags) {
  // HIDEWAGE "T" gives HiddenEmployees and "Q" gives AccessCondition. "N" or an empty letter gives
  // None. VIEWDATA "T" or "t" makes the session view-only, anything else does not.
  struct Case {
    const char* hideWage;
    const char* viewData;
    WageHiding hiding;
    bool viewOnly;
  };
  const Case cases[] = {{"T", "T", WageHiding::HiddenEmployees, true},
                        {"Q", "t", WageHiding::AccessCondition, true},
                        {"N", "N", WageHiding::None, false},
                        {"", "", WageHiding::None, false}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own ID, USER1 to USER4, so its PASS row does not meet an earlier one.
    const std::string id = "USER" + std::to_string(++n);
    company.user(id, "pw", true, {{"HIDEWAGE", c.hideWage}, {"VIEWDATA", c.viewData}});
    login.Show();
    ASSERT_EQ(login.Login(id, "pw"), Outcome::LoggedIn) << id;
    EXPECT_EQ(session.HideWage, c.hiding) << id;
    EXPECT_EQ(session.ViewOnly, c.viewOnly) << id;
    // IsViewOnly must agree with the flag set at login, whatever letter case was stored.
    EXPECT_EQ(IsViewOnly(session), c.viewOnly) << id;
  }
}

// With an empty master password, MASTER with an empty password is refused and no user is set.
// NoPrinters is enough because no login succeeds.
TEST(LoginWithoutMasterPasswordTest, AnEmptyMasterPasswordOpensNothing) {
  CompanyBuilder company{"ABC", "ABC PTE LTD", ""};
  Session session;
  ScriptedUi ui;
  NoPrinters printers;
  LoginDialog login(company.db(), session, ui, company.settings(), printers);
  EXPECT_EQ(login.Login("MASTER", ""), Outcome::StayOpen);
  EXPECT_EQ(session.UserId, "");
}

}  // namespace
}  // namespace yearend::app
