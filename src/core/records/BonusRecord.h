// BonusRecord: the "Bonus Record" screen without widgets: the bonus and voluntary-contribution columns of
// an employee's year-to-date rows of the year.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Money.h"
#include "data/Database.h"
#include "records/EmployeeList.h"
#include "records/RecordError.h"

namespace yearend::records {

struct BonusMonth {
  std::string period, cycle;
  std::vector<Money> values;  // in the order of BonusRecord::Fields()
};

class BonusRecord {
 public:
  // The columns the screen edits, with their titles.
  struct Column {
    const char* field;
    const char* title;
  };
  static const std::vector<Column>& Fields();

  BonusRecord(data::Database& db, const app::Session& session);

  // The user's employees, in code order.
  void RebuildEmployeeList();
  EmployeeList& employees() { return employees_; }

  std::vector<BonusMonth> Months(const std::string& empNo);
  // Throws RecordError for an employee not listed, a month he has no row for, or a field not edited here.
  void Set(const std::string& empNo, const std::string& period, const std::string& cycle,
           const std::string& field, Money value);

 private:
  data::Database& db_;
  const app::Session& session_;
  EmployeeList employees_;
};

}  // namespace yearend::records
