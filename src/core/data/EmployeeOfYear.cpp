// Employee-of-the-year rules.
#include "data/EmployeeOfYear.h"

#include "data/Query.h"

namespace yearend::data {

// Delegates to PayGroupRule, so the calendar year passed as the window gets exactly the pay-group
// test.
bool CalendarRule(const EmployeeDates& e, const YearWindow& year) { return PayGroupRule(e, year); }

bool PayGroupRule(const EmployeeDates& e, const YearWindow& window) {
  if (!e.lastPayment.isNull() && e.lastPayment < window.start) return false;
  return e.hired.isNull() || !(e.hired > window.end);
}

bool SubmissionRule(const EmployeeDates& e, const YearWindow& window) {
  if (!e.hired.isNull() && e.hired > window.end) return false;
  if (!e.lastPayment.isNull() && e.lastPayment < window.start) return false;
  // Checked before the terminated-before-start test, so an employee terminated before the window
  // but last paid after its start is still in.
  if (!e.terminated.isNull() && e.terminated <= window.end && !e.lastPayment.isNull() && e.lastPayment > window.start)
    return true;
  if (!e.terminated.isNull() && e.terminated < window.start) return false;
  return true;
}

PayGroupWindows::PayGroupWindows(Database& db, int payYear)
    : calendar_{Date::FromYmd(payYear, 1, 1), Date::FromYmd(payYear, 12, 31)} {
  std::string year = std::to_string(payYear);
  Query q(db,
          "SELECT PAY_GROUP, PERIOD, START_DATE, END_DATE FROM PGRP_TRX "
          "WHERE PERIOD = :FIRST OR PERIOD = :LAST ORDER BY PAY_GROUP, PERIOD");
  // For pay year 2023 the periods matched are "202301" and "202312".
  q.param("FIRST", year + "01").param("LAST", year + "12");
  q.open();
  for (; !q.eof(); q.next()) {
    // A group's first row seeds its window with the calendar dates; later rows of that group find
    // it already there and overwrite only the bound their period supplies.
    auto [it, added] = groups_.try_emplace(q.field("PAY_GROUP").asText(), calendar_);
    YearWindow& w = it->second;
    // A null START_DATE leaves the 1 January fallback in place.
    if (q.field("PERIOD").asText() == year + "01" && !q.field("START_DATE").asDate().isNull())
      w.start = q.field("START_DATE").asDate();
    if (q.field("PERIOD").asText() == year + "12" && !q.field("END_DATE").asDate().isNull())
      w.end = q.field("END_DATE").asDate();
  }
}

const YearWindow& PayGroupWindows::of(const std::string& payGroup) const {
  auto it = groups_.find(payGroup);
  // A group with no PGRP_TRX row for either period gets 1 January to 31 December.
  return it == groups_.end() ? calendar_ : it->second;
}

}  // namespace yearend::data
