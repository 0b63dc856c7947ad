// The query generator.
#include "app/QueryGenerator.h"

#include <algorithm>

#include "app/AccessRights.h"
#include "app/EmployeeScope.h"
#include "app/QueryCondition.h"
#include "common/TextUtils.h"
#include "data/Query.h"

namespace yearend::app {

namespace {

// Codes a new query may not take. NewQuery compares the trimmed, upper-cased name with each of
// them, so "term " is refused as well as "TERM".
const char* const kReserved[] = {"ALL", "TERM", "CONF", "HIRE"};

// A catalogue field name paired with the CODE table category that ValueChoices lists for it.
// Several fields share a category; DEPARTMENT and DEPARTMENT_CODE both list "DEP".
struct CodeListField {
  const char* field;
  const char* category;
};
// Fields whose value is a code of the CODE table, with its category.
const CodeListField kCodeFields[] = {
    {"BENEFIT_SCHEME", "BEN"}, {"LEAVE_SCHEME", "LSC"},    {"CATEGORY", "CAT"},
    {"CATEGORY_CODE", "CAT"},  {"DEPARTMENT", "DEP"},      {"DEPARTMENT_CODE", "DEP"},
    {"LOCATION_CODE", "LOC"},  {"BRANCH_CODE", "BRH"},     {"DIVISION_CODE", "DIV"},
    {"EDUCATION_C0DE", "EDU"}, {"JOB_GRADE_CODE", "JOB"},  {"CLASSIFICATION_CODE", "CLS"},
    {"RELIGION_CODE", "REL"},  {"COST_CENTRE", "CST"},     {"COST_CENTRE_CODE", "CST"},
    {"OCCUPATION", "OCU"},     {"OCCUPATION_CODE", "OCU"}, {"NATIONAL_CODE", "NAT"},
    {"RACE_CODE", "RAC"},      {"SECTION_CODE", "SEC"},    {"COMPANY", "COM"},
    {"COMPANY_CODE", "COM"}};

// A field name paired with the LIST TYPE whose rows ValueChoices offers for it. Each row is shown
// as DESC and VALUE, and VALUE is stored.
struct ListField {
  const char* field;
  const char* type;
};
// Fields whose value is one of the LIST rows of a type.
const ListField kListFields[] = {{"SOCSO_CLASS", "CASUAL"},     {"DAYRATE_FMLR_CODE", "REP"},
                                 {"NPLRATE_FMLR_CODE", "REP"},  {"SEX", "SEX"},
                                 {"PAY_TYPE", "PAYTYPE"},       {"SEX_TITLE", "TITLE"},
                                 {"MARITAL_STATUS", "MARITAL"}, {"RFUND_CODE1", "FUND"},
                                 {"RFUND_CODE2", "FUND"}};

// Trims first, then upper-cases. Names, relations, field names and types are compared here in this
// form.
std::string Upper(const std::string& s) { return UpperCase(TrimSpaces(s)); }

}  // namespace

// Built once on the first call and returned by reference. StoredOperator matches against this list
// exactly, so the match is case-sensitive except for "Like".
const std::vector<std::string>& QueryGenerator::Operators() {
  static const std::vector<std::string> operators{">", ">=", "<", "<=", "<>", "=", "Like"};
  return operators;
}

// Maps a shown operator to its stored form. "Like" in any case, or an already stored "%", becomes
// "%". Any other text must equal an entry exactly, so ">=" passes but "=>" or " =" throws; "like"
// gives "%" and "<>" gives "<>".
std::string QueryGenerator::StoredOperator(const std::string& shown) {
  if (SameText(shown, "Like") || shown == "%") return "%";
  for (const std::string& op : Operators())
    if (op == shown) return op;
  throw QueryGeneratorError("The operator must be one of >, >=, <, <=, <>, = or Like, not " + shown + ".");
}

// The inverse of StoredOperator, for display. Any stored text other than "%" comes back unchanged.
std::string QueryGenerator::ShownOperator(const std::string& stored) {
  return stored == "%" ? "Like" : stored;
}

QueryGenerator::QueryGenerator(data::Database& db, Session& session, Ui& ui)
    : db_(db), session_(session), ui_(ui) {
  ProgressScope progress(ui_, 1, "Opening Table.Please wait...");
  // Loads the catalogue once for each generator: RTABLE rows of EMPLOYEE or EMPSERV with a
  // positive NO2, in NO2 order. CatalogueEntry and Checked look fields up only in this copy, so a
  // catalogue changed later is seen only by a new generator.
  data::Query q(
      db_,
      "SELECT NO2, HEADING, FIELD, TYPE1 FROM RTABLE WHERE (DATABASE1 = 'EMPLOYEE' OR DATABASE1 = 'EMPSERV') "
      "AND NO2 > 0 ORDER BY NO2");
  q.open();
  for (; !q.eof(); q.next())
    catalogue_.push_back({static_cast<int>(q.field("NO2").asInteger()), q.field("HEADING").asText(),
                          q.field("FIELD").asText(), q.field("TYPE1").asText()});
}

// Reads the headers afresh on each call, ordered by code. Find relies on this, so every existence
// check reads the whole of QUERYHD.
std::vector<SavedQuery> QueryGenerator::Queries() {
  data::Query q(db_, "SELECT CODE, DESCRIPTION FROM QUERYHD ORDER BY CODE");
  q.open();
  std::vector<SavedQuery> out;
  for (; !q.eof(); q.next()) out.push_back({q.field("CODE").asText(), q.field("DESCRIPTION").asText()});
  return out;
}

// A linear, exact and case-sensitive match. NewQuery passes the upper-cased name, while
// SetDescription, DeleteQuery and the line methods pass the code as given.
std::optional<SavedQuery> QueryGenerator::Find(const std::string& code) {
  for (const SavedQuery& q : Queries())
    if (q.code == code) return q;
  return std::nullopt;
}

// Returns the lines in ID order, which is the order in which ConditionOf joins their pieces. An
// unknown code gives an empty vector, not an error.
std::vector<QueryLine> QueryGenerator::Lines(const std::string& code) {
  data::Query q(db_, "SELECT * FROM QUERY WHERE CODE = :CODE ORDER BY ID");
  q.param("CODE", code).open();
  std::vector<QueryLine> lines;
  for (; !q.eof(); q.next())
    lines.push_back({static_cast<int>(q.field("ID").asInteger()), q.field("STATUS").asText(),
                     static_cast<int>(q.field("FIELDNO").asInteger()), q.field("DESCRIPTION").asText(),
                     q.field("OP").asText(), q.field("VALUE").asText(), q.field("STATUS2").asText(),
                     q.field("RELATION").asText(), q.field("TYPE").asText(), q.field("FIELD").asText()});
  return lines;
}

// Returns a pointer into catalogue_ that stays valid while the generator lives. An unknown number,
// including 0, gives null.
const CatalogueField* QueryGenerator::CatalogueEntry(int number) const {
  for (const CatalogueField& f : catalogue_)
    if (f.number == number) return &f;
  return nullptr;
}

void QueryGenerator::NewQuery(const std::string& code, const std::string& description) {
  // The name is trimmed and upper-cased before every check, so " abc" is stored as "ABC".
  const std::string name = Upper(code);
  if (name.empty()) throw QueryGeneratorError("Invalid empty Heading!");
  for (const char* reserved : kReserved)
    if (name == reserved) throw QueryGeneratorError("reserved code!");
  // Cut to the column's width, a longer name would silently become another query's.
  if (name.size() > 8) throw QueryGeneratorError("A query name has at most 8 characters.");
  // The duplicate check runs after normalising, so "abc" is refused when "ABC" exists. The
  // description is cut to 30 characters on insert.
  if (Find(name)) throw QueryGeneratorError("Duplicated Query!");
  db_.execute("INSERT INTO QUERYHD (CODE, DESCRIPTION) VALUES (:CODE, :DESCRIPTION)",
              {{"CODE", name}, {"DESCRIPTION", description.substr(0, 30)}});
}

// The code is not normalised here, so it must equal the stored upper-case code for Find to accept
// it.
void QueryGenerator::SetDescription(const std::string& code, const std::string& description) {
  if (TrimSpaces(code).empty()) throw QueryGeneratorError("Empty Query Name not allowed !");
  if (!Find(code)) throw QueryGeneratorError("Invalid Query Code");
  db_.execute("UPDATE QUERYHD SET DESCRIPTION = :DESCRIPTION WHERE CODE = :CODE",
              {{"CODE", code}, {"DESCRIPTION", description.substr(0, 30)}});
}

// Throws for an unknown code before asking anything. Returns false, with nothing deleted, when the
// answer is not Yes.
bool QueryGenerator::DeleteQuery(const std::string& code) {
  if (!Find(code)) throw QueryGeneratorError("Invalid Query Code");
  if (ui_.AskDestructive("Delete query " + code + " ? Every user of the company shares it.", "Confirm",
                         Buttons::YesNo) != Answer::Yes)
    return false;
  // Lines and header go together: a header left without lines would select everybody.
  data::Transaction transaction(db_);
  // The commit is reached only after both deletes have succeeded.
  db_.execute("DELETE FROM QUERY WHERE CODE = :CODE", {{"CODE", code}});
  db_.execute("DELETE FROM QUERYHD WHERE CODE = :CODE", {{"CODE", code}});
  transaction.commit();
  return true;
}

// Validates one line and normalises it. The field number must be 0 or in the catalogue. The
// brackets must be exactly "(" and ")" or empty, and the relation AND, OR or empty in any case.
// The value may have at most 40 characters.
QueryLine QueryGenerator::Checked(const QueryLine& line) {
  if (line.fieldNumber != 0 && !CatalogueEntry(line.fieldNumber))
    throw QueryGeneratorError("Field number " + std::to_string(line.fieldNumber) +
                              " is not in the catalogue.");
  if (!line.open.empty() && line.open != "(")
    throw QueryGeneratorError("The opening bracket is \"(\" or nothing.");
  if (!line.close.empty() && line.close != ")")
    throw QueryGeneratorError("The closing bracket is \")\" or nothing.");
  const std::string relation = Upper(line.relation);
  if (!relation.empty() && relation != "AND" && relation != "OR")
    throw QueryGeneratorError("The relation is AND, OR or nothing, not " + line.relation + ".");
  if (line.value.size() > 40) throw QueryGeneratorError("A value has at most 40 characters.");
  QueryLine checked = line;
  // Heading, type and field name come from the catalogue, not from the caller. For field number 0
  // the entry is null, so such a line keeps number 0 and an empty description, type and field.
  const CatalogueField* field = CatalogueEntry(line.fieldNumber);
  checked.fieldNumber = field ? field->number : 0;
  // The catalogue heading is cut to 30 characters.
  checked.description = field ? field->heading.substr(0, 30) : std::string();
  checked.type = field ? field->type : std::string();
  checked.field = field ? field->field : std::string();
  // An empty operator stays empty. Any other goes through StoredOperator, which turns "Like" into
  // "%" and throws QueryGeneratorError for unknown text.
  checked.op = line.op.empty() ? std::string() : StoredOperator(line.op);
  checked.relation = relation;
  // The value is read as the field's type now, so that the officer hears which field and value are wrong
  // rather than meeting a broken query later.
  if (field && !TrimSpaces(line.value).empty()) {
    try {
      // The ID is passed as text because ConditionLine holds only strings. The value is checked
      // untrimmed, exactly as it will be stored.
      CheckConditionValue({std::to_string(line.id), checked.field, checked.op, checked.value, checked.type,
                           checked.open, checked.close, checked.relation});
    } catch (const QueryConditionError& e) {
      // The builder's message is prefixed with the field's catalogue heading.
      throw QueryGeneratorError(field->heading + ": the value " + e.what() + ".");
    }
  }
  return checked;
}

// Drops lines that have no field and a blank value. Every kept line is checked before the
// transaction opens, so a refused line throws while the stored lines are still untouched.
void QueryGenerator::SaveLines(const std::string& code, const std::vector<QueryLine>& lines) {
  if (!Find(code)) throw QueryGeneratorError("Invalid Query Code");
  std::vector<QueryLine> kept;
  for (const QueryLine& line : lines)
    if (line.fieldNumber != 0 || !TrimSpaces(line.value).empty()) kept.push_back(Checked(line));
  data::Transaction transaction(db_);
  // The old lines are deleted and the kept ones inserted, renumbered 1, 2, 3 in the given order,
  // so the IDs the caller passed are ignored. Three lines kept out of five end up with IDs 1 to 3.
  db_.execute("DELETE FROM QUERY WHERE CODE = :CODE", {{"CODE", code}});
  int id = 0;
  for (const QueryLine& line : kept)
    db_.execute(
        "INSERT INTO QUERY (CODE, ID, STATUS, FIELDNO, DESCRIPTION, OP, VALUE, STATUS2, RELATION, TYPE, "
        "FIELD) VALUES (:CODE, :ID, :STATUS, :FIELDNO, :DESCRIPTION, :OP, :VALUE, :STATUS2, :RELATION, "
        ":TYPE, :FIELD)",
        {{"CODE", code},
         {"ID", ++id},
         {"STATUS", line.open},
         {"FIELDNO", line.fieldNumber},
         {"DESCRIPTION", line.description},
         {"OP", line.op},
         {"VALUE", line.value},
         {"STATUS2", line.close},
         {"RELATION", line.relation},
         {"TYPE", line.type},
         {"FIELD", line.field}});
  transaction.commit();
}

int QueryGenerator::AddLine(const std::string& code, const QueryLine& line) {
  if (!Find(code)) throw QueryGeneratorError("Invalid Query Code");
  QueryLine stored = line;
  // The new ID is one above the highest ID of this query, or 1 for a query without lines; IDs 1, 2
  // and 5 give 6.
  stored.id = static_cast<int>(
      db_.scalar("SELECT COALESCE(MAX(ID), 0) + 1 FROM QUERY WHERE CODE = :CODE", {{"CODE", code}})
          .asInteger());
  // An empty row is inserted first because SetLine updates by CODE and ID and throws unless a row
  // is changed.
  db_.execute("INSERT INTO QUERY (CODE, ID) VALUES (:CODE, :ID)", {{"CODE", code}, {"ID", stored.id}});
  // If the check or the update fails, the placeholder row is deleted again and the error rethrown.
  // These steps run outside any transaction.
  try {
    SetLine(code, stored);
  } catch (...) {
    db_.execute("DELETE FROM QUERY WHERE CODE = :CODE AND ID = :ID", {{"CODE", code}, {"ID", stored.id}});
    throw;
  }
  return stored.id;
}

// Checked runs first, so a refused line throws before anything is written. The line's own ID picks
// the row.
void QueryGenerator::SetLine(const std::string& code, const QueryLine& line) {
  const QueryLine checked = Checked(line);
  const int changed = db_.execute(
      "UPDATE QUERY SET STATUS = :STATUS, FIELDNO = :FIELDNO, DESCRIPTION = :DESCRIPTION, OP = :OP, VALUE = "
      ":VALUE, "
      "STATUS2 = :STATUS2, RELATION = :RELATION, TYPE = :TYPE, FIELD = :FIELD WHERE CODE = :CODE AND ID = "
      ":ID",
      {{"STATUS", checked.open},
       {"FIELDNO", checked.fieldNumber},
       {"DESCRIPTION", checked.description},
       {"OP", checked.op},
       {"VALUE", checked.value},
       {"STATUS2", checked.close},
       {"RELATION", checked.relation},
       {"TYPE", checked.type},
       {"FIELD", checked.field},
       {"CODE", code},
       {"ID", line.id}});
  // No row changed means the query has no line with this ID.
  if (changed != 1)
    throw QueryGeneratorError("Query " + code + " has no line " + std::to_string(line.id) + ".");
}

bool QueryGenerator::DeleteLine(const std::string& code, int id) {
  // Existence is checked before asking, so nobody is asked about a line that does not exist. False
  // means the user declined.
  if (db_.scalar("SELECT COUNT(*) FROM QUERY WHERE CODE = :CODE AND ID = :ID", {{"CODE", code}, {"ID", id}})
          .asInteger() == 0)
    throw QueryGeneratorError("Query " + code + " has no line " + std::to_string(id) + ".");
  if (ui_.AskDestructive("Are you sure to delete this Line ?", "Confirm", Buttons::YesNo) != Answer::Yes)
    return false;
  db_.execute("DELETE FROM QUERY WHERE CODE = :CODE AND ID = :ID", {{"CODE", code}, {"ID", id}});
  return true;
}

// Picks the chooser by type first, then by field name in a fixed order: LIST fields, PAY_GROUP,
// the employee fields, FUND_LEVY, BANK_ID, then CODE fields. Any other field returns Kind::None
// with no choices.
ValueChooser QueryGenerator::ValueChoices(const std::string& fieldName, const std::string& type) {
  const std::string field = Upper(fieldName);
  ValueChooser chooser;
  // Fills the chooser from one query. Each row gives a choice whose shown columns are read in the
  // given order and whose value is read from valueColumn.
  auto fill = [&](const std::string& sql, const data::Params& params, std::vector<std::string> headings,
                  const std::vector<const char*>& columns, const char* valueColumn) {
    chooser.kind = ValueChooser::Kind::List;
    chooser.headings = std::move(headings);
    data::Query q(db_, sql);
    for (const auto& [n, v] : params) q.param(n, v);
    q.open();
    for (; !q.eof(); q.next()) {
      ValueChoice c;
      for (const char* column : columns) {
        const data::Value v = q.field(column);
        // A 10-character text with '-' at index 4, such as "2009-12-31", is taken as a date and
        // shown as DD/MM/YYYY. Other values are shown as text.
        c.columns.push_back(v.isText() && v.asText().size() == 10 && v.asText()[4] == '-' ? v.asDate().dmy()
                                                                                          : v.asText());
      }
      c.value = q.field(valueColumn).asText();
      chooser.choices.push_back(std::move(c));
    }
  };
  // A field of type "D" gets a calendar whatever its name, ahead of every name test below.
  if (Upper(type) == "D") {
    chooser.kind = ValueChooser::Kind::Calendar;
    return chooser;
  }
  for (const ListField& l : kListFields)
    if (field == l.field) {
      fill("SELECT \"DESC\", VALUE FROM LIST WHERE TYPE = :TYPE ORDER BY ID", {{"TYPE", l.type}},
           {"DESC", "VALUE"}, {"DESC", "VALUE"}, "VALUE");
      return chooser;
    }
  if (field == "PAY_GROUP") {
    fill("SELECT PAY_GROUP FROM PGRP_HDR WHERE YEAR = :YEAR ORDER BY PAY_GROUP",
         {{"YEAR", session_.PayYearNumber}}, {"PAY GROUP"}, {"PAY_GROUP"}, "PAY_GROUP");
    return chooser;
  }
  // EMP_NO and SUPERVISOR_CODE store the employee number and EMP_NAME stores the name. The list is
  // ordered by whichever is stored.
  if (field == "EMP_NO" || field == "SUPERVISOR_CODE" || field == "EMP_NAME") {
    const bool byName = field == "EMP_NAME";
    fill(std::string(
             "SELECT EMP_NO, EMP_NAME, HIRED_DATE, LAST_PAYMENT_DATE, PAY_GROUP FROM EMPLOYEE ORDER BY ") +
             (byName ? "EMP_NAME" : "EMP_NO"),
         {}, {"EMPCODE", "NAME", "HIRE DATE", "LAST PAYMENT DATE"},
         {"EMP_NO", "EMP_NAME", "HIRED_DATE", "LAST_PAYMENT_DATE"}, byName ? "EMP_NAME" : "EMP_NO");
    // Only number lists are narrowed to employees of the pay year; a name list keeps every
    // employee.
    if (!byName) {
      // Only employees of the year, by their pay group's window.
      data::PayGroupWindows windows(db_, session_.PayYearNumber);
      // Tests each employee's hire and last-payment dates against the window of his pay group for
      // the year, with no termination date. Employees that pass are kept by number.
      data::Query groups(db_, "SELECT EMP_NO, PAY_GROUP, HIRED_DATE, LAST_PAYMENT_DATE FROM EMPLOYEE");
      groups.open();
      std::vector<std::string> keep;
      for (; !groups.eof(); groups.next())
        if (data::PayGroupRule(
                {groups.field("HIRED_DATE").asDate(), groups.field("LAST_PAYMENT_DATE").asDate(), {}},
                windows.of(groups.field("PAY_GROUP").asText())))
          keep.push_back(groups.field("EMP_NO").asText());
      // Removes every choice whose value is not a kept number. The remaining choices keep their
      // EMP_NO order.
      std::erase_if(chooser.choices, [&](const ValueChoice& c) {
        return std::find(keep.begin(), keep.end(), c.value) == keep.end();
      });
    }
    return chooser;
  }
  if (field == "FUND_LEVY") {
    fill("SELECT CLASS, \"DESC\" FROM FW_LEVY WHERE YEAR = :YEAR ORDER BY CLASS",
         {{"YEAR", session_.PayYear}}, {"CLASS", "DESC"}, {"CLASS", "DESC"}, "CLASS");
    return chooser;
  }
  if (field == "BANK_ID") {
    fill("SELECT BANK_ID, BANK_BRANCH, BANK_NAME FROM PAY_BANK ORDER BY BANK_ID, BANK_BRANCH", {},
         {"BANK_ID", "BANK_BRANCH", "BANK_NAME"}, {"BANK_ID", "BANK_BRANCH", "BANK_NAME"}, "BANK_ID");
    return chooser;
  }
  for (const CodeListField& c : kCodeFields)
    if (field == c.field) {
      fill("SELECT CODE, \"DESC\" FROM CODE WHERE CATEGORY = :CATEGORY ORDER BY CODE",
           {{"CATEGORY", c.category}}, {"CODE", "DESCRIPTION"}, {"CODE", "DESC"}, "CODE");
      return chooser;
    }
  return chooser;
}

// Builds the condition from the stored QUERY lines and the session's edit period. ConditionOf
// instead works on lines passed in.
std::string QueryGenerator::Condition(const std::string& code) {
  return BuildQueryCondition(db_, "QUERY", code, session_.EditPeriod());
}

// Appends each line's piece in order. The first line that fails stops the build, and its error is
// prefixed with the line's description and ID.
std::string QueryGenerator::ConditionOf(const std::vector<QueryLine>& lines) {
  std::string pieces;
  for (const QueryLine& l : lines) {
    try {
      pieces += ConditionPiece(
          db_, {std::to_string(l.id), l.field, l.op, l.value, l.type, l.open, l.close, l.relation});
    } catch (const QueryConditionError& e) {
      throw QueryGeneratorError(l.description + " (line " + std::to_string(l.id) + "): " + e.what());
    }
  }
  // With no pieces the result is a single blank; otherwise pieces a and b give " and (ab)".
  return pieces.empty() ? std::string(" ") : " and (" + pieces + ")";
}

bool QueryGenerator::Test(const std::string& code) {
  // Blank lines are tidied away, but not by a user who may only view.
  if (!IsViewOnly(session_))
    db_.execute(
        "DELETE FROM QUERY WHERE CODE = :CODE AND (VALUE IS NULL OR VALUE = '') AND "
        "(FIELDNO IS NULL OR FIELDNO = 0)",
        {{"CODE", code}});
  return TestLines(Lines(code));
}

bool QueryGenerator::TestLines(const std::vector<QueryLine>& lines) {
  try {
    const std::string condition = ConditionOf(lines);
    // A blank condition leaves only the user's own employees, so nothing needs to run.
    if (TrimSpaces(condition).empty()) return true;
    // Runs the employee statement once, with the condition merged by EmployeeScope. Any exception
    // from building or opening it is caught below, so a failure gives a message and false rather
    // than a throw.
    data::Query q(
        db_,
        "select "
        "EMPLOYEE.PAY_GROUP,EMPLOYEE.HIRED_DATE,EMPLOYEE.LAST_PAYMENT_DATE,employee.emp_no,employee.emp_"
        "name from \"EMPLOYEE.ADT\" EMPLOYEE,\"EMPSERV.ADT\" empserv where (employee.emp_no = "
        "empSERV.emp_no and EMPSERV.userid = :USERID) " +
            EmployeeScope(session_).WithQuery(condition).Condition());
    // Opening the statement is the whole test; no rows are read.
    q.param("USERID", session_.UserId).open();
    return true;
  } catch (const std::exception& e) {
    // The officer reads which line and value are wrong; the statement itself tells him nothing.
    ui_.Error(std::string("Invalid Query String Found ! ") + e.what());
    return false;
  }
}

std::vector<SelectedEmployee> QueryGenerator::Preview(const std::string& code) {
  // Test may delete blank lines before Lines reads them again. A failed test has already shown its
  // message through the UI.
  if (!Test(code)) throw QueryGeneratorError("Invalid Query String Found ! ");
  return PreviewLines(Lines(code));
}

std::vector<SelectedEmployee> QueryGenerator::PreviewLines(const std::vector<QueryLine>& lines) {
  // TestLines builds and runs the condition once, and the statement below builds it again, so
  // ConditionOf runs twice per preview.
  if (!TestLines(lines)) throw QueryGeneratorError("Invalid Query String Found ! ");
  data::Query q(db_,
                "select employee.pay_group,employee.emp_no,employee.emp_name,hired_date,last_payment_date,"
                "termination_date,department_code,category_code from \"EMPLOYEE.ADT\" "
                "EMPLOYEE,\"EMPSERV.ADT\" empserv  "
                "where (employee.emp_no = empSERV.emp_no and EMPSERV.userid = :USERID) " +
                    EmployeeScope(session_).WithQuery(ConditionOf(lines)).Condition() + " ORDER BY EMP_NAME");
  q.param("USERID", session_.UserId).open();
  data::PayGroupWindows windows(db_, session_.PayYearNumber);
  std::vector<SelectedEmployee> out;
  for (; !q.eof(); q.next()) {
    SelectedEmployee e{q.field("pay_group").asText(),         q.field("emp_no").asText(),
                       q.field("emp_name").asText(),          q.field("department_code").asText(),
                       q.field("category_code").asText(),     q.field("hired_date").asDate(),
                       q.field("last_payment_date").asDate(), q.field("termination_date").asDate()};
    // Returns only the employees whose dates, here including the termination date, pass the rule
    // for their group's window. Rows keep their EMP_NAME order.
    if (data::PayGroupRule({e.hired, e.lastPayment, e.terminated}, windows.of(e.payGroup)))
      out.push_back(std::move(e));
  }
  return out;
}

void QueryGenerator::Use(const std::string& code) {
  // Hands the code to a new MainWindow's selection. When the session then carries a profile
  // condition, " (AR)" is appended to the query name it shows.
  MainWindow window(db_, session_, ui_);
  window.SelectQuery(code);
  if (!session_.ProfileCondition.empty()) session_.QueryName = code + " (AR)";
}

}  // namespace yearend::app
