// Main window behaviour.
#include "app/MainWindow.h"

#include <stdexcept>

#include "app/CompanySession.h"
#include "app/EmployeeCount.h"
#include "app/EmployeeScope.h"
#include "app/QueryCondition.h"
#include "data/Query.h"

namespace yearend::app {

// A missing company for the pay year shows its message but does not stop anything: the name
// becomes empty and Show goes on.
void MainWindow::LoadCompanyName() {
  std::optional<std::string> name = FindCompanyName(db_, session_.PayYear);
  if (!name) ui_.Error(CompanyYearMissingMessage(session_.PayYear));
  session_.CompanyName = name.value_or("");
}

// Recount runs last so that the count reflects the printer and query reset just made.
void MainWindow::Show(const Date& printDate) {
  LoadCompanyName();
  session_.PrintDate = printDate;
  session_.PrinterIndex = -1;
  session_.QueryName = "ALL";
  queryPanel_ = "Query: " + session_.QueryName;
  Recount();
}

std::string MainWindow::Caption() const {
  return session_.AssessmentYear + " YEAR END PROGRAM " + "FOR YEAR " + session_.PayYear + " ASSESSMENT" + " [" +
         session_.CompanyName + "]";
}

// Stores the count for SizePanel and employeeCount as well as returning it.
int MainWindow::Recount() { return count_ = CountEmployees(db_, session_); }

std::vector<SavedQuery> MainWindow::SavedQueries() {
  std::vector<SavedQuery> list;
  data::Query q(db_, "SELECT CODE, DESCRIPTION FROM QUERYHD ORDER BY CODE");
  q.open();
  for (; !q.eof(); q.next()) list.push_back({q.field("CODE").asText(), q.field("DESCRIPTION").asText()});
  return list;
}

void MainWindow::SelectQuery(const std::string& code) {
  // "ALL" is no saved query: it takes the selection back to where the login left it.
  if (code == "ALL") {
    session_.QueryCondition.clear();
    session_.QueryName = "ALL";
    session_.QueryDescription.clear();
    queryPanel_ = "Query: ALL";
    Recount();
    return;
  }
  std::string description;
  bool found = false;
  // The list is read again from QUERYHD on each call; when a code appears twice, the last row's
  // description is kept.
  for (const auto& q : SavedQueries()) {
    if (q.code == code) {
      found = true;
      description = q.description;
    }
  }
  // An unknown code throws before any session value changes.
  if (!found) throw QueryConditionError("Invalid Query Code");
  // Build first: a query that cannot be built leaves the selection as it was.
  std::string condition = BuildQueryCondition(db_, "QUERY", code, session_.EditPeriod());
  session_.QueryCondition = condition;
  // " (AR)" marks a login profile that still narrows the chosen query.
  queryPanel_ = "Query : " + code + (session_.ProfileCondition.empty() ? "" : " (AR)");
  session_.QueryName = code;
  session_.QueryDescription = description;
  Recount();
}

std::vector<QuickSearchRow> MainWindow::QuickSearch() {
  // Only employees that have an EMPSERV row for the logged-in user are listed, narrowed further by
  // the session's scope condition appended after the USERID test.
  data::Query q(db_,
                "SELECT NEW_IC,EMPLOYEE.EMP_NO,EMPLOYEE.EMP_NAME,PAY_GROUP,HIRED_DATE,TERMINATION_DATE,"
                "LAST_PAYMENT_DATE FROM EMPLOYEE,EMPSERV "
                "where EMPSERV.EMP_NO=EMPLOYEE.EMP_NO AND EMPSERV.USERID =:USERID" +
                    EmployeeScope(session_).Condition() + " order by EMPLOYEE.NEW_IC");
  q.param("USERID", session_.UserId);
  q.open();
  std::vector<QuickSearchRow> rows;
  for (; !q.eof(); q.next())
    rows.push_back({q.field("NEW_IC").asText(), q.field("EMP_NO").asText(), q.field("EMP_NAME").asText(),
                    q.field("PAY_GROUP").asText(), q.field("HIRED_DATE").asDate(),
                    q.field("TERMINATION_DATE").asDate(), q.field("LAST_PAYMENT_DATE").asDate()});
  return rows;
}

bool MainWindow::ClearAllEIrasRecords() {
  if (ui_.AskDestructive("You are about to clear all records in E-IRAS database. Are you sure ?",
                         "Clear confirmation..", Buttons::OkCancel) != Answer::Ok)
    return false;
  // A user kept to some employees clears their documents only.
  const EmployeeScope scope = EmployeeScope(session_).WithQuery({});
  // An unrestricted scope empties the whole E_IRAS table; otherwise only the rows of employees the
  // scope's WHERE text selects for this user are deleted.
  if (scope.Restricted())
    db_.execute("delete from E_IRAS where EMPNO in (SELECT EMPLOYEE.EMP_NO FROM EMPLOYEE, EMPSERV WHERE " +
                    scope.Where() + ")",
                {{"USERID", scope.UserId()}});
  else
    db_.execute("delete from E_IRAS");
  // The message comes only after execute returns, so a failing delete shows no "Success".
  ui_.Information("Success");
  return true;
}

}  // namespace yearend::app
