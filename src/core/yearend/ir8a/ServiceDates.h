// An employee's dates of service as his IR8A reports them. The printed form, both file formats and the
// validator take them from here, so the form handed to him and the files carry the same dates.
#pragma once

#include "common/Date.h"

namespace yearend::ir8a {

struct ServiceDates {
  Date hired;       // the hire date of the record he was linked into, when he was
  Date terminated;
  bool hiredInYear = false;
  bool terminatedInYear = false;
  // Hired before 1 January 1969 (or with no hire date) and left in the pay year: the cessation provisions
  // may apply, and his commencement is reported.
  bool longServiceLeaver = false;

  // The form's "Date of commencement": for whoever started in the year or may have the cessation provisions.
  bool ReportsCommencement() const { return hiredInYear || longServiceLeaver; }
};

ServiceDates ServiceDatesFor(const Date& hired, const Date& terminated, int payYear);

// Hired before 1 January 1969; an empty hire date counts as the date system's day 0, 30 December 1899.
bool HiredBeforeCessationCutOff(const Date& hired);

}  // namespace yearend::ir8a
