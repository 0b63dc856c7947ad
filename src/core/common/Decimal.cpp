/*
 * Fixed-point money held as a 64-bit count of units at five decimal places. FromDouble and
 * FromText build a value, scaledTo rounds it to fewer places, toText prints that rounded value,
 * and operator+ adds two values. FromText, FromDouble and operator+ throw MoneyOverflow on
 * overflow, and bad text or an out-of-range place count throws instead of being accepted.
 */
#include "common/Decimal.h"

#include <cmath>
#include <stdexcept>

#include "common/TextUtils.h"

namespace yearend {

namespace {

constexpr std::int64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000};
constexpr int kPlaces = 5;

void CheckDecimals(int decimals) {
  if (decimals < 0 || decimals > kPlaces)
    throw InternalFault("Decimal places must be 0 to 5, not " + std::to_string(decimals));
}

}  // namespace

Decimal Decimal::FromDouble(double value) {
  // Long double keeps the product exact enough that a stored 0.03125 or 1234567.12345 comes back whole.
  const long double scaled = std::round(static_cast<long double>(value) * Scale);
  // The ±9.2e18 bound lies just inside the int64 range, so the cast cannot overflow. NaN also
  // fails the test and throws.
  if (!(scaled > -9.2e18L && scaled < 9.2e18L)) throw MoneyOverflow("Decimal overflow: from a double");
  return Decimal(static_cast<std::int64_t>(scaled));
}

Decimal Decimal::FromText(std::string_view text) {
  const std::string trimmed = TrimSpaces(text);
  std::string_view s = trimmed;
  const bool negative = !s.empty() && s.front() == '-';
  if (negative || (!s.empty() && s.front() == '+')) s.remove_prefix(1);
  std::int64_t units = 0;
  int decimals = -1;  // -1 before the point
  bool digits = false;
  for (char c : s) {
    // Commas are skipped only before the point, so "1,234.5" reads as 1234.5; a comma after the
    // point throws.
    if (c == ',' && decimals < 0) continue;
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    // A sixth decimal digit throws rather than being rounded away.
    if (c < '0' || c > '9' || decimals == kPlaces)
      throw InvalidValue("Not a number with at most five decimals: \"" + trimmed + "\"");
    if (__builtin_mul_overflow(units, 10, &units) || __builtin_add_overflow(units, c - '0', &units))
      throw MoneyOverflow("Decimal overflow: \"" + trimmed + "\"");
    digits = true;
    if (decimals >= 0) ++decimals;
  }
  // Text such as "", "-" or "." has no digits and is refused.
  if (!digits) throw InvalidValue("Not a number with at most five decimals: \"" + trimmed + "\"");
  const int places = decimals < 0 ? 0 : decimals;
  // The value is scaled up to five places: "12.5" has units 125 and places 1, so it is multiplied
  // by 10000 to give 1250000.
  if (__builtin_mul_overflow(units, kPowersOfTen[kPlaces - places], &units))
    throw MoneyOverflow("Decimal overflow: \"" + trimmed + "\"");
  return Decimal(negative ? -units : units);
}

std::int64_t Decimal::scaledTo(int decimals) const {
  CheckDecimals(decimals);
  const std::int64_t divisor = kPowersOfTen[kPlaces - decimals];
  const std::int64_t magnitude = units_ < 0 ? -units_ : units_;
  // Rounding is half away from zero on the magnitude. To 0 decimals, 1250000 gives
  // (1250000+50000)/100000 = 13, and -12.5 gives -13.
  const std::int64_t q = (magnitude + divisor / 2) / divisor;
  return units_ < 0 ? -q : q;
}

std::string Decimal::toText(int decimals) const {
  const std::int64_t q = scaledTo(decimals);
  const std::uint64_t magnitude = q < 0 ? 0 - static_cast<std::uint64_t>(q) : static_cast<std::uint64_t>(q);
  const auto unit = static_cast<std::uint64_t>(kPowersOfTen[decimals]);
  std::string out = q < 0 ? "-" : "";
  out += std::to_string(magnitude / unit);
  if (decimals > 0) {
    const std::string fraction = std::to_string(magnitude % unit);
    out += '.';
    // The fraction is left-padded with zeros. toText(2) of 1.05 gives q=105 and fraction "5", so
    // the result is "1.05".
    out.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    out += fraction;
  }
  return out;
}

Decimal Decimal::operator+(Decimal other) const {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(units_, other.units_, &sum)) throw MoneyOverflow("Decimal overflow: addition");
  return Decimal(sum);
}

}  // namespace yearend
