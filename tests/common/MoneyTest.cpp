// Tests for Money: exact rounding at each entry point, text forms and overflow detection.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/Money.h"

namespace yearend {
namespace {

// The two ends of the 64-bit unit range, used to probe overflow on each side.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Units are ten-thousandths, so 0.03125 is 312.5 units, a tie that goes to the even 312, and
// 0.09375 is 937.5, which goes to 938; 0.00006 is 0.6 units and becomes 1.
TEST(MoneyTest, FromDoubleRoundsHalfToEven) {
  // Odd multiples of 1/32 are exact in binary and fall exactly halfway between two units.
  struct Case {
    double value;
    std::int64_t units;
  } cases[] = {
      {0.03125, 312},   {0.09375, 938},   {-0.03125, -312},   {-0.09375, -938},
      {1.03125, 10312}, {1.09375, 10938}, {1234.5, 12345000}, {0.1, 1000},
      {-0.0, 0},        {0.00004, 0},     {0.00006, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Money::FromDouble(c.value).units(), c.units) << c.value;
  }
}

TEST(MoneyTest, FromDoubleRejectsWhatDoesNotFit) {
  // 9e14 dollars is 9e18 units, inside the signed 64-bit limit of about 9.22e18, while 1e15 would
  // be 1e19 and overflows; NaN and the infinities are reported as overflow too.
  EXPECT_EQ(Money::FromDouble(9e14).units(), 9'000'000'000'000'000'000);
  for (double bad : {1e15, -1e15, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(Money::FromDouble(bad), MoneyOverflow) << bad;
  }
}

// Whole multiplies by Scale and checks the product: kMax / Scale dollars is the largest whole
// count that fits, and one more either way overflows.
TEST(MoneyTest, WholeScalesAndChecksOverflow) {
  EXPECT_EQ(Money::Whole(-12).units(), -120000);
  EXPECT_EQ(Money::Whole(kMax / Money::Scale).wholeDollars(), kMax / Money::Scale);
  EXPECT_THROW(Money::Whole(kMax / Money::Scale + 1), MoneyOverflow);
  EXPECT_THROW(Money::Whole(kMin / Money::Scale - 1), MoneyOverflow);
}

// Blanks and tabs around the number, commas between groups of three and leading zeros are
// accepted, and up to four decimals are kept exactly.
TEST(MoneyTest, FromTextAcceptsAmounts) {
  struct Case {
    const char* text;
    std::int64_t units;
  } cases[] = {
      {"123", 1230000},
      {"-12.5", -125000},
      {"1,234.56", 12345600},
      {"1,234,567.8901", 12345678901},
      {"  7.25 ", 72500},
      {"\t0.0001", 1},
      {"-0", 0},
      {"000012", 120000},
      // Beyond four decimals: half to even, with any later digit breaking the tie.
      {"0.00005", 0},
      {"0.00015", 2},
      {"0.00025", 2},
      {"0.000250001", 3},
      {"0.000049999", 0},
      {"-0.00015", -2},
      {"-0.00016", -2},
      {"922337203685477.5807", kMax},
      {"-922337203685477.5808", kMin},
  };
  // Digits past the fourth decimal are rounded once: "0.00025" is 2.5 units and goes to the even
  // 2, while "0.000250001" lies past the tie and goes to 3; the last two cases are exactly kMax
  // and kMin units.
  for (const auto& c : cases) {
    EXPECT_EQ(Money::FromText(c.text).units(), c.units) << c.text;
  }
}

// The message quotes the whole rejected text; refused forms include a plus sign, exponents, a
// point without digits on both sides, commas out of groups of three, and inner blanks.
TEST(MoneyTest, FromTextRejectsMalformedTextNamingIt) {
  const char* bad[] = {"",        " ",    "-",      "abc",      "12a", "1.2.3",    "1,23",
                       "12,3456", ",123", "1,,234", "1234,567", "--1", "+1",       "1 234",
                       ".",       "1.",   ".5",     "1e5",      "- 1", "1,234.5,6"};
  for (const char* text : bad) {
    try {
      Money::FromText(text);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const InvalidValue& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + text + "\""), std::string::npos) << e.what();
    }
  }
}

// Text too large for the unit range throws MoneyOverflow rather than InvalidValue, so callers can
// tell an out-of-range figure from a malformed one.
TEST(MoneyTest, FromTextOverflowIsNotAFormatError) {
  EXPECT_THROW(Money::FromText("922337203685477.5808"), MoneyOverflow);
  EXPECT_THROW(Money::FromText("-922337203685477.5809"), MoneyOverflow);
  EXPECT_THROW(Money::FromText("99999999999999999999999"), MoneyOverflow);
  // "922337203685477.58075" is 9223372036854775807.5 units, a tie whose even neighbour is one past
  // kMax, so only the rounding overflows.
  EXPECT_THROW(Money::FromText("922337203685477.58075"), MoneyOverflow);  // the rounding step overflows
}

// toText rounds half away from zero: 12345 units (1.2345) give "1.23" and 12350 (1.2350) give
// "1.24"; -49 units round to zero and print without a sign; kMax at no decimals prints one above
// its whole part without overflowing.
TEST(MoneyTest, ToTextRoundsHalfAwayFromZero) {
  struct Case {
    std::int64_t units;
    int decimals;
    const char* text;
  } cases[] = {
      {12345000, 2, "1234.50"},
      {12345, 2, "1.23"},
      {12350, 2, "1.24"},
      {-12350, 2, "-1.24"},
      {5000, 0, "1"},
      {-5000, 0, "-1"},
      {-49, 2, "0.00"},  // no negative zero
      {7, 4, "0.0007"},
      {10000, 3, "1.000"},
      {995, 2, "0.10"},
      {kMin, 4, "-922337203685477.5808"},
      {kMax, 0, "922337203685478"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Money::FromUnits(c.units).toText(c.decimals), c.text) << c.units << " to " << c.decimals;
  }
  EXPECT_EQ(Money::FromUnits(12345).toText(), "1.23");
  // Decimals must lie from 0 to 4, and anything else is an InternalFault; the call with no
  // argument uses two decimals.
  EXPECT_THROW(Money().toText(5), InternalFault);
  EXPECT_THROW(Money().toText(-1), InternalFault);
}

// rounded keeps the value in units with the dropped digits zeroed: 12450 units (1.2450) to two
// decimals is 1.24 half to even but 1.25 away from zero; Floor takes -12310 (-1.2310) down to
// -1.24, and Ceiling takes 120100 (12.01) up to 13.
TEST(MoneyTest, RoundedFollowsTheNamedRule) {
  using R = RoundType;
  struct Case {
    std::int64_t units;
    int decimals;
    RoundType how;
    std::int64_t expected;
  } cases[] = {
      {12350, 2, R::HalfAwayFromZero, 12400}, {12450, 2, R::HalfAwayFromZero, 12500},
      {12350, 2, R::HalfEven, 12400},         {12450, 2, R::HalfEven, 12400},
      {-12450, 2, R::HalfEven, -12400},       {-12450, 2, R::HalfAwayFromZero, -12500},
      {12451, 2, R::HalfEven, 12500},         {-12390, 2, R::TowardZero, -12300},
      {-12310, 2, R::Floor, -12400},          {12390, 2, R::Floor, 12300},
      {120100, 0, R::Ceiling, 130000},        {-129900, 0, R::Ceiling, -120000},
      {129999, 0, R::TowardZero, 120000},     {12345, 4, R::Ceiling, 12345},
      {120000, 0, R::Ceiling, 120000},        {-120000, 0, R::Floor, -120000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Money::FromUnits(c.units).rounded(c.decimals, c.how).units(), c.expected)
        << c.units << " to " << c.decimals << " by " << static_cast<int>(c.how);
  }
  // Rounding kMax up to a whole dollar or kMin down to a cent leaves the range, so both throw.
  EXPECT_THROW(Money::FromUnits(kMax).rounded(0, R::Ceiling), MoneyOverflow);
  EXPECT_THROW(Money::FromUnits(kMin).rounded(2, R::Floor), MoneyOverflow);
  EXPECT_THROW(Money().rounded(5, R::Floor), InternalFault);
}

TEST(MoneyTest, ArithmeticDetectsOverflow) {
  Money a = Money::FromText("10.25");
  a += Money::FromText("0.75");
  EXPECT_EQ(a, Money::Whole(11));
  a -= Money::Whole(12);
  EXPECT_EQ(a, Money::Whole(-1));
  EXPECT_EQ(-a, Money::Whole(1));

  const Money max = Money::FromUnits(kMax);
  const Money min = Money::FromUnits(kMin);
  // The range is lopsided: kMin is one below -kMax, so min + max is -1 unit, while both 0 - kMin
  // and -kMin overflow.
  EXPECT_EQ((min + max).units(), -1);
  EXPECT_THROW(max + Money::FromUnits(1), MoneyOverflow);
  EXPECT_THROW(min + Money::FromUnits(-1), MoneyOverflow);
  EXPECT_THROW(min - Money::FromUnits(1), MoneyOverflow);
  EXPECT_THROW(Money() - min, MoneyOverflow);
  EXPECT_THROW(-min, MoneyOverflow);
  Money m = max;
  EXPECT_THROW(m += Money::FromUnits(1), MoneyOverflow);
  EXPECT_EQ(m, max);  // a failed update leaves the amount alone
}

TEST(MoneyTest, TimesRoundsTheProductAsAsked) {
  using R = RoundType;
  struct Case {
    std::int64_t units;
    double factor;
    RoundType how;
    std::int64_t expected;
  } cases[] = {
      {5, 0.5, R::HalfEven, 2},
      {7, 0.5, R::HalfEven, 4},
      {-5, 0.5, R::HalfEven, -2},
      {5, 0.5, R::HalfAwayFromZero, 3},
      {-5, 0.5, R::HalfAwayFromZero, -3},
      {-5, 0.5, R::TowardZero, -2},
      {-5, 0.5, R::Floor, -3},
      {5, 0.5, R::Ceiling, 3},
      // The factor is used as stored: 0.175 is just below 0.175 in binary, and Floor shows it.
      {1000000, 0.175, R::Floor, 174999},
      {1000000, 0.175, R::HalfEven, 175000},
      {3650000, 31.0 / 365.0, R::HalfEven, 310000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Money::FromUnits(c.units).times(c.factor, c.how).units(), c.expected)
        << c.units << " x " << c.factor << " by " << static_cast<int>(c.how);
  }
  // Landing exactly on kMin is allowed; only a result outside the range, or a NaN or infinite
  // factor, throws.
  EXPECT_EQ(Money::FromUnits(kMin / 2).times(2.0).units(), kMin);
  EXPECT_THROW(Money::FromUnits(kMax).times(2.0), MoneyOverflow);
  EXPECT_THROW(Money::FromUnits(1).times(std::nan("")), MoneyOverflow);
  EXPECT_THROW(Money::FromUnits(1).times(std::numeric_limits<double>::infinity()), MoneyOverflow);
}

TEST(MoneyTest, OrdersByAmount) {
  // Ordering follows the units, so one negative unit sorts below zero.
  EXPECT_LT(Money::FromText("-0.0001"), Money());
  EXPECT_LT(Money::FromText("9.99"), Money::Whole(10));
  EXPECT_TRUE(Money::FromText("0.00").isZero());
  EXPECT_DOUBLE_EQ(Money::FromText("-1234.5678").toDouble(), -1234.5678);
}

}  // namespace
}  // namespace yearend
