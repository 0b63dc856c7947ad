// The demo installation: every kind of employee is there, the pay records add up, the CPF agrees with
// the rate table written beside it, every demo user opens the company as the login rules say, and the
// same seed gives the same company.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "app/CompanySession.h"
#include "app/EmployeeCount.h"
#include "support/ScriptedUi.h"
#include "common/TextUtils.h"
#include "demo/CpfRates.h"
#include "demo/DemoInstallation.h"
#include "support/CompanyBuilder.h"

namespace yearend::demo {
namespace {

using testing::TempFolder;

constexpr int kEmployees = 60;

class DemoInstallationTest : public ::testing::Test {
 protected:
  // The demo installation is written once for the whole suite. Every test reads this one company,
  // and the tests below that write more companies add them to the same folder.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TempFolder>();
    settings_ = std::make_unique<app::InstallationSettings>(app::ReadInstallationSettings(folder_->path()));
    DemoOptions options;
    options.employees = kEmployees;
    summary_ = std::make_unique<DemoSummary>(WriteDemoInstallation(*settings_, options));
  }
  // Released in reverse order of creation, so the folder goes last.
  static void TearDownTestSuite() {
    summary_.reset();
    settings_.reset();
    folder_.reset();
  }

  // Each test opens its own connection to the suite's DEMO company.
  DemoInstallationTest() : db(app::OpenCompany(*settings_, "DEMO")) {}

  // Runs a query that yields a single integer, such as a COUNT.
  long count(const std::string& sql) { return static_cast<long>(db.scalar(sql).asInteger()); }

  static std::unique_ptr<TempFolder> folder_;
  static std::unique_ptr<app::InstallationSettings> settings_;
  static std::unique_ptr<DemoSummary> summary_;
  data::Database db;
};

std::unique_ptr<TempFolder> DemoInstallationTest::folder_;
std::unique_ptr<app::InstallationSettings> DemoInstallationTest::settings_;
std::unique_ptr<DemoSummary> DemoInstallationTest::summary_;

TEST_F(DemoInstallationTest, EveryKindOfEmployeeIsThere) {
  // An employee belongs to 2009 when hired by its last day and either never given a last payment
  // date or last paid on or after 1 January 2009.
  const std::string ofYear =
      " FROM EMPLOYEE e WHERE e.HIRED_DATE <= '2009-12-31' AND (e.LAST_PAYMENT_DATE IS NULL OR "
      "e.LAST_PAYMENT_DATE >= '2009-01-01')";
  // Counts the 2009 pay lines that carry the given allowance or deduction code.
  auto paid = [](const std::string& code) {
    return "SELECT COUNT(*) FROM P_DTRXAW WHERE ALLW_DED_CODE = '" + code + "' AND PERIOD LIKE '2009%'";
  };
  struct Kind {
    const char* what;
    std::string sql;
  } kinds[] = {
      {"citizen with an NRIC",
       "SELECT COUNT(*)" + ofYear + " AND FUND_LEVY = 'CLASS1' AND NEW_IC GLOB 'S[0-9]*'"},
      {"permanent resident, first year",
       "SELECT COUNT(*)" + ofYear + " AND FUND_LEVY = 'PR' AND PR_APPROVE_DATE >= '2008-12-01'"},
      {"permanent resident, second year",
       "SELECT COUNT(*)" + ofYear +
           " AND FUND_LEVY = 'PR' AND PR_APPROVE_DATE BETWEEN '2007-12-01' AND '2008-11-30'"},
      {"permanent resident, third year",
       "SELECT COUNT(*)" + ofYear + " AND FUND_LEVY = 'PR' AND PR_APPROVE_DATE < '2007-12-01'"},
      {"foreigner with a FIN",
       "SELECT COUNT(*)" + ofYear + " AND NEW_IC = '' AND INCOME_TAX_AC_NO GLOB '[FG][0-9]*'"},
      {"work permit only",
       "SELECT COUNT(*)" + ofYear + " AND INCOME_TAX_AC_NO = '' AND EMP_PASS_AC_NO GLOB '? *'"},
      {"passport only",
       "SELECT COUNT(*)" + ofYear +
           " AND NEW_IC = '' AND INCOME_TAX_AC_NO = '' AND EMP_PASS_AC_NO = '' AND PASSPORT_NO <> ''"},
      {"sex or identification missing",
       "SELECT COUNT(*)" + ofYear +
           " AND SEX = '' AND NEW_IC = '' AND INCOME_TAX_AC_NO = '' AND PASSPORT_NO = ''"},
      {"director with fees", paid("DIRFEE")},
      {"new hire of the year", "SELECT COUNT(*)" + ofYear + " AND HIRED_DATE >= '2009-01-01'"},
      {"leaver of the year",
       "SELECT COUNT(*)" + ofYear + " AND TERMINATION_DATE BETWEEN '2009-01-01' AND '2009-12-31'"},
      {"hired before 1969", "SELECT COUNT(*)" + ofYear + " AND HIRED_DATE < '1969-01-01'"},
      {"left before the year", "SELECT COUNT(*) FROM EMPLOYEE WHERE LAST_PAYMENT_DATE < '2009-01-01'"},
      {"linked employees",
       "SELECT COUNT(*) FROM EMPMERGE m JOIN EMPLOYEE a ON a.EMP_NO = m.EMP_NO1 JOIN EMPLOYEE b ON b.EMP_NO "
       "= m.EMP_NO2 "
       "WHERE a.INCOME_TAX_AC_NO = b.INCOME_TAX_AC_NO AND a.TERMINATION_DATE < b.HIRED_DATE"},
      {"MBMF contributor", paid("MOSQ")},
      {"CDAC contributor", paid("CDAC")},
      {"SINDA contributor", paid("SINDA")},
      {"ECF contributor", paid("EUCF")},
      {"voluntary CPF",
       "SELECT COUNT(*) FROM EMPVOL v JOIN EMPLOYEE e ON e.EMP_NO = v.EMP_NO WHERE v.EE_VOL > 0 OR v.ER_VOL "
       "> 0"},
      {"overseas posting", "SELECT COUNT(*) FROM IRDX8A WHERE YEAR = '2009' AND OVERSEA_FROM IS NOT NULL"},
      {"residence with furniture",
       "SELECT COUNT(*) FROM IRDX8A x WHERE x.\"AV/RENT_EMPLOYER\" > 0 AND EXISTS (SELECT 1 FROM IR8AREC r "
       "WHERE "
       "r.EMPCODE = x.EMPCODE AND r.YEAR = x.YEAR AND r.TOTAL > 0)"},
      {"benefit in kind paid through a code",
       "SELECT COUNT(*) FROM P_DTRXAW d JOIN ALLOWNCE a ON a.ALLOW_CODE = d.ALLW_DED_CODE AND a.YEAR = "
       "'2009' "
       "WHERE a.IS_TAX = 12 AND a.BFIELD <> ''"},
      {"stock options", "SELECT COUNT(*) FROM APPD8B WHERE YEAR = '2009' AND GROSS_SOG > 0"},
      {"2009 bonus paid in 2010",
       "SELECT COUNT(*) FROM EMPBONUS b JOIN P_DTRXAW d ON d.EMPCODE = b.EMPCODE AND d.PERIOD = b.PERIOD AND "
       "d.ALLW_DED_CODE = 'BONUSP' WHERE b.BONUSP = 'T' AND b.PERIOD LIKE '2010%'"},
      {"mid-month run", "SELECT COUNT(*) FROM P_HTRX WHERE CYCLE = 'M'"},
      {"overtime, shift, rest-day and no-pay lines",
       "SELECT MIN((SELECT COUNT(*) FROM P_DTRXOT), (SELECT COUNT(*) FROM P_DTRXSF), (SELECT COUNT(*) FROM "
       "P_DTRXRD), "
       "(SELECT COUNT(*) FROM P_DTRXND))"},
  };
  // Each kind must occur at least once in the sample.
  for (const Kind& kind : kinds) EXPECT_GT(count(kind.sql), 0) << kind.what;
  // All five gratuity tax codes, 71 to 75, must be paid at least once in 2009.
  EXPECT_EQ(
      count(
          "SELECT COUNT(DISTINCT a.IS_TAX) FROM P_DTRXAW d JOIN ALLOWNCE a ON a.ALLOW_CODE = d.ALLW_DED_CODE "
          "AND a.YEAR = '2009' WHERE a.IS_TAX BETWEEN 71 AND 75"),
      5)
      << "gratuity parts 71 to 75";
  // The employees of 2009 are exactly the requested number. People who left before the year come
  // on top of this count.
  EXPECT_EQ(count("SELECT COUNT(*)" + ofYear), kEmployees);
}

TEST_F(DemoInstallationTest, PayRecordsAddUp) {
  // Joins a detail line to its pay run by period, cycle and employee.
  const char* const run = "d.PERIOD = h.PERIOD AND d.CYCLE = h.CYCLE AND d.EMPCODE = h.EMPCODE";
  struct Rule {
    const char* what;
    std::string violations;
  } rules[] = {
      {"gross is basic, no-pay, overtime, shift, rest day and allowances",
       "SELECT COUNT(*) FROM P_HTRX WHERE ABS(GROSS_WAGE - (BASIC + TOTAL_NPL + OTAMT + SHIFTAMT + RESTAMT + "
       "TOTAL_ALLOWANCE)) > 0.00005"},
      {"net is gross less deductions and employee CPF",
       "SELECT COUNT(*) FROM P_HTRX WHERE ABS(NETT_WAGE - (GROSS_WAGE + TOTAL_DEDUCTION + CPFEMPEE)) > "
       "0.00005"},
      {"allowances are the run's positive lines",
       std::string(
           "SELECT COUNT(*) FROM P_HTRX h WHERE ABS(TOTAL_ALLOWANCE - (SELECT COALESCE(SUM(AMOUNT), 0) FROM "
           "P_DTRXAW d WHERE ") +
           run + " AND d.AMOUNT > 0)) > 0.00005"},
      {"deductions are the run's negative lines",
       std::string(
           "SELECT COUNT(*) FROM P_HTRX h WHERE ABS(TOTAL_DEDUCTION - (SELECT COALESCE(SUM(AMOUNT), 0) FROM "
           "P_DTRXAW d WHERE ") +
           run + " AND d.AMOUNT < 0)) > 0.00005"},
      {"deduction codes are negative",
       "SELECT COUNT(*) FROM P_DTRXAW WHERE ALLW_DED_CODE IN "
       "('CDAC','SINDA','MOSQ','EUCF','COMC','-LOAN','-UNION') "
       "AND AMOUNT >= 0"},
      {"overtime is its lines",
       std::string("SELECT COUNT(*) FROM P_HTRX h WHERE ABS(OTAMT - (SELECT COALESCE(SUM(OTAMT), "
                   "0) FROM P_DTRXOT d WHERE ") +
           run + ")) > 0.00005"},
      {"shift pay is its lines", std::string("SELECT COUNT(*) FROM P_HTRX h WHERE ABS(SHIFTAMT - (SELECT "
                                             "COALESCE(SUM(SHIFTAMT), 0) FROM P_DTRXSF d WHERE ") +
                                     run + ")) > 0.00005"},
      {"no-pay leave is its lines", std::string("SELECT COUNT(*) FROM P_HTRX h WHERE ABS(TOTAL_NPL - (SELECT "
                                                "COALESCE(SUM(AMOUNT), 0) FROM P_DTRXND d WHERE ") +
                                        run + ")) > 0.00005"},
      {"employee CPF is negative, employer CPF positive",
       "SELECT COUNT(*) FROM P_HTRX WHERE CPFEMPEE > 0 OR CPFEMPER < 0 OR TOTAL_CPF <> CPFEMPER - CPFEMPEE"},
      {"every pay run has its year-to-date row with the same CPF and wages",
       "SELECT COUNT(*) FROM P_HTRX h LEFT JOIN YTDEMPL y ON y.EMPCODE = h.EMPCODE AND y.PERIOD = h.PERIOD "
       "AND y.CYCLE = "
       "h.CYCLE WHERE y.EMPCODE IS NULL OR y.EMPLOYEECPF <> h.CPFEMPEE OR y.EMPLOYERCPF <> h.CPFEMPER OR "
       "(h.CPF_WAGE <> 0 AND ABS(h.CPF_WAGE - y.CPFOWWAGE - y.CPFAWWAGE) > 0.00005)"},
      {"the CPF split adds up",
       "SELECT COUNT(*) FROM YTDEMPL WHERE ABS(OWCPFEMPEE + AWCPFEMPEE - EMPLOYEECPF) > 0.00005 OR "
       "ABS(OWCPFEMPER + AWCPFEMPER - EMPLOYERCPF) > 0.00005 OR ACTUAL_AW_PAID > CPFAWWAGE"},
      {"no pay after the last payment or before the hire",
       "SELECT COUNT(*) FROM P_HTRX h JOIN EMPLOYEE e ON e.EMP_NO = h.EMPCODE WHERE h.PERIOD < "
       "strftime('%Y%m', "
       "e.HIRED_DATE) OR h.PERIOD > strftime('%Y%m', e.LAST_PAYMENT_DATE)"},
  };
  // Every rule must have no violating row.
  for (const Rule& rule : rules) EXPECT_EQ(count(rule.violations), 0) << rule.what;
}

// Each month's CPF, recomputed from the month's wages as the year-to-date rows record them, the
// employee's age, class and voluntary rates, and the CPFNEW rows in the database.
TEST_F(DemoInstallationTest, CpfAgreesWithTheRateTable) {
  // Reads the CPFNEW rows the installation wrote beside the pay records.
  const cpf::CpfRateTable rates(db);
  ASSERT_NE(rates.FindNew("2009", "S", 30), nullptr);
  // Groups by employee and period, so a mid-month run and the month-end run count as one month.
  // The voluntary rates of the month come from EMPVOL when it has a row, or else from the employee
  // record.
  data::Statement months = db.prepare(
      "SELECT y.EMPCODE, y.PERIOD, SUM(y.CPFOWWAGE) AS OW, SUM(y.CPFAWWAGE) AS AW, SUM(y.ACTUAL_AW_PAID) AS "
      "SUBJECT, "
      "(SELECT SUM(CPFEMPEE) FROM P_HTRX h WHERE h.EMPCODE = y.EMPCODE AND h.PERIOD = y.PERIOD) AS EE, "
      "(SELECT SUM(CPFEMPER) FROM P_HTRX h WHERE h.EMPCODE = y.EMPCODE AND h.PERIOD = y.PERIOD) AS ER, "
      "e.DOB, e.PR_APPROVE_DATE, e.FUND_LEVY, e.CATEGORY, "
      "COALESCE(v.EE_VOL, e.EE_VOLNTRY_FUND) AS EE_VOL, COALESCE(v.ER_VOL, e.ER_VOLNTRY_FUND) AS ER_VOL "
      "FROM YTDEMPL y JOIN EMPLOYEE e ON e.EMP_NO = y.EMPCODE "
      "LEFT JOIN EMPVOL v ON v.EMP_NO = y.EMPCODE AND v.PERIOD = y.PERIOD "
      "GROUP BY y.EMPCODE, y.PERIOD ORDER BY y.EMPCODE, y.PERIOD");
  std::set<int> bands;
  int withCpf = 0;
  while (months.step()) {
    std::string empNo = months.column("EMPCODE").asText(), period = months.column("PERIOD").asText();
    SCOPED_TRACE(empNo + " " + period);
    std::string fundClass = TrimSpaces(months.column("CATEGORY").asText());
    // A blank CATEGORY falls back to FUND_LEVY.
    if (fundClass.empty()) fundClass = TrimSpaces(months.column("FUND_LEVY").asText());
    std::string category =
        cpf::CpfCategory(fundClass, cpf::YearsAt(months.column("PR_APPROVE_DATE").asDate(), period), period);
    // With no category, as for a work-permit class, no row applies. expected then stays at its
    // default value, so the recorded CPF must match that default.
    const cpf::CpfNewRow* row = category.empty()
                                    ? nullptr
                                    : rates.FindNew(period.substr(0, 4), category,
                                                    cpf::YearsAt(months.column("DOB").asDate(), period));
    CpfShares expected;
    if (row) {
      Money ordinary = months.column("OW").asMoney();
      expected = MonthContribution(
          *row, period,
          {ordinary + months.column("AW").asMoney(), ordinary, months.column("SUBJECT").asMoney()},
          {months.column("EE_VOL").asDouble(), months.column("ER_VOL").asDouble()});
      bands.insert(expected.band);
    }
    // Employee CPF is stored negative in P_HTRX, so it is negated before comparison.
    EXPECT_EQ(-months.column("EE").asMoney(), expected.employee);
    EXPECT_EQ(months.column("ER").asMoney(), expected.employer);
    if (!expected.employer.isZero()) ++withCpf;
  }
  // More than 360 months with employer CPF, which is six per 2009 employee on average.
  EXPECT_GT(withCpf, kEmployees * 6);
  // Every band from 1 to 5 occurs among the months that have a rate row, and band 0 never does.
  EXPECT_EQ(bands, (std::set<int>{1, 2, 3, 4, 5})) << "the sample covers every wage band";
}

TEST_F(DemoInstallationTest, EveryUserOpensTheCompanyAsTheLoginRulesSay) {
  // The summary lists four users. Those that cannot open the company must be refused with
  // LoginRefused, and the rest must see the company name and their own employee count.
  ASSERT_EQ(summary_->users.size(), 4u);
  for (const DemoUser& user : summary_->users) {
    SCOPED_TRACE(user.id);
    ScriptedUi ui;
    app::NoPrinters printers;
    app::OpenCompanyRequest request{"DEMO", user.id, user.password, Date::Today()};
    if (!user.canOpen) {
      EXPECT_THROW(app::CompanySession::Open(*settings_, request, ui, printers), app::LoginRefused);
      continue;
    }
    app::CompanySession company = app::CompanySession::Open(*settings_, request, ui, printers);
    EXPECT_EQ(company.session().CompanyName, summary_->companyName);
    EXPECT_EQ(app::CountEmployees(company.db(), company.session()), user.employeeCount);
  }
  // The first user sees all 60 employees of 2009, while the third sees a smaller, non-zero number.
  EXPECT_EQ(summary_->users.front().employeeCount, kEmployees);
  EXPECT_LT(summary_->users[2].employeeCount, kEmployees) << "the profile query narrows the count";
  EXPECT_GT(summary_->users[2].employeeCount, 0);
}

// Concatenates the employee identities and the pay-run headers as text with '|' separators. The
// ORDER BY clauses make the same data give the same string.
std::string Digest(data::Database& db) {
  std::string digest;
  for (const char* sql :
       {"SELECT EMP_NO, EMP_NAME, NEW_IC, INCOME_TAX_AC_NO, DOB, HIRED_DATE FROM EMPLOYEE ORDER BY 1",
        "SELECT PERIOD, CYCLE, EMPCODE, GROSS_WAGE, CPFEMPEE, CPFEMPER FROM P_HTRX ORDER BY 1, 2, 3"}) {
    data::Statement s = db.prepare(sql);
    while (s.step())
      for (int i = 0; i < s.columnCount(); ++i) digest += s.column(i).asText() + "|";
  }
  return digest;
}

// AGAIN uses the same options as the suite's company apart from its code, so it must give the same
// digest. OTHER uses seed 2, so it must differ.
TEST_F(DemoInstallationTest, TheSeedDecidesTheCompany) {
  DemoOptions options;
  options.employees = kEmployees;
  options.companyCode = "AGAIN";
  WriteDemoInstallation(*settings_, options);
  options.companyCode = "OTHER";
  options.seed = 2;
  WriteDemoInstallation(*settings_, options);
  data::Database again = app::OpenCompany(*settings_, "AGAIN");
  data::Database other = app::OpenCompany(*settings_, "OTHER");
  EXPECT_EQ(Digest(again), Digest(db));
  EXPECT_NE(Digest(other), Digest(db));
}

TEST_F(DemoInstallationTest, RefusesACompanyThatExists) {
  // The default options name the company that already exists. The write must throw and leave its
  // pay runs and its full employee count, leavers included, unchanged.
  long history = count("SELECT COUNT(*) FROM P_HTRX");
  DemoOptions options;
  options.employees = 40;
  EXPECT_THROW(WriteDemoInstallation(*settings_, options), DemoError);
  EXPECT_EQ(count("SELECT COUNT(*) FROM P_HTRX"), history);
  EXPECT_EQ(count("SELECT COUNT(*) FROM EMPLOYEE"), summary_->employeeRecords);

  options.companyCode = "NEW";
  // A count one below the minimum or one above the maximum must throw before the NEW company's
  // folder is created.
  for (int employees : {kMinimumEmployees - 1, kMaximumEmployees + 1}) {
    options.employees = employees;
    EXPECT_THROW(WriteDemoInstallation(*settings_, options), DemoError) << employees;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_->path() / "COMPANY" / "NEW"));
}

}  // namespace
}  // namespace yearend::demo
