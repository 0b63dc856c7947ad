// Linked employees.
#include "records/EmployeeLinks.h"

#include <optional>
#include <set>

#include "app/EmployeeScope.h"
#include "common/TextUtils.h"
#include "data/Query.h"

namespace yearend::records {

namespace {
// Asked by Generate only when it runs by hand and the table already holds links.
const char* const kReplaceQuestion =
    "Generating the links deletes every link, those made by hand too, and links the records that share a tax "
    "reference number again. Generate the links ?";
const char* const kClearQuestion = "Delete every linked employee record ?";

// The employees whose links a user kept to some employees works on; nullopt when he sees every employee.
std::optional<std::set<std::string>> LinkScope(data::Database& db, const app::Session& session) {
  // The scope is built with an empty query, so only the user's own restriction decides; nullopt
  // then lets every code through InScope.
  const app::EmployeeScope scope = app::EmployeeScope(session).WithQuery({});
  if (!scope.Restricted()) return std::nullopt;
  return scope.EmployeeNumbers(db);
}

// No scope set means an unrestricted user: every code is in scope.
bool InScope(const std::optional<std::set<std::string>>& scope, const std::string& code) {
  return !scope || scope->count(code) > 0;
}

// Removes the links of the employees in scope (every link when unrestricted).
void DeleteLinks(data::Database& db, const std::optional<std::set<std::string>>& scope) {
  // Unrestricted, one statement empties the table. Restricted, only links whose ended record
  // (EMP_NO1) is in scope go; a link ending outside the scope stays even when its continuing
  // record is inside.
  if (!scope) {
    db.execute("DELETE FROM EMPMERGE");
    return;
  }
  for (const std::string& code : *scope) db.execute("DELETE FROM EMPMERGE WHERE EMP_NO1 = :E", {{"E", code}});
}
}  // namespace

// The LEFT JOINs keep a link whose employee row is gone. Rows come by ended code, then in the
// order they were stored (rowid). The scope is applied here in code, by the ended record only, and
// both names are cut to 30 characters.
std::vector<EmployeeLink> EmployeeLinks::List() {
  data::Query q(
      db_,
      "SELECT EMPMERGE.EMP_NO1, A.EMP_NAME AS NAME1, EMPMERGE.EMP_NO2, B.EMP_NAME AS NAME2, "
      "EMPMERGE.HIRED_DATE FROM EMPMERGE LEFT JOIN EMPLOYEE A ON A.EMP_NO = EMPMERGE.EMP_NO1 "
      "LEFT JOIN EMPLOYEE B ON B.EMP_NO = EMPMERGE.EMP_NO2 ORDER BY EMPMERGE.EMP_NO1, EMPMERGE.rowid");
  q.open();
  const auto scope = LinkScope(db_, session_);
  std::vector<EmployeeLink> links;
  for (; !q.eof(); q.next())
    if (InScope(scope, q.field("EMP_NO1").asText()))
      links.push_back({q.field("EMP_NO1").asText(), q.field("NAME1").asText().substr(0, 30),
                       q.field("EMP_NO2").asText(), q.field("NAME2").asText().substr(0, 30),
                       q.field("HIRED_DATE").asDate()});
  return links;
}

// Counts the whole table, not the user's scope, so Generate's question and ClearAll's early return
// look at every user's links.
bool EmployeeLinks::empty() { return db_.scalar("SELECT COUNT(*) FROM EMPMERGE").asInteger() == 0; }

// An automatic run never asks; a run by hand asks only when links exist and returns false on
// anything but Yes.
bool EmployeeLinks::Generate(bool automatic) {
  if (!automatic && !empty() &&
      ui_.AskDestructive(kReplaceQuestion, "Confirm", Buttons::YesNo) != Answer::Yes)
    return false;
  // The year bounds are bound again for each tax number, read back as year[0] and year[1].
  const data::Params year{{"DATE1", data::Value(session_.YearStart)},
                          {"DATE2", data::Value(session_.YearEnd)}};
  long long linked = 0;
  try {
    const auto scope = LinkScope(db_, session_);
    data::Transaction transaction(db_);
    // The delete and the inserts below share one transaction and commit together.
    DeleteLinks(db_, scope);
    // A blank tax reference is no person: such records are never grouped.
    data::Query numbers(db_,
                        "select income_tax_ac_no from employee where income_tax_ac_no is not null "
                        "and trim(income_tax_ac_no) <> '' group by income_tax_ac_no "
                        "having (count(income_tax_ac_no) > 1)");
    numbers.open();
    // With no shared number the deletion above is still committed, so the links in scope end up
    // removed and the call reports success.
    if (numbers.eof()) {
      transaction.commit();
      ui_.Information(
          "There is no redundant NIC / FIN number found in the database. You need not to link anything.");
      return true;
    }
    // Records with this number that ended inside the year, latest hire first; only the first row,
    // the most recently hired, becomes the ended end of the link.
    data::Query ended(db_,
                      "select emp_no, emp_name, hired_date, TERMINATION_DATE from employee   where "
                      "(income_tax_ac_no = :NUMBER) and  (termination_date between :DATE1  and :DATE2)  and "
                      "(hired_date is not null)  order by hired_date desc ");
    // Records with this number still employed and hired inside the year, latest hire first.
    data::Query continuing(db_,
                           "select emp_no, emp_name, hired_date, TERMINATION_DATE from employee   where "
                           "(income_tax_ac_no = :NUMBER) and  (hired_date between :DATE1 and :DATE2)   and "
                           "(termination_date is null)  order by hired_date desc");
    for (; !numbers.eof(); numbers.next()) {
      const data::Value number = numbers.field("income_tax_ac_no");
      ended.param("NUMBER", number).param("DATE1", year[0].second).param("DATE2", year[1].second);
      ended.open();
      if (ended.eof()) continue;
      continuing.param("NUMBER", number).param("DATE1", year[0].second).param("DATE2", year[1].second);
      continuing.open();
      if (continuing.recordCount() == 0) continue;
      // The last row is the earliest hire: records hired in March and August come back as August,
      // March, and March is linked.
      const std::vector<data::Value>& earliest =
          continuing.row(static_cast<size_t>(continuing.recordCount() - 1));
      // Both ends must be in the user's scope, otherwise no link is made for this number.
      if (!InScope(scope, ended.field("emp_no").asText()) || !InScope(scope, earliest[0].asText())) continue;
      // earliest[0] is emp_no and earliest[2] hired_date, in the order of the continuing query's
      // columns.
      db_.execute("INSERT INTO EMPMERGE (EMP_NO1, EMP_NO2, HIRED_DATE) VALUES (:FROM, :TO, :HIRED)",
                  {{"FROM", ended.field("emp_no")}, {"TO", earliest[0]}, {"HIRED", earliest[2]}});
    }
    // The count is of the whole table, links kept outside the user's scope included.
    linked = db_.scalar("SELECT COUNT(*) FROM EMPMERGE").asInteger();
    transaction.commit();
  } catch (const data::DatabaseError& e) {
    ui_.Error(std::string("SQL Error : ") + e.what());
    return false;
  }
  ui_.Information("Link process done.\nNumber of record(s) linked: " + std::to_string(linked));
  return true;
}

void EmployeeLinks::GenerateWhenEmpty() {
  // The wait cursor covers both the count and the generation.
  WaitCursor wait(ui_);
  if (empty()) Generate(true);
}

// Returns true at once on an empty table. A restricted user deletes only the links in his scope,
// through DeleteLinks.
bool EmployeeLinks::ClearAll() {
  if (empty()) return true;
  if (ui_.AskDestructive(kClearQuestion, "Confirm", Buttons::YesNo) != Answer::Yes) return false;
  try {
    const auto scope = LinkScope(db_, session_);
    data::Transaction transaction(db_);
    DeleteLinks(db_, scope);
    transaction.commit();
  } catch (const data::DatabaseError& e) {
    ui_.Error(std::string("SQL Error : ") + e.what());
    return false;
  }
  return true;
}

void EmployeeLinks::Add(const std::string& from, const std::string& to) {
  // An empty code passes this test but is refused by the loop below.
  if (!from.empty() && from == to) throw RecordError("Duplicated From & To EmployeeNo#!");
  for (const std::string& code : {from, to})
    if (code.empty() ||
        db_.scalar("SELECT COUNT(*) FROM EMPLOYEE WHERE EMP_NO = :E", {{"E", code}}).asInteger() == 0)
      throw RecordError("Employee# " + code + " is not in the employee file.");
  const auto scope = LinkScope(db_, session_);
  // Existence is checked before scope, so an unknown code is reported as unknown even to a
  // restricted user.
  for (const std::string& code : {from, to})
    if (!InScope(scope, code)) throw RecordError(app::OutOfScopeMessage(session_.UserId, code));
  // Null when from has no link yet.
  const data::Value linked = db_.scalar("SELECT EMP_NO2 FROM EMPMERGE WHERE EMP_NO1 = :E", {{"E", from}});
  // One ended record continues under one record; a second link would count its pay twice.
  if (!linked.isNull())
    throw RecordError("Employee# " + from + " is linked to " + linked.asText() + " already.");
  // The continuing record's HIRED_DATE is copied from EMPLOYEE by the same statement.
  db_.execute(
      "INSERT INTO EMPMERGE (EMP_NO1, EMP_NO2, HIRED_DATE) "
      "SELECT :FROM, EMP_NO, HIRED_DATE FROM EMPLOYEE WHERE EMP_NO = :TO",
      {{"FROM", from}, {"TO", to}});
}

bool EmployeeLinks::Remove(const std::string& from) {
  // Throws when there is no link, throws when it is outside the scope, and returns false only when
  // the user declines.
  if (db_.scalar("SELECT COUNT(*) FROM EMPMERGE WHERE EMP_NO1 = :E", {{"E", from}}).asInteger() == 0)
    throw RecordError("Employee# " + from + " is not linked.");
  if (!InScope(LinkScope(db_, session_), from))
    throw RecordError(app::OutOfScopeMessage(session_.UserId, from));
  if (ui_.AskDestructive("Delete record ?", "Confirm", Buttons::YesNo) != Answer::Yes) return false;
  db_.execute("DELETE FROM EMPMERGE WHERE EMP_NO1 = :E", {{"E", from}});
  return true;
}

}  // namespace yearend::records
