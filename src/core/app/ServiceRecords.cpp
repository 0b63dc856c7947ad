// Service-record preparation.
#include "app/ServiceRecords.h"

#include "common/TextUtils.h"
#include <optional>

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
  // order, otherwise the latest earlier one.
  data::Statement& progression = db.cached(
      "SELECT OCCUPATION, OLD_SALARY, INCREMENT_AMT, NEW_SALARY, PROGRESSION_DATE, PAY_EFFECTIVE_DATE, "
      "COST_CENTRE, DEPARTMENT, COMPANY, CATEGORY, SECTION FROM EMP_PROS "
      "WHERE EMP_CODE = :EMPNO AND (PAY_EFFECTIVE_DATE <= :YEAREND OR PAY_EFFECTIVE_DATE IS NULL) "
      "ORDER BY PAY_EFFECTIVE_DATE DESC, CASE WHEN PAY_EFFECTIVE_DATE = :YEAREND THEN ID ELSE -ID END LIMIT 1");

  data::Table service(db, "EMPSERV");
  service.setIndex("EMP_NO;USERID");
  data::Transaction transaction(db);
  ProgressScope progress(ui, result.employees, "Initialing login....");
  while (employees && employees->step()) {
    if (!progress.Step()) {
      result.cancelled = true;
      break;
    }
    std::string empNo = employees->column("EMP_NO").asText();
    if (service.findKey({empNo, session.UserId})) {
      service.edit();
    } else {
      service.append();
    }
    std::string occupation = employees->column("occupation_code").asText();
    service.set("OCCUPATION", occupation);
    service.set("USERID", session.UserId);
    service.set("EMP_NO", empNo);
    service.set("AGE", ServiceAge(employees->column("DOB").asDate(), session.PayYearNumber));
    int months = ServiceMonths(employees->column("HIRED_DATE").asDate(), employees->column("TERMINATION_DATE").asDate(),
                               session.PayYearNumber);
    service.set("LEN_OF_SVS_MTH", months);
    service.set("LEN_OF_SVS_YRS", RoundDigits(months / 12.0, 2));

    progression.bind("EMPNO", empNo).bind("YEAREND", session.YearEnd);
    if (progression.step()) {
      service.set("OCCUPATION", progression.column("OCCUPATION"));
      service.set("OLD_SALARY", progression.column("OLD_SALARY"));
      service.set("INCREMENT_SALARY", progression.column("INCREMENT_AMT"));
      service.set("NEW_SALARY", progression.column("NEW_SALARY"));
      service.set("EFFECTIVE_DATE", progression.column("PROGRESSION_DATE"));
      service.set("PAYMENT_DATE", progression.column("PAY_EFFECTIVE_DATE"));
      for (const char* f : {"COST_CENTRE", "DEPARTMENT", "COMPANY", "CATEGORY", "SECTION"})
        service.set(f, progression.column(f));
    }
    progression.reset();
    if (TrimSpaces(service.field("OCCUPATION").asText()).empty()) service.set("OCCUPATION", occupation);
    service.post();
    ++result.prepared;
  }
  transaction.commit();
  return result;
}

}  // namespace yearend::app
