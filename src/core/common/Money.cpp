// Money: exact ten-thousandths arithmetic, parsing and formatting with explicit rounding.
#include "common/Money.h"

#include <cmath>
#include <limits>
#include <string>

namespace yearend {

namespace {

constexpr std::int64_t kMoneyPowersOfTen[] = {1, 10, 100, 1000, 10000};

// -2^63 and 2^63 are exact in long double; int64 holds [-2^63, 2^63).
constexpr long double kLowest = -9223372036854775808.0L;
constexpr long double kPastHighest = 9223372036854775808.0L;

[[noreturn]] void ThrowOverflow(const char* what) {
  throw MoneyOverflow(std::string("Money overflow: ") + what);
}

void CheckMoneyDecimals(int decimals) {
  if (decimals < 0 || decimals > 4) {
    throw InternalFault("Money decimals must be 0 to 4, not " + std::to_string(decimals));
  }
}

// Rounds a long double to a whole number without depending on the current floating-point rounding mode.
long double RoundWholeBy(long double v, RoundType how) {
  switch (how) {
    case RoundType::HalfAwayFromZero:
      return std::round(v);
    case RoundType::TowardZero:
      return std::trunc(v);
    case RoundType::Ceiling:
      return std::ceil(v);
    case RoundType::Floor:
      return std::floor(v);
    case RoundType::HalfEven:
      break;
  }
  const long double down = std::floor(v);
  const long double fraction = v - down;  // exact: v and its floor share the high bits
  if (fraction > 0.5L) return down + 1;
  if (fraction < 0.5L) return down;
  return std::fmod(down, 2.0L) == 0 ? down : down + 1;
}

std::int64_t ToUnits(long double v, const char* what) {
  if (!(v >= kLowest && v < kPastHighest)) ThrowOverflow(what);  // also rejects NaN
  return static_cast<std::int64_t>(v);
}

// units / divisor rounded to a whole quotient; divisor is a positive power of ten.
std::int64_t RoundedQuotient(std::int64_t units, std::int64_t divisor, RoundType how) {
  std::int64_t q = units / divisor;
  const std::int64_t r = units % divisor;  // has the sign of units
  if (r == 0) return q;
  const std::int64_t step = r > 0 ? 1 : -1;
  const std::int64_t twice = 2 * (r > 0 ? r : -r);
  switch (how) {
    case RoundType::TowardZero:
      break;
    case RoundType::Floor:
      if (r < 0) --q;
      break;
    case RoundType::Ceiling:
      if (r > 0) ++q;
      break;
    case RoundType::HalfAwayFromZero:
      if (twice >= divisor) q += step;
      break;
    case RoundType::HalfEven:
      if (twice > divisor || (twice == divisor && q % 2 != 0)) q += step;
      break;
  }
  return q;
}

std::string BadText(std::string_view text) { return "Not an amount: \"" + std::string(text) + "\""; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Money Money::Whole(std::int64_t dollars) {
  std::int64_t units = 0;
  if (__builtin_mul_overflow(dollars, Scale, &units)) ThrowOverflow("whole dollars");
  return Money(units);
}

Money Money::FromDouble(double value) {
  const long double scaled = static_cast<long double>(value) * Scale;
  return Money(ToUnits(RoundWholeBy(scaled, RoundType::HalfEven), "conversion from a number"));
}

Money Money::FromText(std::string_view text) {
  std::string_view s = text;
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);

  const bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);

  // Whole part: digits, optionally grouped by commas in threes ("1,234,567").
  std::uint64_t whole = 0;
  std::size_t i = 0;
  int groupDigits = 0;
  bool sawComma = false;
  bool anyDigit = false;
  for (; i < s.size() && s[i] != '.'; ++i) {
    const char c = s[i];
    if (c == ',') {
      if (!anyDigit || (sawComma && groupDigits != 3) || (!sawComma && groupDigits > 3)) {
        throw InvalidValue(BadText(text));
      }
      sawComma = true;
      groupDigits = 0;
      continue;
    }
    if (!IsDecimalDigit(c)) throw InvalidValue(BadText(text));
    if (__builtin_mul_overflow(whole, 10u, &whole) ||
        __builtin_add_overflow(whole, unsigned(c - '0'), &whole)) {
      ThrowOverflow(std::string(text).c_str());
    }
    anyDigit = true;
    ++groupDigits;
  }
  if (!anyDigit || (sawComma && groupDigits != 3)) throw InvalidValue(BadText(text));

  // Fraction: the first four decimals are exact; any further ones only decide the rounding.
  std::uint64_t fraction = 0;
  int decimals = 0;
  int roundDigit = -1;  // the fifth decimal, when present
  bool stickyBelow = false;
  if (i < s.size()) {
    ++i;  // the '.'
    if (i == s.size()) throw InvalidValue(BadText(text));
    for (; i < s.size(); ++i) {
      const char c = s[i];
      if (!IsDecimalDigit(c)) throw InvalidValue(BadText(text));
      if (decimals < 4) {
        fraction = fraction * 10 + unsigned(c - '0');
        ++decimals;
      } else if (roundDigit < 0) {
        roundDigit = c - '0';
      } else if (c != '0') {
        stickyBelow = true;
      }
    }
  }
  for (; decimals < 4; ++decimals) fraction *= 10;

  std::uint64_t magnitude = 0;
  if (__builtin_mul_overflow(whole, std::uint64_t(Scale), &magnitude) ||
      __builtin_add_overflow(magnitude, fraction, &magnitude)) {
    ThrowOverflow(std::string(text).c_str());
  }
  if (roundDigit > 5 || (roundDigit == 5 && (stickyBelow || magnitude % 2 != 0))) {
    if (__builtin_add_overflow(magnitude, 1u, &magnitude)) ThrowOverflow(std::string(text).c_str());
  }

  constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
  if (magnitude > kMaxPositive + (negative ? 1 : 0)) ThrowOverflow(std::string(text).c_str());
  if (negative) return Money(static_cast<std::int64_t>(0 - magnitude));
  return Money(static_cast<std::int64_t>(magnitude));
}

std::string Money::toText(int decimals) const {
  CheckMoneyDecimals(decimals);
  const std::int64_t q =
      RoundedQuotient(units_, kMoneyPowersOfTen[4 - decimals], RoundType::HalfAwayFromZero);
  const std::uint64_t magnitude = q < 0 ? 0 - static_cast<std::uint64_t>(q) : static_cast<std::uint64_t>(q);
  const std::uint64_t unit = static_cast<std::uint64_t>(kMoneyPowersOfTen[decimals]);

  std::string out = q < 0 ? "-" : "";
  out += std::to_string(magnitude / unit);
  if (decimals > 0) {
    std::string fraction = std::to_string(magnitude % unit);
    out += '.';
    out.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    out += fraction;
  }
  return out;
}

Money Money::rounded(int decimals, RoundType how) const {
  CheckMoneyDecimals(decimals);
  const std::int64_t divisor = kMoneyPowersOfTen[4 - decimals];
  std::int64_t units = 0;
  if (__builtin_mul_overflow(RoundedQuotient(units_, divisor, how), divisor, &units))
    ThrowOverflow("rounding");
  return Money(units);
}

Money Money::operator-() const {
  std::int64_t units = 0;
  if (__builtin_sub_overflow(std::int64_t{0}, units_, &units)) ThrowOverflow("negation");
  return Money(units);
}

Money Money::operator+(Money other) const {
  std::int64_t units = 0;
  if (__builtin_add_overflow(units_, other.units_, &units)) ThrowOverflow("addition");
  return Money(units);
}

Money Money::operator-(Money other) const {
  std::int64_t units = 0;
  if (__builtin_sub_overflow(units_, other.units_, &units)) ThrowOverflow("subtraction");
  return Money(units);
}

Money Money::times(double factor, RoundType how) const {
  const long double product = static_cast<long double>(units_) * factor;
  return Money(ToUnits(RoundWholeBy(product, how), "multiplication"));
}

}  // namespace yearend
