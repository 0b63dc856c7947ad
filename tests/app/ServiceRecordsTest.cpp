// Service-record preparation: age and service rules, progression rows, reruns and cancelling.
#include <gtest/gtest.h>

#include "app/EmployeeCount.h"
#include "app/ServiceRecords.h"
#include "data/Query.h"
#include "support/CompanyBuilder.h"
#include "support/EngineTest.h"
#include "support/ScriptedUi.h"

namespace yearend::app {
namespace {

using testing::CompanyBuilder;
using testing::IsoDate;

Date D(const char* iso) { return *Date::ParseIso(iso); }

TEST(ServiceRulesTest, AgeAndServiceMonths) {
  EXPECT_DOUBLE_EQ(ServiceAge(D("1970-06-03"), 2009), 39.5);
  EXPECT_DOUBLE_EQ(ServiceAge(D("1970-01-31"), 2009), 39.08);
  EXPECT_DOUBLE_EQ(ServiceAge(Date(), 2009), 0);
  struct Case {
    const char* hired;
    const char* terminated;
    int months;
  } cases[] = {
      {"2009-01-01", "", 12},            // still employed, hired on the 1st: the hire month counts
      {"2009-01-15", "", 12},
      {"2009-01-16", "", 11},            // hired after the 15th: service from the next month
      {"2008-12-16", "", 12},
      {"2005-03-01", "2009-06-30", 52},  // terminated: up to the termination month
      {"", "", 0},
  };
  for (const auto& c : cases) {
    Date hired = *c.hired ? D(c.hired) : Date();
    Date terminated = *c.terminated ? D(c.terminated) : Date();
    EXPECT_EQ(ServiceMonths(hired, terminated, 2009), c.months) << c.hired << " " << c.terminated;
  }
}

class ServiceRecordsTest : public ::testing::Test {
 protected:
  ServiceRecordsTest() {
    session.UserId = "MASTER";
    company.employee("E1", "2009-01-01", {{"DOB", IsoDate("1970-06-03")}, {"OCCUPATION_CODE", "CLERK"}});
    company.employee("E2", "2001-05-20", {{"LAST_PAYMENT_DATE", IsoDate("2009-04-30")}});
    company.employee("E3", "2001-05-20", {{"LAST_PAYMENT_DATE", IsoDate("2008-12-31")}});  // left before the year
    company.employee("E4", "2010-01-04");                                                 // hired after it
  }
  int Count(const std::string& user) {
    data::Query q(company.db(), "SELECT COUNT(*) AS N FROM EMPSERV WHERE USERID = :USERID");
    q.param("USERID", user);
    q.open();
    return static_cast<int>(q.field("N").asInteger());
  }
  CompanyBuilder company;
  Session session;
  ScriptedUi ui;
};

TEST_F(ServiceRecordsTest, PreparesOneRowPerEmployeeOfTheYearAndUser) {
  ServiceRecordResult result = PrepareServiceRecords(company.db(), session, ui);
  EXPECT_EQ(result.employees, 2);
  EXPECT_EQ(result.prepared, 2);
  EXPECT_EQ(ui.progressCaptions, std::vector<std::string>{"Initialing login...."});
  EXPECT_FALSE(ui.progressVisible);

  data::Query q(company.db(), "SELECT * FROM EMPSERV WHERE EMP_NO = 'E1'");
  q.open();
  EXPECT_DOUBLE_EQ(q.field("AGE").asDouble(), 39.5);
  EXPECT_DOUBLE_EQ(q.field("LEN_OF_SVS_MTH").asDouble(), 12);
  EXPECT_DOUBLE_EQ(q.field("LEN_OF_SVS_YRS").asDouble(), 1.0);
  EXPECT_EQ(q.field("OCCUPATION").asText(), "CLERK");

  // A rerun updates, never duplicates; another user gets rows of his own.
  PrepareServiceRecords(company.db(), session, ui);
  EXPECT_EQ(Count("MASTER"), 2);
  session.UserId = "ALICE";
  PrepareServiceRecords(company.db(), session, ui);
  EXPECT_EQ(Count("ALICE"), 2);
  EXPECT_EQ(Count("MASTER"), 2);
  EXPECT_EQ(CountEmployees(company.db(), session), 2);
}

TEST_F(ServiceRecordsTest, TakesTheLatestProgressionOnOrBeforeTheYearEnd) {
  auto progression = [&](const char* paid, const char* department, double newSalary) {
    company.insert("EMP_PROS", {{"EMP_CODE", "E1"},
                                {"PAY_EFFECTIVE_DATE", IsoDate(paid)},
                                {"PROGRESSION_DATE", IsoDate(paid)},
                                {"DEPARTMENT", department},
                                {"OCCUPATION", "SNRCLERK"},
                                {"NEW_SALARY", newSalary}});
  };
  progression("2009-03-01", "ADM", 2000);
  progression("2009-07-01", "FIN", 2500);
  progression("2010-01-01", "HR", 9999);  // after the year: ignored
  PrepareServiceRecords(company.db(), session, ui);
  data::Query q(company.db(), "SELECT * FROM EMPSERV WHERE EMP_NO = 'E1'");
  q.open();
  EXPECT_EQ(q.field("DEPARTMENT").asText(), "FIN");
  EXPECT_EQ(q.field("OCCUPATION").asText(), "SNRCLERK");
  EXPECT_EQ(q.field("NEW_SALARY").asMoney(), Money::Whole(2500));
  EXPECT_EQ(q.field("PAYMENT_DATE").asDate(), D("2009-07-01"));
}

TEST_F(ServiceRecordsTest, CancelStopsAfterTheRowInHandAndKeepsWhatWasPosted) {
  ui.cancelAfterSteps = 2;
  ServiceRecordResult result = PrepareServiceRecords(company.db(), session, ui);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.prepared, 1);
  EXPECT_EQ(Count("MASTER"), 1);
}

TEST_F(ServiceRecordsTest, CountFollowsTheYearFilterAndTheUsersConditions) {
  PrepareServiceRecords(company.db(), session, ui);
  EXPECT_EQ(CountEmployees(company.db(), session), 2);
  session.QueryCondition = " and ( EMPLOYEE.EMP_NO = 'E2' )";
  EXPECT_EQ(CountEmployees(company.db(), session), 1);
  session.QueryCondition.clear();
  session.ProfileCondition = " ";
  EXPECT_EQ(CountEmployees(company.db(), session), 2);
}

class ServiceRecordsOnEngine : public yearend::testing::EngineTest {};

// Each employee's progression comes from one read of them all in employee order: rows paid on the year's
// last day win, the lowest ID among them; otherwise the latest earlier one; an undated row only when no
// dated one applies. A rerun rewrites the employee's row in place.
TEST_P(ServiceRecordsOnEngine, TakesEachEmployeesProgressionAndRewritesTheRowOnARerun) {
  CompanyBuilder company(GetParam());
  Session session;
  session.UserId = "MASTER";
  ScriptedUi ui;
  for (const char* code : {"E1", "E2", "E3", "E4"})
    company.employee(code, "2009-01-01", {{"OCCUPATION_CODE", "CLERK"}});
  auto progression = [&](const char* code, const char* paid, const char* department) {
    testing::Fields fields{{"EMP_CODE", code}, {"DEPARTMENT", department}, {"OCCUPATION", "SNRCLERK"}};
    if (*paid) fields.emplace_back("PAY_EFFECTIVE_DATE", IsoDate(paid));
    company.insert("EMP_PROS", fields);
  };
  progression("E1", "2009-12-31", "FIRST");
  progression("E1", "2009-12-31", "SECOND");
  progression("E1", "2009-11-01", "EARLIER");
  progression("E2", "", "UNDATED");
  progression("E2", "2009-06-01", "JUNE");
  progression("E2", "2010-01-01", "LATER");
  progression("E3", "", "UNDATED");
  // E4 has none: his own occupation, no department.

  auto rows = [&] {
    std::vector<std::string> out;
    data::Query q(company.db(), "SELECT rowid, EMP_NO, DEPARTMENT, OCCUPATION FROM EMPSERV ORDER BY EMP_NO");
    q.open();
    for (q.first(); !q.eof(); q.next())
      out.push_back(q.field("rowid").asText() + " " + q.field("EMP_NO").asText() + " " +
                    q.field("DEPARTMENT").asText() + " " + q.field("OCCUPATION").asText());
    return out;
  };
  EXPECT_EQ(PrepareServiceRecords(company.db(), session, ui).prepared, 4);
  const std::vector<std::string> first = rows();
  ASSERT_EQ(first.size(), 4u);
  EXPECT_NE(first[0].find(" E1 FIRST SNRCLERK"), std::string::npos) << first[0];
  EXPECT_NE(first[1].find(" E2 JUNE SNRCLERK"), std::string::npos) << first[1];
  EXPECT_NE(first[2].find(" E3 UNDATED SNRCLERK"), std::string::npos) << first[2];
  EXPECT_NE(first[3].find(" E4  CLERK"), std::string::npos) << first[3];

  // Both kinds of row rewritten: with a progression and without.
  company.db().execute("UPDATE EMPSERV SET DEPARTMENT = 'STALE' WHERE EMP_NO = 'E1'");
  company.db().execute("UPDATE EMPSERV SET OCCUPATION = 'STALE' WHERE EMP_NO = 'E4'");
  PrepareServiceRecords(company.db(), session, ui);
  EXPECT_EQ(rows(), first);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ServiceRecordsOnEngine, yearend::testing::BothEngines(),
                         yearend::testing::EngineLabel);

}  // namespace
}  // namespace yearend::app
