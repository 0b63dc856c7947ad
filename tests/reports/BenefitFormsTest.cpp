// The IR8S and Appendix 8A forms printed after the IR8A run: who gets a form, what it shows.
#include <gtest/gtest.h>

#include "support/ScriptedUi.h"
#include "reports/Appendix8aForm.h"
#include "reports/Ir8sForm.h"
#include "support/CompanyBuilder.h"

namespace yearend::testing {
namespace {

struct AfterRun {
  CompanyBuilder company;
  app::Session session;
  ScriptedUi ui;

  AfterRun() {
    session.UserId = "MASTER";
    session.PrintDate = Date::FromYmd(2010, 2, 1);
    company.insert("IR8APARA", {{"YEAR", "2009"}});
  }
  // An employee with the IR8A run's current-year row.
  void employee(const std::string& empNo, const Fields& more = {}, const Fields& ir8ar = {}) {
    Fields fields{{"EMP_NAME", "NAME " + empNo}, {"HIDE_WAGE", "N"}, {"NEW_IC", "S000000" + empNo.substr(1) + "A"}};
    fields.insert(fields.end(), more.begin(), more.end());
    company.servedEmployee("MASTER", empNo, "2005-01-01", fields);
    Fields row{{"USERID", "MASTER"}, {"EMPCODE", empNo}, {"TYPE", "C"}};
    row.insert(row.end(), ir8ar.begin(), ir8ar.end());
    company.insert("IR8AR", row);
  }
  void wages(const std::string& empNo, double ordinary, double additional) {
    company.insert("YTDEMPL", {{"EMPCODE", empNo}, {"PERIOD", "200906"}, {"CYCLE", "E"},
                               {"CPFOWWAGE", ordinary}, {"CPFAWWAGE", additional}});
  }
};

bool PageHas(const reports::FormPage& page, const std::string& text) {
  for (const auto& item : page.items)
    if (item.text == text) return true;
  return false;
}

std::vector<std::string> Names(const reports::FormDocument& doc) {
  std::vector<std::string> out;
  for (const auto& page : doc.pages)
    for (const auto& item : page.items)
      if (item.text.rfind("NAME E", 0) == 0) out.push_back(item.text.substr(5));
  return out;
}

TEST(Ir8sFormTest, WhoGetsAFormAndTheRefundSlots) {
  AfterRun r;
  r.employee("E1");
  r.wages("E1", 70000, 6500);  // exactly 76,500
  r.employee("E2");
  r.wages("E2", 70000, 6499);
  r.employee("E3", {}, {{"VARIANCE", 10.0}});
  r.wages("E3", 1000, 0);
  r.employee("E4");
  r.wages("E4", 1000, 0);
  r.company.insert("IRDX8A", {{"EMPCODE", "E4"}, {"YEAR", "2009"}, {"REC_ID", "O"}, {"OVERSEA_CONT_EE", 5.0}});
  r.employee("E5");  // no YTDEMPL rows: no IR8S
  r.employee("E6", {{"HIDE_WAGE", "T"}});
  r.wages("E6", 90000, 0);
  for (int i = 1; i <= 4; ++i)
    r.company.insert("IRREFUND", {{"EMPCODE", "E1"}, {"YEAR1", "2009"}, {"ADD_WAGES", 1000.0 * i}});

  r.company.insert("IRREFUND", {{"EMPCODE", "E2"}, {"YEAR1", "2009"}, {"EE_REFUND", 50.0}});

  // Unless asked for every employee, the forms go to those the IR8S file holds: a refund claimed (E2), an
  // excess contribution (E3); wages alone (E1, E6) or a refund row without a refund (E1) need none.
  reports::Ir8sFormOptions options;
  EXPECT_EQ(Names(reports::Ir8sForms(r.company.db(), r.session, r.ui, options)),
            (std::vector<std::string>{"E2", "E3"}));
  EXPECT_EQ(reports::ReadIr8sForms(r.company.db(), r.session, options).Employees(),
            (std::vector<std::string>{"E2", "E3"}));
  options.everyEmployee = true;
  EXPECT_EQ(Names(reports::Ir8sForms(r.company.db(), r.session, r.ui, options)),
            (std::vector<std::string>{"E1", "E2", "E3", "E4", "E6"}));
  options.cpfWagesOrVoluntaryOnly = true;
  const reports::FormDocument doc = reports::Ir8sForms(r.company.db(), r.session, r.ui, options);
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"E1", "E3", "E4", "E6"}));
  r.session.HideWage = app::WageHiding::HiddenEmployees;
  EXPECT_EQ(Names(reports::Ir8sForms(r.company.db(), r.session, r.ui, options)),
            (std::vector<std::string>{"E1", "E3", "E4"}));

  const reports::FormPage& e1 = doc.pages[0];
  EXPECT_TRUE(PageHas(e1, "S0000001A"));
  EXPECT_TRUE(PageHas(e1, "3,000.00"));
  EXPECT_FALSE(PageHas(e1, "4,000.00"));  // a fourth claim of the year does not print
  EXPECT_TRUE(PageHas(e1, "70,000.00"));
}

TEST(Appendix8aFormTest, WhoGetsAFormFurnitureGroupsAndTotals) {
  AfterRun r;
  r.employee("E1", {}, {{"VALUEINKIND", 1.0}});
  // A supplementary row of the same employee must not print a second form.
  r.company.insert("IR8AR", {{"USERID", "MASTER"}, {"EMPCODE", "E1"}, {"TYPE", "L"}, {"VALUEINKIND", 1.0}});
  r.company.insert("IRDX8A", {{"EMPCODE", "E1"}, {"YEAR", "2009"}, {"REC_ID", "O"}, {"INTEREST_PAYMENT", 100.0},
                              {"INTEREST_PAYMENT1", 50.0}, {"RESIDENCE_VALUE", 1000.0}});
  // Group b. has a line for its second code only; it still counts.
  r.company.insert("IR8AREC", {{"EMPCODE", "E1"}, {"YEAR", "2009"}, {"REC_ID", "O"}, {"CODE", "B-2"},
                               {"UNIT", 2.0}, {"TOTAL", 240.0}});
  r.company.insert("IR8AREC", {{"EMPCODE", "E1"}, {"YEAR", "2009"}, {"REC_ID", "O"}, {"CODE", "A-1"},
                               {"UNIT", 1.0}, {"TOTAL", 120.0}});
  r.employee("E2");  // a residence value only
  r.company.insert("IRDX8A", {{"EMPCODE", "E2"}, {"YEAR", "2009"}, {"REC_ID", "O"}, {"RESIDENCE_VALUE", 500.0}});
  r.employee("E3");  // neither

  const reports::FormDocument doc = reports::Appendix8aForms(r.company.db(), r.session, r.ui, {});
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"E1", "E2"}));
  const reports::FormPage& e1 = doc.pages[0];
  EXPECT_TRUE(PageHas(e1, "240.00"));    // line b.
  EXPECT_TRUE(PageHas(e1, "360.00"));    // item 2 total
  EXPECT_TRUE(PageHas(e1, "150.00"));    // interest, both fields
  EXPECT_TRUE(PageHas(e1, "1,510.00"));  // grand total: residence + item 2 + interest
  EXPECT_TRUE(PageHas(e1, "2"));         // units of B-2
}

// A re-hired employee's linked records: one IR8S, the later record's, with the months of both, as the IR8A
// run gives him one IR8A; the declaration names who makes it.
TEST(Ir8sFormTest, LinkedRecordsPrintOneFormAndTheDeclarationNamesItsMaker) {
  AfterRun r;
  r.company.db().execute(
      "UPDATE IR8APARA SET AUTHORISED_PERSON = 'LEE BOON HOCK', DESIGNATION = 'FINANCE MANAGER'");
  r.company.db().execute("UPDATE PAYPARA1 SET CTEL_NO = '6745 1234'");
  r.employee("E1");
  r.company.insert("YTDEMPL", {{"EMPCODE", "E1"},
                               {"PERIOD", "200903"},
                               {"CYCLE", "E"},
                               {"CPFOWWAGE", 1000.0},
                               {"OWCPFEMPEE", -200.0}});
  r.employee("E2");
  r.company.insert("YTDEMPL", {{"EMPCODE", "E2"},
                               {"PERIOD", "200903"},
                               {"CYCLE", "E"},
                               {"CPFOWWAGE", 500.0},
                               {"OWCPFEMPEE", -100.0}});
  r.company.insert("YTDEMPL",
                   {{"EMPCODE", "E2"}, {"PERIOD", "200909"}, {"CYCLE", "E"}, {"CPFOWWAGE", 700.0}});
  r.company.insert("EMPMERGE", {{"EMP_NO1", "E1"}, {"EMP_NO2", "E2"}, {"HIRED_DATE", IsoDate("2001-02-03")}});
  r.employee("E3");
  r.wages("E3", 100, 0);

  reports::Ir8sFormOptions every;
  every.everyEmployee = true;
  const reports::FormDocument doc = reports::Ir8sForms(r.company.db(), r.session, r.ui, every);
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"E2", "E3"}));
  EXPECT_EQ(reports::ReadIr8sForms(r.company.db(), r.session, every).Employees(),
            (std::vector<std::string>{"E2", "E3"}));
  const reports::FormPage& linked = doc.pages[0];
  EXPECT_TRUE(PageHas(linked, "1,500.00")) << "March of both records";
  EXPECT_TRUE(PageHas(linked, "300.00")) << "their CPF";
  EXPECT_TRUE(PageHas(linked, "2,200.00")) << "the year's ordinary wages of both";
  EXPECT_TRUE(PageHas(linked, "03/02/2001")) << "the first hire";
  EXPECT_TRUE(PageHas(linked, "Name of Authorised Person : LEE BOON HOCK"));
  EXPECT_TRUE(PageHas(linked, "Designation : FINANCE MANAGER"));
  EXPECT_TRUE(PageHas(linked, "Tel : 6745 1234"));
  // The form stored for the later record alone still has both records' months.
  reports::Ir8sFormOptions one = every;
  one.selection.employeeFrom = one.selection.employeeTo = "E2";
  const reports::FormDocument alone = reports::Ir8sForms(r.company.db(), r.session, r.ui, one);
  ASSERT_EQ(alone.pages.size(), 1u);
  EXPECT_TRUE(PageHas(alone.pages[0], "2,200.00"));
}

// The CPF Board approval boxes follow the year-end record: "Yes" with full contributions approved and
// capped, "No" when not approved; without an answer neither is crossed.
TEST(Ir8sFormTest, ApprovalBoxesFollowTheYearEndRecord) {
  AfterRun r;
  const std::pair<const char*, Fields> cases[] = {
      {"E1", {{"IS_CAPPING", "T"}, {"PR_CONT_STATUS", "T"}}}, {"E2", {{"PR_CONT_STATUS", "F"}}}, {"E3", {}}};
  for (const auto& [empNo, record] : cases) {
    r.employee(empNo);
    r.wages(empNo, 1000, 0);
    Fields fields{{"EMPCODE", empNo}, {"YEAR", "2009"}, {"REC_ID", "O"}};
    fields.insert(fields.end(), record.begin(), record.end());
    r.company.insert("IRDX8A", fields);
  }
  reports::Ir8sFormOptions every;
  every.everyEmployee = true;
  const reports::FormDocument doc = reports::Ir8sForms(r.company.db(), r.session, r.ui, every);
  ASSERT_EQ(doc.pages.size(), 3u);
  auto crossed = [](const reports::FormPage& page) {
    std::string boxes;
    for (const auto& item : page.items)
      if (item.kind == reports::FormItem::Kind::Box && item.widthMm == 4 && item.heightMm == 4)
        boxes += item.text.empty() ? "-" : item.text;
    return boxes;
  };
  EXPECT_EQ(crossed(doc.pages[0]), "X-");
  EXPECT_EQ(crossed(doc.pages[1]), "-X");
  EXPECT_EQ(crossed(doc.pages[2]), "--");
}

// Item 2 of the Appendix 8A adds up: an item code of the company's own that no printed line takes is
// listed under "Others" with its value; line 1c says when the value is not a - b.
TEST(Appendix8aFormTest, CodesOutsideThePrintedLinesAndTheLimitedResidence) {
  AfterRun r;
  r.employee("E1", {}, {{"VALUEINKIND", 1.0}});
  r.company.insert("IRDX8A", {{"EMPCODE", "E1"},
                              {"YEAR", "2009"},
                              {"REC_ID", "O"},
                              {"AV/RENT_EMPLOYER", 60000.0},
                              {"RESIDENCE_VALUE", 22118.0}});
  auto line = [&](const char* code, const char* description, double total) {
    r.company.insert("IR8AREC", {{"EMPCODE", "E1"},
                                 {"YEAR", "2009"},
                                 {"REC_ID", "O"},
                                 {"CODE", code},
                                 {"DESC", description},
                                 {"UNIT", 1.0},
                                 {"TOTAL", total}});
  };
  line("A-1", "Furniture: hard and soft", 120);
  line("A-2", "Dining table and chairs", 120);
  line("H-1", "Microwave oven", 60);
  line("Z-9", "Nothing this year", 0);
  r.employee("E2");
  r.company.insert("IRDX8A", {{"EMPCODE", "E2"},
                              {"YEAR", "2009"},
                              {"REC_ID", "O"},
                              {"AV/RENT_EMPLOYER", 5000.0},
                              {"AV/RENT_EMPLOYEE", 1000.0},
                              {"RESIDENCE_VALUE", 4000.0}});

  const reports::FormDocument doc = reports::Appendix8aForms(r.company.db(), r.session, r.ui, {});
  ASSERT_EQ(doc.pages.size(), 2u);
  const reports::FormPage& e1 = doc.pages[0];
  EXPECT_TRUE(PageHas(e1, "Others: A-2 Dining table and chairs (120.00), H-1 Microwave oven (60.00)"));
  EXPECT_TRUE(PageHas(e1, "180.00"));
  EXPECT_TRUE(PageHas(e1, "300.00")) << "item 2 total: the printed lines and the others";
  EXPECT_TRUE(
      PageHas(e1,
              "c) Value of Place of Residence: 10% of the employment income less b, as it is lower than "
              "( a - b )"));
  EXPECT_TRUE(PageHas(doc.pages[1], "c) Value of Place of Residence ( a - b )"));
  EXPECT_TRUE(reports::OnPrintedFurnitureLine("D-5"));
  EXPECT_FALSE(reports::OnPrintedFurnitureLine("A-2"));
}

}  // namespace
}  // namespace yearend::testing
