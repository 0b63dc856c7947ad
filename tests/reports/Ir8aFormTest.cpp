// The IR8A form, its IR8E variant, the checking report and the presealed print: what each page shows for
// all-zero, supplementary, NRIC and FIN employees, the struck-out captions, and the PDF as a reader sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "reports/Ir8aForm.h"
#include "reports/Ir8aReports.h"
#include "reports/ReportRenderer.h"
#include "yearend/ir8a/Ir8aCompany.h"
#include "support/MissingTool.h"

namespace yearend::reports {
namespace {

using ir8a::testing::Ir8aCompany;
using yearend::testing::Fields;
using yearend::testing::IsoDate;

// The company settings are the ones the forms read; the bonus dates under 1997_BONUS_DECLARED and
// 1998_BONUS_DECLARED are the ones the supplementary and current pages print below (15/12/2008 and
// 01/12/2009). COMM_PAYMENT "M" keeps the Monthly caption and strikes the other one, and
// AUTHORISED_PERSON is the name in the declaration.
struct FormCompany {
  Ir8aCompany c;
  FormCompany()
      : c({{"1997_BONUS_DECLARED", IsoDate("2008-12-15")},
           {"1998_BONUS_DECLARED", IsoDate("2009-12-01")},
           {"DIRECTOR_APPROVAL", IsoDate("2009-04-30")},
           {"COMM_PERIOD1", "200901"},
           {"COMM_PERIOD2", "200912"},
           {"COMM_PAYMENT", "M"},
           {"INCOME_TAX", "F"},
           {"AUTHORISED_PERSON", "TAN AH KOW"}}) {
    c.session.CompanyName = "ABC PTE LTD";
    // The declaration prints this date, 26/02/2010, as the first test checks.
    c.session.PrintDate = Date::FromYmd(2010, 2, 26);
  }
  void employee(const std::string& empNo, const Fields& more = {}) { c.employee(empNo, more); }
  // Type "C" rows give the current-year form and type "L" rows the supplementary one, so an
  // employee with both gets two pages, the current one first.
  void ir8ar(const std::string& empNo, const std::string& type, const Fields& more = {}) {
    Fields fields{{"USERID", "MASTER"}, {"EMPCODE", empNo}, {"TYPE", type}};
    fields.insert(fields.end(), more.begin(), more.end());
    c.company.insert("IR8AR", fields);
  }
  // The pages are built as the report builds them: the employee query gives the rows, and each row
  // is laid out by Ir8aFormPage with one shared Ir8aReportData. The tests below expect one page
  // per IR8AR row, in query order.
  std::vector<FormPage> pages(Ir8aFormKind kind = Ir8aFormKind::Form, Ir8aFormOptions options = {}) {
    ReportRows rows = RunIr8aEmployeeQuery(c.company.db(), c.session, {});
    Ir8aReportData data(c.company.db(), c.session);
    std::vector<FormPage> result;
    for (std::size_t i = 0; i < rows.size(); ++i) result.push_back(Ir8aFormPage(rows.row(i), data, options, kind));
    return result;
  }
};

// Matches whole texts only and returns the first match, so callers must give a caption to the
// space, as in " Yayasan Mendaki Fund ".
const FormItem* Find(const FormPage& page, const std::string& text) {
  for (const FormItem& item : page.items)
    if (item.text == text) return &item;
  return nullptr;
}
bool Has(const FormPage& page, const std::string& text) { return Find(page, text) != nullptr; }
// Unlike Has, this accepts a part of any item's text, for long captions that run on within one
// item.
bool Contains(const FormPage& page, const std::string& part) {
  for (const FormItem& item : page.items)
    if (item.text.find(part) != std::string::npos) return true;
  return false;
}
// Counts whole-text matches only, each adding 0 or 1.
int Count(const FormPage& page, const std::string& text) {
  int n = 0;
  for (const FormItem& item : page.items) n += item.text == text;
  return n;
}
// The amount boxes of the $ column, top to bottom.
std::vector<std::string> AmountColumn(const FormPage& page) {
  // The column is told apart by shape and place: Box items whose left edge lies past 167 mm and
  // which are under 5 mm tall. Moving that column on the form changes what this returns.
  std::vector<std::string> amounts;
  for (const FormItem& item : page.items)
    if (item.kind == FormItem::Kind::Box && item.xMm > 167 && item.heightMm < 5) amounts.push_back(item.text);
  return amounts;
}

TEST(Ir8aForm, AnEmployeeWithoutAmountsPrintsNaEverywhere) {
  FormCompany f;
  f.employee("E1", {{"EMP_NAME", "TAN AH MOK"}, {"NEW_IC", "F1234567N"}, {"INCOME_TAX_AC_NO", "F1234567N"}});
  f.ir8ar("E1", "C");
  const FormPage page = f.pages().at(0);
  for (const std::string& amount : AmountColumn(page)) EXPECT_EQ(amount, "NA");
  EXPECT_GE(AmountColumn(page).size(), 15u);
  // Besides the amount boxes, ten more items print NA (3 + 5 + 2), so 15 boxes would mean 25 items
  // reading exactly "NA". The "NA " with a trailing space is counted apart, because Count matches
  // whole texts.
  EXPECT_EQ(Count(page, "NA"), static_cast<int>(AmountColumn(page).size()) + 3 + 5 + 2)
      << "allowance kinds, lump sums and accrued amounts print NA too";
  EXPECT_TRUE(Has(page, "NA ")) << "length of service without a lump sum";
  EXPECT_TRUE(Has(page, "FORM IR8A"));
  EXPECT_TRUE(Has(page, "2010"));
  EXPECT_TRUE(Has(page, "Return of Employee's Remuneration for the year ended 31 Dec 2009"));
  EXPECT_TRUE(Contains(page, "by 1 Mar 2010 for his submission together with his Income Tax Return"));
  EXPECT_TRUE(Has(page, "IR8A(1/2010)"));
  EXPECT_FALSE(Has(page, "Supplementary"));
  // The employee number prints only when options.employeeNumber is set, and the default options
  // used here leave it off.
  EXPECT_FALSE(Contains(page, "Employee No"));
  // A FIN holder: the NRIC caption is struck out, the FIN caption is not.
  EXPECT_TRUE(Find(page, "*NRIC")->strikeOut);
  EXPECT_FALSE(Find(page, "FIN(Foreign Identification No.)")->strikeOut);
  // No CPF: the word CPF and the designated fund are both struck out; no fund flag: every fund struck out.
  EXPECT_TRUE(Find(page, "CPF")->strikeOut);
  EXPECT_TRUE(Find(page, "Designated Pension/Provident Fund")->strikeOut);
  for (const char* fund : {" Yayasan Mendaki Fund ", "Community Chest of Singapore", "SINDA", "CDAC", "ECF",
                           "/Other tax exempt donations"})
    EXPECT_TRUE(Find(page, fund)->strikeOut) << fund;
  EXPECT_TRUE(Has(page, "CENTRAL PROVIDENT FUND"));
  EXPECT_TRUE(Has(page, "TAN AH KOW"));
  EXPECT_TRUE(Has(page, "26/02/2010"));
}

TEST(Ir8aForm, CurrentAndSupplementaryRows) {
  FormCompany f;
  f.employee("E1", {{"NEW_IC", "s7000001a"}, {"SEX", "M"}, {"MARITAL_STATUS", "M"}});
  // The negative NSPAMT shows as "(Less NSP 250.50)" on the current page. ISCDAC "X" keeps CDAC
  // unstruck while the other funds stay struck, and FUNDAMT 24 prints as 24.00.
  f.ir8ar("E1", "C",
          {{"GROSSWAGE", 36000.0}, {"BONUS", 3000.0}, {"NSPAMT", -250.5}, {"TRANSAMT", 1200.0}, {"OTHERAMT", 300.0},
           {"COMMISSIONAMT", 1500.0}, {"CPFEE", 7200.0}, {"FUNDAMT", 24.0}, {"ISCDAC", "X"}, {"MOSQ", 0.0},
           {"PROFIT", 800.0}, {"GRATUITY3", 2000.0}, {"GRATUITYAMT", 2000.0}, {"TOTAL", 5800.0}});
  f.ir8ar("E1", "L", {{"BONUS", 1000.0}, {"TRANSAMT", 99.0}, {"PROFIT", 50.0}, {"NSPAMT", -10.0}, {"CPFEE", 200.0}});
  // Length of service is set on every EMPSERV row directly and prints as "3.5 YR(S) ".
  f.c.company.db().execute("UPDATE EMPSERV SET LEN_OF_SVS_YRS = 3.5");
  // The overseas fund of 400 prints on the current page and as NA on the supplementary one;
  // INCOME_TAX "P" gives the partial-burden wording, and the remark prints as given.
  f.c.appendix("E1", {{"FUND_PAID_EMPLOYER", 400.0}, {"INCOME_TAX", "P"}, {"TAX_REMARK", "HALF"}});
  Ir8aFormOptions options;
  options.employeeNumber = true;
  const std::vector<FormPage> pages = f.pages(Ir8aFormKind::Form, options);
  // One C row and one L row for E1 give exactly two pages.
  ASSERT_EQ(pages.size(), 2u);
  const FormPage& current = pages[0];
  const FormPage& supplementary = pages[1];

  EXPECT_TRUE(Has(current, "Employee No : E1"));
  EXPECT_TRUE(Has(current, "s7000001a"));
  EXPECT_FALSE(Find(current, "*NRIC")->strikeOut);
  EXPECT_TRUE(Find(current, "FIN(Foreign Identification No.)")->strikeOut);
  EXPECT_TRUE(Has(current, "Male"));
  EXPECT_TRUE(Has(current, "Married"));
  EXPECT_TRUE(Has(current, "(Less NSP 250.50)"));
  EXPECT_TRUE(Has(current, "36,000.00"));
  EXPECT_TRUE(Has(current, "3,000.00"));
  EXPECT_TRUE(Has(current, "01/12/2009")) << "the year's bonus declaration date";
  EXPECT_TRUE(Has(current, " and/or contractual bonus for services rendered in  2009)"));
  // Transport 1,200 plus other allowances 300 make the 1,500.00 allowance total, the same figure
  // as the commission.
  EXPECT_TRUE(Has(current, "1,500.00")) << "allowance total";
  EXPECT_TRUE(Has(current, "1,200.00"));
  EXPECT_TRUE(Has(current, "200901"));
  EXPECT_FALSE(Find(current, "Monthly")->strikeOut);
  EXPECT_TRUE(Find(current, " other than monthly payment ")->strikeOut);
  EXPECT_TRUE(Has(current, "3.5 YR(S) "));
  EXPECT_TRUE(Has(current, "400.00"));
  EXPECT_TRUE(Has(current, "Tax Partially borne by Employer"));
  EXPECT_TRUE(Has(current, "HALF"));
  EXPECT_FALSE(Find(current, "CPF")->strikeOut);
  EXPECT_TRUE(Find(current, "Designated Pension/Provident Fund")->strikeOut);
  EXPECT_FALSE(Find(current, "CDAC")->strikeOut);
  EXPECT_TRUE(Find(current, "SINDA")->strikeOut);
  EXPECT_TRUE(Has(current, "24.00"));

  // The supplementary form: the year before, its own bonus date and wording, NA for the current-year items.
  EXPECT_TRUE(Has(supplementary, "Supplementary"));
  EXPECT_TRUE(Has(supplementary, "2009")) << "year box";
  EXPECT_TRUE(Has(supplementary, "Return of Employee's Remuneration for the year ended 31 Dec 2008"));
  EXPECT_TRUE(Has(supplementary, "15/12/2008"));
  // The current, supplementary and checking pages each carry their own letters in this caption,
  // and Has pins each one exactly.
  EXPECT_TRUE(Has(supplementary, " and/or contractual bonus for servises rendered in  2008)"));
  EXPECT_FALSE(Contains(supplementary, "Less NSP"));
  // Row L's only allowance is transport 99, so 99.00 appears once, as the total, while the
  // transport box itself prints NA.
  EXPECT_EQ(Count(supplementary, "99.00"), 1) << "the transport box prints NA; the allowance total its sum";
  EXPECT_FALSE(Has(supplementary, "50.00")) << "stock gains print NA";
  EXPECT_FALSE(Has(supplementary, "400.00")) << "the overseas fund prints NA";
  // On the supplementary page neither payment caption is struck out, even though the company pays
  // commission monthly.
  EXPECT_FALSE(Find(supplementary, "Monthly")->strikeOut);
  EXPECT_FALSE(Find(supplementary, " other than monthly payment ")->strikeOut);
}

TEST(Ir8aForm, VariantsIr8eCheckingAndPresealed) {
  FormCompany f;
  f.employee("E1", {{"NEW_IC", "S7000001A"}, {"SEX", "F"}, {"MARITAL_STATUS", "W"}, {"POSTAL_CODE", "123456"},
                    {"ADDR3", "SINGAPORE"}});
  f.ir8ar("E1", "C", {{"GROSSWAGE", 1000.0}, {"BONUS", 500.0}, {"CPFEE", 200.0}});
  f.ir8ar("E1", "L", {{"BONUS", 100.0}, {"FUNDAMT", 9.0}});
  f.c.appendix("E1", {{"OVERSEA_CONT_EE", 123.0}});

  Ir8aFormOptions ir8e;
  ir8e.ir8e = true;
  ir8e.designatedFund = true;
  // With ir8e and designatedFund set, the CPF caption is struck out and the designated fund's is
  // kept. The fund's name prints as well, so the text appears twice.
  const FormPage e = f.pages(Ir8aFormKind::Form, ir8e).at(0);
  EXPECT_TRUE(Has(e, "FORM IR8E"));
  EXPECT_TRUE(Contains(e, "NOT REQUIRED to be reported in your tax form"));
  for (const char* hidden : {"IR8A(1/2010)", "*Delete if not applicable", "Signature"})
    EXPECT_FALSE(Has(e, hidden)) << hidden;
  EXPECT_FALSE(Contains(e, "Fill in this form"));
  EXPECT_FALSE(Contains(e, "There are penalties"));
  EXPECT_TRUE(Find(e, "CPF")->strikeOut);
  EXPECT_FALSE(Find(e, "Designated Pension/Provident Fund")->strikeOut);
  EXPECT_EQ(Count(e, "Designated Pension/Provident Fund"), 2) << "caption and name of fund";

  // The checking kind also gives a page per row: page 0 for row C and page 1 for row L.
  const std::vector<FormPage> checking = f.pages(Ir8aFormKind::Checking);
  const FormPage& c = checking.at(0);
  EXPECT_TRUE(Has(c, "Employee No : E1"));
  EXPECT_TRUE(Has(c, "YES (Indicate YES or NO)") || Has(c, "NO (Indicate YES or NO)"));
  EXPECT_TRUE(Contains(c, "4. Gratuity or compensation including retrenchment benefits"));
  EXPECT_TRUE(Has(c, " and/or contractual bonus for service rendered in  2009)"));
  EXPECT_TRUE(Contains(c, "EMPLOYEE'S VOLUNTARY  contribution to  CPF  obligatory"));
  EXPECT_TRUE(Has(c, "123.00"));
  // The checking page prints donations even when they are 0.00, but on the supplementary checking
  // page row L's FUNDAMT of 9 stays blank.
  EXPECT_TRUE(Has(c, "0.00")) << "donations print their value, 0.00 included";
  EXPECT_FALSE(Contains(c, "DECLARATION"));
  EXPECT_FALSE(Contains(c, "Fill in this form"));
  const FormPage& cl = checking.at(1);
  EXPECT_TRUE(Has(cl, "Supplementary"));
  // Both checking pages name 2009 in the bonus wording, unlike the form's supplementary page,
  // which names 2008.
  EXPECT_TRUE(Has(cl, " and/or contractual bonus for service rendered in  2009)"));
  EXPECT_FALSE(Has(cl, "9.00")) << "donations are blank on a supplementary row";

  Ir8aFormOptions postal;
  postal.postalCode = true;
  // The presealed kind has no Line or Box items and no title or captions, only values. Sex and
  // marital status print in capitals, and postalCode adds "POSTAL CODE (123456)" after ADDR3.
  const FormPage p = f.pages(Ir8aFormKind::Presealed, postal).at(0);
  for (const FormItem& item : p.items) {
    EXPECT_NE(item.kind, FormItem::Kind::Line);
    EXPECT_NE(item.kind, FormItem::Kind::Box) << item.text;
  }
  EXPECT_FALSE(Has(p, "FORM IR8A"));
  EXPECT_FALSE(Contains(p, "Gross Salary"));
  EXPECT_TRUE(Has(p, "FEMALE"));
  EXPECT_TRUE(Has(p, "WIDOWED"));
  EXPECT_TRUE(Has(p, "SINGAPORE  POSTAL CODE (123456)"));
  // The bonus date 01/12/2009 is split into a day box "01" and a month box "12".
  EXPECT_TRUE(Has(p, "01")) << "bonus declared on 01/12/2009: day box";
  EXPECT_TRUE(Has(p, "12")) << "month box";
  EXPECT_TRUE(Has(p, "1,000.00"));
  EXPECT_TRUE(Has(p, "This is a computer generated document. No Signature is required."));
  EXPECT_TRUE(Has(f.pages(Ir8aFormKind::Presealed).at(1), "Supplementary"));
}

TEST(Ir8aForm, CompensationApprovalAndTheTaxRemark) {
  FormCompany f;
  for (const char* empNo : {"E1", "E2", "E3"})
    f.employee(empNo, {{"NEW_IC", std::string("S700000") + empNo[1] + "A"}});
  f.ir8ar("E1", "C", {{"GRATUITY2", 5000.0}, {"GRATUITYAMT", 5000.0}, {"GROSSWAGE", 1000.0}});
  f.c.appendix("E1", {{"RETRENCH_APPROVED", "Y"},
                      {"RETRENCH_APPR_DATE", IsoDate("2009-05-20")},
                      {"TAX_REMARK", "NA"},
                      {"LUMPSUM_DESC1", "RETRENCHMENT ON RESTRUCTURING OF PRODUCTION"}});
  f.ir8ar("E2", "C", {{"GRATUITY2", 800.0}, {"GRATUITYAMT", 800.0}});
  f.c.appendix("E2", {{"RETRENCH_APPROVED", "N"}, {"TAX_REMARK", "HALF OF THE TAX"}});
  f.ir8ar("E3", "C", {{"GROSSWAGE", 1000.0}});  // no compensation: nothing to answer
  f.c.appendix("E3", {{"RETRENCH_APPROVED", "Y"}, {"RETRENCH_APPR_DATE", IsoDate("2009-05-20")}});

  // Both kinds follow the same rules. Approval "Y" strikes No, and "N" strikes Yes. E3 has no
  // compensation, so both answers stay unstruck and no date prints, even though its appendix says
  // "Y" with a date.
  for (Ir8aFormKind kind : {Ir8aFormKind::Form, Ir8aFormKind::Checking}) {
    const std::vector<FormPage> pages = f.pages(kind);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(Has(pages[0], "Approval obtained from IRAS: *"));
    EXPECT_FALSE(Find(pages[0], "Yes")->strikeOut);
    EXPECT_TRUE(Find(pages[0], "No")->strikeOut);
    EXPECT_TRUE(Has(pages[0], "20/05/2009"));
    EXPECT_TRUE(Has(pages[0], "RETRENCHMENT ON RESTRUCTURING OF PRODUCTION"));
    EXPECT_TRUE(Find(pages[1], "Yes")->strikeOut);
    EXPECT_FALSE(Find(pages[1], "No")->strikeOut);
    EXPECT_FALSE(Find(pages[2], "Yes")->strikeOut);
    EXPECT_FALSE(Find(pages[2], "No")->strikeOut);
    EXPECT_FALSE(Has(pages[2], "20/05/2009"));
  }
  // Item e): the entry form's "NA" is no remark; a remark prints with its caption.
  const std::vector<FormPage> forms = f.pages();
  // E1's remark "NA" is not printed as a remark, so only item d6 carries the caption and no Text
  // item reads NA alone. E2's real remark adds a second caption.
  EXPECT_EQ(Count(forms[0], "Remarks: "), 1) << "item d6 only";
  for (const FormItem& item : forms[0].items)
    EXPECT_FALSE(item.kind == FormItem::Kind::Text && item.text == "NA") << "a stray NA at " << item.yMm;
  EXPECT_EQ(Count(forms[1], "Remarks: "), 2);
  EXPECT_TRUE(Has(forms[1], "HALF OF THE TAX"));
  // The presealed envelope form has no field for the approval; its values stay where they were.
  const FormPage presealed = f.pages(Ir8aFormKind::Presealed).at(0);
  EXPECT_FALSE(Has(presealed, "20/05/2009"));
  // The presealed print still shows E1's "NA" remark.
  EXPECT_TRUE(Has(presealed, "NA")) << "the remark as the presealed print always had it";
}

// Every item the files carry is on the form: e) the exempt or remission income with its kind, and the
// life insurance premiums deducted from salaries, which an employer-paid premium never is.
TEST(Ir8aForm, CarriesTheExemptIncomeAndTheInsuranceDeductionOfTheFiles) {
  FormCompany f;
  f.employee("E1", {{"NEW_IC", "S7000001A"}});
  f.ir8ar("E1", "C", {{"GROSSWAGE", 30000.0}, {"VALUEINKIND", 2400.0}, {"TOTAL", 2400.0}});
  // VALUEINKIND, TOTAL and LIFE_INSURANCE are all 2,400 on purpose. Exactly two 2,400.00 boxes (d9
  // and the total) and a final NA show that the premium is never taken as a deduction. EXEMPT_IND
  // "4" prints as "Exemption".
  f.c.appendix("E1", {{"EXEMPT_IND", "4"}, {"EXEMPT_INCOME", 1500.0}, {"LIFE_INSURANCE", 2400.0}});
  const FormPage page = f.pages().at(0);
  EXPECT_TRUE(Has(page, "Exempt income / income subject to tax remission: "));
  EXPECT_TRUE(Has(page, "Exemption"));
  EXPECT_TRUE(Has(page, "LIFE INSURANCE PREMIUMS deducted from salaries"));
  const std::vector<std::string> amounts = AmountColumn(page);
  EXPECT_NE(std::find(amounts.begin(), amounts.end(), "1,500.00"), amounts.end())
      << ::testing::PrintToString(amounts);
  EXPECT_EQ(amounts.back(), "NA") << "the insurance deduction closes the deductions";
  EXPECT_EQ(std::count(amounts.begin(), amounts.end(), "2,400.00"), 2) << "d9 and its total, never a deduction";
  for (const char* item : {"e)", "f)", "g)"}) EXPECT_TRUE(Has(page, item)) << item;
}

TEST(Ir8aForm, ThePdfReadsLikeTheForm) {
  FormCompany f;
  f.employee("E1", {{"EMP_NAME", "LIM AH HUAT"}, {"NEW_IC", "S7000001A"}});
  f.employee("E2", {{"EMP_NAME", "SITI BINTE ALI"}, {"NEW_IC", "S7000002B"}});
  f.ir8ar("E1", "C", {{"GROSSWAGE", 42000.0}, {"CPFEE", 8400.0}});
  f.ir8ar("E2", "C", {{"GROSSWAGE", 30000.0}});
  Ir8aReportRequest request;
  // The default request prints the IR8A form for both employees, one page each.
  const Report report = BuildIr8aReport(f.c.company.db(), f.c.session, f.c.ui, request);
  EXPECT_EQ(PageCount(report), 2);
  const std::string file = ::testing::TempDir() + "/ir8a-form-test.pdf";
  // The PDF is written before the tool check, so writing it is tested even where pdftotext is
  // missing.
  WritePdf(report, file);
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
    YEAREND_SKIP_WHEN_MISSING("pdftotext is not installed");
  // -layout keeps lines in their columns for the alignment check below, and "-" sends the text to
  // the pipe. pdftotext separates pages with a form feed.
  std::FILE* pipe = popen(("pdftotext -layout " + file + " - 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  // pdftotext is there: a PDF it cannot read is this program's fault.
  ASSERT_EQ(pclose(pipe), 0) << "pdftotext could not read " << file;
  std::remove(file.c_str());
  for (const char* expected : {"FORM IR8A", "LIM AH HUAT", "SITI BINTE ALI", "42,000.00", "8,400.00", "30,000.00",
                               "Gross Salary, Fees, Leave Pay, Wages and Overtime Pay", "DEDUCTIONS",
                               "DECLARATION", "TOTAL (items d1 to d9)"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  // Each form on its own page.
  EXPECT_LT(text.find("LIM AH HUAT"), text.find('\f'));
  EXPECT_GT(text.find("SITI BINTE ALI"), text.find('\f'));
  // Amounts are right-aligned in their column: they end at the same place on their lines.
  std::istringstream lines(text);
  std::string line;
  std::vector<std::size_t> ends;
  // Each amount's end column is recorded, for example 42,000.00 found at column 60 ends at 69.
  // Exactly two matches must be found, one for each amount.
  while (std::getline(lines, line))
    for (const char* amount : {"42,000.00", "8,400.00"})
      if (auto at = line.find(amount); at != std::string::npos) ends.push_back(at + std::string(amount).size());
  ASSERT_EQ(ends.size(), 2u);
  // pdftotext sets text on a character grid, so the ends may differ by one character.
  EXPECT_LE(std::max(ends[0], ends[1]) - std::min(ends[0], ends[1]), 1u);
}

}  // namespace
}  // namespace yearend::reports
