// Ir8sEntry: the behaviour of the "IR8S FORM" without widgets: the employee list, an employee's twelve
// monthly IR8S rows of the year (created from the pay history with the bonus adjustments) and his
// IRREFUND rows, with their checks.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/EmployeeOfYear.h"
#include "data/Table.h"
#include "records/EmployeeList.h"
#include "records/RecordError.h"

namespace yearend::records {

class Ir8sEntry {
 public:
  enum class Page { Months, Refunds };

  // The monthly amounts in grid order, then the refund amounts and dates.
  static const std::vector<std::string>& MonthFields();
  static const std::vector<std::string>& RefundFields();

  Ir8sEntry(data::Database& db, const app::Session& session, Ui& ui);

  const std::string& year() const { return year_; }
  data::Database& db() { return db_; }

  // ---- Employee list: every employee of the year in code or name order, except those whose wages the
  // user may not see.
  void RebuildEmployeeList(bool byName);
  EmployeeList& employees() { return employees_; }
  const PickedEmployee* employee() const { return employees_.current(); }
  // Makes the employee current and opens his rows; false when he is not in the list.
  bool LoadEmployee(const std::string& code);
  bool First() { return employees_.First() && Open(); }
  bool Prior() { return employees_.Prior() && Open(); }
  bool Next() { return employees_.Next() && Open(); }
  bool Last() { return employees_.Last() && Open(); }

  data::Table& Months() { return months_; }
  data::Table& Refunds() { return refunds_; }

  // "&New": the months the employee lacks (when January is missing) and three empty refund rows (when he
  // has none), in one transaction. Returns the number of months created; -1 when no employee is listed.
  int New();
  // "&Delete": asks, then deletes every row of the page for the employee and year.
  bool DeleteAll(Page page);
  // F4 in a grid: asks "Delete record ?" and deletes the current row of the page.
  bool DeleteRow(Page page);

  // ---- Month rows. A month is the year followed by 01 to 12.
  bool ValidPeriod(const std::string& period) const;
  // Positions on the month; false when the employee has no such row.
  bool FindMonth(const std::string& period);
  // A new row for the listed employee (its period set before posting).
  void AppendMonth();
  // Throws RecordError("Invalid Period !") for a period of another year; the row stays in edit.
  void SetMonthField(const std::string& field, const data::Value& value);
  // Throws RecordError("invalid Period !") for a period outside the year.
  void PostMonth();

  // ---- Refund rows.
  bool FindRefund(long long recno);
  void AppendRefund();
  void SetRefundField(const std::string& field, const data::Value& value);
  // The warnings of a refund row about to be posted, in the order they are shown.
  std::vector<std::string> RefundChecks() const;
  // Shows the warnings, then posts.
  void PostRefund();

  // "&Save" posts both pages' rows; "&Cancel" drops their changes.
  void Save();
  void Cancel();

 private:
  bool Open();
  void CreateMonths(const std::string& empNo);
  std::string LinkedCode(const std::string& empNo);

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  std::string year_;
  data::PayGroupWindows windows_;
  EmployeeList employees_;
  std::string loaded_;
  data::Table months_;
  data::Table refunds_;
};

}  // namespace yearend::records
