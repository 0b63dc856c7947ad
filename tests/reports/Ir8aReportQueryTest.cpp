// The employee selection of the IR8A-type reports (range, saved-query condition, bound lists, row types,
// the seven sort orders, a failing query) and the display rules that turn its rows into printed text.
#include <gtest/gtest.h>

#include "reports/Ir8aDisplay.h"
#include "reports/Ir8aReportQuery.h"
#include "yearend/ir8a/ServiceDates.h"
#include "yearend/ir8a/Ir8aCompany.h"

namespace yearend::reports {
namespace {

using ir8a::testing::Ir8aCompany;
using yearend::testing::Fields;
using yearend::testing::IsoDate;

// Four employees with IR8AR rows of the user; E2 also has a supplementary row, and another user's row for
// E1 must never show.
struct Selection {
  Ir8aCompany c;
  Selection() {
    c.employee("E1", {{"EMP_NAME", "DAN"}, {"DEPARTMENT_CODE", "ADM"}, {"CATEGORY_CODE", "B"},
                      {"NEW_IC", "S7000004D"}, {"INCOME_TAX_AC_NO", "4"}, {"COST_CENTRE_CODE", "C2"}});
    c.employee("E2", {{"EMP_NAME", "ANN"}, {"DEPARTMENT_CODE", "SAL"}, {"CATEGORY_CODE", "A"},
                      {"NEW_IC", "S7000001A"}, {"INCOME_TAX_AC_NO", "3"}, {"COST_CENTRE_CODE", "C1"}});
    c.employee("E3", {{"EMP_NAME", "CAT"}, {"DEPARTMENT_CODE", "ADM"}, {"CATEGORY_CODE", "A"},
                      {"NEW_IC", "S7000003C"}, {"INCOME_TAX_AC_NO", "1"}, {"COST_CENTRE_CODE", "C1"}});
    c.employee("E4", {{"EMP_NAME", "BEN"}, {"DEPARTMENT_CODE", "O'NE"}, {"CATEGORY_CODE", "B"},
                      {"NEW_IC", "S7000002B"}, {"INCOME_TAX_AC_NO", "2"}, {"COST_CENTRE_CODE", "C2"}});
    for (const char* e : {"E1", "E2", "E3", "E4"}) ir8ar(e, "C");
    ir8ar("E2", "L");
    c.company.insert("IR8AR", {{"USERID", "OTHER"}, {"EMPCODE", "E1"}, {"TYPE", "L"}});
  }
  void ir8ar(const std::string& empNo, const std::string& type, const Fields& more = {}) {
    Fields fields{{"USERID", "MASTER"}, {"EMPCODE", empNo}, {"TYPE", type}};
    fields.insert(fields.end(), more.begin(), more.end());
    c.company.insert("IR8AR", fields);
  }
  // "E2C E2L ..." in query order.
  std::string rows(Ir8aSelection selection, SelectionOptions options = {}) {
    if (selection.employeeFrom.empty()) selection.employeeFrom = "E1";
    if (selection.employeeTo.empty()) selection.employeeTo = "E4";
    ReportRows result = RunIr8aEmployeeQuery(c.company.db(), c.session, selection, options);
    std::string out;
    for (std::size_t i = 0; i < result.size(); ++i)
      out += (i ? " " : "") + result.row(i).text("EMP_NO") + result.row(i).text("TYPE");
    return out;
  }
};

TEST(Ir8aReportQuery, SortOrdersFollowTheDialogChoices) {
  Selection s;
  const std::vector<std::pair<Ir8aSort, std::string>> cases{
      {Ir8aSort::EmployeeNumber, "E1C E2C E2L E3C E4C"},
      {Ir8aSort::EmployeeName, "E2C E2L E4C E3C E1C"},
      {Ir8aSort::Department, "E3C E1C E4C E2C E2L"},  // ADM (CAT, DAN), O'NE, SAL
      {Ir8aSort::Category, "E2C E2L E3C E4C E1C"},
      {Ir8aSort::Nric, "E2C E2L E4C E3C E1C"},
      {Ir8aSort::TaxReference, "E3C E4C E2C E2L E1C"},
      {Ir8aSort::CostCentre, "E2C E2L E3C E4C E1C"},
  };
  for (const auto& [sort, expected] : cases) {
    Ir8aSelection selection;
    selection.sort = sort;
    EXPECT_EQ(s.rows(selection), expected) << SortColumns(sort);
  }
  EXPECT_EQ(Ir8aSortCaptions().size(), 7u);
  EXPECT_EQ(Ir8aSortCaptions()[2], "Department ");
}

TEST(Ir8aReportQuery, RangeListsAndRowTypes) {
  Selection s;
  Ir8aSelection selection;
  selection.employeeFrom = "E2";
  selection.employeeTo = "E3";
  EXPECT_EQ(s.rows(selection), "E2C E2L E3C");

  // Lists are bound values: a quote in a department code is a value, not SQL.
  Ir8aSelection lists;
  lists.departments = {"O'NE", "SAL"};
  EXPECT_EQ(s.rows(lists), "E2C E2L E4C");
  lists.employees = {"E4", "E1"};
  EXPECT_EQ(s.rows(lists), "E4C");
  lists.costCentres = {"C1"};
  EXPECT_EQ(s.rows(lists), "");
  SelectionOptions noLists;
  noLists.useLists = false;
  EXPECT_EQ(s.rows(lists, noLists), "E1C E2C E2L E3C E4C");

  Ir8aSelection types;
  types.rowTypes = RowTypesOf(true, true, true, true);
  EXPECT_EQ(s.rows(types), "E2L");
  types.rowTypes = RowTypesOf(true, false, true, false);
  EXPECT_EQ(s.rows(types), "E1C E2C E3C E4C");
  types.rowTypes = RowTypesOf(false, false, false, true);  // both boxes hidden: every row
  EXPECT_EQ(s.rows(types), "E1C E2C E2L E3C E4C");
  s.ir8ar("E3", "1");
  s.ir8ar("E1", "2");
  s.ir8ar("E4", "1");
  types.rowTypes = Ir8aRowTypes::FormE;
  types.sort = Ir8aSort::EmployeeName;
  EXPECT_EQ(s.rows(types), "E41 E31 E12");  // type first, then the sort choice
}

TEST(Ir8aReportQuery, SavedQueryConditionNarrowsAndABrokenOneIsAnError) {
  Selection s;
  s.c.session.QueryCondition = " and ( EMPLOYEE.CATEGORY_CODE = 'A' )";
  EXPECT_EQ(s.rows({}), "E2C E2L E3C");
  s.c.session.QueryCondition = " and ( EMPLOYEE.NO_SUCH_FIELD = 'A' )";
  try {
    s.rows({});
    FAIL() << "a failing query must not give rows";
  } catch (const ReportError& error) {
    EXPECT_NE(std::string(error.what()).find("could not be selected"), std::string::npos) << error.what();
  }
}

TEST(Ir8aDisplay, Pictures) {
  const std::vector<std::tuple<double, std::string, std::string>> cases{
      {1234567.891, "#,##0.00", "1,234,567.89"}, {0, "#,##0.00", "0.00"},
      {-1234.5, "#,##0.00", "-1,234.50"},        {12345.675, "####0.00", "12345.68"},
      {1234.5, "#,#.#00", "1,234.500"},          {0.5, "#,#.#00", ".500"},
      {3.5, "0.##", "3.5"},                      {3, "0.##", "3"},
      {1234.5, "#,###.00", "1,234.50"},          {-0.004, "0.00", "0.00"},
      {999.995, "###,##0.00", "1,000.00"},       {5, "0.00", "5.00"},
  };
  for (const auto& [value, picture, expected] : cases)
    EXPECT_EQ(FormatPicture(value, picture), expected) << value << " " << picture;
  EXPECT_EQ(AmountOrNa(Money()), "NA");
  EXPECT_EQ(AmountOrNa(Money::Whole(1500), "##,##0.00"), "1,500.00");
}

TEST(Ir8aDisplay, EmployeeRules) {
  Selection s;
  auto& db = s.c.company.db();
  db.execute("UPDATE EMPLOYEE SET NEW_IC = 's1234567a', INCOME_TAX_AC_NO = 'X9', SEX = 'M', "
             "MARITAL_STATUS = 'P', ADDR1 = '1 ROAD', ADDR3 = 'SINGAPORE', POSTAL_CODE = '123456', "
             "HIRED_DATE = '2004-03-01', TERMINATION_DATE = '2009-06-30', LAST_PAYMENT_DATE = '2009-07-31' "
             "WHERE EMP_NO = 'E1'");
  db.execute("UPDATE EMPLOYEE SET NEW_IC = 'F1234567N', INCOME_TAX_AC_NO = '', EMP_PASS_AC_NO = '', "
             "PASSPORT_NO = 'P77', HIRED_DATE = '1968-05-01', TERMINATION_DATE = '2009-03-01', "
             "LAST_PAYMENT_DATE = '2010-01-31' WHERE EMP_NO = 'E2'");
  db.execute("UPDATE EMPLOYEE SET HIRED_DATE = '2009-02-01' WHERE EMP_NO = 'E3'");
  db.execute("UPDATE EMPSERV SET OCCUPATION = 'CLK' WHERE EMP_NO = 'E1'");
  db.execute("UPDATE EMPSERV SET OCCUPATION = 'ZZZ' WHERE EMP_NO = 'E2'");
  s.c.company.insert("CODE", {{"CODE", "CLK"}, {"CATEGORY", "OCU"}, {"DESC", "CLERK"}});
  // E4 is linked: its commencement is the earlier record's hire date, of an earlier year.
  s.c.company.insert("EMPMERGE", {{"EMP_NO1", "E0"}, {"EMP_NO2", "E4"}, {"HIRED_DATE", IsoDate("2003-01-01")}});
  db.execute("UPDATE EMPLOYEE SET HIRED_DATE = '2009-05-01' WHERE EMP_NO = 'E4'");

  Ir8aSelection selection;
  selection.employeeFrom = "E1";
  selection.employeeTo = "E4";
  selection.rowTypes = Ir8aRowTypes::CurrentOnly;
  ReportRows rows = RunIr8aEmployeeQuery(db, s.c.session, selection);
  ASSERT_EQ(rows.size(), 4u);
  Ir8aReportData data(db, s.c.session);
  const auto e1 = rows.row(0), e2 = rows.row(1), e3 = rows.row(2), e4 = rows.row(3);

  EXPECT_TRUE(IsNric("s1234567a"));
  EXPECT_EQ(IdentificationNumber(e1), "s1234567a");  // lower-case "s" counts as an NRIC
  EXPECT_EQ(IdentificationNumber(e2), "P77");
  EXPECT_EQ(SexText(e1.text("SEX")), "Male");
  EXPECT_EQ(SexText(""), "Female");
  EXPECT_EQ(MaritalStatusText("P"), "Separated");
  EXPECT_EQ(MaritalStatusText("X", true), "SINGLE");
  EXPECT_EQ(MaritalStatusText("W", true), "WIDOWED");
  EXPECT_EQ(data.Designation(e1), "CLERK");
  EXPECT_EQ(data.Designation(e2), "ZZZ");
  EXPECT_EQ(EmployeeAddress(e1, false)[2], "SINGAPORE  (123456)");
  EXPECT_EQ(EmployeeAddress(e1, true)[2], "SINGAPORE  Postal Code (123456)");
  EXPECT_EQ(EmployeeAddress(e1, true, "POSTAL CODE")[2], "SINGAPORE  POSTAL CODE (123456)");

  EXPECT_EQ(data.CommencementDate(e1), "");            // 2004: neither the pay year nor before 1969
  EXPECT_EQ(data.CommencementDate(e2), "01/05/1968");  // hired before 1969 and left in the year
  EXPECT_EQ(data.CommencementDate(e3), "01/02/2009");
  EXPECT_EQ(data.CommencementDate(e4), "");            // the merged hire date of 2003
  EXPECT_EQ(CessationDate(e1, 2009), "30/06/2009");
  // Left in the pay year, though last paid in 2010: the date the files carry.
  EXPECT_EQ(CessationDate(e2, 2009), "01/03/2009");
  // Hired before 1969 and still employed: neither the files nor the form report his commencement.
  EXPECT_FALSE(ir8a::ServiceDatesFor(Date::FromYmd(1968, 5, 1), Date(), 2009).ReportsCommencement());
  EXPECT_TRUE(ir8a::ServiceDatesFor(Date(), Date::FromYmd(2009, 3, 1), 2009).longServiceLeaver);
  EXPECT_FALSE(ir8a::ServiceDatesFor(Date::FromYmd(1969, 6, 1), Date::FromYmd(2009, 3, 1), 2009).longServiceLeaver);
}

TEST(Ir8aDisplay, EmployerParticulars) {
  Selection s;
  auto& db = s.c.company.db();
  db.execute("UPDATE PAYPARA1 SET COMPANY = 'ABC PTE LTD', CADDR1 = '1 MAIN ST', CADDR3 = '', "
             "CPOSTAL_CODE = '018989', CO_REG = '199912345A', CTEL_NO = '62223333' WHERE YEAR = '2009'");
  db.execute("UPDATE IR8APARA SET AUTHORISED_PERSON = 'TAN AH KOW', DESIGNATION = 'DIRECTOR' "
             "WHERE YEAR = '2009'");
  s.c.session.PrintDate = Date::FromYmd(2010, 2, 26);
  Ir8aReportData data(db, s.c.session);
  EmployerParticulars employer = data.Employer(true);
  EXPECT_EQ(employer.name, "ABC PTE LTD");
  EXPECT_EQ(employer.address[2], "POSTAL CODE (018989)");
  EXPECT_EQ(data.Employer(false).address[2], " (018989)");
  EXPECT_EQ(employer.taxReference, "199912345A");
  EXPECT_EQ(employer.authorisedPerson, "TAN AH KOW");
  EXPECT_EQ(employer.date, "26/02/2010");
  db.execute("UPDATE PAYPARA1 SET CADDR3 = 'SINGAPORE' WHERE YEAR = '2009'");
  EXPECT_EQ(Ir8aReportData(db, s.c.session).Employer(false).address[2], "SINGAPORE (018989)");
}

}  // namespace
}  // namespace yearend::reports
