// Test fixture for the CPF recomputation.
#include "CpfCompany.h"

#include "data/Query.h"

namespace yearend::cpf::testing {

// Parses payroll-style text such as "1500.50" through Money::FromText, and every amount in the
// fixture goes through it.
Money M(const char* text) { return Money::FromText(text); }

namespace {

// One age band: no CPF to 50, the employer alone to 500, the employee share phased in to 750 (three
// times its rate on the wage above 500), full rates above with the 4500 ordinary-wage ceiling.
Fields RateRow(const std::string& year, const std::string& category, const std::string& ageType,
               double ageFrom, double ageTo, double employer, double employee) {
  // Rates are percents: S5_MAXWAGE is 45 times the rate, so an employer rate of 14.5 gives 652.5,
  // which is 14.5% of the 4500 ceiling.
  Fields f{{"YEAR", year},
           {"CPF_CAT", category},
           {"CPF_AGE_TYPE", ageType},
           {"Age_from", ageFrom},
           {"Age_to", ageTo},
           {"SALARY_TO1", 50},
           {"SALARY_TO2", 500},
           {"SALARY_TO3", 750},
           {"SALARY_TO4", 750},
           {"SALARY_TO5", 750},
           {"S1_ER%", employer},
           {"S1_EE%", 0.0},
           {"S5_ER_OW", employer},
           {"S5_AW_EE", employee},
           {"S5_MAXWAGE_ER", 45 * employer},
           {"S5_MAXWAGE_EE", 45 * employee}};
  // The three middle bands share one formula, in which the employee pays three times his rate on
  // the wage above MINUS_EE. For a rate of 20 and a wage of 680, that is 60% of 180, or 108.
  for (const char* band : {"S2_", "S3_", "S4_"}) {
    const std::string p = band;
    f.emplace_back(p + "ER%", employer);
    f.emplace_back(p + "EE%", 3 * employee);
    f.emplace_back(p + "MINUS_EE", 500);
  }
  return f;
}

}  // namespace

// Employee links each employee in EMPSERV to the session's user, MASTER. The 2009 IR8APARA row,
// the pay codes and the 2009 rate table are in place before any test adds employees.
CpfCompany::CpfCompany(yearend::testing::Engine engine) : builder(engine) {
  session.UserId = "MASTER";
  session.CompanyName = "ABC PTE LTD";
  session.QueryCondition = " ";
  builder.insert("IR8APARA", {{"YEAR", "2009"}});
  // The IS_FUND codes match how Pay groups amounts: TRANSPRT ("O") adds to ordinary wages, BONUS
  // and BONUSP ("A") to additional wages, and MEAL ("N") to neither.
  builder.insert("ALLOWNCE",
                 {{"ALLOW_CODE", "TRANSPRT"}, {"YEAR", "2009"}, {"IS_FUND", "O"}, {"IS_TAX", 6.0}});
  builder.insert("ALLOWNCE", {{"ALLOW_CODE", "BONUS"}, {"YEAR", "2009"}, {"IS_FUND", "A"}, {"IS_TAX", 2.0}});
  builder.insert("ALLOWNCE", {{"ALLOW_CODE", "BONUSP"}, {"YEAR", "2009"}, {"IS_FUND", "A"}, {"IS_TAX", 2.0}});
  builder.insert("ALLOWNCE", {{"ALLOW_CODE", "MEAL"}, {"YEAR", "2009"}, {"IS_FUND", "N"}, {"IS_TAX", 1.0}});
  Rates("2009");
}

void CpfCompany::Rates(const std::string& year) {
  struct Band {
    const char* type;
    double from, to, employer, employee;
  };
  // Six age bands with employer and employee rates in percent, where each band starts 0.01 above
  // the previous one's end, so 35.01 follows 35.
  static constexpr Band kCitizen[] = {
      {"01", 0, 35, 14.5, 20},      {"02", 35.01, 50, 14.5, 20}, {"03", 50.01, 55, 10.5, 18},
      {"04", 55.01, 60, 7.5, 12.5}, {"05", 60.01, 65, 5, 7.5},   {"06", 65.01, 0, 5, 5},
  };
  // Citizens and third-year permanent residents get identical rows, while PR1 and PR2 get one band
  // each at their lower rates.
  for (const char* category : {"S", "PR3"}) {
    for (const Band& b : kCitizen)
      builder.insert("CPFNEW", RateRow(year, category, b.type, b.from, b.to, b.employer, b.employee));
  }
  builder.insert("CPFNEW", RateRow(year, "PR1", "01", 0, 0, 4, 5));
  builder.insert("CPFNEW", RateRow(year, "PR2", "01", 0, 0, 9, 15));
}

void CpfCompany::Employee(const std::string& code, const std::string& dob, const Fields& more) {
  // Fund class CLASS1, pay group MTH and the ISO-formatted birth date come first, and the caller's
  // fields are appended after them.
  Fields fields{{"DOB", yearend::testing::IsoDate(dob)}, {"FUND_LEVY", "CLASS1"}, {"PAY_GROUP", "MTH"}};
  fields.insert(fields.end(), more.begin(), more.end());
  builder.employee(code, "2000-01-01", fields);
  builder.insert("EMPSERV", {{"EMP_NO", code}, {"USERID", "MASTER"}});
}

void CpfCompany::Pay(const std::string& code, const PayRun& run) {
  // Ordinary wages start at the basic pay and additional wages at zero, and each allowance line
  // then adds to one, the other or neither.
  Money ordinary = M(run.basic), additional;
  for (const PayLine& line : run.lines) {
    builder.insert("P_DTRXAW", {{"PERIOD", run.period},
                                {"CYCLE", run.cycle},
                                {"EMPCODE", code},
                                {"ALLW_DED_CODE", line.code},
                                {"AMOUNT", M(line.amount)}});
    if (line.code == "TRANSPRT") ordinary += M(line.amount);
    // rfind at position 0 is a prefix test, so both BONUS and BONUSP count as additional wages.
    if (line.code.rfind("BONUS", 0) == 0) additional += M(line.amount);
  }
  // CPF_WAGE is the sum of both kinds: basic 3000 with TRANSPRT 100 and BONUS 500 gives ordinary
  // 3100, additional 500 and CPF_WAGE 3600.
  builder.insert("P_HTRX", {{"PERIOD", run.period},
                            {"CYCLE", run.cycle},
                            {"EMPCODE", code},
                            {"BASIC", M(run.basic)},
                            {"CPFEMPEE", M(run.employeeCpf)},
                            {"CPFEMPER", M(run.employerCpf)},
                            {"CPF_WAGE", ordinary + additional}});
  // The additional wages go in both as CPF additional wage and as actually paid, and the CPF
  // amounts keep the sign the run gave them.
  builder.insert("YTDEMPL", {{"EMPCODE", code},
                             {"PERIOD", run.period},
                             {"CYCLE", run.cycle},
                             {"CPFOWWAGE", ordinary},
                             {"CPFAWWAGE", additional},
                             {"EMPLOYEECPF", M(run.employeeCpf)},
                             {"EMPLOYERCPF", M(run.employerCpf)},
                             {"ACTUAL_AW_PAID", additional}});
}

// Builds a fresh PeriodInitialize on the fixture's database, session and UI for each call, with
// progress reported through the same UI.
RecalculationResult CpfCompany::Run(CpfOptions options) {
  PeriodInitialize run(db(), session, ui);
  UiCpfProgress progress(ui);
  return run.Process(options, progress);
}

// Reads the YTDEMPL row of one employee, period and cycle. When there is none, the Ytd comes back
// with exists false and every amount at its default.
Ytd CpfCompany::YtdOf(const std::string& code, const std::string& period, const std::string& cycle) {
  data::Query q(db(),
                "SELECT * FROM YTDEMPL WHERE EMPCODE = :EMPCODE AND PERIOD = :PERIOD AND CYCLE = :CYCLE");
  q.param("EMPCODE", code).param("PERIOD", period).param("CYCLE", cycle).open();
  Ytd y;
  if (q.eof()) return y;
  y.exists = true;
  auto m = [&](const char* field) { return q.field(field).asMoney(); };
  y.owWage = m("CPFOWWAGE");
  y.awWage = m("CPFAWWAGE");
  y.employeeCpf = m("EMPLOYEECPF");
  y.employerCpf = m("EMPLOYERCPF");
  y.owEmployee = m("OWCPFEMPEE");
  y.owEmployer = m("OWCPFEMPER");
  y.awEmployee = m("AWCPFEMPEE");
  y.awEmployer = m("AWCPFEMPER");
  y.bonusP = m("BONUSP");
  y.bonusPEmployee = m("BONUSPEE");
  y.bonusPEmployer = m("BONUSPER");
  // The excess amounts live in the NSPRATE and NSPDAILY columns.
  y.employerExcess = m("NSPRATE");
  y.employeeExcess = m("NSPDAILY");
  return y;
}

// The same lookup against EMPBONUS, except that BONUSP is read as text rather than as an amount.
Bonus CpfCompany::BonusOf(const std::string& code, const std::string& period, const std::string& cycle) {
  data::Query q(db(),
                "SELECT * FROM EMPBONUS WHERE EMPCODE = :EMPCODE AND PERIOD = :PERIOD AND CYCLE = :CYCLE");
  q.param("EMPCODE", code).param("PERIOD", period).param("CYCLE", cycle).open();
  Bonus b;
  if (q.eof()) return b;
  b.exists = true;
  b.bonus = q.field("BONUS").asMoney();
  b.employeeCpf = q.field("EMPLOYEECPF").asMoney();
  b.employerCpf = q.field("EMPLOYERCPF").asMoney();
  b.actualAwEmployee = q.field("ACT_AWCPFEMPEE").asMoney();
  b.actualAwEmployer = q.field("ACT_AWCPFEMPER").asMoney();
  b.bonusP = q.field("BONUSP").asText();
  return b;
}

}  // namespace yearend::cpf::testing
