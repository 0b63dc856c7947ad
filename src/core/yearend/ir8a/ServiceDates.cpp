// An employee's dates of service as his IR8A reports them.
#include "yearend/ir8a/ServiceDates.h"

namespace yearend::ir8a {

bool HiredBeforeCessationCutOff(const Date& hired) {
  return hired.isNull() || hired < Date::FromYmd(1969, 1, 1);
}

ServiceDates ServiceDatesFor(const Date& hired, const Date& terminated, int payYear) {
  ServiceDates dates;
  dates.hired = hired;
  dates.terminated = terminated;
  dates.hiredInYear = hired.isInYear(payYear);
  dates.terminatedInYear = terminated.isInYear(payYear);
  dates.longServiceLeaver = HiredBeforeCessationCutOff(hired) && dates.terminatedInYear;
  return dates;
}

}  // namespace yearend::ir8a
