// The rules a typed value passes before it is stored, the same wherever it is typed: an entry form, a
// set command or an import line. A refused value is named with its field, and nothing is stored.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/Date.h"
#include "data/Database.h"
#include "data/Value.h"
#include "common/Error.h"

namespace yearend::data {

class ValueRefused : public yearend::Error {
 public:
  using yearend::Error::Error;
};

// Whole digits a number field may hold: prices and share counts as many as the Appendix 8B file writes
// (seven, with five decimals), every other amount twelve.
int WholeDigits(std::string_view field);
// Prices, share counts, days, units, persons and passages are never negative.
bool MayBeNegative(std::string_view field);

// A number must be finite, fit its field and not be negative where that makes no sense.
void CheckNumber(std::string_view field, double value);
// Text of a field goes on one line of a form or a file: a line break or another control character is
// refused, and so are bytes that are not UTF-8 and text longer than its field's width (0: no width).
void CheckText(std::string_view field, std::string_view text, int width);

// A value about to be stored in a field of a table: numbers by CheckNumber, text by the field's width.
void CheckValue(Database& db, std::string_view table, std::string_view field, const Value& value);

// A typed number ("1,234.50", "$12"), checked; empty gives 0.
double ReadNumber(std::string_view field, std::string_view text);
// A typed date DD/MM/YYYY that exists; empty gives the null date.
Date ReadDate(std::string_view field, std::string_view text);

}  // namespace yearend::data
