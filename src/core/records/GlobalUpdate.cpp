// Global allowance and global remark.
#include "records/GlobalUpdate.h"

#include <algorithm>

#include "app/EmployeeScope.h"
#include "common/TextUtils.h"
#include "data/Query.h"

namespace yearend::records {

// Each choice pairs a label with the value stored in METHOD; the empty value stands for "NA".
// SaveAllowance accepts only these values.
const std::vector<Choice>& GlobalUpdate::Methods() {
  static const std::vector<Choice> methods{{"Calendar Day/365 * Yearly Amount", "O"},
                                           {"Yearly Amount = Yearly Amount/12 * No of Service Months", "H"},
                                           {"NA", ""}};
  return methods;
}

const std::vector<Choice>& GlobalUpdate::PaymentTypes() {
  static const std::vector<Choice> types{{"Normal staff (Excludes Casual worker)", "N"}, {"NA", ""}};
  return types;
}

// These names are put into SQL text by UpdateRemark, which refuses any other field.
const std::vector<std::string>& GlobalUpdate::RemarkFields() {
  static const std::vector<std::string> fields{"GRATUITY_REMARK", "DETAIL_SHARE", "REMARK"};
  return fields;
}

// Reads the PayYear row of IR8APARA; tell=false leaves out the warning when the row is missing.
std::optional<GlobalAllowanceSetting> GlobalUpdate::Allowance(bool tell) {
  data::Query q(db_, "SELECT \"DESC\", ALLW, METHOD, GROUPID FROM IR8APARA WHERE YEAR = :YEAR");
  q.param("YEAR", session_.PayYear).open();
  if (q.eof()) {
    if (tell) ui_.Warning("Company Year not found!");
    return std::nullopt;
  }
  return GlobalAllowanceSetting{q.field("DESC").asText(), q.field("ALLW").asMoney(),
                                q.field("METHOD").asText(), q.field("GROUPID").asText()};
}

void GlobalUpdate::SaveAllowance(const GlobalAllowanceSetting& setting) {
  auto isChoice = [](const std::vector<Choice>& choices, const std::string& value) {
    return std::any_of(choices.begin(), choices.end(), [&](const Choice& c) { return value == c.value; });
  };
  // Checks in order: the choices, the amount's companions, the column sizes, then the year's row;
  // any throw leaves the row as it was.
  if (!isChoice(Methods(), setting.method))
    throw RecordError("Method must be O, H or empty, not " + setting.method + ".");
  if (!isChoice(PaymentTypes(), setting.group))
    throw RecordError("Type payment must be N or empty, not " + setting.group + ".");
  // An amount without its description or method would be paid to nobody knows whom, or how.
  if (!setting.yearly.isZero() && (TrimSpaces(setting.description).empty() || setting.method.empty()))
    throw RecordError("A Yearly Amount of " + setting.yearly.toText(2) +
                      " needs its Description and its Method; nothing was saved.");
  CheckTypedValue(db_, "IR8APARA", "DESC", setting.description);
  CheckTypedValue(db_, "IR8APARA", "ALLW", setting.yearly);
  // Allowance(true) shows the warning before this throw.
  if (!Allowance(true)) throw RecordError("Company Year not found!");
  // The description the user typed is kept: nothing else reads it, and clearing it lost his note.
  db_.execute(
      "UPDATE IR8APARA SET \"DESC\" = :DESC, ALLW = :ALLW, METHOD = :METHOD, GROUPID = :GROUPID WHERE YEAR = "
      ":YEAR",
      {{"DESC", setting.description.substr(0, 30)},
       {"ALLW", setting.yearly},
       {"METHOD", setting.method},
       {"GROUPID", setting.group},
       {"YEAR", session_.PayYear}});
}

int GlobalUpdate::UpdateRemark(const std::string& field, const std::string& line1, const std::string& line2,
                               const std::string& line3) {
  const auto& fields = RemarkFields();
  // The field is matched ignoring case, but the name stored in RemarkFields is what goes into the
  // SQL, so text typed by the user is never spliced into it.
  const auto chosen =
      std::find_if(fields.begin(), fields.end(), [&](const std::string& f) { return SameText(f, field); });
  if (chosen == fields.end())
    throw RecordError("The remark field must be GRATUITY_REMARK, DETAIL_SHARE or REMARK.");
  const std::string column = *chosen;
  // Example: lines "A", "" and "" join as "A  " and are stored as "A".
  const std::string text =
      RightTrimSpaces(line1 + " " + line2 + " " + line3);  // as every text field is stored
  // Too long a remark is refused before anything is asked or changed, never cut short without a word.
  CheckTypedValue(db_, "IRDX8A", column, text);

  // The user's employees through EMPSERV, those not terminated before the year's start, narrowed
  // further by the scope condition.
  data::Query employees(
      db_,
      "select  employee.last_payment_date,employee.emp_no,employee.emp_name,employee.hired_date,\n"
      "employee.termination_date,employee.pay_group,employee.department_code \n"
      ",employee.addr1,employee.addr2,employee.addr3,employee.POSTAL_CODE \n"
      "from  EMPLOYEE, EMPSERV\n"
      "WHERE EMPLOYEE.EMP_NO = EMPSERV.EMP_NO AND EMPSERV.USERID =:USERID\n"
      "AND ((TERMINATION_DATE IS NULL) OR TERMINATION_DATE >= :DATE )\n" +
          app::EmployeeScope(session_).Condition() + "\n" + "order by employee.emp_no");
  employees.param("USERID", session_.UserId).param("DATE", data::Value(session_.YearStart)).open();
  // The officer is told how many records the one answer overwrites.
  const int count = employees.recordCount();
  if (ui_.AskDestructive(
          "Update record ?\nThis overwrites the " + column + " of " +
              (count == 1 ? std::string("the 1 employee") : "all " + std::to_string(count) + " employees") +
              ".",
          "Confirm", Buttons::YesNo) != Answer::Yes)
    return -1;

  int updated = 0;
  // The transaction starts only after the answer, so declining opens nothing.
  data::Transaction transaction(db_);
  ProgressScope progress(ui_, count, "Update record :");
  for (; !employees.eof(); employees.next()) {
    const data::Params key{
        {"EMPCODE", employees.field("emp_no")}, {"YEAR", session_.PayYear}, {"TEXT", text}};
    // Creates the employee's 'O' row for the year when it is missing, so that the UPDATE below
    // always finds one row to change.
    db_.execute(
        "INSERT INTO IRDX8A (EMPCODE, YEAR, REC_ID) SELECT :EMPCODE, :YEAR, 'O' WHERE NOT EXISTS "
        "(SELECT 1 FROM IRDX8A WHERE EMPCODE = :EMPCODE AND YEAR = :YEAR AND REC_ID = 'O')",
        key);
    db_.execute(
        "UPDATE IRDX8A SET " + column + " = :TEXT WHERE EMPCODE = :EMPCODE AND YEAR = :YEAR AND REC_ID = 'O'",
        key);
    // APPD8B rows are only updated, never created: an employee without a GRPID 1 'REM' row gets
    // the remark in IRDX8A alone. Each line is cut to 100 characters.
    if (column == "DETAIL_SHARE")
      db_.execute(
          "UPDATE APPD8B SET REMARK1 = :REMARK1, REMARK2 = :REMARK2 WHERE EMP_NO = :EMPCODE AND YEAR = :YEAR "
          "AND GRPID = 1 AND TYPE = 'REM'",
          {{"EMPCODE", employees.field("emp_no")},
           {"YEAR", session_.PayYear},
           {"REMARK1", RightTrimSpaces(line1.substr(0, 100))},
           {"REMARK2", RightTrimSpaces(line2.substr(0, 100))}});
    ++updated;
    // Stopped: the transaction rolls back, so no employee is left half-way.
    if (!progress.Step()) throw RunStopped("The update was stopped; no record was changed.");
  }
  transaction.commit();
  ui_.Information("--COMPLETED --");
  // Every selected employee is counted, so on completion this equals count.
  return updated;
}

}  // namespace yearend::records
