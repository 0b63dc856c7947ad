// The additional employee record without widgets: item codes, the employee list of the year, new records
// with their defaults and furniture lines, line totals and shares, occupation days, hotel values, the
// address box, the save checks, deletion and adjustments.
#include <gtest/gtest.h>

#include "common/TextUtils.h"
#include "records/RecordsCompany.h"

namespace yearend::records::testing {
namespace {

TEST(AdditionalEmployeeRecordTest, CreationFixesTheItemCodes) {
  RecordsCompany company;
  AdditionalEmployeeRecord& record = company.open();
  ASSERT_TRUE(record.itemCode("D-5"));
  EXPECT_EQ(record.itemCode("D-5")->description, "Air Purifier");
  EXPECT_EQ(record.itemCode("D-5")->rate, M(10));
  EXPECT_EQ(record.itemCode("E-3")->description, "surveillance system");
  EXPECT_EQ(record.daysInYear(), 365);
}

TEST(AdditionalEmployeeRecordTest, EmployeeListKeepsTheEmployeesOfTheYear) {
  struct Case {
    const char* empNo;
    Fields fields;
    bool listed;
  };
  const std::vector<Case> cases = {
      {"PAID",
       {{"LAST_PAYMENT_DATE", IsoDate("2009-02-01")}, {"TERMINATION_DATE", IsoDate("2008-12-01")}},
       true},
      {"PAIDBEFORE", {{"LAST_PAYMENT_DATE", IsoDate("2008-12-31")}}, false},
      {"LEFTBEFORE", {{"TERMINATION_DATE", IsoDate("2008-11-30")}}, false},
      {"HIREDAFTER", {{"HIRED_DATE", IsoDate("2010-01-02")}}, false},
      // The group's year starts on 26 December 2008 and has no December period: it ends on 31 December.
      {"GROUPED", {{"PAY_GROUP", "G1"}, {"LAST_PAYMENT_DATE", IsoDate("2008-12-27")}}, true},
      {"GROUPLATE", {{"PAY_GROUP", "G1"}, {"HIRED_DATE", IsoDate("2009-12-31")}}, true},
  };
  RecordsCompany company;
  company.company.payPeriod("G1", "200901", "2008-12-26", "2009-01-25");
  for (const Case& c : cases) company.employee(c.empNo, "2001-01-01", c.fields);
  AdditionalEmployeeRecord& record = company.open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.empNo);
    EXPECT_EQ(record.LoadEmployee(c.empNo, false), c.listed);
  }
  EXPECT_FALSE(record.LoadEmployee("NOBODY", true));
  EXPECT_TRUE(company.ui.saw("Unable to locate Employee NOBODY"));

  record.RebuildEmployeeList(true);
  EXPECT_EQ(record.employees().front().name, "EMPLOYEE E1");
}

TEST(AdditionalEmployeeRecordTest, NewRecordGetsItsDefaultsAndFurnitureLines) {
  RecordsCompany company;
  // A line left from before: creating the record starts every line afresh.
  company.company.insert("IR8AREC", {{"EMPCODE", "E1"},
                                     {"YEAR", "2009"},
                                     {"REC_ID", "O"},
                                     {"CODE", "A-1"},
                                     {"UNIT", 3.0},
                                     {"DAY", 100.0},
                                     {"TOTAL", 98.63}});
  AdditionalEmployeeRecord& record = company.open();
  record.New(false);
  record.Save();
  EXPECT_EQ(company.appendix("E1", "OTHER_CONTRIBUTE").asText(), "F");
  EXPECT_EQ(company.appendix("E1", "INCOME_TAX").asText(), "N");
  EXPECT_EQ(company.appendix("E1", "NO_OF_EMP_SHARE").asInteger(), 1);
  for (const char* remark : {"GRATUITY_REMARK", "DETAIL_SHARE", "REMARK", "RETIRE_NAME", "BENEFIT_REMARK",
                             "LUMPSUM_DESC1", "LUMPSUM_DESC2", "TAX_REMARK"})
    EXPECT_EQ(company.appendix("E1", remark).asText(), "NA") << remark;
  EXPECT_EQ(company.count("SELECT COUNT(*) FROM IR8AREC WHERE EMPCODE = 'E1'"), 4);
  EXPECT_EQ(company.line("E1", "A-1", "UNIT").asMoney(), M(0));
  EXPECT_EQ(company.line("E1", "A-1", "DAY").asMoney(), M(365));
  EXPECT_EQ(company.line("E1", "A-1", "TOTAL").asMoney(), M(0));
  EXPECT_TRUE(company.ui.messages.empty());

  // New on an existing record keeps its lines.
  record.SetLineField("UNIT", 1.0);
  record.Save();
  record.New(false);
  record.Save();
  EXPECT_EQ(company.line("E1", "A-1", "UNIT").asMoney(), M(1));
}

TEST(AdditionalEmployeeRecordTest, LineTotalsAndTheSharedQuarter) {
  struct Case {
    const char* name;
    int payYear;
    long long share;
    double unit, day;
    double total;
  };
  const std::vector<Case> cases = {
      {"shared by two", 2009, 2, 2, 365, 120.00},
      {"not shared", 2009, 1, 2, 100, 65.75},  // 10 * 2 * 12 * 100 / 365 = 65.7534
      {"share of zero leaves it undivided", 2009, 0, 1, 100, 32.8767},
      {"leap year divides by 366", 2008, 1, 1, 366, 120.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordsCompany company(c.payYear);
    AdditionalEmployeeRecord& record = company.open();
    record.New(false);
    record.SetAppendixField("NO_OF_EMP_SHARE", c.share);
    record.Save();
    ASSERT_TRUE(record.Furniture().findKey({"E1", company.session.PayYear, "O", "A-1"}));
    EXPECT_EQ(record.LineRate(), M(10));
    record.SetLineField("UNIT", c.unit);
    record.SetLineField("DAY", c.day);
    const Money unshared =
        M(c.unit * c.day * 120 / record.daysInYear()).rounded(2, RoundType::HalfAwayFromZero);
    EXPECT_EQ(record.Furniture().field("TOTAL").asMoney(), unshared);  // while typing: never shared
    record.Save();
    EXPECT_EQ(company.line("E1", "A-1", "TOTAL").asMoney(), M(c.total));
  }
}

TEST(AdditionalEmployeeRecordTest, ChangingTheShareRecomputesEveryLine) {
  RecordsCompany company;
  AdditionalEmployeeRecord& record = company.open();
  record.New(false);
  record.Furniture().findKey({"E1", "2009", "O", "B-1"});
  record.SetLineField("UNIT", 1.0);
  record.Save();
  EXPECT_EQ(company.line("E1", "B-1", "TOTAL").asMoney(), M(240));
  record.SetAppendixField("NO_OF_EMP_SHARE", 4);
  EXPECT_EQ(company.line("E1", "B-1", "TOTAL").asMoney(), M(60));
}

TEST(AdditionalEmployeeRecordTest, OccupationDaysAreBoundedAndCopiedToTheLines) {
  RecordsCompany company;
  AdditionalEmployeeRecord& record = company.open();
  record.New(false);
  record.Furniture().findKey({"E1", "2009", "O", "A-1"});
  record.SetLineField("UNIT", 1.0);
  record.Save();

  record.SetAppendixField("OCCP_FROM", data::Value(Date::FromYmd(2009, 3, 1)));
  record.SetAppendixField("OCCP_TO", data::Value(Date::FromYmd(2009, 5, 31)));
  EXPECT_EQ(record.Appendix().field("NO_OF_DAY").asMoney(), M(92));
  EXPECT_EQ(company.line("E1", "A-1", "DAY").asMoney(), M(92));
  EXPECT_EQ(company.line("E1", "A-1", "TOTAL").asMoney(), M(30.25));  // 120 * 92 / 365

  try {
    record.SetAppendixField("NO_OF_DAY", 366.0);
    ADD_FAILURE() << "366 days accepted in 2009";
  } catch (const RecordError& e) {
    EXPECT_STREQ(e.what(), "No of Day cannot exceed 365");
  }
  EXPECT_EQ(record.Appendix().field("NO_OF_DAY").asMoney(), M(92));
  EXPECT_EQ(record.Appendix().state(), data::Table::State::Edit);
}

TEST(AdditionalEmployeeRecordTest, HotelValuesFollowPersonsAndDays) {
  RecordsCompany company;
  AdditionalEmployeeRecord& record = company.open();
  record.New(false);
  record.SetAppendixField("PERSONSELF", 2);
  record.SetAppendixField("DAYSELF", 30);
  record.SetAppendixField("PERSON3TO7YEAROLD", 1);
  record.SetAppendixField("DAY3TO7YEAROLD", 365);
  EXPECT_EQ(record.Appendix().field("VALUESELF").asMoney(), M(493.15));  // 2 * 30 * 250 * 12 / 365
  EXPECT_EQ(record.Appendix().field("VALUE3TO7YEAROLD").asMoney(), M(600));
}

TEST(AdditionalEmployeeRecordTest, AddressBoxCopiesOrClearsTheAddress) {
  RecordsCompany company;
  AdditionalEmployeeRecord& record = company.open();
  record.LoadEmployee("E2", true);
  record.AddressFromEmployee(true);
  EXPECT_EQ(record.Appendix().field("ADDR1").asText(), "2 Bishan Street");
  EXPECT_EQ(record.Appendix().field("POSTAL").asText(), "570002");
  EXPECT_EQ(record.Appendix().field("OCCP_FROM").asDate(), Date::FromYmd(2009, 3, 1));
  EXPECT_EQ(record.Appendix().field("OCCP_TO").asDate(), Date::FromYmd(2009, 10, 20));
  EXPECT_EQ(record.Appendix().field("NO_OF_DAY").asMoney(), M(234));
  record.AddressFromEmployee(false);
  EXPECT_EQ(record.Appendix().field("ADDR1").asText(), "");
}

TEST(AdditionalEmployeeRecordTest, SaveChecksWarnAndStillSave) {
  struct Case {
    const char* name;
    Fields fields;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {"nothing entered", {}, {}},
      {"OHQ not applicable and no home leave", {{"QHQ_STATUS", " "}}, {}},
      {"OHQ without home leave cost", {{"QHQ_STATUS", "Y"}}, {"Home Leave passage cannot be zero !"}},
      {"OHQ without passages",
       {{"QHQ_STATUS", "N"}, {"COST_OF_HOME", 500.0}},
       {"Home Leave passage for self/wife/children cannot be zero !"}},
      {"home leave without OHQ answer",
       {{"COST_OF_HOME", 500.0}, {"HOME_PASSAGE_SELF", 1.0}},
       {"OHQ status must be Yes or No !"}},
      {"residence without address",
       {{"NO_OF_DAY", 30.0}, {"AV/RENT_EMPLOYER", 100.0}},
       {"Address 1 cannot be blank !", "Address 1 cannot be blank !"}},
      {"address without occupation",
       {{"ADDR1", "1 Road"}},
       {"Occp From & Occp To & Day & Employer AV rent cannot be zero !"}},
      {"occupation of another year, backwards, without address",
       {{"OCCP_FROM", IsoDate("2009-05-01")}, {"OCCP_TO", IsoDate("2008-04-01")}},
       {"Occp From & Occp To must be same basis year !",
        "Occp From Date cannot be greater than Occp To Date !", "Address 1 cannot be blank !"}},
      {"overseas answer without period",
       {{"OVERSEA_CONTRIBUTE", "T"}},
       {"Oversea From & To date must not be blank !"}},
      {"overseas period without answer",
       {{"OVERSEA_FROM", IsoDate("2009-01-01")}, {"OVERSEA_TO", IsoDate("2009-06-30")}},
       {"Oversea Voluntary CPF contributions are obligatory by contract of employment must be Yes or No !"}},
      {"fund without accrued amounts",
       {{"FUND_DESC", "Overseas Fund"}},
       {"Accured amount cannot be blank !"}},
      {"hotel bands half filled",
       {{"PERSONSELF", 1}, {"DAY8TO20YEAROLD", 10}, {"PERSON3TO7YEAROLD", 2}, {"DAYL3YEAROLD", 5}},
       {"Period provided for a. Self/Wife/Child > 20 yrs Old cannot be blank !",
        "b. Children ages :  8-20 years  cannot be blank !",
        "Period provided for  Children ages :  3-7 years cannot be blank !",
        "Children ages :  3 years  cannot be blank !"}},
      {"bonus declared in another year",
       {{"DIRECTOR_APPROVAL", IsoDate("2008-12-15")}},
       {"Bonus Declaration Date must within 2009 !"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordsCompany company;
    AdditionalEmployeeRecord& record = company.open();
    record.New(false);
    for (const auto& [field, value] : c.fields) record.Appendix().set(field, value);
    record.Save();
    EXPECT_EQ(company.ui.texts("warning"), c.warnings);
    EXPECT_EQ(record.Appendix().state(), data::Table::State::Browse);
    for (const auto& [field, value] : c.fields)
      EXPECT_EQ(TrimSpaces(company.appendix("E1", field).asText()), TrimSpaces(value.asText())) << field;
  }
}

TEST(AdditionalEmployeeRecordTest, DeleteAsksAndRemovesTheRecordWithItsLines) {
  RecordsCompany company;
  AdditionalEmployeeRecord& record = company.open();
  record.New(false);
  record.Save();
  company.ui.answers.push_back(Answer::No);
  EXPECT_FALSE(record.Delete(false));
  EXPECT_TRUE(record.Delete(false));
  EXPECT_TRUE(company.ui.saw("Delete record ?"));
  EXPECT_EQ(company.count("SELECT COUNT(*) FROM IRDX8A"), 0);
  EXPECT_EQ(company.count("SELECT COUNT(*) FROM IR8AREC"), 0);
}

TEST(AdditionalEmployeeRecordTest, AdjustmentsHaveTheirDefaults) {
  RecordsCompany company;
  AdditionalEmployeeRecord& record = company.open();
  record.New(true);
  record.SetAdjustmentField("BONUS", 1200.0);
  record.Save();
  EXPECT_EQ(
      company.count("SELECT COUNT(*) FROM IR8A_ADJ WHERE EMPCODE = 'E1' AND IRYEAR = '2009' AND TYPE = 'C' "
                    "AND BATCH_IND = 'A' AND BONUS = 1200"),
      1);
  EXPECT_EQ(company.count("SELECT COUNT(*) FROM IRDX8A"), 0);
  EXPECT_TRUE(record.Delete(true));
  EXPECT_EQ(company.count("SELECT COUNT(*) FROM IR8A_ADJ"), 0);
}

TEST(AdditionalEmployeeRecordTest, LoadingFillsAnEmptyVoluntaryAnswer) {
  RecordsCompany company;
  company.company.insert("IRDX8A", {{"EMPCODE", "E3"}, {"YEAR", "2009"}, {"REC_ID", "O"}});
  AdditionalEmployeeRecord& record = company.open();
  record.LoadEmployee("E3", true);
  EXPECT_EQ(company.appendix("E3", "OTHER_CONTRIBUTE").asText(), "F");
  EXPECT_TRUE(record.HasAppendix());
}

}  // namespace
}  // namespace yearend::records::testing
