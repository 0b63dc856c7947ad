// The listings over the IR8A figures (grand total, Medisave, FORM E, remuneration) and the DOS text print:
// their lines and totals, and the DOS print's bytes and selection.
#include <gtest/gtest.h>

#include <algorithm>

#include "reports/DosPrint.h"
#include "reports/Ir8aListings.h"
#include "reports/Ir8aReports.h"
#include "reports/ReportRenderer.h"
#include "yearend/ir8a/Ir8aCompany.h"

namespace yearend::reports {
namespace {

using ir8a::testing::Ir8aCompany;
using yearend::testing::Fields;
using yearend::testing::IsoDate;

struct Listings {
  Ir8aCompany c;
  Listings() : c({{"BONUS_FROM", "200901"}, {"BONUS_TO", "200912"}, {"1997_BONUS_DECLARED", IsoDate("2008-12-15")}}) {
    c.session.CompanyName = "ABC PTE LTD";
    c.session.PrintDate = Date::FromYmd(2010, 2, 26);
    c.employee("E1", {{"EMP_NAME", "ANN"}, {"NEW_IC", "S7000001A"}, {"COST_CENTRE_CODE", "C2"},
                      {"INCOME_TAX_AC_NO", "B"}});
    c.employee("E2", {{"EMP_NAME", "BEN"}, {"NEW_IC", "G7000002B"}, {"PASSPORT_NO", "P22"},
                      {"COST_CENTRE_CODE", "C1"}, {"INCOME_TAX_AC_NO", "A"}});
    c.employee("E3", {{"EMP_NAME", "CAT"}, {"NEW_IC", "S7000003C"}, {"COST_CENTRE_CODE", "C1"},
                      {"INCOME_TAX_AC_NO", "C"}, {"FUND_AC_NO", "S7000003C"}});
  }
  void ir8ar(const std::string& empNo, const std::string& type, const Fields& more) {
    Fields fields{{"USERID", "MASTER"}, {"EMPCODE", empNo}, {"TYPE", type}};
    fields.insert(fields.end(), more.begin(), more.end());
    c.company.insert("IR8AR", fields);
  }
  Report report(Ir8aReportMode mode, Ir8aSelection selection = {}) {
    Ir8aReportRequest request;
    request.mode = mode;
    request.selection = selection;
    request.printTime = "14:05";
    return BuildIr8aReport(c.company.db(), c.session, c.ui, request);
  }
};

// The cells of the listing's detail and total lines, tab-joined, one entry a line.
std::vector<std::string> Lines(const Report& report) {
  std::vector<std::string> lines;
  for (const ListingLine& line : std::get<Listing>(report.content).lines) {
    std::string text;
    for (std::size_t i = 0; i < line.cells.size(); ++i) text += (i ? "|" : "") + line.cells[i];
    lines.push_back(text);
  }
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(Ir8aListings, GrandTotalSumsTheCurrentRowsAndTakesLastYearsBonusApart) {
  Listings l;
  l.ir8ar("E1", "C", {{"GROSSWAGE", 30000.0}, {"BONUS", 2000.0}, {"CPFEE", 6000.0}, {"VOLEMPEE", 100.0},
                      {"FUNDAMT", 24.0}, {"MOSQ", 5.0}, {"TOTAL", 700.0}, {"COMMISSIONAMT", 700.0}});
  l.ir8ar("E2", "C", {{"GROSSWAGE", 20000.5}, {"CPFEE", 4000.0}});
  l.ir8ar("E1", "L", {{"BONUS", 1500.0}, {"CPFEE", 300.0}});
  l.c.appendix("E1", {{"FUND_PAID_EMPLOYER", 250.0}, {"OVERSEA_CONT_EE", 40.0}});
  l.c.appendix("E3", {{"FUND_PAID_EMPLOYER", 999.0}});  // no IR8A row: not counted
  const Report report = l.report(Ir8aReportMode::GrandTotal);
  const Listing& listing = std::get<Listing>(report.content);
  EXPECT_EQ(listing.title, "GRAND TOTAL FOR THE COMPANY");
  EXPECT_EQ(listing.caption, "Grand Total Report");
  const auto lines = Lines(report);
  for (const char* expected :
       {"Gross Salary, Fees, Leave pay etc.||50,000.50", "Bonus for period 200901| to 200912|2,000.00",
        "Previous Year's Bonus declared on 15/12/2008||1,500.00", "Previous Year's Employee's CPF Conribution||300.00",
        "OTHERS  :           Gross Commision||700.00", "Employer Contribution.Outside Singapore||250.00",
        "GRAND TOTAL OF OTHERS||700.00", "ACTUAL EMPLOYEE CPF||10,100.00",
        "EMPLOYEE'S COMPULSORY Contribution to CPF ||10,000.00", "Employee Contribution to Overseas posting ||40.00",
        "MOSQ / COMM CHEST / SINDA / CDAC / ECF ||29.00", "DEDUCTIONS : -"})
    EXPECT_TRUE(HasLine(lines, expected)) << expected;

  // A range without the supplementary employee: no previous-year bonus, no date.
  Ir8aSelection onlyE2;
  onlyE2.employeeFrom = onlyE2.employeeTo = "E2";
  const auto narrow = Lines(l.report(Ir8aReportMode::GrandTotal, onlyE2));
  EXPECT_TRUE(HasLine(narrow, "Previous Year's Bonus declared on ||0.00"));
  EXPECT_TRUE(HasLine(narrow, "Bonus for period || 0.00") || HasLine(narrow, "Bonus for period ||0.00"));
  EXPECT_TRUE(HasLine(narrow, "Employer Contribution.Outside Singapore||0.00"));
}

// The forms' employee CPF against the CPF the pay history deducted in the year: the refund left out, the
// CPF of a bonus of another year counted, and an employee without a form shown apart, so the two add up.
TEST(Ir8aListings, GrandTotalReconcilesTheFormsCpfWithThePayHistory) {
  Listings l;
  l.ir8ar("E1", "C", {{"CPFEE", 6100.0}, {"VOLEMPEE", 100.0}});  // 6,000 deducted + 200 of next year's bonus
  l.ir8ar("E2", "C", {{"CPFEE", 3920.0}});                       // 4,000 deducted less a refund of 80
  for (const auto& [empNo, cpf] : {std::pair{"E1", -6000.0}, {"E2", -4000.0}, {"E3", -500.0}})
    l.c.company.insert("YTDEMPL", {{"EMPCODE", empNo}, {"PERIOD", "200906"}, {"EMPLOYEECPF", cpf}});
  l.c.company.insert("YTDEMPL", {{"EMPCODE", "E1"}, {"PERIOD", "201001"}, {"EMPLOYEECPF", -200.0}});
  l.c.company.insert("IRREFUND", {{"EMPCODE", "E2"}, {"YEAR1", "2009"}, {"EE_REFUND", 80.0}});
  const auto lines = Lines(l.report(Ir8aReportMode::GrandTotal));
  for (const char* expected :
       {"Employee CPF deducted in 2009 (pay history)||10,000.00", "Less : CPF refunded to the employees (IR8S)||-80.00",
        "Add  : CPF of other years' bonuses, linked records|(IR8A parameters, links)|200.00",
        "ACTUAL EMPLOYEE CPF||10,120.00", "Deducted in 2009 from employees without a form||500.00"})
    EXPECT_TRUE(HasLine(lines, expected)) << expected << "\n" << ::testing::PrintToString(lines);
}

TEST(Ir8aListings, FormEMedisaveAndRemuneration) {
  Listings l;
  l.ir8ar("E1", "1", {{"GROSSWAGE", 32000.0}, {"CPFEE", 6400.0}});
  l.ir8ar("E2", "2", {{"GROSSWAGE", 50000.0}});
  l.ir8ar("E3", "1", {{"GROSSWAGE", 1000.25}, {"CPFEE", 200.0}});
  l.ir8ar("E1", "C", {{"GROSSWAGE", 1.0}});
  Ir8aSelection byName;
  byName.sort = Ir8aSort::EmployeeName;
  const Report formE = l.report(Ir8aReportMode::FormE, byName);
  const Listing& listing = std::get<Listing>(formE.content);
  EXPECT_EQ(listing.title, "RETURN OF EMPLOYEE REMUNERATION");
  EXPECT_EQ(listing.subtitles, std::vector<std::string>{"FORM E"});
  EXPECT_EQ(listing.printTime, "14:05");
  EXPECT_EQ(listing.page.orientation, Orientation::Landscape);
  const std::vector<std::string> expected{
      "SINGAPOREAN CITIZEN INCLUDING PERMANENT RESIDENT",
      "1|S7000001A||ANN||32,000.000|6,400.000|01/01/2005||E1",
      "2|S7000003C||CAT||1,000.250|200.000|01/01/2005||E3",
      "NON SINGAPOREAN CITIZEN",
      "3|A|P22|BEN||50,000.000|.000|01/01/2005||E2",
      "|||Grand Total||83,000.250|6,600.000"};
  EXPECT_EQ(Lines(formE), expected);
  EXPECT_EQ(listing.columns[5].caption, "TOTAL \nREMUNERATION");

  Listings m;
  m.ir8ar("E1", "C", {{"VARIANCE", 120.0}, {"VOLEMPER", 1200.0}, {"FOOD", 3.0}, {"LEAVEPAY", 4.5}});
  m.ir8ar("E2", "C", {{"VARIANCE", 80.0}, {"VOLEMPER", 800.0}});
  const Report medisave = m.report(Ir8aReportMode::Medisave);
  EXPECT_EQ(std::get<Listing>(medisave.content).title, "MEDISAVE REPORT");
  EXPECT_EQ(Lines(medisave), (std::vector<std::string>{"1|E1|ANN|120.000|1,200.000|3.000|4.500",
                                                       "2|E2|BEN|80.000|800.000|.000|.000",
                                                       "||Grand Total|200.000|2,000.000|3.000|4.500"}));

  Listings r;
  r.ir8ar("E1", "C", {{"GROSSWAGE", 100.0}, {"NSPAMT", 7.0}});
  r.ir8ar("E1", "L", {{"BONUS", 50.0}});
  r.ir8ar("E2", "C", {{"GROSSWAGE", 200.0}});
  const Report remuneration = r.report(Ir8aReportMode::Remuneration);
  const Listing& wide = std::get<Listing>(remuneration.content);
  EXPECT_EQ(wide.title, "EMPLOYEE REMUNERATION REPORT");
  EXPECT_EQ(wide.page.orientation, Orientation::Landscape);
  const auto lines = Lines(remuneration);
  ASSERT_EQ(lines.size(), 6u) << "two employee lines, three rows and the total: no subtotals";
  EXPECT_EQ(lines[0].rfind("1   E1   ANN", 0), 0u) << lines[0];
  std::string row = "C|100.00";
  for (int i = 0; i < 16; ++i) row += "|0.00";
  EXPECT_EQ(lines[1], row + "|7.00");
  EXPECT_EQ(lines[2].substr(0, 14), "L|0.00|50.00|0");
  EXPECT_EQ(lines[5].substr(0, 17), "|300.00|50.00|0.0");
  for (const ListingLine& line : wide.lines) EXPECT_NE(line.kind, ListingLine::Kind::GroupFooter);
}

// The total remuneration leaves d8 and d9 of the IR8A out, as the run builds it: the listing says so.
TEST(Ir8aListings, FormEStatesWhatItsTotalLeavesOut) {
  Listings l;
  l.ir8ar("E1", "C",
          {{"GROSSWAGE", 30000.0},
           {"BONUS", 2000.0},
           {"COMMISSIONAMT", 500.0},
           {"PROFIT", 3000.0},
           {"VALUEINKIND", 2000.0},
           {"TOTAL", 5500.0}});
  l.ir8ar("E1", "1", {{"GROSSWAGE", 32500.0}});
  l.ir8ar("E2", "C", {{"GROSSWAGE", 1000.0}, {"RETIREAMT", 400.0}, {"TOTAL", 400.0}});
  l.ir8ar("E2", "2", {{"GROSSWAGE", 1000.0}});
  const std::vector<std::string> lines = Lines(l.report(Ir8aReportMode::FormE));
  const std::vector<std::string> tail(lines.end() - 7, lines.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{
                "", "TOTAL REMUNERATION leaves out these items of the IR8A forms of the employees listed:",
                "|||IR8A income, items a) to d9)||38,900.000", "|||less d5) Retirement benefits||400.000",
                "|||less d8) Gains from share options||3,000.000", "|||less d9) Benefits-in-kind||2,000.000",
                "|||TOTAL REMUNERATION above||33,500.000"}));

  // Figures that agree need no statement.
  Listings same;
  same.ir8ar("E1", "C", {{"GROSSWAGE", 100.0}});
  same.ir8ar("E1", "1", {{"GROSSWAGE", 100.0}});
  EXPECT_EQ(Lines(same.report(Ir8aReportMode::FormE)).back(), "|||Grand Total||100.000|.000");
}

TEST(DosPrint, BytesOfEachBlock) {
  Listings l;
  l.ir8ar("E1", "C", {{"GROSSWAGE", 36000.0}});
  l.ir8ar("E1", "L", {{"BONUS", 500.0}});
  l.c.company.db().execute("UPDATE EMPLOYEE SET SEX = 'M', MARITAL_STATUS = 'D' WHERE EMP_NO = 'E1'");
  Ir8aReportRequest request;
  request.presealed = request.dos = true;
  request.selection.employeeFrom = request.selection.employeeTo = "E1";
  const std::string bytes = BuildDosPrint(l.c.company.db(), l.c.session, l.c.ui, request);
  const std::string tenCpi = std::string("\x1b@\n") + "\x1b" "2" "\x1bM";
  ASSERT_EQ(bytes.substr(0, tenCpi.size()), tenCpi);
  const std::size_t second = bytes.find('\f') + 1;
  ASSERT_GT(second, 0u);
  EXPECT_EQ(bytes.substr(second, tenCpi.size() + 20), tenCpi + "     Supplementary\n\r");
  EXPECT_EQ(bytes.back(), '\f');
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);
  EXPECT_NE(bytes.find("MALE    "), std::string::npos);
  EXPECT_NE(bytes.find("DIVORCED"), std::string::npos);
  EXPECT_NE(bytes.find("36,000.00"), std::string::npos);
  EXPECT_EQ(bytes.find("Gross Salary"), std::string::npos) << "values only";
  // Every line ends LF CR; no line feed stands alone but the reset's.
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    const bool reset = at >= 2 && bytes.substr(at - 2, 2) == "\x1b@";
    EXPECT_TRUE(reset || bytes[at + 1] == '\r') << at;
  }

  request.ibm12 = true;
  const std::string ibm = BuildDosPrint(l.c.company.db(), l.c.session, l.c.ui, request);
  EXPECT_EQ(ibm.substr(0, 7), std::string("\x1b@\n") + "\x1b" "2" "\x1b:");
  const std::string shown = DosPrintShownText(ibm);
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
  EXPECT_EQ(shown.find('\r'), std::string::npos);
  EXPECT_NE(shown.find("     Supplementary"), std::string::npos);
}

// The DOS print once ordered "Cost Centre" by tax reference and ignored "supplementary forms only"; it now
// prints exactly the forms of the graphical print, in the same order.
TEST(DosPrint, SameSelectionAsTheGraphicalPrint) {
  Listings l;
  for (const char* e : {"E1", "E2", "E3"}) l.ir8ar(e, "C", {{"GROSSWAGE", 100.0}});
  l.ir8ar("E3", "L", {{"BONUS", 1.0}});
  Ir8aReportRequest request;
  request.presealed = request.dos = true;
  request.selection.sort = Ir8aSort::CostCentre;
  const std::string bytes = BuildDosPrint(l.c.company.db(), l.c.session, l.c.ui, request);
  // Cost centre C1 (BEN, CAT), then C2 (ANN); by tax reference it would be BEN, ANN, CAT.
  const std::size_t ben = bytes.find("BEN"), cat = bytes.find("CAT"), ann = bytes.find("ANN");
  ASSERT_NE(ben, std::string::npos);
  EXPECT_LT(ben, cat);
  EXPECT_LT(cat, ann);

  request.selection.rowTypes = Ir8aRowTypes::SupplementaryOnly;
  const std::string onlySupplementary = BuildDosPrint(l.c.company.db(), l.c.session, l.c.ui, request);
  EXPECT_EQ(std::count(onlySupplementary.begin(), onlySupplementary.end(), '\f'), 1);
  EXPECT_NE(onlySupplementary.find("Supplementary"), std::string::npos);
  EXPECT_EQ(onlySupplementary.find("ANN"), std::string::npos);
}

}  // namespace
}  // namespace yearend::reports
