// CPF excess on additional wages: the ceiling, the allocation to months, the CPF on the variance, the
// tolerance band, the monthly bonus adjustments and the CPF Adjustment Listing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/ScriptedUi.h"
#include "support/CompanyBuilder.h"
#include "support/RunCommand.h"
#include "reports/CpfAdjustmentListing.h"
#include "reports/Formats.h"
#include "yearend/CpfExcess.h"
#include "support/MissingTool.h"
#include "support/EngineTest.h"

namespace yearend::testing {
namespace {

struct Wage {
  int month;
  double ordinary;
  double additional;
  double paid;  // ACTUAL_AW_PAID
};

// A company with the 2009 rates of citizens under 35 (14.5% + 20% above $1,500) and second-year PRs.
struct CpfCheck {
  CompanyBuilder company;
  app::Session session;
  ScriptedUi ui;

  explicit CpfCheck(const Fields& parameters = {}, Engine engine = Engine::Sqlite) : company(engine) {
    session.UserId = "MASTER";
    session.CompanyName = "ABC PTE LTD";
    session.PrintDate = Date::FromYmd(2010, 2, 1);
    Fields para{{"YEAR", "2009"}};
    para.insert(para.end(), parameters.begin(), parameters.end());
    company.insert("IR8APARA", para);
    rates("S", 14.5, 20);
    rates("PR2", 9, 15);
  }
  void rates(const std::string& category, double employer, double employee) {
    company.insert("CPFNEW", {{"YEAR", "2009"},
                              {"CPF_CAT", category},
                              {"CPF_AGE_TYPE", "1"},
                              {"Age_from", 0.0},
                              {"Age_to", 35.0},
                              {"SALARY_TO1", 50},
                              {"SALARY_TO2", 500},
                              {"SALARY_TO3", 750},
                              {"SALARY_TO4", 1500},
                              {"SALARY_TO5", 1500},
                              {"S4_ER%", employer},
                              {"S4_EE%", employee},
                              {"S5_ER_OW", employer},
                              {"S5_AW_EE", employee},
                              {"S5_MAXWAGE_EE", 900}});
  }
  // Every month of the year at the given ordinary wage, plus the additional wages listed.
  void employee(const std::string& empNo, double ordinary, const std::vector<Wage>& additional,
                const Fields& more = {}) {
    Fields fields{{"FUND_LEVY", "CLASS1"}, {"DOB", IsoDate("1980-05-01")}, {"FUND_AC_NO", "S" + empNo}};
    fields.insert(fields.end(), more.begin(), more.end());
    company.servedEmployee("MASTER", empNo, "2005-01-01", fields);
    for (int m = 1; m <= 12; ++m) {
      Wage wage{m, ordinary, 0, 0};
      for (const Wage& w : additional)
        if (w.month == m) wage = w;
      pay(empNo, m, wage.ordinary, wage.additional, wage.paid);
    }
  }
  void pay(const std::string& empNo, int month, double ordinary, double additional, double paid,
           const std::string& cycle = "E") {
    company.insert("YTDEMPL",
                   {{"EMPCODE", empNo},
                    {"PERIOD", "2009" + std::string(month < 10 ? "0" : "") + std::to_string(month)},
                    {"CYCLE", cycle},
                    {"CPFOWWAGE", ordinary},
                    {"CPFAWWAGE", additional},
                    {"ACTUAL_AW_PAID", paid},
                    {"EMPLOYEECPF", -900.0},
                    {"EMPLOYERCPF", 652.5}});
  }
};

struct Result {
  const char* CPFMAX;
  const char* variance;
  const char* employeeVariance;
  const char* employerVariance;
};

void ExpectRow(const CpfExcess& module, const std::string& empNo, const Result& expected) {
  const CpfExcess::Row* row = module.Find(empNo);
  ASSERT_NE(row, nullptr) << empNo;
  EXPECT_EQ(row->CPFMAX.toText(), expected.CPFMAX) << empNo;
  EXPECT_EQ(row->variance.toText(), expected.variance) << empNo;
  EXPECT_EQ(row->employeeVariance.toText(), expected.employeeVariance) << empNo;
  EXPECT_EQ(row->employerVariance.toText(), expected.employerVariance) << empNo;
}

// The reads of the CPF rows, bonuses and voluntary rates run on either engine.
using CpfExcessOnEngine = EngineTest;

TEST_P(CpfExcessOnEngine, HandComputedEmployees) {
  CpfCheck s({}, GetParam());
  // Ordinary wages 5,000 a month, capped at 4,500: CPFMAX = 76,500 - 54,000 = 22,500. Additional wages of
  // 30,000, all subjected: variance = 22,500 - 30,000 = -7,500. The running total passes 22,500 in
  // September (5,000 + 10,000 + 10,000 = 25,000): September carries 2,500, December its whole 5,000.
  // September: EE 20% of 2,500 = 500, total 34.5% = 862.50 -> 863, ER 363.
  // December: EE 1,000, total 1,725, ER 725. Sums: EE 1,500, ER 1,088.
  const std::vector<Wage> spread{
      {3, 5000, 5000, 5000}, {6, 5000, 10000, 10000}, {9, 5000, 10000, 10000}, {12, 5000, 5000, 5000}};
  s.employee("E1", 5000, spread);
  // The same with 1% voluntary employer CPF in December: total 35.5% of 5,000 = 1,775, ER 775.
  s.employee("E2", 5000, spread);
  // Only December's rates count there: January's carry no excess, the second December row is not read,
  // and E3 after E2 has none.
  s.company.insert("EMPVOL", {{"EMP_NO", "E2"}, {"PERIOD", "200901"}, {"ER_VOL", 9.0}, {"EE_VOL", 9.0}});
  s.company.insert("EMPVOL", {{"EMP_NO", "E2"}, {"PERIOD", "200912"}, {"ER_VOL", 1.0}, {"EE_VOL", 0.0}});
  s.company.insert("EMPVOL", {{"EMP_NO", "E2"}, {"PERIOD", "200912"}, {"ER_VOL", 5.0}, {"EE_VOL", 5.0}});
  // A second-year PR (approved June 2008) at 9% + 15%: September EE 375, total 600, ER 225; December
  // EE 750, total 1,200, ER 450.
  s.employee("E3", 5000, spread, {{"FUND_LEVY", "PR"}, {"PR_APPROVE_DATE", IsoDate("2008-06-15")}});
  // Short: 30,000 additional wages, only 20,000 subjected: variance = 22,500 - 20,000 = 2,500, placed in
  // June (1,500 not subjected) and December (1,000 of the 8,500 left): EE 300 + 200, ER 218 + 145,
  // negative as a shortfall.
  s.employee("E4", 4500, {{6, 4500, 10000, 8500}, {12, 4500, 20000, 11500}});
  // Below the yearly ceiling: 36,000 + 10,000 < 76,500.
  s.employee("E5", 3000, {{12, 3000, 10000, 10000}});
  // No statutory CPF for the class: the variance stands, no CPF on it.
  s.employee("E6", 5000, spread, {{"FUND_LEVY", "NONE"}});

  CpfExcess module(s.company.db(), s.session, s.ui);
  EXPECT_EQ(module.rows().size(), 6u);
  ExpectRow(module, "E1", {"22500.00", "-7500.00", "1500.00", "1088.00"});
  ExpectRow(module, "E2", {"22500.00", "-7500.00", "1500.00", "1138.00"});
  ExpectRow(module, "E3", {"22500.00", "-7500.00", "1125.00", "675.00"});
  ExpectRow(module, "E4", {"22500.00", "2500.00", "-500.00", "-363.00"});
  ExpectRow(module, "E5", {"0.00", "0.00", "0.00", "0.00"});
  ExpectRow(module, "E6", {"22500.00", "-7500.00", "0.00", "0.00"});
  EXPECT_EQ(module.Find("E1")->CPFOWWAGE.toText(), "60000.00");
  EXPECT_EQ(module.Find("E1")->PAID.toText(), "30000.00");
  EXPECT_EQ(module.Find("E1")->SUMOFEMPLOYEECPF.toText(), "-10800.00");
  EXPECT_EQ(module.Find("E1")->FUND_AC_NO, "SE1");
  EXPECT_EQ(s.ui.progressCaptions,
            (std::vector<std::string>{"Opening file wwQueryYTDEMPL in progress,please wait !",
                                      "Opening file wwQuery1 in progress,please wait !"}));
}

TEST(CpfExcessTest, RoundingDifferencesUpToThreeDollarsAreNoExcess) {
  CpfCheck s;
  // CPFMAX 22,500 for each; the variance is 22,500 less what was subjected.
  struct Case {
    const char* empNo;
    double paid;
    Result expected;
  } cases[] = {
      {"A", 22502.50, {"22500.00", "-2.50", "0.00", "0.00"}},
      {"B", 22503.00, {"22500.00", "-3.00", "0.00", "0.00"}},
      {"C", 22505.00, {"22500.00", "-5.00", "1.00", "1.00"}},  // EE 1.00, total 1.725 -> 2, ER 1
      {"D", 22498.00, {"22500.00", "2.00", "0.00", "0.00"}},
  };
  for (const auto& c : cases) s.employee(c.empNo, 4500, {{12, 4500, c.paid + 100, c.paid}});
  CpfExcess module(s.company.db(), s.session, s.ui);
  for (const auto& c : cases) ExpectRow(module, c.empNo, c.expected);
}

TEST_P(CpfExcessOnEngine, MonthlyBonusAdjustments) {
  CpfCheck s({{"INCLUDE2", "T"}, {"BONUS_PAID_1999", "T"}, {"PAID_1997_1998", "T"}, {"BONUS_PERIOD", "200903"}},
             GetParam());
  s.employee("E1", 5000,
             {{2, 5000, 2500, 2500},
              {6, 5000, 10000, 10000},
              {7, 5000, 500, 500},
              {9, 5000, 15000, 15000},
              {12, 5000, 10000, 10000}});
  s.company.insert("YTDEMPL",
                   {{"EMPCODE", "E1"}, {"PERIOD", "201003"}, {"CYCLE", "E"}, {"ACTUAL_AW_PAID", 1500.0}});
  auto bonus = [&](const char* period, const char* cycle, double amount, double ee, double er,
                   const char* flag) {
    s.company.insert("EMPBONUS", {{"EMPCODE", "E1"},
                                  {"PERIOD", period},
                                  {"CYCLE", cycle},
                                  {"BONUS", amount},
                                  {"EMPLOYEECPF", ee},
                                  {"EMPLOYERCPF", er},
                                  {"BONUSP", flag}});
  };
  bonus("200902", "E", 3000, -600, 435, "F");     // last year's bonus: the 2,500 subjected, and its CPF
  bonus("200906", "B", 10000, -2000, 1450, "T");  // a provision; no pay run of that cycle: its own amount
  bonus("200907", "E", 500, -100, 72.5, "F");     // an ordinary bonus: no adjustment
  bonus("200912", "E", 4000, -800, 580, "F");
  bonus("201003", "E", 2000, -400, 290, "F");  // paid next year: the 1,500 subjected

  CpfExcess module(s.company.db(), s.session, s.ui);
  struct Expected {
    const char* period;
    const char* BONUS;
    const char* EMPLOYEECPF;
    const char* EMPLOYERCPF;
  } expected[] = {
      {"200901", "0.00", "0.00", "0.00"},
      {"200902", "-2500.00", "-600.00", "-435.00"},
      {"200906", "-10000.00", "-2000.00", "-1450.00"},
      {"200907", "0.00", "0.00", "0.00"},
      {"200912", "5500.00", "1200.00", "870.00"},
  };
  const std::vector<CpfExcess::Month> months = module.Months("E1");
  ASSERT_EQ(months.size(), 12u);
  for (const auto& e : expected) {
    auto month =
        std::find_if(months.begin(), months.end(), [&](const auto& m) { return m.PERIOD == e.period; });
    ASSERT_NE(month, months.end()) << e.period;
    EXPECT_EQ(month->BONUS.toText(), e.BONUS) << e.period;
    EXPECT_EQ(month->EMPLOYEECPF.toText(), e.EMPLOYEECPF) << e.period;
    EXPECT_EQ(month->EMPLOYERCPF.toText(), e.EMPLOYERCPF) << e.period;
  }

  // Additional wages 38,000, all subjected: variance = 22,500 - 38,000 = -15,500. Each month's paid amount
  // carries its own adjustment: February 0, June 0, July 500, September 15,000 (15,500), December
  // 10,000 + 5,500 crosses 22,500 by 8,500: EE 1,700, total 2,932.50 -> 2,933, ER 1,233.
  const CpfExcess::Row* row = module.Find("E1");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->variance.toText(), "-15500.00");
  EXPECT_EQ(row->BONUS.toText(), "-7000.00");
  EXPECT_EQ(row->CEMPLOYEECPF.toText(), "-1400.00");
  EXPECT_EQ(row->CEMPLOYERCPF.toText(), "-1015.00");
  EXPECT_EQ(row->employeeVariance.toText(), "1700.00");
  EXPECT_EQ(row->employerVariance.toText(), "1233.00");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, CpfExcessOnEngine, BothEngines(), EngineLabel);

TEST(CpfExcessTest, MissingParametersAndTheUsersEmployees) {
  CompanyBuilder company;
  app::Session session;
  session.UserId = "CLERK";
  ScriptedUi ui;
  company.servedEmployee("MASTER", "E1", "2005-01-01");
  company.insert("YTDEMPL", {{"EMPCODE", "E1"}, {"PERIOD", "200901"}, {"CYCLE", "E"}, {"CPFOWWAGE", 100.0}});
  CpfExcess module(company.db(), session, ui);
  EXPECT_EQ(ui.texts("warning"), std::vector<std::string>{"IR8APARA Year not found!"});
  EXPECT_TRUE(module.rows().empty());  // E1 is MASTER's, not CLERK's
}

// The module's employees are the user's under his query, with CPF rows in the pay year; only the pay
// year's rows are summed.
TEST(CpfExcessTest, EmployeesUnderTheQueryWithRowsOfTheYear) {
  CpfCheck s;
  s.employee("E1", 1000, {});
  s.employee("E2", 2000, {});  // left out by the query
  s.company.servedEmployee("MASTER", "E3", "2005-01-01");  // rows of another year only
  s.company.insert("YTDEMPL", {{"EMPCODE", "E3"}, {"PERIOD", "200812"}, {"CYCLE", "E"}, {"CPFOWWAGE", 100.0}});
  s.company.insert("YTDEMPL", {{"EMPCODE", "E1"}, {"PERIOD", "201001"}, {"CYCLE", "E"}, {"CPFOWWAGE", 100.0}});
  s.pay("E1", 12, 0.25, 0.5, 0.5, "M");  // a second cycle of December
  s.session.QueryCondition = " AND EMPLOYEE.EMP_NO <> 'E2'";
  CpfExcess module(s.company.db(), s.session, s.ui);
  ASSERT_EQ(module.rows().size(), 1u);
  EXPECT_EQ(module.rows()[0].EMP_NO, "E1");
  EXPECT_EQ(module.rows()[0].CPFOWWAGE.toText(), "12000.25");
  EXPECT_EQ(module.rows()[0].CPFAWWAGE.toText(), "0.50");
  EXPECT_EQ(module.rows()[0].SUMOFEMPLOYEECPF.toText(), "-11700.00");
  const std::vector<CpfExcess::Month> months = module.Months("E1");
  ASSERT_EQ(months.size(), 12u);
  EXPECT_EQ(months.back().PERIOD, "200912");
  EXPECT_EQ(months.back().CPFOWWAGE.toText(), "1000.25");
  EXPECT_EQ(months.back().FUND_LEVY, "CLASS1");
  EXPECT_TRUE(module.Months("E2").empty());
}

TEST(CpfExcessTest, AdjustmentListingLines) {
  CpfCheck s;
  s.employee(
      "E1", 5000,
      {{3, 5000, 5000, 5000}, {6, 5000, 10000, 10000}, {9, 5000, 10000, 10000}, {12, 5000, 5000, 5000}});
  s.employee("E5", 3000, {{12, 3000, 10000, 10000}});
  CpfExcess module(s.company.db(), s.session, s.ui);
  const reports::Listing listing = reports::CpfAdjustmentListing(module, s.session);

  EXPECT_EQ(listing.title, "CPF Adjustment Listing");
  EXPECT_EQ(listing.companyName, "ABC PTE LTD");
  EXPECT_EQ(listing.printDate, Date::FromYmd(2010, 2, 1));
  std::vector<std::string> captions;
  for (const auto& column : listing.columns) captions.push_back(column.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Employee#", "Name", "CPF Account No", "Ordinary\nWages",
                                                "Additional\nWages", "Actual Additional\nWages",
                                                "CPF Fund\nEmployer", "\nVariance", "Employer", "Employee"}));
  ASSERT_EQ(listing.lines.size(), 3u);
  EXPECT_EQ(listing.lines[0].cells,
            (std::vector<std::string>{"E1", "EMPLOYEE E1", "SE1", "60,000.00", "30,000.00", "30,000.00",
                                      "7,830.00", "-7,500.00", "1,088.00", "1,500.00"}));
  EXPECT_EQ(listing.lines[1].cells[0], "E5");
  EXPECT_EQ(listing.lines[2].kind, reports::ListingLine::Kind::Total);
  EXPECT_EQ(listing.lines[2].cells,
            (std::vector<std::string>{"Total", "", "", "96,000.00", "40,000.00", "40,000.00", "15,660.00",
                                      "-7,500.00", "1,088.00", "1,500.00"}));
  EXPECT_EQ(reports::FormatAmount(Money::FromText("-1234567.891")), "-1,234,567.89");
  EXPECT_EQ(reports::FormatAmount(Money::FromText("999.995")), "1,000.00");
}

TEST(CpfExcessTest, CommandPrintsTheListingAndWritesItAsPdf) {
  CpfCheck s;
  s.employee(
      "E1", 5000,
      {{3, 5000, 5000, 5000}, {6, 5000, 10000, 10000}, {9, 5000, 10000, 10000}, {12, 5000, 5000, 5000}});
  const std::vector<std::string> open{
      "--base", s.company.base().string(), "--company", "ABC", "--print-date", "01/02/2010", "cpf-excess"};
  const std::vector<std::string> password{"YEAREND_PASSWORD=master"};
  const std::vector<std::string> expected{"CPF Adjustment Listing",
                                          "Employee#",
                                          "CPF Account No",
                                          "Ordinary",
                                          "Actual Additional",
                                          "Wages",
                                          "CPF Fund",
                                          "Variance",
                                          "Employer",
                                          "Employee",
                                          "Total",
                                          "EMPLOYEE E1",
                                          "60,000.00",
                                          "-7,500.00",
                                          "1,088.00",
                                          "1,500.00"};

  CommandResult text = RunYearend(open, password);
  ASSERT_EQ(text.status, 0) << text.err;
  for (const auto& piece : expected) EXPECT_NE(text.out.find(piece), std::string::npos) << piece << text.out;

  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) YEAREND_SKIP_WHEN_MISSING("pdftotext is not installed");
  TempFolder folder;
  const auto pdf = folder.path() / "variance.pdf";
  std::vector<std::string> toPdf = open;
  toPdf.insert(toPdf.end(), {"--pdf", pdf.string()});
  CommandResult written = RunYearend(toPdf, password);
  ASSERT_EQ(written.status, 0) << written.err;
  const auto txt = folder.path() / "variance.txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf.string() + "' '" + txt.string() + "'").c_str()), 0);
  std::ifstream in(txt);
  std::stringstream read;
  read << in.rdbuf();
  for (const auto& piece : expected)
    EXPECT_NE(read.str().find(piece), std::string::npos) << piece << read.str();
  EXPECT_NE(read.str().find("01/02/2010"), std::string::npos) << read.str();
}

}  // namespace
}  // namespace yearend::testing
