// The rules that decide whether an employee belongs to the pay year: the calendar rule of the main
// window, the pay-group rule of the pick lists and the submission rule of the e-Submission files.
#pragma once

#include <map>
#include <string>

#include "common/Date.h"
#include "data/Database.h"

namespace yearend::data {

struct EmployeeDates {
  Date hired;
  Date lastPayment;
  Date terminated;
};

struct YearWindow {
  Date start;
  Date end;
};

// Accepted unless the last payment is set and before the year's start, or the hire is after its end.
bool CalendarRule(const EmployeeDates& employee, const YearWindow& year);
// The same test against the employee's pay-group window.
bool PayGroupRule(const EmployeeDates& employee, const YearWindow& window);
// Hired after the window: out; last paid before it: out; terminated within it and paid after its start:
// in; terminated before it: out; otherwise in.
bool SubmissionRule(const EmployeeDates& employee, const YearWindow& window);

// Windows of the pay groups: START_DATE of period year+"01" and END_DATE of year+"12", each falling back
// to 1 January and 31 December when the group has no such period.
class PayGroupWindows {
 public:
  PayGroupWindows(Database& db, int payYear);
  const YearWindow& of(const std::string& payGroup) const;

 private:
  YearWindow calendar_;
  std::map<std::string, YearWindow> groups_;
};

}  // namespace yearend::data
