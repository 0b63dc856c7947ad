// The number and text functions of the e-Submission field writers: zoned amounts with their negative
// overpunch, dollar truncation, padding and cutting, registration numbers and address wrapping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Decimal.h"
#include "common/Money.h"

namespace yearend::esubmission {

// "0" gives "}", "1" "J" ... "9" "R"; anything else is returned unchanged.
std::string OverpunchDigit(std::string_view digit);

// The absolute amount under the picture ("0", "0.00", "0.00000"), rounded half away from zero, without
// the decimal point; a negative amount gets its last digit overpunched.
std::string ZonedAmount(std::string_view picture, Money amount);
std::string ZonedAmount(std::string_view picture, double amount);
std::string ZonedAmount(std::string_view picture, Decimal amount);

// A zoned amount field as written (zeros in front, the last digit overpunched when negative; blanks read
// as 0) as a number of the field's units, and back: the units in width characters.
std::int64_t ZonedUnits(std::string_view field);
std::string ZonedField(std::int64_t units, int width);

// The amount with its cents dropped toward zero: 12.99 gives 12, -12.99 gives -12.
std::int64_t TruncDollars(Money amount);

// The three money recipes of the layouts.
std::string WholeDollars(Money amount);           // ZonedAmount("0", TruncDollars(x))
std::string DollarsAndCents(Money amount);        // ZonedAmount("0.00", x)
std::string WholeDollarsZeroCents(Money amount);  // ZonedAmount("0.00", TruncDollars(x))

std::string LeftText(std::string_view s, int n);
std::string RightText(std::string_view s, int n);
// s followed by c up to width; a longer s is cut to its first width characters.
std::string PadRight(std::string_view s, int width, char c);
std::string RemovePoints(std::string_view s);
// 12345678.K gives 12345678K: the characters before the first "." and the one after it.
std::string StripRegDot(std::string_view s);

// Words of the text in lines of at most width characters; a word longer than a line is split.
std::vector<std::string> WrapAddress(std::string_view text, int width = 30);

}  // namespace yearend::esubmission
