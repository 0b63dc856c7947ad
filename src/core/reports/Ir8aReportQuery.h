// The employee selection every IR8A-type report shares (range, the main window's query and access
// conditions, the dialog's lists, the row-type filter and the seven sort orders), the IR8A employee query
// built from it, and the rows it returns.
//
// How to use it: fill an Ir8aSelection from the print dialog (or the command line), then either
//   - run the standard IR8A query, `ReportRows rows = RunIr8aEmployeeQuery(db, session, selection);`
//     which joins the user's IR8AR rows to EMPLOYEE and EMPSERV and gives one row per IR8AR row with the
//     columns of kIr8aEmployeeColumns, read by name (`rows.row(i).money("BONUS")`); or
//   - build a query of your own (the IR8S form joins YTDEMPL and groups by employee): write its SELECT,
//     FROM and join conditions, then append `clauses.where` (it begins with " AND", so it follows a
//     WHERE clause that already holds a condition), your GROUP BY if any, and `clauses.orderBy`, where
//     `SelectionClauses clauses = BuildSelectionClauses(session, selection, options);`, and run it with
//     `ReportRows(db, sql, clauses.params)`. The clauses bind USERID, EMPNO1, EMPNO2 and every list value,
//     so no value of the dialog ever becomes SQL text.
// A query that fails throws ReportError with the engine's reason: a report then produces nothing and
// says why, rather than printing whatever the query holds. The display rules that turn these rows into
// printed text live in Ir8aDisplay.h.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Session.h"
#include "common/Date.h"
#include "common/Money.h"
#include "data/Database.h"
#include "reports/Report.h"
#include "yearend/ir8a/Ir8aAmountTable.h"

namespace yearend::reports {

// The "Sorted  By" choices, in the order of the dialog's list.
enum class Ir8aSort { EmployeeNumber, EmployeeName, Department, Category, Nric, TaxReference, CostCentre };
// The dialog's captions of the sort choices ("Emp No", "Employee Name", "Department ", ...).
const std::vector<std::string>& Ir8aSortCaptions();

// Which IR8AR row types a report prints.
enum class Ir8aRowTypes {
  All,                // "C" and "L" (and whatever else the run wrote)
  CurrentOnly,        // "C": "Print Supplementary Forms (if applicable)  ?" shown and not ticked
  SupplementaryOnly,  // "L": "Print Supplementary Forms Only (if applicable)  ?" shown and ticked
  FormE,              // "1" and "2", grouped by type first (FORM E listing)
};
// The filter the two supplementary check boxes give; a box that is not shown counts as not there.
Ir8aRowTypes RowTypesOf(bool supplementaryShown, bool supplementaryTicked, bool onlyShown, bool onlyTicked);

// What the print dialog hands over to the reports.
struct Ir8aSelection {
  std::string employeeFrom;  // "Employee" and "To": inclusive range of employee numbers; both empty:
  std::string employeeTo;    // every employee
  Ir8aSort sort = Ir8aSort::EmployeeNumber;
  // Grids of the pages "EMPLOYEE", "DEPARTMENT" and "COST CENTRE": the chosen codes; empty: no condition.
  std::vector<std::string> employees;
  std::vector<std::string> departments;
  std::vector<std::string> costCentres;
  Ir8aRowTypes rowTypes = Ir8aRowTypes::All;
};

struct SelectionOptions {
  bool useLists = true;       // false for the reports that ignore the dialog's grids (checking report)
  bool useRowTypes = true;    // false for queries that do not join IR8AR
  bool useRange = true;
};

struct SelectionClauses {
  std::string where;    // " AND (EMPLOYEE.EMP_NO >=:EMPNO1 ...) <query> <access> <lists> <types>"
  std::string orderBy;  // " order by ..."
  data::Params params;  // USERID, EMPNO1, EMPNO2 and the list values
};

SelectionClauses BuildSelectionClauses(const app::Session& session, const Ir8aSelection& selection,
                                       const SelectionOptions& options = {});

// The rows a print dialog's grid offers: CODE rows of a category ("DEP" departments, "CST" cost centres) as
// code and description, by code.
std::vector<std::pair<std::string, std::string>> CodeChoices(data::Database& db, const std::string& category);

// The "order by" columns of a sort choice, e.g. "employee.department_code, employee.emp_name".
std::string SortColumns(Ir8aSort sort);

// Rows of a report query, read into memory once and read by column name without regard to case.
class ReportRows {
 public:
  class Row {
   public:
    Row(const ReportRows* rows, std::size_t index) : rows_(rows), index_(index) {}
    const data::Value& value(std::string_view column) const;  // ReportError when the column is missing
    bool has(std::string_view column) const;
    std::string text(std::string_view column) const;  // trailing blanks removed
    Money money(std::string_view column) const;
    Money money(ir8a::Ir8aAmount amount) const { return money(ir8a::ColumnOf(amount)); }
    Date date(std::string_view column) const;
    double number(std::string_view column) const;

   private:
    const ReportRows* rows_;
    std::size_t index_;
  };

  ReportRows() = default;
  // Runs the query; throws ReportError (with the engine's message) when it cannot.
  ReportRows(data::Database& db, const std::string& sql, const data::Params& params = {});

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  Row row(std::size_t index) const { return Row(this, index); }
  const std::vector<std::string>& columns() const { return *columns_; }
  int columnIndex(std::string_view column) const;  // -1 when missing

 private:
  std::shared_ptr<std::vector<std::string>> columns_ = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::map<std::string, int, std::less<>>> index_ =
      std::make_shared<std::map<std::string, int, std::less<>>>();
  std::vector<std::vector<data::Value>> rows_;
};

// The columns of the IR8A employee query (IR8AR amounts and flags, EMPLOYEE particulars, EMPSERV
// occupation as OCCUPATION_CODE and length of service).
std::string Ir8aEmployeeQuerySql(const app::Session& session, const Ir8aSelection& selection,
                                 const SelectionOptions& options, data::Params& params);
ReportRows RunIr8aEmployeeQuery(data::Database& db, const app::Session& session,
                                const Ir8aSelection& selection, const SelectionOptions& options = {});

}  // namespace yearend::reports
