// The IR8S entry without widgets: months made from the pay history of both linked codes with the bonus
// adjustments, "&New" after a deleted January, the period rule, the refund warnings, the employee list.
#include <gtest/gtest.h>

#include "records/Ir8sEntry.h"
#include "records/RecordsCompany.h"

namespace yearend::records::testing {
namespace {

struct Ir8sCompany : RecordsCompany {
  std::unique_ptr<Ir8sEntry> entry;

  void pay(const std::string& empNo, const std::string& period, double ordinary, double additional,
           double additionalEr = 0, double additionalEe = 0) {
    company.insert("YTDEMPL", {{"EMPCODE", empNo},
                               {"PERIOD", period},
                               {"CYCLE", "E"},
                               {"CPFOWWAGE", ordinary},
                               {"OWCPFEMPER", ordinary * 0.145},
                               {"OWCPFEMPEE", ordinary * 0.2},
                               {"CPFAWWAGE", additional},
                               {"AWCPFEMPER", additionalEr},
                               {"AWCPFEMPEE", additionalEe}});
  }
  void bonus(const std::string& empNo, const std::string& period, const std::string& paidAsBonus,
             double amount, double er, double ee, double actualEr, double actualEe) {
    company.insert("EMPBONUS", {{"EMPCODE", empNo},
                                {"PERIOD", period},
                                {"CYCLE", "E"},
                                {"BONUS", amount},
                                {"BONUSP", paidAsBonus},
                                {"AWCPFEMPER", er},
                                {"AWCPFEMPEE", ee},
                                {"ACT_AWCPFEMPER", actualEr},
                                {"ACT_AWCPFEMPEE", actualEe}});
  }
  Ir8sEntry& openIr8s(const std::string& empNo) {
    entry = std::make_unique<Ir8sEntry>(company.db(), session, ui);
    entry->RebuildEmployeeList(false);
    EXPECT_TRUE(entry->LoadEmployee(empNo));
    return *entry;
  }
  data::Value month(const std::string& empNo, const std::string& period, const std::string& field) {
    return company.db().scalar("SELECT " + field + " FROM IR8S WHERE EMPCODE = :E AND PERIOD = :P",
                               {{"E", empNo}, {"P", period}});
  }
};

TEST(Ir8sEntryTest, NewMakesTwelveMonthsFromBothLinkedCodesWithTheBonusAdjustments) {
  Ir8sCompany c;
  // E1 ended in February and came back as E2 in March: E2's months carry both codes.
  c.company.insert("EMPMERGE", {{"EMP_NO1", "E1"}, {"EMP_NO2", "E2"}});
  c.pay("E1", "200902", 1000, 0);
  c.pay("E2", "200902", 500, 0);
  c.pay("E2", "200903", 3000, 0);
  c.pay("E2", "200906", 3000, 2000, 290, 400);
  c.pay("E2", "200912", 3000, 0);
  c.pay("E2", "200812", 9999, 0);  // another year: never counted
  c.company.insert("IR8APARA", {{"YEAR", "2009"}, {"BONUS_PAID_1999", "T"}});
  // June: a bonus paid as such is taken out of the additional wages.
  c.bonus("E2", "200906", "T", 1500, 217.5, 300, 0, 0);
  // December: next year's bonus for this year is added with its actual CPF.
  c.bonus("E2", "201003", "F", 1200, 0, 0, 174, 240);
  c.bonus("E2", "201101", "F", 7777, 0, 0, 1, 1);  // after December of the assessment year
  Ir8sEntry& entry = c.openIr8s("E2");
  EXPECT_EQ(entry.New(), 12);

  EXPECT_EQ(c.month("E2", "200901", "CPFOWWAGE").asMoney(), M(0));
  EXPECT_EQ(c.month("E2", "200902", "CPFOWWAGE").asMoney(), M(1500));
  EXPECT_EQ(c.month("E2", "200902", "OWCPFEMPEE").asMoney(), M(300));
  EXPECT_EQ(c.month("E2", "200906", "CPFAWWAGE").asMoney(), M(500));
  EXPECT_EQ(c.month("E2", "200906", "AWCPFEMPER").asMoney(), M(72.5));
  EXPECT_EQ(c.month("E2", "200906", "AWCPFEMPEE").asMoney(), M(100));
  EXPECT_EQ(c.month("E2", "200912", "CPFAWWAGE").asMoney(), M(1200));
  EXPECT_EQ(c.month("E2", "200912", "AWCPFEMPER").asMoney(), M(174));
  EXPECT_EQ(c.month("E2", "200912", "AWCPFEMPEE").asMoney(), M(240));
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM IRREFUND WHERE EMPCODE = 'E2' AND YEAR1 = '2009'"), 3);

  // Pressed again, nothing more is made.
  EXPECT_EQ(entry.New(), 0);
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM IR8S WHERE EMPCODE = 'E2'"), 12);
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM IRREFUND WHERE EMPCODE = 'E2'"), 3);
}

TEST(Ir8sEntryTest, PreviousYearBonusUpToItsPeriodIsTakenOut) {
  Ir8sCompany c;
  c.pay("E1", "200903", 3000, 1000, 145, 200);
  c.pay("E1", "200905", 3000, 1000, 145, 200);
  c.company.insert("IR8APARA", {{"YEAR", "2009"}, {"PAID_1997_1998", "T"}, {"BONUS_PERIOD", "200904"}});
  c.bonus("E1", "200903", "F", 600, 87, 120, 0, 0);
  c.bonus("E1", "200905", "F", 600, 87, 120, 0, 0);  // after BONUS_PERIOD, and no pay-year flag: kept
  c.openIr8s("E1").New();
  EXPECT_EQ(c.month("E1", "200903", "CPFAWWAGE").asMoney(), M(400));
  EXPECT_EQ(c.month("E1", "200903", "AWCPFEMPEE").asMoney(), M(80));
  EXPECT_EQ(c.month("E1", "200905", "CPFAWWAGE").asMoney(), M(1000));
}

TEST(Ir8sEntryTest, NewAfterJanuaryWasDeletedMakesOnlyTheMissingMonths) {
  Ir8sCompany c;
  c.pay("E1", "200901", 3000, 0);
  c.pay("E1", "200904", 3000, 0);
  Ir8sEntry& entry = c.openIr8s("E1");
  entry.New();
  // The user corrected April, then deleted January and March.
  ASSERT_TRUE(entry.FindMonth("200904"));
  entry.SetMonthField("APPROW", 123.45);
  entry.Save();
  c.company.db().execute("DELETE FROM IR8S WHERE EMPCODE = 'E1' AND PERIOD IN ('200901', '200903')");
  entry.Months().refresh();

  EXPECT_EQ(entry.New(), 2);
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM IR8S WHERE EMPCODE = 'E1'"), 12);
  EXPECT_EQ(c.month("E1", "200901", "CPFOWWAGE").asMoney(), M(3000));
  EXPECT_EQ(c.month("E1", "200904", "APPROW").asMoney(), M(123.45));
}

TEST(Ir8sEntryTest, APeriodIsTheYearAndAMonth) {
  Ir8sCompany c;
  Ir8sEntry& entry = c.openIr8s("E1");
  struct Case {
    const char* period;
    const char* refusedOnEntry;  // nullptr when the value is taken
    const char* refusedOnPost;
  };
  const std::vector<Case> cases = {{"200912", nullptr, nullptr},
                                   {"200913", nullptr, "invalid Period !"},
                                   {"200900", nullptr, "invalid Period !"},
                                   {"20091", nullptr, "invalid Period !"},
                                   {"2009 1", nullptr, "invalid Period !"},
                                   {"200801", "Invalid Period !", nullptr}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.period);
    entry.AppendMonth();
    if (k.refusedOnEntry) {
      try {
        entry.SetMonthField("PERIOD", std::string(k.period));
        ADD_FAILURE() << "taken";
      } catch (const RecordError& e) {
        EXPECT_STREQ(e.what(), k.refusedOnEntry);
      }
      entry.Cancel();
      continue;
    }
    entry.SetMonthField("PERIOD", std::string(k.period));
    entry.SetMonthField("CPFOWWAGE", 100.0);
    if (k.refusedOnPost) {
      try {
        entry.PostMonth();
        ADD_FAILURE() << "posted";
      } catch (const RecordError& e) {
        EXPECT_STREQ(e.what(), k.refusedOnPost);
        EXPECT_EQ(entry.Months().state(), data::Table::State::Insert);
      }
      entry.Cancel();
    } else {
      entry.PostMonth();
    }
  }
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM IR8S"), 1);
  // A second row of the same month is refused rather than failing on the key.
  entry.AppendMonth();
  entry.SetMonthField("PERIOD", std::string("200912"));
  EXPECT_THROW(entry.PostMonth(), RecordError);
}

TEST(Ir8sEntryTest, RefundWarningsComeInOrderAndThePostGoesOn) {
  using W = std::vector<std::string>;
  struct Case {
    const char* name;
    Fields fields;
    W warnings;
  };
  const data::Value d = IsoDate("2009-06-30");
  const std::vector<Case> cases = {
      {"only wages",
       {{"ADD_WAGES", 500.0}},
       {"Additional wages & From Date & To date & Payment Date must not be blank !"}},
      {"complete",
       {{"ADD_WAGES", 500.0},
        {"ADD_FROM_DATE", IsoDate("2009-01-01")},
        {"ADD_TO_DATE", d},
        {"ADD_PAY_DATE", d},
        {"EE_REFUND", 10.0},
        {"EE_INT", 1.0},
        {"REFUND_EE_DATE", IsoDate("2009-07-01")}},
       {}},
      {"dates out of order",
       {{"ADD_WAGES", 500.0},
        {"ADD_FROM_DATE", IsoDate("2009-07-01")},
        {"ADD_TO_DATE", IsoDate("2010-01-31")},
        {"ADD_PAY_DATE", d},
        {"REFUND_ER_DATE", IsoDate("2009-05-01")}},
       {"Date must be within 2009 Year !", "Paid Date must be greater than or equal to To date !",
        "Employee Refund Date must be greater than or equal to Paid Date !",
        "Refund given to employer cannot be blank !",
        "Refund amt applicable to interest on employer contribution cannot be blank !"}},
      {"refund without date or wages",
       {{"ER_REFUND", 10.0}, {"EE_INT", 2.0}},
       {"Refund given to employer Date cannot be blank !",
        "Refund given to employee Date cannot be blank !"}},
      {"date without wages",
       {{"REFUND_EE_DATE", d}, {"EE_REFUND", 5.0}},
       {"Addtional Wages and From Date cannot be blank !",
        "Refund amt applicable to interest on employee contribution cannot be blank !"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Ir8sCompany c;
    Ir8sEntry& entry = c.openIr8s("E1");
    entry.AppendRefund();
    for (const auto& [field, value] : k.fields) entry.SetRefundField(field, value);
    entry.PostRefund();
    EXPECT_EQ(c.ui.texts("warning"), k.warnings);
    EXPECT_EQ(c.count("SELECT COUNT(*) FROM IRREFUND WHERE EMPCODE = 'E1' AND YEAR1 = '2009'"), 1);
  }
}

TEST(Ir8sEntryTest, ListsEveryEmployeeOfTheYearButThoseWhoseWagesAreHidden) {
  Ir8sCompany c;
  c.company.employee("OTHERUSER", "2005-01-01");  // no service row of this user: still listed
  c.company.employee("SECRET", "2005-01-01", {{"HIDE_WAGE", "T"}});
  c.company.employee("GONE", "2005-01-01", {{"TERMINATION_DATE", IsoDate("2008-12-31")}});
  c.session.HideWage = app::WageHiding::HiddenEmployees;
  Ir8sEntry entry(c.company.db(), c.session, c.ui);
  entry.RebuildEmployeeList(false);
  EXPECT_TRUE(entry.employees().Contains("OTHERUSER"));
  EXPECT_FALSE(entry.employees().Contains("SECRET"));
  EXPECT_FALSE(entry.employees().Contains("GONE"));
  c.session.HideWage = app::WageHiding::None;
  entry.RebuildEmployeeList(false);
  EXPECT_TRUE(entry.employees().Contains("SECRET"));
}

TEST(Ir8sEntryTest, DeleteAllAsksAndKeepsOtherYears) {
  Ir8sCompany c;
  c.company.insert("IR8S", {{"EMPCODE", "E1"}, {"PERIOD", "201001"}});
  Ir8sEntry& entry = c.openIr8s("E1");
  entry.New();
  c.ui.answers = {Answer::No, Answer::Yes, Answer::Yes};
  EXPECT_FALSE(entry.DeleteAll(Ir8sEntry::Page::Months));
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM IR8S WHERE EMPCODE = 'E1'"), 13);
  EXPECT_TRUE(entry.DeleteAll(Ir8sEntry::Page::Months));
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM IR8S WHERE EMPCODE = 'E1'"), 1);
  EXPECT_TRUE(entry.DeleteAll(Ir8sEntry::Page::Refunds));
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM IRREFUND"), 0);
  EXPECT_TRUE(c.ui.saw("Delete All IR8S record ? "));
  EXPECT_TRUE(c.ui.saw("Delete All Refund record ? "));
}

}  // namespace
}  // namespace yearend::records::testing
