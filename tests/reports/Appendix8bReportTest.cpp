// The Appendix 8B report: sections, pages per employee and group, order by name, hidden wages and the
// five decimals of prices, market values and shares.
#include <gtest/gtest.h>

#include "reports/Appendix8bReport.h"
#include "support/CompanyBuilder.h"

namespace yearend::testing {
namespace {

struct Shares {
  CompanyBuilder company;
  app::Session session;
  int next = 0;

  Shares() {
    session.UserId = "MASTER";
    session.PrintDate = Date::FromYmd(2010, 2, 1);
    company.db().execute("UPDATE PAYPARA1 SET CO_REG = '199912345K' WHERE YEAR = '2009'");
  }
  void employee(const std::string& empNo, const std::string& name, const std::string& hideWage = "N") {
    company.servedEmployee("MASTER", empNo, "2005-01-01",
                           {{"EMP_NAME", name},
                            {"HIDE_WAGE", hideWage},
                            {"NEW_IC", "S1234567D"},
                            {"SEX", "M"},
                            {"NATIONAL_CODE", "SG"}});
  }
  void option(const std::string& empNo, int group, const std::string& type, double shares, double gross,
              const Fields& more = {}) {
    Fields fields{{"EMP_NO", empNo},         {"YEAR", "2009"},       {"GRPID", group},
                  {"TYPE", type},            {"RCB_NO", "RCB" + std::to_string(++next)},
                  {"COMPY_NAME", "XYZ LTD"}, {"NUM_SHARE_ACQ", shares}, {"GROSS_SOG", gross}};
    fields.insert(fields.end(), more.begin(), more.end());
    company.insert("APPD8B", fields);
  }
  reports::FormDocument report(bool byName = false) {
    return reports::Appendix8bReport(company.db(), session, {"E1", "E9", false, false, byName});
  }
};

bool Has(const reports::FormPage& page, const std::string& text) {
  for (const auto& item : page.items)
    if (item.text == text) return true;
  return false;
}

std::string EmployeeOf(const reports::FormPage& page) {
  for (const auto& item : page.items)
    if (item.text.rfind("Employee No. : ", 0) == 0) return item.text.substr(15);
  return {};
}

TEST(Appendix8bReportTest, SectionsPagesAndFiveDecimals) {
  Shares s;
  s.employee("E1", "ALICE");
  s.employee("E2", "BOB");
  s.employee("E3", "CAROL");
  s.option("E1", 1, "A_ESOP", 1000.5, 850.25,
           {{"PRICE_SO", 1.23456}, {"MKT_VAL_SOG", 1.5}, {"MKT_VAL_ESO", 2.00001}});
  s.option("E1", 1, "ZZZ", 10, 100);  // unknown type: section C
  s.option("E1", 1, "B_EESOP", 0, 50, {{"EESOP", 20.0}});
  s.option("E1", 2, "D_ERIS", 5, 30, {{"ERIS", 7.0}});
  s.option("E2", 1, "C_CSOP", 5, 40);
  s.option("E3", 1, "REM", 5, 40);  // remarks only: not printed

  const reports::FormDocument doc = s.report();
  // A page for each employee's group: E1 group 1, E1 group 2, E2 group 1.
  ASSERT_EQ(doc.pages.size(), 3u);
  EXPECT_EQ(EmployeeOf(doc.pages[0]), "E1");
  EXPECT_EQ(EmployeeOf(doc.pages[1]), "E1");
  EXPECT_EQ(EmployeeOf(doc.pages[2]), "E2");
  const reports::FormPage& first = doc.pages[0];
  EXPECT_TRUE(Has(first, "1.23456"));
  EXPECT_TRUE(Has(first, "1,000.50000"));
  EXPECT_TRUE(Has(first, "2.00001"));
  EXPECT_FALSE(Has(first, "1.50000"));  // no market value at grant in section A
  EXPECT_TRUE(Has(first, "SECTION C: EQUITY REMUNERATION INCENTVE SCHEME (ERIS) ALL CORPPORATIONS"));
  EXPECT_TRUE(Has(first, "RCB1"));
  EXPECT_FALSE(Has(first, "RCB3"));  // no shares acquired: no registration number
  EXPECT_TRUE(Has(first, "20.00"));
  EXPECT_FALSE(Has(first, "Section E : Total Gross Amount of ESOP/SOW Gains (I+ II + III + IV) :    (THIS AMOUNT TO "
                          "BE REFLECTED IN ITEM D(8) OF FORM IR8A)"));
  // Section E closes the employee's last group with the sum of all his gains.
  EXPECT_TRUE(Has(doc.pages[1], "1,030.25"));
  EXPECT_TRUE(Has(doc.pages[1], "Date : 01/02/2010"));

  // One document per employee (E-IRAS): each has his pages of the report, built when drawn.
  const reports::EmployeeForms forms = reports::ReadAppendix8bForms(s.company.db(), s.session, {"E1", "E9"});
  EXPECT_EQ(forms.Employees(), (std::vector<std::string>{"E1", "E2"}));
  const reports::FormDocument e1 = forms.Form("E1");
  ASSERT_EQ(e1.pageCount(), 2);
  EXPECT_EQ(EmployeeOf(e1.pageAt(0)), "E1");
  EXPECT_TRUE(Has(e1.pageAt(0), "1.23456"));
  EXPECT_TRUE(Has(e1.pageAt(1), "1,030.25"));
  ASSERT_EQ(forms.Form("E2").pageCount(), 1);
  EXPECT_EQ(EmployeeOf(forms.Form("E2").pageAt(0)), "E2");
  EXPECT_EQ(forms.Form("E3").pageCount(), 0);
}

TEST(Appendix8bReportTest, OrderByNameAndHiddenWages) {
  Shares s;
  s.employee("E1", "TAN");
  s.employee("E2", "ANG");
  s.employee("E3", "TAN");
  s.employee("E4", "SECRET", "T");
  for (const char* e : {"E1", "E2", "E3", "E4"}) {
    s.option(e, 1, "A_ESOP", 10, 10);
    s.option(e, 1, "C_CSOP", 10, 10);
  }
  std::vector<std::string> order;
  for (const auto& page : s.report(true).pages) order.push_back(EmployeeOf(page));
  EXPECT_EQ(order, (std::vector<std::string>{"E2", "E4", "E1", "E3"}));
  s.session.HideWage = app::WageHiding::HiddenEmployees;
  order.clear();
  for (const auto& page : s.report().pages) order.push_back(EmployeeOf(page));
  EXPECT_EQ(order, (std::vector<std::string>{"E1", "E2", "E3"}));
}

}  // namespace
}  // namespace yearend::testing
