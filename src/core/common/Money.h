// Money: an exact amount in ten-thousandths, the database currency type; every rounding is named.
#pragma once

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/Error.h"

namespace yearend {

class MoneyOverflow : public Error {
 public:
  using Error::Error;
};

enum class RoundType {
  HalfAwayFromZero,  // the cents rule of the forms (RoundToCents)
  HalfEven,          // banker's rounding, used when a double enters the database
  TowardZero,        // dropping cents
  Ceiling,           // the next whole dollar up
  Floor,
};

class Money {
 public:
  static constexpr std::int64_t Scale = 10000;

  constexpr Money() = default;
  static constexpr Money FromUnits(std::int64_t units) { return Money(units); }
  static Money Whole(std::int64_t dollars);
  // Nearest 1/10000, ties to even; throws MoneyOverflow when the value does not fit.
  static Money FromDouble(double value);
  // Parses "123", "-12.5", "1,234.56"; throws InvalidValue on anything else.
  static Money FromText(std::string_view text);

  constexpr std::int64_t units() const { return units_; }
  double toDouble() const { return static_cast<double>(units_) / Scale; }
  // Fixed-point text with the given decimals (0 to 4), rounded half away from zero: "1234.50".
  std::string toText(int decimals = 2) const;

  Money rounded(int decimals, RoundType how) const;
  std::int64_t wholeDollars() const { return units_ / Scale; }
  bool isZero() const { return units_ == 0; }

  Money operator-() const;
  Money operator+(Money other) const;
  Money operator-(Money other) const;
  Money& operator+=(Money other) { return *this = *this + other; }
  Money& operator-=(Money other) { return *this = *this - other; }
  // Scales by a factor (a rate, a fraction of days) and rounds the result as asked.
  Money times(double factor, RoundType how = RoundType::HalfEven) const;

  constexpr auto operator<=>(const Money&) const = default;

 private:
  constexpr explicit Money(std::int64_t units) : units_(units) {}
  std::int64_t units_ = 0;
};

}  // namespace yearend
