// Decimal: an exact value with five decimals, for what the currency type cannot hold: share prices,
// market values per share and numbers of shares, which the Appendix 8B carries to five places.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Money.h"

namespace yearend {

class Decimal {
 public:
  static constexpr std::int64_t Scale = 100000;

  constexpr Decimal() = default;
  static constexpr Decimal FromUnits(std::int64_t units) { return Decimal(units); }
  // The nearest 1/100000 of a stored double (ties away from zero); throws MoneyOverflow when it does not
  // fit. A double read back from the database differs from its decimal by far less than half a unit.
  static Decimal FromDouble(double value);
  // Parses "123", "-0.03125", "1,234.5"; more than five decimals or anything else throws
  // InvalidValue.
  static Decimal FromText(std::string_view text);
  static Decimal FromMoney(Money m) { return Decimal(m.units() * (Scale / Money::Scale)); }

  constexpr std::int64_t units() const { return units_; }
  double toDouble() const { return static_cast<double>(units_) / Scale; }
  // Fixed-point text with 0 to 5 decimals, rounded half away from zero: "0.03125".
  std::string toText(int decimals = 5) const;
  // The value rounded half away from zero to 0 to 5 decimals, as units of 10^-decimals.
  std::int64_t scaledTo(int decimals) const;
  bool isZero() const { return units_ == 0; }

  Decimal operator-() const { return Decimal(-units_); }
  Decimal operator+(Decimal other) const;
  Decimal operator-(Decimal other) const { return *this + -other; }
  Decimal& operator+=(Decimal other) { return *this = *this + other; }

  constexpr auto operator<=>(const Decimal&) const = default;

 private:
  constexpr explicit Decimal(std::int64_t units) : units_(units) {}
  std::int64_t units_ = 0;
};

}  // namespace yearend
