// One employee's cycle computed in memory against the 2009 rates: ages, bands, the ordinary-wage ceiling,
// the flat employer rate on bonuses of low wages, voluntary rates, the payroll's rounding and the excess.
#include <gtest/gtest.h>

#include "yearend/cpf/CpfMonth.h"

namespace yearend::cpf {
namespace {

Money M(const char* text) { return Money::FromText(text); }

// A 2009 row as the rate table holds it: no CPF to $50, the employer's share only to $500, the
// employee's phased in at three times his rate to $750, full rates above, ceiling $4,500.
CpfNewRow Rates2009(const char* category, double ageFrom, double ageTo, double employer, double employee) {
  CpfNewRow r;
  r.year = "2009";
  r.category = category;
  r.ageFrom = ageFrom;
  r.ageTo = ageTo;
  r.salaryTo = {M("50"), M("500"), M("750"), M("1500"), M("4500")};
  r.bands[0].employer = employer;
  r.bands[1] = {employer, 3 * employee, {}, {}, {}, M("500")};
  r.bands[2] = r.bands[3] = {employer, employee, {}, {}, {}, {}};
  r.band5Employer = employer;
  r.band5Employee = employee;
  r.maxWageEmployer = M("4500").times(employer);
  r.maxWageEmployee = M("4500").times(employee);
  return r;
}

const CpfRateTable& Table2009() {
  static const CpfRateTable table({Rates2009("PR1", 0, 50, 0.04, 0.05), Rates2009("S", 0, 50, 0.145, 0.20),
                                   Rates2009("S", 50, 55, 0.105, 0.18)},
                                  {});
  return table;
}

struct Cycle {
  CpfEmployee employee;
  std::string period = "200906";
  char cycle = 'E';
  YearParameters year;
  Ir8aParameters ir8a;
  CpfOptions options{true, false, false};  // wages and paid CPF from the pay record
  PayRecord pay;
  std::vector<PayLine> allowances;
  MonthRows month;
  std::optional<std::pair<double, double>> voluntary;
  std::map<std::string, GroupDates> groups;

  MonthOutcome Calculate() const {
    return CalculateMonth({employee,
                           period,
                           cycle,
                           false,
                           year,
                           ir8a,
                           options,
                           pay,
                           {allowances, {}, {}, {}},
                           month,
                           voluntary,
                           groups},
                          Table2009());
  }
};

TEST(CpfMonthTest, StatutoryCpfSplitsThePaidAndLeavesTheExcess) {
  struct Case {
    const char* what;
    Date dob, prApproved;
    const char* fundLevy;
    const char* basic;
    const char* bonus;  // a bonus provision of the month, all of it additional wages paid
    const char* paidEmployee;
    const char* paidEmployer;
    std::optional<std::pair<double, double>> voluntary;
    const char* employerExcess;
    const char* employeeExcess;
    const char* awEmployee;
    const char* awEmployer;
    const char* bonusEmployer;
  };
  const Date age30 = Date::FromYmd(1979, 1, 1), age52 = Date::FromYmd(1957, 1, 10);
  // clang-format off
  const Case cases[] = {
      {"full rates to 50", age30, {}, "CLASS1", "3000", "0", "-600", "435", {}, "0", "0", "0", "0", "0"},
      {"age 50 to 55", age52, {}, "CLASS1", "2000", "0", "-360", "210", {}, "0", "0", "0", "0", "0"},
      {"ordinary wages capped at 4500", age30, {}, "CLASS1", "5000", "0", "-900", "653", {}, "0", "0", "0", "0", "0"},
      {"CPF paid above the ceiling is excess", age30, {}, "CLASS1", "5000", "0", "-1000", "725", {},
       "72", "-100", "0", "0", "0"},
      {"employer only to 500", age30, {}, "CLASS1", "400", "0", "0", "58", {}, "0", "0", "0", "0", "0"},
      {"employee share phased in", age30, {}, "CLASS1", "680", "0", "-108", "99", {}, "0", "0", "0", "0", "0"},
      {"first-year permanent resident", age30, Date::FromYmd(2009, 1, 20), "PR", "3000", "0", "-150", "120", {},
       "0", "0", "0", "0", "0"},
      {"voluntary rates of the month", age30, {}, "CLASS1", "3000", "0", "-690", "495", {{2, 3}},
       "60", "-90", "0", "0", "0"},
      {"a dollar is the payroll's rounding", age30, {}, "CLASS1", "3000", "0", "-601", "436", {},
       "0", "0", "0", "0", "0"},
      {"two dollars are excess", age30, {}, "CLASS1", "3000", "0", "-602", "437", {}, "2", "-2", "0", "0", "0"},
      {"no statutory CPF for the class", age30, {}, "NONE", "3000", "0", "-100", "200", {},
       "200", "-100", "0", "0", "0"},
      // 550 + 150 is at most 750: the employer's bonus CPF is 20% of the bonus, not 22 at his rate.
      {"bonus on a low wage", age30, {}, "CLASS1", "550", "150", "-120", "102", {}, "0", "0", "-90", "22", "30"},
      {"bonus above the low-wage limit", age30, {}, "CLASS1", "700", "150", "-170", "123", {},
       "0", "0", "-30", "22", "22"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cycle cycle;
    cycle.employee.code = "E1";
    cycle.employee.dob = c.dob;
    cycle.employee.prApproved = c.prApproved;
    cycle.employee.fundLevy = c.fundLevy;
    if (c.voluntary) cycle.employee.employerVoluntary = c.voluntary->first;
    cycle.voluntary = c.voluntary;
    cycle.pay.basic = M(c.basic);
    cycle.pay.cpfEmployee = M(c.paidEmployee);
    cycle.pay.cpfEmployer = M(c.paidEmployer);
    if (!M(c.bonus).isZero()) {
      cycle.allowances.push_back({0, {FundClass::Additional, true, true}, M(c.bonus)});
      cycle.month.push_back({'E', {}});
      cycle.month.back().second.actualAwPaid = M(c.bonus);
    }
    const MonthOutcome out = cycle.Calculate();
    EXPECT_TRUE(out.carriesCpf);
    EXPECT_EQ(out.employerExcess, M(c.employerExcess));
    EXPECT_EQ(out.employeeExcess, M(c.employeeExcess));
    // The end-of-month row keeps the excess.
    EXPECT_EQ(out.row.employerExcess, M(c.employerExcess));
    EXPECT_EQ(out.split.awEmployee, M(c.awEmployee));
    EXPECT_EQ(out.split.awEmployer, M(c.awEmployer));
    EXPECT_EQ(out.bonusBase, M(c.bonus));
    EXPECT_EQ(out.bonusEmployer, M(c.bonusEmployer));
    EXPECT_FALSE(out.voluntaryUndefined);
  }
}

TEST(CpfMonthTest, MidMonthRunCarriesCpfOnlyForThoseWhoLeftInTheFirstHalf) {
  Cycle cycle;
  cycle.employee.code = "E1";
  cycle.employee.dob = Date::FromYmd(1979, 1, 1);
  cycle.employee.fundLevy = "CLASS1";
  cycle.employee.payGroup = "mth";
  cycle.cycle = 'M';
  cycle.pay.basic = M("1000");
  cycle.pay.cpfEmployee = M("-200");
  cycle.pay.cpfEmployer = M("145");

  MonthOutcome out = cycle.Calculate();  // still employed: no CPF, and nothing is excess
  EXPECT_FALSE(out.carriesCpf);
  EXPECT_TRUE(out.employerExcess.isZero());
  EXPECT_FALSE(out.groupUndefined);

  cycle.employee.terminated = Date::FromYmd(2009, 6, 10);
  out = cycle.Calculate();  // the group's dates are needed and missing
  EXPECT_FALSE(out.carriesCpf);
  EXPECT_TRUE(out.groupUndefined);

  cycle.groups["MTH"] = {Date::FromYmd(2009, 6, 1), Date::FromYmd(2009, 6, 15), Date::FromYmd(2009, 6, 30)};
  out = cycle.Calculate();
  EXPECT_TRUE(out.carriesCpf);
  EXPECT_TRUE(out.employerExcess.isZero());
  EXPECT_TRUE(out.row.employerExcess.isZero());  // another cycle's excess goes to the "E" row

  cycle.employee.terminated = Date::FromYmd(2009, 6, 20);  // left in the second half
  EXPECT_FALSE(cycle.Calculate().carriesCpf);

  cycle.year.deductMidMonth = true;  // the company deducts CPF mid-month
  EXPECT_TRUE(cycle.Calculate().carriesCpf);
}

TEST(CpfMonthTest, VoluntaryRatesWithoutTheMonthsRowAreReported) {
  Cycle cycle;
  cycle.employee.code = "E1";
  cycle.employee.dob = Date::FromYmd(1979, 1, 1);
  cycle.employee.fundLevy = "CLASS1";
  cycle.employee.employeeVoluntary = 3;
  cycle.pay.basic = M("3000");
  cycle.pay.cpfEmployee = M("-690");
  cycle.pay.cpfEmployer = M("435");
  MonthOutcome out = cycle.Calculate();
  EXPECT_TRUE(out.voluntaryUndefined);
  EXPECT_EQ(out.employeeExcess, M("-90"));  // the employee's own rate applies

  cycle.voluntary = std::pair{0.0, 3.0};
  EXPECT_FALSE(cycle.Calculate().voluntaryUndefined);
}

}  // namespace
}  // namespace yearend::cpf
