// The three rounding rules of the IR8A figures and the plain amount text of the diagnostic log.
#pragma once

#include <string>

#include "common/Money.h"

namespace yearend::ir8a {

// Whole dollars toward zero when the run reports whole dollars; the amount unchanged otherwise.
inline Money DropCents(Money amount, bool wholeDollars) {
  return wholeDollars ? amount.rounded(0, RoundType::TowardZero) : amount;
}
// The smallest whole number not below the amount.
inline Money CeilDollar(Money amount) { return amount.rounded(0, RoundType::Ceiling); }
// Two decimals, halves away from zero.
inline Money RoundToCents(Money amount) { return amount.rounded(2, RoundType::HalfAwayFromZero); }
// A floating result rounded to cents as the forms round (halves away from zero).
Money CentsOf(double value);
inline Money Abs(Money amount) { return amount < Money() ? -amount : amount; }

// Without thousands separators or trailing zeros: 1200, 1234.5, -0.25.
std::string PlainAmount(Money amount);

}  // namespace yearend::ir8a
