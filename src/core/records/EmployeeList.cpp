// The employee pickers of the entry forms.
#include "records/EmployeeList.h"

#include "data/Query.h"

namespace yearend::records {

// The current employee's code is kept across the refill: Select restores it when it is still
// listed, otherwise current_ stays -1 and there is no current employee.
void EmployeeList::Fill(data::Database& db, const std::string& sql, const data::Params& params,
                        const Accept& accept) {
  const std::string keep = current() ? current()->empNo : std::string();
  data::Query query(db, sql);
  for (const auto& [name, value] : params) query.param(name, value);
  query.open();
  employees_.clear();
  current_ = -1;
  // A column the SQL does not select gives empty text or a null Date, so a form may select only
  // some of the columns.
  auto text = [&](const char* column) { return query.hasField(column) ? query.field(column).asText() : ""; };
  auto date = [&](const char* column) {
    return query.hasField(column) ? query.field(column).asDate() : Date();
  };
  for (; !query.eof(); query.next()) {
    PickedEmployee e{text("emp_no"),           text("emp_name"),   text("pay_group"),
                     text("department_code"),  date("hired_date"), date("termination_date"),
                     date("last_payment_date")};
    // An empty accept keeps every row.
    if (!accept || accept(e)) employees_.push_back(std::move(e));
  }
  Select(keep);
}

const PickedEmployee* EmployeeList::current() const {
  // Null both for -1 and for an index past the end.
  return current_ >= 0 && current_ < static_cast<int>(employees_.size()) ? &employees_[current_] : nullptr;
}

bool EmployeeList::Select(const std::string& code) {
  for (size_t i = 0; i < employees_.size(); ++i) {
    if (employees_[i].empNo == code) {
      current_ = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool EmployeeList::Contains(const std::string& code) const {
  for (const PickedEmployee& e : employees_)
    if (e.empNo == code) return true;
  return false;
}

bool EmployeeList::First() {
  if (employees_.empty()) return false;
  current_ = 0;
  return true;
}

bool EmployeeList::Last() {
  if (employees_.empty()) return false;
  current_ = static_cast<int>(employees_.size()) - 1;
  return true;
}

bool EmployeeList::Prior() {
  // From the first employee, or with none current, there is nothing before.
  if (current_ <= 0) return false;
  --current_;
  return true;
}

bool EmployeeList::Next() {
  // With none current (-1) on a non-empty list, Next moves to the first employee.
  if (current_ + 1 >= static_cast<int>(employees_.size())) return false;
  ++current_;
  return true;
}

}  // namespace yearend::records
