// The employee scope of a user who may change data but is kept to some employees by his profile query:
// the company-wide maintenance (mail passwords, stored documents, links) keeps to his employees, and a
// user without a profile is not affected.
#include <gtest/gtest.h>

#include "app/EmployeeScope.h"
#include "app/MainWindow.h"
#include "eiras/DocumentStore.h"
#include "eiras/Generation.h"
#include "eiras/MailRun.h"
#include "eiras/MailSettings.h"
#include "records/EmployeeLinks.h"
#include "support/CompanyBuilder.h"

namespace yearend::app {
namespace {

// Producer stub that offers A1 and B1 and prepares a document for any code. Whatever it stores
// beyond the officer's scope shows that the scope did not filter.
class StoresEverything : public eiras::DocumentProducer {
 public:
  eiras::DocumentKind kind() const override { return eiras::DocumentKind::Ir8s; }
  std::vector<std::string> Employees(const eiras::GenerationOptions&) override { return {"A1", "B1"}; }
  std::optional<eiras::PendingDocument> Prepare(const std::string& code,
                                                const eiras::GenerationOptions&) override {
    return eiras::PendingDocument{code, [code] { return "%PDF-1.4 " + code; }};
  }
};

class EmployeeScopeTest : public ::testing::Test, public testing::UserCompany {
 protected:
  // A1 is in department A and B1 in department B, both with password "old" and both served by
  // MASTER. The officer's profile condition keeps department A only, and ViewOnly false lets him
  // change data.
  void SetUp() override {
    company.servedEmployee("OFFICER", "A1", "2005-01-01", {{"DEPARTMENT_CODE", "A"}, {"E_PASS", "old"}});
    company.servedEmployee("OFFICER", "B1", "2005-01-01", {{"DEPARTMENT_CODE", "B"}, {"E_PASS", "old"}});
    for (const char* empNo : {"A1", "B1"})
      company.insert("EMPSERV", {{"EMP_NO", empNo}, {"USERID", "MASTER"}});
    session.UserId = "OFFICER";
    session.ProfileCondition = " and ( EMPLOYEE.DEPARTMENT_CODE = 'A' )";
    session.ViewOnly = false;
  }
  // Reads the stored E_PASS, so the test can tell which employees the password generation touched.
  std::string Password(const char* empNo) {
    return company.db().scalar("SELECT E_PASS FROM EMPLOYEE WHERE EMP_NO = :E", {{"E", empNo}}).asText();
  }
};

TEST_F(EmployeeScopeTest, TheProfileQueryNarrowsTheCountAndTheScopeAlike) {
  // The profile condition leaves only A1 for the officer. MASTER, with no condition, sees both
  // employees and is unrestricted.
  EXPECT_EQ(EmployeeScope(session).EmployeeNumbers(company.db()), (std::set<std::string>{"A1"}));
  EXPECT_TRUE(EmployeeScope(session).Contains(company.db(), "A1"));
  EXPECT_FALSE(EmployeeScope(session).Contains(company.db(), "B1"));
  EXPECT_TRUE(EmployeeScope(session).Restricted());
  Session master;
  master.UserId = "MASTER";
  EXPECT_EQ(EmployeeScope(master).EmployeeNumbers(company.db()).size(), 2u);
  EXPECT_FALSE(EmployeeScope(master).Restricted());
}

TEST_F(EmployeeScopeTest, MailPasswordsStoredDocumentsAndLinksKeepToHisEmployees) {
  eiras::MailSettings settings;
  eiras::EirasMailer mailer(company.db(), session, ui, settings);
  // Password generation changes A1's password only; B1 keeps "old".
  ASSERT_TRUE(mailer.GeneratePasswords());
  EXPECT_NE(Password("A1"), "old");
  EXPECT_EQ(Password("B1"), "old");

  StoresEverything producer;
  eiras::GenerationOptions options;
  options.prepared = true;
  // The officer's generation stores A1's document only, with his user id as its maker.
  eiras::RunGeneration(company.db(), session, ui, producer, options);
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM E_IRAS WHERE EMPNO = 'B1'").asInteger(), 0);
  EXPECT_EQ(company.db().scalar("SELECT USERID FROM E_IRAS WHERE EMPNO = 'A1'").asText(), "OFFICER");

  // MASTER's document of A1 is replaced by the officer, who is named as its maker.
  Session master;
  master.UserId = "MASTER";
  // MASTER's run also stores B1's document. The officer's later rerun leaves that document as
  // MASTER's because B1 is outside his scope.
  eiras::RunGeneration(company.db(), master, ui, producer, options);
  EXPECT_EQ(company.db().scalar("SELECT USERID FROM E_IRAS WHERE EMPNO = 'A1'").asText(), "MASTER");
  eiras::RunGeneration(company.db(), session, ui, producer, options);
  EXPECT_EQ(company.db().scalar("SELECT USERID FROM E_IRAS WHERE EMPNO = 'A1'").asText(), "OFFICER");
  EXPECT_EQ(company.db().scalar("SELECT USERID FROM E_IRAS WHERE EMPNO = 'B1'").asText(), "MASTER");

  MainWindow window(company.db(), session, ui);
  // Clearing all E_IRAS records as the officer removes A1's document only, so B1's document
  // remains and the count is 1.
  ASSERT_TRUE(window.ClearAllEIrasRecords());
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM E_IRAS").asInteger(), 1);  // B1's stays

  records::EmployeeLinks links(company.db(), session, ui);
  // Linking to B1, who is outside the officer's scope, throws. MASTER's B1 to A1 link is absent
  // from the officer's list, and his ClearAll leaves it in place.
  EXPECT_THROW(links.Add("A1", "B1"), records::RecordError);
  records::EmployeeLinks(company.db(), master, ui).Add("B1", "A1");
  EXPECT_TRUE(links.List().empty());
  ASSERT_TRUE(links.ClearAll());
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM EMPMERGE").asInteger(), 1);
}

}  // namespace
}  // namespace yearend::app
