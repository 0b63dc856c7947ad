// The pay-history summary: the build that fills the user's P_HIST1 rows for the pay-history report and
// the e-mailed pay history, what they ask of it, and the period arithmetic of its month columns.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "common/Error.h"

namespace yearend::reports {

class PayHistoryError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

enum class PayHistoryFormat { Portrait, Landscape };

struct PayHistoryRequest {
  std::string fromPeriod;  // "YYYYMM"
  std::string toPeriod;
  std::string fromEmployee;
  std::string toEmployee;
  PayHistoryFormat format = PayHistoryFormat::Landscape;
  std::string cycle{};  // one pay run of the month; empty: every pay run ("Full Month")
};

// Refuses what the dialog refuses, with its messages: more than twelve months, an employee range the
// wrong way round, a period range the wrong way round (checked in that order).
void CheckPayHistoryRequest(const PayHistoryRequest& request);

// Twelve consecutive periods from the first; month 12 is followed by month 1 of the next year.
std::array<std::string, 12> PeriodList(const std::string& fromPeriod);
// Months from one period to another, both included (0 or less when the second comes first).
int MonthsBetween(const std::string& fromPeriod, const std::string& toPeriod);
// "JAN" ... "DEC" for the month of a "YYYYMM" period; empty when it is not one.
std::string MonthLabel(const std::string& period);

// Rebuilds the user's P_HIST1 rows for the request: one line per pay item of each employee, its amounts
// in the month columns of the range. Returns the number of employees built (fewer than chosen when the
// user stopped the progress window). Throws PayHistoryError when the employee conditions cannot be read;
// the user's old rows are gone by then.
int BuildPayHistory(data::Database& db, const app::Session& session, Ui& ui, const PayHistoryRequest& request);

}  // namespace yearend::reports
