// The rules that decide whether an employee belongs to the pay year.
#pragma once

#include "common/Date.h"

namespace yearend::data {

// Calendar rule (the main window's year filter): accepted unless the last payment is set and before the
// year's start, or the hire date is after its end.
inline bool CalendarRule(const Date& lastPayment, const Date& hired, const Date& yearStart, const Date& yearEnd) {
  if (!lastPayment.isNull() && lastPayment < yearStart) return false;
  return !( !hired.isNull() && hired > yearEnd);
}

}  // namespace yearend::data
