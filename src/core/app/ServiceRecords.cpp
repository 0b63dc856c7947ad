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

  // Rows are written as a Table writes them: set values converted to their fields, a new row's other
  // fields at their defaults, an edit rewriting only what was set. New rows go in bulk.
  const data::TableInfo& service = db.tableInfo("EMPSERV");
  std::vector<std::string> allColumns;
  for (const data::FieldInfo& f : service.fields) allColumns.push_back(f.name);
  std::optional<data::Appender> appended;
  std::vector<data::Value> values;
  std::vector<bool> set;
  auto put = [&](std::string_view name, const data::Value& value) {
    const data::FieldInfo* f = service.field(name);
    const auto i = static_cast<std::size_t>(f - service.fields.data());
    values[i] = data::Table::Stored(*f, value);
    set[i] = true;
  };

  data::Transaction transaction(db);
  ProgressScope progress(ui, result.employees, "Initialing login....");
  while (employees && employees->step()) {
    if (!progress.Step()) {
      result.cancelled = true;
      break;
    }
    std::string empNo = employees->column("EMP_NO").asText();
    values.clear();
    for (const data::FieldInfo& f : service.fields) values.push_back(data::Table::Default(f));
    set.assign(service.fields.size(), false);
    std::string occupation = employees->column("occupation_code").asText();
    put("OCCUPATION", occupation);
    put("USERID", session.UserId);
    put("EMP_NO", empNo);
    put("AGE", ServiceAge(employees->column("DOB").asDate(), session.PayYearNumber));
    int months = ServiceMonths(employees->column("HIRED_DATE").asDate(), employees->column("TERMINATION_DATE").asDate(),
                               session.PayYearNumber);
    put("LEN_OF_SVS_MTH", months);
    put("LEN_OF_SVS_YRS", RoundDigits(months / 12.0, 2));

    const auto progression = progressions.rowsOf(empNo);
    if (!progression.empty()) {
      const data::KeyedCursor::Values& p = progression.front();
      auto column = [&](std::string_view name) { return p[progressionIndex(name)]; };
      put("OCCUPATION", column("OCCUPATION"));
      put("OLD_SALARY", column("OLD_SALARY"));
      put("INCREMENT_SALARY", column("INCREMENT_AMT"));
      put("NEW_SALARY", column("NEW_SALARY"));
      put("EFFECTIVE_DATE", column("PROGRESSION_DATE"));
      put("PAYMENT_DATE", column("PAY_EFFECTIVE_DATE"));
      for (const char* f : {"COST_CENTRE", "DEPARTMENT", "COMPANY", "CATEGORY", "SECTION"}) put(f, column(f));
    }
    if (TrimSpaces(
            values[static_cast<std::size_t>(service.field("OCCUPATION") - service.fields.data())].asText())
            .empty())
      put("OCCUPATION", occupation);

    auto found = stored.find(empNo);
    if (found == stored.end()) {
      if (!appended) appended.emplace(db.appender("EMPSERV", allColumns));
      appended->add(values);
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
      std::string assignments;
      std::vector<std::size_t> bound;
      for (std::size_t i = 0; i < set.size(); ++i) {
        if (!set[i]) continue;
        assignments += (bound.empty() ? "" : ", ") + data::QuoteIdentifier(service.fields[i].name) + " = ?";
        bound.push_back(i);
      }
      data::Statement& update = db.cached("UPDATE EMPSERV SET " + assignments + " WHERE rowid = ?");
      for (std::size_t k = 0; k < bound.size(); ++k) update.bind(static_cast<int>(k + 1), values[bound[k]]);
      update.bind(static_cast<int>(bound.size() + 1), data::Value(static_cast<long long>(rowId)));
      update.execute();
    }
    ++result.prepared;
  }
  if (appended) appended->finish();
  transaction.commit();
  return result;
}

}  // namespace yearend::app
