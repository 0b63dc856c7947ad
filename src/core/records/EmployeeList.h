// EmployeeList: the employee pickers of the entry forms: a list of employees in code or name order, the
// current one, and the four navigation buttons. Each form fills it with its own selection.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/Date.h"
#include "data/Database.h"

namespace yearend::records {

struct PickedEmployee {
  std::string empNo, name, payGroup, department;
  Date hired, terminated, lastPayment;
};

class EmployeeList {
 public:
  using Accept = std::function<bool(const PickedEmployee&)>;

  // Runs the SQL (its columns named as the employee table names them) and keeps the rows accepted.
  void Fill(data::Database& db, const std::string& sql, const data::Params& params, const Accept& accept);

  const std::vector<PickedEmployee>& employees() const { return employees_; }
  bool empty() const { return employees_.empty(); }
  const PickedEmployee* current() const;
  // Makes the employee current; false when the code is not in the list.
  bool Select(const std::string& code);
  bool Contains(const std::string& code) const;
  bool First();
  bool Prior();
  bool Next();
  bool Last();

 private:
  std::vector<PickedEmployee> employees_;
  int current_ = -1;
};

}  // namespace yearend::records
