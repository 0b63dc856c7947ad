// The employee selection and query of the IR8A-type reports.
#include "reports/Ir8aReportQuery.h"

#include "app/EmployeeScope.h"
#include "common/TextUtils.h"

namespace yearend::reports {

namespace {

std::string Key(std::string_view name) { return UpperCase(name); }

// " AND EMPLOYEE.EMP_NO in (:LIST_EMP_1, :LIST_EMP_2) ": one bound parameter per chosen code.
void AppendList(SelectionClauses& clauses, std::string_view column, std::string_view prefix,
                const std::vector<std::string>& values) {
  if (values.empty()) return;
  std::string text = " AND " + std::string(column) + " in (";
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string name = std::string(prefix) + std::to_string(i + 1);
    text += (i > 0 ? ", :" : ":") + name;
    clauses.params.emplace_back(name, values[i]);
  }
  clauses.where += text + ") ";
}

}  // namespace

const std::vector<std::string>& Ir8aSortCaptions() {
  static const std::vector<std::string> captions{
      "Emp No", "Employee Name", "Department ", "Category", "Nric No", "Income Tax Ref No", "Cost Centre"};
  return captions;
}

Ir8aRowTypes RowTypesOf(bool supplementaryShown, bool supplementaryTicked, bool onlyShown, bool onlyTicked) {
  if (onlyShown && onlyTicked) return Ir8aRowTypes::SupplementaryOnly;
  if (supplementaryShown && !supplementaryTicked) return Ir8aRowTypes::CurrentOnly;
  return Ir8aRowTypes::All;
}

std::string SortColumns(Ir8aSort sort) {
  switch (sort) {
    case Ir8aSort::EmployeeName:
      return "employee.emp_name";
    case Ir8aSort::Department:
      return "employee.department_code, employee.emp_name";
    case Ir8aSort::Category:
      return "employee.category_code, employee.emp_name";
    case Ir8aSort::Nric:
      return "employee.new_ic";
    case Ir8aSort::TaxReference:
      return "employee.INCOME_TAX_AC_NO";
    case Ir8aSort::CostCentre:
      return "employee.cost_centre_code, employee.emp_name";
    case Ir8aSort::EmployeeNumber:
      break;
  }
  return "employee.emp_no";
}

SelectionClauses BuildSelectionClauses(const app::Session& session, const Ir8aSelection& selection,
                                       const SelectionOptions& options) {
  SelectionClauses clauses;
  clauses.params.emplace_back("USERID", session.UserId);
  if (options.useRange && !(selection.employeeFrom.empty() && selection.employeeTo.empty())) {
    clauses.where += " AND (EMPLOYEE.EMP_NO >=:EMPNO1 AND EMPLOYEE.EMP_NO <=:EMPNO2)";
    clauses.params.emplace_back("EMPNO1", selection.employeeFrom);
    clauses.params.emplace_back("EMPNO2", selection.employeeTo);
  }
  // The saved-query and access conditions are built from checked field names and escaped values.
  clauses.where += "\n" + app::EmployeeScope(session).Condition() + "\n";
  if (options.useLists) {
    AppendList(clauses, "EMPLOYEE.EMP_NO", "LIST_EMP_", selection.employees);
    AppendList(clauses, "EMPLOYEE.DEPARTMENT_CODE", "LIST_DEP_", selection.departments);
    AppendList(clauses, "EMPLOYEE.COST_CENTRE_CODE", "LIST_CST_", selection.costCentres);
  }
  const bool formE = selection.rowTypes == Ir8aRowTypes::FormE;
  if (options.useRowTypes) {
    switch (selection.rowTypes) {
      case Ir8aRowTypes::FormE:
        clauses.where += " AND ( IR8AR.TYPE = '1' or IR8AR.TYPE = '2'  )";
        break;
      case Ir8aRowTypes::SupplementaryOnly:
        clauses.where += " AND ( IR8AR.TYPE = 'L'  )";
        break;
      case Ir8aRowTypes::CurrentOnly:
        clauses.where += " AND ( IR8AR.TYPE = 'C'  )";
        break;
      case Ir8aRowTypes::All:
        break;
    }
  }
  clauses.orderBy = " order by ";
  if (formE && options.useRowTypes) clauses.orderBy += " IR8AR.TYPE ,";
  clauses.orderBy += SortColumns(selection.sort);
  // Rows of one employee (a "C" and an "L" row) keep a stable order whatever the sort choice.
  if (options.useRowTypes) clauses.orderBy += ", employee.emp_no, IR8AR.TYPE";
  return clauses;
}

std::string Ir8aEmployeeQuerySql(const app::Session& session, const Ir8aSelection& selection,
                                 const SelectionOptions& options, data::Params& params) {
  SelectionClauses clauses = BuildSelectionClauses(session, selection, options);
  params = clauses.params;
  return "SELECT " + ir8a::ColumnList("IR8AR.") +
         ", IR8AR.PAIDCPF, IR8AR.ISSINDA, IR8AR.ISCDAC, IR8AR.ISMOSQ, IR8AR.ISEUCF, IR8AR.ISCOMC, IR8AR.TYPE,\n"
         "EMPLOYEE.EMP_NO, EMPLOYEE.ADDR1, EMPLOYEE.ADDR2, EMPLOYEE.ADDR3, EMPLOYEE.POSTAL_CODE, "
         "EMPLOYEE.COMPANY_CODE, EMPLOYEE.PAY_GROUP, EMPLOYEE.INCOME_TAX_AC_NO, EMPLOYEE.PR_APPROVE_DATE, "
         "EMPLOYEE.EMP_PASS_AC_NO, EMPLOYEE.FUND_AC_NO, EMPLOYEE.PASSPORT_NO, EMPLOYEE.NEW_IC, "
         "EMPLOYEE.TERMINATION_DATE, EMPLOYEE.LAST_PAYMENT_DATE, EMPLOYEE.HIRED_DATE, EMPLOYEE.EMP_NAME, "
         "EMPLOYEE.DOB, EMPLOYEE.MARITAL_STATUS, EMPLOYEE.SEX, EMPLOYEE.\"category_code\", "
         "EMPLOYEE.COST_CENTRE_CODE, EMPLOYEE.\"department_code\",\n"
         "EMPSERV.\"OCCUPATION\" AS OCCUPATION_CODE, EMPSERV.LEN_OF_SVS_YRS, EMPSERV.LEN_OF_SVS_MTH\n"
         "FROM \"EMPLOYEE.ADT\" EMPLOYEE, \"EMPSERV.ADT\" EMPSERV, \"IR8AR.ADT\" IR8AR\n"
         "WHERE ( EMPLOYEE.EMP_NO = EMPSERV.EMP_NO )  AND ( IR8AR.EMPCODE = EMPLOYEE.EMP_NO )\n"
         "AND (EMPSERV.USERID=:USERID)\nAND (IR8AR.USERID=:USERID)\n" +
         clauses.where + clauses.orderBy;
}

ReportRows RunIr8aEmployeeQuery(data::Database& db, const app::Session& session,
                                const Ir8aSelection& selection, const SelectionOptions& options) {
  data::Params params;
  const std::string sql = Ir8aEmployeeQuerySql(session, selection, options, params);
  return ReportRows(db, sql, params);
}

std::vector<std::pair<std::string, std::string>> CodeChoices(data::Database& db, const std::string& category) {
  const ReportRows rows(db, "SELECT CODE, \"DESC\" FROM CODE WHERE CATEGORY = :CATEGORY ORDER BY CODE",
                        {{"CATEGORY", category}});
  std::vector<std::pair<std::string, std::string>> choices;
  for (std::size_t i = 0; i < rows.size(); ++i) choices.emplace_back(rows.row(i).text("CODE"), rows.row(i).text("DESC"));
  return choices;
}

// ---- ReportRows ----

ReportRows::ReportRows(data::Database& db, const std::string& sql, const data::Params& params) {
  try {
    data::Statement select = db.prepare(sql);
    select.bindAll(params);
    const int count = select.columnCount();
    for (int c = 0; c < count; ++c) {
      columns_->push_back(select.columnName(c));
      index_->emplace(Key(columns_->back()), c);  // the first of two equal names wins
    }
    while (select.step()) {
      std::vector<data::Value> values;
      values.reserve(static_cast<std::size_t>(count));
      for (int c = 0; c < count; ++c) values.push_back(select.column(c));
      rows_.push_back(std::move(values));
    }
  } catch (const data::DatabaseError& error) {
    throw ReportError(std::string("The employees of the report could not be selected: ") + error.what());
  }
}

int ReportRows::columnIndex(std::string_view column) const {
  auto found = index_->find(Key(column));
  return found == index_->end() ? -1 : found->second;
}

bool ReportRows::Row::has(std::string_view column) const { return rows_->columnIndex(column) >= 0; }

const data::Value& ReportRows::Row::value(std::string_view column) const {
  const int index = rows_->columnIndex(column);
  if (index < 0) throw ReportError("The report query has no column " + std::string(column) + ".");
  return rows_->rows_[index_][static_cast<std::size_t>(index)];
}

std::string ReportRows::Row::text(std::string_view column) const {
  return RightTrimSpaces(value(column).asText());
}
Money ReportRows::Row::money(std::string_view column) const { return value(column).asMoney(); }
Date ReportRows::Row::date(std::string_view column) const { return value(column).asDate(); }
double ReportRows::Row::number(std::string_view column) const { return value(column).asDouble(); }

}  // namespace yearend::reports
