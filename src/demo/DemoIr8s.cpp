// IR8S months and refund of the demo.
#include "demo/DemoIr8s.h"

#include "app/Session.h"
#include "demo/RowWriter.h"

namespace yearend::demo {

std::vector<std::pair<std::string, long>> WriteIr8sEntries(data::Database& db,
                                                           const std::vector<Employee>& staff) {
  const std::string empNo = FindRole(staff, Role::OverseasPosting).empNo;
  const std::string year = std::to_string(app::kPayYear);
  data::Transaction transaction(db);
  // The months as "&New" makes them: the year's pay-history sums of each period (no bonus rows to adjust).
  const int months = db.execute(
      "INSERT INTO IR8S (EMPCODE, PERIOD, CPFOWWAGE, CPFAWWAGE, OWCPFEMPER, OWCPFEMPEE, AWCPFEMPER, "
      "AWCPFEMPEE) "
      "SELECT EMPCODE, PERIOD, ROUND(SUM(CPFOWWAGE), 2), ROUND(SUM(CPFAWWAGE), 2), ROUND(SUM(OWCPFEMPER), "
      "2), "
      "ROUND(SUM(OWCPFEMPEE), 2), ROUND(SUM(AWCPFEMPER), 2), ROUND(SUM(AWCPFEMPEE), 2) FROM YTDEMPL "
      "WHERE EMPCODE = :EMPCODE AND PERIOD >= :FIRST AND PERIOD <= :LAST GROUP BY EMPCODE, PERIOD",
      {{"EMPCODE", empNo}, {"FIRST", year + "01"}, {"LAST", year + "12"}});
  // CPF Board refunded the contributions above the ceiling on the bonus paid with March's salary.
  RowWriter refunds(db, "IRREFUND",
                    {"EMPCODE", "YEAR1", "ADD_WAGES", "ADD_FROM_DATE", "ADD_TO_DATE", "ADD_PAY_DATE",
                     "EE_REFUND", "EE_INT", "ER_REFUND", "ER_INT", "REFUND_EE_DATE", "REFUND_ER_DATE"});
  refunds.insert({empNo, year, Money::Whole(5600), Date::FromYmd(app::kPayYear, 1, 1),
                  Date::FromYmd(app::kPayYear, 3, 31), Date::FromYmd(app::kPayYear, 3, 31),
                  Money::FromText("320.00"), Money::FromText("1.25"), Money::FromText("232.00"),
                  Money::FromText("0.91"), Date::FromYmd(app::kPayYear, 9, 15),
                  Date::FromYmd(app::kPayYear, 9, 15)});
  transaction.commit();
  return {{"IR8S", months}, {refunds.table(), refunds.rows()}};
}

}  // namespace yearend::demo
