// The CPF recomputation over pay histories whose CPF the payroll computed at the 2009 rates: the paid
// CPF is reproduced for every kind of employee, so only voluntary and excess amounts remain.
#include <gtest/gtest.h>

#include "CpfCompany.h"
#include "support/EngineTest.h"
#include "reports/CpfCheckingReport.h"

namespace yearend::cpf::testing {
namespace {

using yearend::testing::IsoDate;

// The runs whose writes a server sends in bulk, on both engines.
class CpfRecalculationOnEngine : public yearend::testing::EngineTest {};

struct KindCase {
  const char* code;
  const char* dob;
  Fields employee;
  std::vector<PayRun> runs;
  const char* employerExcess;
  const char* employeeExcess;
  // The split of the paid CPF on the row of the run that carried it.
  const char* splitCycle;
  const char* owEmployee;
  const char* owEmployer;
  const char* awEmployee;
  const char* awEmployer;
};

TEST_P(CpfRecalculationOnEngine, EachKindOfEmployeeKeepsOnlyItsVoluntaryOrExcessCpf) {
  const std::string june = "200906";
  // clang-format off
  const std::vector<KindCase> cases = {
      // Citizens by age band: 14.5/20 to 35 and to 50, 10.5/18 to 55, 7.5/12.5 to 60, 5/7.5 to 65, 5/5 above.
      {"C34", "1975-01-01", {}, {{june, "E", "2500", "-500", "363"}}, "0", "0", "E", "-500", "363", "0", "0"},
      {"C45", "1964-04-01", {}, {{june, "E", "3000", "-600", "435"}}, "0", "0", "E", "-600", "435", "0", "0"},
      // Ordinary wages above the 4500 ceiling: 810 and 1282.50 rounded up.
      {"C52", "1957-01-10", {}, {{june, "E", "5000", "-810", "473"}}, "0", "0", "E", "-810", "473", "0", "0"},
      {"C57", "1952-02-01", {}, {{june, "E", "2000", "-250", "150"}}, "0", "0", "E", "-250", "150", "0", "0"},
      {"C62", "1947-01-01", {}, {{june, "E", "2000", "-150", "100"}}, "0", "0", "E", "-150", "100", "0", "0"},
      {"C69", "1940-05-01", {}, {{june, "E", "2000", "-100", "100"}}, "0", "0", "E", "-100", "100", "0", "0"},
      // Permanent residents in their first, second and third year.
      {"PR1", "1980-01-01", {{"FUND_LEVY", "PR"}, {"PR_APPROVE_DATE", IsoDate("2009-01-20")}},
       {{june, "E", "3000", "-150", "120"}}, "0", "0", "E", "-150", "120", "0", "0"},
      {"PR2", "1980-01-01", {{"FUND_LEVY", "PR"}, {"PR_APPROVE_DATE", IsoDate("2008-03-01")}},
       {{june, "E", "3000", "-450", "270"}}, "0", "0", "E", "-450", "270", "0", "0"},
      {"PR3", "1975-01-01", {{"FUND_LEVY", "PR"}, {"PR_APPROVE_DATE", IsoDate("2005-01-01")}},
       {{june, "E", "2500", "-500", "363"}}, "0", "0", "E", "-500", "363", "0", "0"},
      // The actual class overrides the one the payroll paid with: a first-year PR paid as a citizen.
      {"CAT", "1980-01-01", {{"CATEGORY", "PR"}, {"PR_APPROVE_DATE", IsoDate("2009-01-20")}},
       {{june, "E", "3000", "-600", "435"}}, "315", "-450", "E", "-600", "435", "0", "0"},
      // Voluntary 2% employer and 3% employee on top (EMPVOL row of the month).
      {"VOL", "1980-01-01", {}, {{june, "E", "3000", "-690", "495"}}, "60", "-90", "E", "-690", "495", "0", "0"},
      // A bonus: the paid CPF splits into the additional-wage part and the rest.
      {"AWB", "1980-01-01", {}, {{june, "E", "3000", "-800", "580", {{"BONUS", "1000"}}}},
       "0", "0", "E", "-600", "435", "-200", "145"},
      // Paid on half a month in the mid-month run without CPF, the month's CPF at its end.
      {"SEMI", "1980-01-01", {}, {{june, "M", "1500", "0", "0"}, {june, "E", "1500", "-600", "435"}},
       "0", "0", "E", "-600", "435", "0", "0"},
      // Left on the 10th: the mid-month run carries the month's CPF.
      {"LEFT", "1980-01-01", {{"TERMINATION_DATE", IsoDate("2009-06-10")}}, {{june, "M", "1000", "-200", "145"}},
       "0", "0", "M", "-200", "145", "0", "0"},
      // No statutory CPF for the class: whatever was paid is excess.
      {"NONE", "1980-01-01", {{"FUND_LEVY", "NONE"}}, {{june, "E", "3000", "-100", "200"}},
       "200", "-100", "E", "-100", "200", "0", "0"},
  };
  // clang-format on

  CpfCompany company(GetParam());
  company.builder.insert("PGRP_TRX", {{"PAY_GROUP", "MTH"},
                                      {"YEAR", 2009},
                                      {"PERIOD", june},
                                      {"START_DATE", IsoDate("2009-06-01")},
                                      {"MID_DATE", IsoDate("2009-06-15")},
                                      {"END_DATE", IsoDate("2009-06-30")}});
  company.builder.insert("EMPVOL", {{"EMP_NO", "VOL"}, {"PERIOD", june}, {"ER_VOL", 2}, {"EE_VOL", 3}});
  for (const KindCase& c : cases) {
    company.Employee(c.code, c.dob, c.employee);
    for (const PayRun& run : c.runs) company.Pay(c.code, run);
  }

  const RecalculationResult result = company.Run();
  ASSERT_TRUE(result.ran);
  EXPECT_TRUE(result.completed);
  EXPECT_TRUE(result.memo.empty()) << result.memo.front().text;

  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.code);
    const Ytd end = company.YtdOf(c.code, june, "E");
    ASSERT_TRUE(end.exists);  // a leaver's excess row is created
    EXPECT_EQ(end.employerExcess, M(c.employerExcess));
    EXPECT_EQ(end.employeeExcess, M(c.employeeExcess));
    const Ytd split = company.YtdOf(c.code, june, c.splitCycle);
    EXPECT_EQ(split.owEmployee, M(c.owEmployee));
    EXPECT_EQ(split.owEmployer, M(c.owEmployer));
    EXPECT_EQ(split.awEmployee, M(c.awEmployee));
    EXPECT_EQ(split.awEmployer, M(c.awEmployer));
  }
}

TEST(CpfRecalculationTest, PayYearBonusProvisionFillsTheBonusFields) {
  for (const bool exclude : {false, true}) {
    SCOPED_TRACE(exclude ? "excluding BONUSP" : "including BONUSP");
    CpfCompany company;
    company.Employee("PY", "1980-01-01");
    company.Pay("PY", {"200912", "E", "3000", "-800", "580", {{"BONUSP", "1000"}}});
    CpfOptions options;
    options.excludeBonusP = exclude;
    company.Run(options);

    const Ytd row = company.YtdOf("PY", "200912");
    EXPECT_EQ(row.bonusP, M("1000"));
    EXPECT_EQ(row.bonusPEmployee, M("-200"));
    EXPECT_EQ(row.bonusPEmployer, exclude ? M("0") : M("145"));
    EXPECT_EQ(row.awEmployee, M("-200"));
    EXPECT_EQ(row.employerExcess, M("0"));
    const Bonus bonus = company.BonusOf("PY", "200912");
    ASSERT_TRUE(bonus.exists);
    EXPECT_EQ(bonus.bonus, M("1000"));
    EXPECT_EQ(bonus.bonusP, "T");
    EXPECT_EQ(bonus.employeeCpf, M("-200"));
    EXPECT_EQ(bonus.employerCpf, M("145"));
  }
}

// A 2009 bonus paid in January 2010 at voluntary rates: its voluntary part joins December's.
TEST_P(CpfRecalculationOnEngine, FollowingYearBonusProvisionCarriesItsVoluntaryPartToDecember) {
  CpfCompany company(GetParam());
  company.db().execute("UPDATE IR8APARA SET BONUS_PAID_1999 = 'T'");
  company.builder.insert("PAYPARA1", {{"YEAR", "2010"}});
  company.Rates("2010");
  company.Employee("BP", "1980-01-01");
  for (const char* period : {"200912", "201001"})
    company.builder.insert("EMPVOL", {{"EMP_NO", "BP"}, {"PERIOD", period}, {"ER_VOL", 2}, {"EE_VOL", 3}});
  company.Pay("BP", {"200912", "E", "3000", "-690", "495"});
  company.Pay("BP", {"201001", "E", "3000", "-1150", "825", {{"BONUSP", "2000"}}});

  for (int run = 1; run <= 2; ++run) {  // a rerun lands on the same figures
    SCOPED_TRACE("run " + std::to_string(run));
    company.Run();
    // 2000 at 16.5%/23% against 14.5%/20%: 40 employer, 60 employee.
    const Ytd december = company.YtdOf("BP", "200912");
    EXPECT_EQ(december.employerExcess, M("100"));
    EXPECT_EQ(december.employeeExcess, M("-150"));

    const Ytd january = company.YtdOf("BP", "201001");
    EXPECT_EQ(january.employerExcess, M("100"));
    EXPECT_EQ(january.employeeExcess, M("-150"));
    EXPECT_EQ(january.bonusP, M("2000"));
    EXPECT_EQ(january.bonusPEmployee, M("-460"));
    EXPECT_EQ(january.bonusPEmployer, M("0"));
    EXPECT_EQ(january.awEmployee, M("-460"));
    EXPECT_EQ(january.awEmployer, M("330"));
    EXPECT_EQ(january.owEmployee, M("-690"));
    EXPECT_EQ(january.owEmployer, M("495"));

    const Bonus bonus = company.BonusOf("BP", "201001");
    ASSERT_TRUE(bonus.exists);
    EXPECT_EQ(bonus.bonus, M("2000"));
    EXPECT_EQ(bonus.employeeCpf, M("-460"));
    EXPECT_EQ(bonus.employerCpf, M("330"));
    EXPECT_EQ(bonus.actualAwEmployee, M("-460"));
    EXPECT_EQ(bonus.actualAwEmployer, M("330"));
  }
}

TEST(CpfRecalculationTest, FollowingYearRunsOnlyWhenBonusesArePaidThenAndTheYearIsSetUp) {
  struct Case {
    const char* bonusPaidNextYear;
    bool nextYearDefined;
    bool processed;
  } cases[] = {{"T", true, true}, {"F", true, false}, {"T", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bonusPaidNextYear) + (c.nextYearDefined ? " with 2010" : " without 2010"));
    CpfCompany company;
    company.db().execute("UPDATE IR8APARA SET BONUS_PAID_1999 = :FLAG", {{"FLAG", c.bonusPaidNextYear}});
    if (c.nextYearDefined) company.builder.insert("PAYPARA1", {{"YEAR", "2010"}});
    company.Rates("2010");
    company.Employee("E1", "1980-01-01");
    company.Pay("E1", {"201001", "E", "3000", "-600", "435"});
    company.Run();
    EXPECT_EQ(company.YtdOf("E1", "201001").owEmployee, c.processed ? M("-600") : M("0"));
  }
}

TEST(CpfRecalculationTest, ExcessOfOneDollarIsRoundingAndTheOptionClearsTheRest) {
  struct Case {
    const char* employeeCpf;
    const char* employerCpf;
    bool clearVoluntary;
    const char* employerExcess;
    const char* employeeExcess;
  } cases[] = {
      {"-601", "436", false, "0", "0"},  // a dollar either way is the payroll's rounding
      {"-602", "437", false, "2", "-2"},
      {"-602", "437", true, "0", "0"},
      {"-599", "434", false, "0", "0"},  // short payments are not excess
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.employeeCpf) + (c.clearVoluntary ? " cleared" : ""));
    CpfCompany company;
    company.Employee("E1", "1980-01-01");
    company.Pay("E1", {"200906", "E", "3000", c.employeeCpf, c.employerCpf});
    CpfOptions options;
    options.clearVoluntary = c.clearVoluntary;
    company.Run(options);
    const Ytd row = company.YtdOf("E1", "200906");
    EXPECT_EQ(row.employerExcess, M(c.employerExcess));
    EXPECT_EQ(row.employeeExcess, M(c.employeeExcess));
  }
}

// Overtime 300 (OW), shift 200 (AW), rest day 100 (OW), a meal allowance outside CPF and 100 no-pay leave.
TEST_P(CpfRecalculationOnEngine, RecalculatedWagesClassEveryPayItem) {
  for (const bool converted : {false, true}) {
    SCOPED_TRACE(converted ? "converted month" : "detail lines");
    CpfCompany company(GetParam());
    company.db().execute("UPDATE PAYPARA1 SET RESTDAY_FUND = 'O'");
    company.db().execute("UPDATE IR8APARA SET IS_CONVERTED = :C, CONVERTPERIOD = '200912'",
                         {{"C", converted ? "T" : "F"}});
    company.builder.insert("PPARA_OT", {{"YEAR", "2009"}, {"OTTYPE", 1}, {"IS_FUND", "O"}});
    company.builder.insert("PPARA_OT", {{"YEAR", "2009"}, {"OTTYPE", 2}, {"IS_FUND", "N"}});
    company.builder.insert("PPARA_SF", {{"YEAR", "2009"}, {"SHIFT_STATUS", 2}, {"IS_FUND", "A"}});
    company.Employee("E1", "1980-01-01");
    const Fields key{{"PERIOD", "200906"}, {"CYCLE", "E"}, {"EMPCODE", "E1"}};
    auto with = [&](Fields more) {
      more.insert(more.begin(), key.begin(), key.end());
      return more;
    };
    company.builder.insert("P_HTRX", with({{"BASIC", 2000},
                                           {"TOTAL_NPL", -100},
                                           {"OTAMT", 300},
                                           {"SHIFTAMT", 200},
                                           {"RESTAMT", 100},
                                           {"CPFEMPEE", -500},
                                           {"CPFEMPER", 363}}));
    // Detail lines disagree with the totals on purpose: converted months must not read them.
    company.builder.insert("P_DTRXOT", with({{"OTTYPE", "1"}, {"OTAMT", 300}}));
    company.builder.insert("P_DTRXOT", with({{"OTTYPE", "2"}, {"OTAMT", 999}}));
    company.builder.insert("P_DTRXSF", with({{"SHIFT_STATUS", 2}, {"SHIFTAMT", 200}}));
    company.builder.insert("P_DTRXRD", with({{"RESTDAY_TYPE", "R"}, {"AMOUNT", 100}}));
    company.builder.insert("P_DTRXAW", with({{"ALLW_DED_CODE", "MEAL"}, {"AMOUNT", 50}}));
    company.builder.insert("YTDEMPL", with({{"ACTUAL_AW_PAID", 200}}));

    CpfOptions options;
    options.recalculateWages = true;
    company.Run(options);

    const Ytd row = company.YtdOf("E1", "200906");
    EXPECT_EQ(row.owWage, M("2300"));
    EXPECT_EQ(row.awWage, M("200"));
    EXPECT_EQ(row.employeeCpf, M("-500"));
    EXPECT_EQ(row.employerCpf, M("363"));
    EXPECT_EQ(row.employerExcess, M("0"));  // 2500 in all: 500 and 363
    EXPECT_EQ(row.employeeExcess, M("0"));
    EXPECT_EQ(row.awEmployee, M("-40"));
    EXPECT_EQ(row.awEmployer, M("29"));  // 69 on 200
    EXPECT_EQ(company.db().scalar("SELECT CPF_WAGE FROM P_HTRX").asMoney(), M("2500"));
  }
}

TEST(CpfRecalculationTest, WarningsGoToTheCheckingReport) {
  CpfCompany company;
  // Voluntary rates on the employee but no monthly rows: said once, and the employee's rates apply.
  company.Employee("V1", "1980-01-01", {{"ER_VOLNTRY_FUND", 2.0}, {"EE_VOLNTRY_FUND", 3.0}});
  company.Pay("V1", {"200905", "E", "3000", "-690", "495"});
  company.Pay("V1", {"200906", "E", "3000", "-690", "495"});
  // A bonus month whose CPF never reached YTDEMPL.
  company.Employee("B1", "1980-01-01");
  company.Pay("B1", {"200906", "E", "3000", "0", "0", {{"BONUSP", "500"}}});
  // A leaver in a mid-month run of a pay group without the period.
  company.Employee("L1", "1980-01-01", {{"TERMINATION_DATE", IsoDate("2009-06-10")}, {"PAY_GROUP", "WEEK"}});
  company.Pay("L1", {"200906", "M", "1000", "-200", "145"});

  const RecalculationResult result = company.Run();
  std::vector<std::string> texts;
  for (const MemoLine& line : result.memo) texts.push_back(line.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Warning !,Employee : V1 Voluntary not defined !",
                       "Warning , Pay Group WEEKnot defined !",
                       "Period : 200906. Unable to locate CPF Contribution in YTDEMPL !,Employee : B1 !",
                   }));
  EXPECT_EQ(company.YtdOf("V1", "200905").employerExcess, M("60"));

  const reports::Listing report =
      reports::CpfCheckingReport(result.memo, company.session);
  EXPECT_EQ(report.title, "Checking report");
  ASSERT_EQ(report.lines.size(), 3u);
  EXPECT_EQ(report.lines[1].cells, std::vector<std::string>{texts[1]});

  // The next run starts from an empty memo.
  company.db().execute("DELETE FROM P_HTRX");
  EXPECT_TRUE(company.Run().memo.empty());
}

TEST(CpfRecalculationTest, PayRecordWithoutCycleIsNobodysEndOfMonthPay) {
  // Read as cycle and code run together, E1's record without a cycle would be end-of-month pay of employee 1.
  CpfCompany company;
  company.Employee("1", "1980-01-01");
  company.Employee("E1", "1980-01-01");
  company.Pay("E1", {"200906", "", "3000", "-700", "435"});
  company.Run();
  EXPECT_FALSE(company.YtdOf("1", "200906", "E").exists);
  EXPECT_FALSE(company.YtdOf("E1", "200906", "E").exists);
}

TEST(CpfRecalculationTest, CpfRowsAreTakenForTheirOwnPeriodOnly) {
  // The run reads several months' CPF rows at once: a row keyed "200902 " is not February's.
  CpfCompany company;
  company.Employee("E1", "1980-01-01");
  for (const char* period : {"200901", "200902", "200903"})
    company.Pay("E1", {period, "E", "3000", "-700", "435"});
  company.db().execute("UPDATE YTDEMPL SET PERIOD = '200902 ' WHERE PERIOD = '200902'");
  company.Run();
  EXPECT_EQ(company.YtdOf("E1", "200901").owEmployee, M("-700"));
  EXPECT_EQ(company.YtdOf("E1", "200903").owEmployee, M("-700"));
  EXPECT_EQ(company.YtdOf("E1", "200902 ").owEmployee, M("0"));
  const Ytd february = company.YtdOf("E1", "200902");
  EXPECT_TRUE(february.exists);  // the run's own row, with no CPF recorded on it
  EXPECT_EQ(february.employeeCpf, M("0"));
}

TEST(CpfRecalculationTest, MissingYearChangesNothing) {
  CpfCompany company;
  company.Employee("E1", "1980-01-01");
  company.Pay("E1", {"200906", "E", "3000", "-700", "435"});
  company.builder.insert("MEMO", {{"EMPCODE", "E0"}, {"MEMO", "last run"}});
  company.db().execute("DELETE FROM PAYPARA1");

  PeriodInitialize run(company.db(), company.session, company.ui);
  EXPECT_FALSE(run.CheckYear());
  UiCpfProgress progress(company.ui);
  EXPECT_FALSE(run.Process({}, progress).ran);
  EXPECT_EQ(company.ui.texts("error"), std::vector<std::string>{"Database Year not defined ! "});
  EXPECT_EQ(company.ui.texts("warning"),
            std::vector<std::string>{
                "2009 Database Year not defined !\n\nYou never define parameter on year: 2009\n"
                "Close this window and go to Parameter menu first!"});
  EXPECT_EQ(company.YtdOf("E1", "200906").employeeExcess, M("0"));
  EXPECT_EQ(run.ReadMemo().size(), 1u);
}

TEST(CpfRecalculationTest, ClearingBonusesAsksFirst) {
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    CpfCompany company;
    company.builder.insert("EMPBONUS",
                           {{"EMPCODE", "E1"}, {"PERIOD", "200912"}, {"CYCLE", "E"}, {"BONUS", 100.0}});
    company.ui.answers.push_back(answer);
    PeriodInitialize run(company.db(), company.session, company.ui);
    EXPECT_EQ(run.ClearBonus(), answer == Answer::Yes);
    EXPECT_EQ(
        company.ui.texts("question"),
        std::vector<std::string>{"Are you sure you want to clear Bonus which affect the variance report?"});
    EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM EMPBONUS").asInteger(),
              answer == Answer::Yes ? 0 : 1);
  }
}

TEST_P(CpfRecalculationOnEngine, StoppingKeepsTheFinishedCycles) {
  CpfCompany company(GetParam());
  company.Employee("E1", "1980-01-01");
  company.Employee("E2", "1980-01-01");
  for (const char* code : {"E1", "E2"}) {
    company.Pay(code, {"200901", "E", "3000", "-700", "435"});
    company.Pay(code, {"200902", "E", "3000", "-700", "435"});
  }
  // Two employees per cycle: steps 1 to 4 are January's "M" and "E"; the sixth is in "B", after both
  // employees of January's end-month run.
  company.ui.cancelAfterSteps = 6;
  const RecalculationResult result = company.Run();
  EXPECT_FALSE(result.completed);
  EXPECT_EQ(result.stoppedAt, "200901 B");
  EXPECT_EQ(company.YtdOf("E1", "200901").employeeExcess, M("-100"));
  EXPECT_EQ(company.YtdOf("E2", "200901").employeeExcess, M("-100"));
  EXPECT_EQ(company.YtdOf("E1", "200902").employeeExcess, M("0"));
  EXPECT_EQ(StopMessage(result),
            "Stopped by the user at period 200901, pay run B: the periods and pay runs before it are "
            "recomputed; it and those after it are as they were.");
}

TEST_P(CpfRecalculationOnEngine, AStopInsideAPayRunKeepsNoneOfItsEmployees) {
  CpfCompany company(GetParam());
  company.Employee("E1", "1980-01-01");
  company.Employee("E2", "1980-01-01");
  for (const char* code : {"E1", "E2"}) company.Pay(code, {"200901", "E", "3000", "-700", "435"});
  const Money before = company.YtdOf("E1", "200901").employeeExcess;
  // Step 3 is E1 of January's "E" run: E2 of that run was never reached, so E1's figures go too.
  company.ui.cancelAfterSteps = 3;
  const RecalculationResult result = company.Run();
  EXPECT_EQ(result.stoppedAt, "200901 E");
  EXPECT_EQ(company.YtdOf("E1", "200901").employeeExcess, before);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, CpfRecalculationOnEngine, yearend::testing::BothEngines(),
                         yearend::testing::EngineLabel);

}  // namespace
}  // namespace yearend::cpf::testing
