// Employees active in the pay year, by their pay group's window.
#include "yearend/YearEmployees.h"

#include "data/EmployeeOfYear.h"
#include "data/Query.h"

namespace yearend {

std::vector<YearEmployee> ActiveEmployees(data::Database& db, const app::Session& session,
                                          bool hideTerminated) {
  // The windows are built once for the pay year and then looked up by each employee's pay group
  // inside the loop.
  const data::PayGroupWindows windows(db, session.PayYearNumber);
  data::Query q(db,
                "SELECT EMP_NO, EMP_NAME, FUND_LEVY, CATEGORY, EE_VOLNTRY_FUND, ER_VOLNTRY_FUND, PAY_GROUP, "
                "HIRED_DATE, LAST_PAYMENT_DATE, TERMINATION_DATE FROM EMPLOYEE ORDER BY EMP_NO");
  q.open();
  std::vector<YearEmployee> employees;
  for (; !q.eof(); q.next()) {
    const data::YearWindow& window = windows.of(q.field("PAY_GROUP").asText());
    const data::EmployeeDates dates{q.field("HIRED_DATE").asDate(), q.field("LAST_PAYMENT_DATE").asDate(),
                                    q.field("TERMINATION_DATE").asDate()};
    // Employees whose dates fall outside their pay group's window are skipped.
    if (!data::PayGroupRule(dates, window)) continue;
    // A null termination date never hides anyone. A termination date before the window start hides
    // the employee only when hideTerminated is set.
    if (hideTerminated && !dates.terminated.isNull() && dates.terminated < window.start) continue;
    employees.push_back({q.field("EMP_NO").asText(), q.field("EMP_NAME").asText(),
                         q.field("FUND_LEVY").asText(), q.field("CATEGORY").asText(),
                         q.field("EE_VOLNTRY_FUND").asDouble(), q.field("ER_VOLNTRY_FUND").asDouble()});
  }
  return employees;
}

}  // namespace yearend
