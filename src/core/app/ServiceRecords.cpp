// Service-record preparation.
#include "app/ServiceRecords.h"

#include <algorithm>
#include <map>
#include <optional>

#include "common/TextUtils.h"
#include "data/KeyedCursor.h"
#include "data/Table.h"

namespace yearend::app {

double ServiceAge(const Date& birth, int payYear) {
  // Without a birth date there is no age to give; the engine's zero date would make it 110.
  if (birth.isNull()) return 0;
  return (payYear - birth.year()) + RoundDigits(birth.month() / 12.0, 2);
}

int ServiceMonths(const Date& hired, const Date& terminated, int payYear) {
  if (hired.isNull()) return 0;
  int start = hired.year() * 12 + hired.month();
  int end = terminated.isNull() ? payYear * 12 + 12 : terminated.year() * 12 + terminated.month();
  return end - start + (hired.day() <= 15 ? 1 : 0);
}

ServiceRecordResult PrepareServiceRecords(data::Database& db, const Session& session, Ui& ui) {
  ServiceRecordResult result;
  const std::string employeesSql =
      "select EMPLOYEE.occupation_code, EMPLOYEE.EMP_NO, EMPLOYEE.TERMINATION_DATE, DOB, NTL_DATE, "
      "IS_SOCSO_OLD, PR_APPROVE_DATE, EMPLOYEE.PAY_GROUP, EMPLOYEE.HIRED_DATE, "
      "EMPLOYEE.LAST_PAYMENT_DATE, FUND_LEVY from EMPLOYEE where "
      "(EMPLOYEE.HIRED_DATE <= :ENDDATE) "
      "AND ( (EMPLOYEE.LAST_PAYMENT_DATE >= :STARTDATE AND EMPLOYEE.LAST_PAYMENT_DATE <= :ENDDATE) "
      "OR (EMPLOYEE.LAST_PAYMENT_DATE IS NULL) OR (EMPLOYEE.LAST_PAYMENT_DATE >= :STARTDATE) ) "
      "ORDER BY EMPLOYEE.EMP_NO";
  const data::Params dates{{"STARTDATE", session.YearStart}, {"ENDDATE", session.YearEnd}};
  // The employees are read as they are walked: a large company is never held in memory.
  std::optional<data::Statement> employees;
  try {
    result.employees = static_cast<int>(
        db.scalar("SELECT COUNT(*) FROM (" + employeesSql + ") counted", dates).asInteger());
    employees.emplace(db.prepare(employeesSql));
    employees->bindAll(dates);
  } catch (const data::DatabaseError& e) {
    ui.Error(std::string(e.what()) + "\n" + employeesSql);
    result.employees = 0;
    employees.reset();
  }

  // The latest progression on or before 31 December: among rows dated exactly then the first in index
  // order, otherwise the latest earlier one. Read once in employee order, as the employees are walked:
  // a look-up per employee would be a round trip each on a server.
  data::KeyedCursor progressions(db,
                                 "SELECT EMP_CODE, OCCUPATION, OLD_SALARY, INCREMENT_AMT, NEW_SALARY, "
                                 "PROGRESSION_DATE, PAY_EFFECTIVE_DATE, "
                                 "COST_CENTRE, DEPARTMENT, COMPANY, CATEGORY, SECTION FROM EMP_PROS "
                                 "WHERE PAY_EFFECTIVE_DATE <= :YEAREND OR PAY_EFFECTIVE_DATE IS NULL "
                                 "ORDER BY EMP_CODE, PAY_EFFECTIVE_DATE DESC, CASE WHEN PAY_EFFECTIVE_DATE = "
                                 ":YEAREND THEN ID ELSE -ID END",
                                 {{"YEAREND", session.YearEnd}}, "EMP_CODE");
  const std::vector<std::string>& progressionColumns = progressions.columns();
  auto progressionIndex = [&](std::string_view name) {
    return static_cast<std::size_t>(std::find_if(progressionColumns.begin(), progressionColumns.end(),
                                                 [&](const std::string& c) { return SameText(c, name); }) -
                                    progressionColumns.begin());
  };

  // The user's service rows by employee, the first in key order being the one rewritten; 0 for a row
  // appended by this run.
  std::map<std::string, std::int64_t> stored;
  {
    data::Statement rows = db.prepare(
        "SELECT EMP_NO, rowid FROM EMPSERV WHERE USERID = :USERID AND EMP_NO IS NOT NULL ORDER BY rowid");
    rows.bind("USERID", session.UserId);
    while (rows.step()) stored.emplace(rows.column(0).asText(), rows.column(1).asInteger());
  }

  // Rows are written as a Table writes them, an edit rewriting only what was set; new rows go in bulk,
  // and so do the rewrites (an updater for each set of columns rewritten: with a progression or without).
  data::RowBuffer row(db.tableInfo("EMPSERV"));
  std::optional<data::Appender> appended;
  std::map<std::vector<std::string>, data::Updater> updaters;

  data::Transaction transaction(db);
  ProgressScope progress(ui, result.employees, "Initialing login....");
  while (employees && employees->step()) {
    if (!progress.Step()) {
      result.cancelled = true;
      break;
    }
    std::string empNo = employees->column("EMP_NO").asText();
    row.clear();
    std::string occupation = employees->column("occupation_code").asText();
    row.set("OCCUPATION", occupation);
    row.set("USERID", session.UserId);
    row.set("EMP_NO", empNo);
    row.set("AGE", ServiceAge(employees->column("DOB").asDate(), session.PayYearNumber));
    int months = ServiceMonths(employees->column("HIRED_DATE").asDate(), employees->column("TERMINATION_DATE").asDate(),
                               session.PayYearNumber);
    row.set("LEN_OF_SVS_MTH", months);
    row.set("LEN_OF_SVS_YRS", RoundDigits(months / 12.0, 2));

    const auto progression = progressions.rowsOf(empNo);
    if (!progression.empty()) {
      const data::KeyedCursor::Values& p = progression.front();
      auto column = [&](std::string_view name) { return p[progressionIndex(name)]; };
      row.set("OCCUPATION", column("OCCUPATION"));
      row.set("OLD_SALARY", column("OLD_SALARY"));
      row.set("INCREMENT_SALARY", column("INCREMENT_AMT"));
      row.set("NEW_SALARY", column("NEW_SALARY"));
      row.set("EFFECTIVE_DATE", column("PROGRESSION_DATE"));
      row.set("PAYMENT_DATE", column("PAY_EFFECTIVE_DATE"));
      for (const char* f : {"COST_CENTRE", "DEPARTMENT", "COMPANY", "CATEGORY", "SECTION"})
        row.set(f, column(f));
    }
    if (TrimSpaces(row.field("OCCUPATION").asText()).empty()) row.set("OCCUPATION", occupation);

    auto found = stored.find(empNo);
    if (found == stored.end()) {
      if (!appended) appended.emplace(db.appender("EMPSERV", row.columns()));
      appended->add(row.values());
      stored.emplace(empNo, 0);
    } else {
      std::int64_t rowId = found->second;
      if (rowId == 0) {
        rowId =
            db.scalar("SELECT rowid FROM EMPSERV WHERE EMP_NO = :EMPNO AND USERID = :USERID ORDER BY rowid",
                      {{"EMPNO", empNo}, {"USERID", session.UserId}})
                .asInteger();
        found->second = rowId;
      }
      std::vector<std::string> columns = row.setColumns();
      auto updater = updaters.find(columns);
      if (updater == updaters.end())
        updater = updaters.emplace(columns, db.updater("EMPSERV", columns)).first;
      updater->second.set(rowId, row.setValues());
    }
    ++result.prepared;
  }
  if (appended) appended->finish();
  for (auto& [columns, updater] : updaters) updater.finish();
  transaction.commit();
  return result;
}

}  // namespace yearend::app
