// How the reports show amounts, prices and dates.
#pragma once

#include <string>

#include "common/Date.h"
#include "common/Decimal.h"
#include "common/Money.h"

namespace yearend::reports {

// "#,##0.00": thousands separated, a leading minus.
std::string FormatAmount(Money amount);
// The same picture with 0 to 5 decimals ("#,##0.0000"), rounded half away from zero, for prices, market
// values and numbers of shares, which are carried to five decimals.
std::string FormatDecimal(Decimal value, int decimals);
// "DD/MM/YYYY", or empty for the empty date.
std::string FormatDate(const Date& date);

}  // namespace yearend::reports
