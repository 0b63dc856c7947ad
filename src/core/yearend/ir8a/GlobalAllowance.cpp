// Global allowance proration.
#include "yearend/ir8a/GlobalAllowance.h"

#include <algorithm>

#include "common/TextUtils.h"
#include "yearend/ir8a/Ir8aAmounts.h"

namespace yearend::ir8a {

namespace {

// Method "O": by calendar days of service within the year.
Money ByDays(const GlobalAllowanceRule& rule, const GlobalAllowanceEmployee& employee) {
  const int y = rule.payYear;
  const Date yearStart = Date::FromYmd(y, 1, 1);
  const Date yearEnd = Date::FromYmd(y, 12, 31);
  const Date start = !employee.hired.isNull() && employee.hired.year() == y ? employee.hired : yearStart;
  const Date end =
      !employee.terminated.isNull() && employee.terminated.year() == y ? employee.terminated : yearEnd;
  if (start == yearStart && end == yearEnd) return rule.allowance;
  const double days = static_cast<double>(end.serial() - start.serial());
  const double daysInYear = YearIsLeap(y) ? 366 : 365;
  return CentsOf(rule.allowance.toDouble() * days / daysInYear + 1.00);
}

// Method "H": whole months between hire and termination, the termination month by its days, and the
// hire month by its remaining days, each day worth one dollar and no month worth more than a month.
Money ByMonths(const GlobalAllowanceRule& rule, const GlobalAllowanceEmployee& employee) {
  const int y = rule.payYear;
  const bool hiredInYear = !employee.hired.isNull() && employee.hired.year() == y;
  const bool terminatedInYear = !employee.terminated.isNull() && employee.terminated.year() == y;
  if (!hiredInYear && !terminatedInYear) return rule.allowance;

  const Money monthly = Money::FromDouble(rule.allowance.toDouble() / 12);
  int count = 0;
  for (int month = 1; month <= 12; ++month) {
    if (terminatedInYear && month >= employee.terminated.month()) break;
    if (hiredInYear && month <= employee.hired.month()) continue;
    ++count;
  }
  Money share = Money::FromUnits(monthly.units() * count);
  if (terminatedInYear) share += std::min(Money::Whole(employee.terminated.day()), monthly);
  const int terminationMonth = employee.terminated.isNull() ? 12 : employee.terminated.month();
  if (hiredInYear && employee.hired.month() != terminationMonth) {
    const Money hireMonthDays = Money::Whole(MonthDays(y, employee.hired.month()) - employee.hired.day() + 1);
    share += monthly <= hireMonthDays ? monthly : hireMonthDays;
  }
  return share;
}

}  // namespace

Money GlobalAllowanceShare(const GlobalAllowanceRule& rule, const GlobalAllowanceEmployee& employee) {
  if (!(rule.allowance > Money()) || rule.formEMode) return Money();
  if (rule.groupId == "N" && employee.socsoClass != "0") return Money();
  Money share;
  if (rule.method == "O") {
    share = ByDays(rule, employee);
  } else if (rule.method == "H") {
    share = ByMonths(rule, employee);
  } else {
    return Money();
  }
  return std::min(share, rule.allowance);
}

}  // namespace yearend::ir8a
