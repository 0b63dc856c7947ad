// Tests for the shared text, rounding and date helpers, including the legacy quirks callers rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>

#include "common/TextUtils.h"

namespace yearend {
namespace {

// Only the space character is trimmed; tabs and newlines stay, so " \t " keeps its tab.
TEST(TextUtilsTest, TrimsOnlyBlanks) {
  EXPECT_EQ(LeftTrimSpaces("  a b  "), "a b  ");
  EXPECT_EQ(RightTrimSpaces("  a b  "), "  a b");
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  EXPECT_EQ(TrimSpaces("\ta\n"), "\ta\n");
  EXPECT_EQ(TrimSpaces(" \t "), "\t");
  EXPECT_EQ(TrimSpaces("    "), "");
  EXPECT_EQ(LeftTrimSpaces(""), "");
}

// Start is 1-based, and both start and count are taken modulo 256 as a byte: 257 acts as 1, -255
// as 1 and 258 as 2; a start of 0 acts as 1, and a count of 256 becomes 0, giving the empty text.
TEST(TextUtilsTest, MidTextTakesPositionsModulo256) {
  struct Case {
    const char* s;
    int start, n;
    const char* expected;
  } cases[] = {
      {"ABCDEF", 3, 2, "CD"},  {"ABC", 4, 1, ""},     {"ABC", 3, 1, "C"},    {"ABC", 0, 2, "AB"},
      {"ABCDEF", 5, 10, "EF"}, {"ABC", 257, 2, "AB"}, {"ABC", 256, 1, "A"},  {"ABC", 1, 256, ""},
      {"ABC", 1, 258, "AB"},   {"ABC", -255, 1, "A"}, {"ABC", 2, -255, "B"}, {"", 1, 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MidText(c.s, c.start, c.n), c.expected) << c.s << " " << c.start << " " << c.n;
  }
}

// PadLeft and PadRightKeep never cut a longer text; a NUL fill character gives the empty text, as
// do counts of zero or below.
TEST(TextUtilsTest, PaddingAndRepeatedText) {
  EXPECT_EQ(PadLeft("7", 3, '0'), "007");
  EXPECT_EQ(PadLeft("1234", 3, '0'), "1234");
  EXPECT_EQ(PadLeft("ab", -1, '0'), "ab");
  EXPECT_EQ(PadRightKeep("AB", 4, '*'), "AB**");
  EXPECT_EQ(PadRightKeep("ABCDE", 4, '*'), "ABCDE");
  EXPECT_EQ(CharString(3, '-'), "---");
  EXPECT_EQ(CharString(3, '\0'), "");
  EXPECT_EQ(CharString(-2, 'x'), "");
  EXPECT_EQ(BlankString(2), "  ");
  EXPECT_EQ(RepeatText(3, "ab"), "ababab");
  EXPECT_EQ(RepeatText(0, "ab"), "");
  EXPECT_EQ(RepeatText(-1, "ab"), "");
  EXPECT_EQ(RemoveChars("S1234567-A", "-"), "S1234567A");
  EXPECT_EQ(RemoveChars("a,b.c d", ",. "), "abcd");
  EXPECT_EQ(RemoveChars("abc", ""), "abc");
}

// Matches are found in one left-to-right pass over the input, replacements are not searched again,
// and the result is cut back to the input's length: "AB" with B replaced by "XYZ" becomes "AXYZ",
// then "AX".
TEST(TextUtilsTest, ReplaceAllScansOnceAndKeepsTheLength) {
  struct Case {
    const char* s;
    const char* find;
    const char* repl;
    const char* expected;
  } cases[] = {
      {"A.B.C", ".", "", "ABC"}, {"AB", "B", "XYZ", "AX"},  // cut back to the length of the input
      {"AAAA", "AA", "A", "AA"},                            // replacements are not rescanned
      {"AAA", "A", "AA", "AAA"}, {"ABAB", "BA", "-", "A-B"},  {"ABC", "", "X", "ABC"},
      {"A", "A", "B", "A"},  // one-character texts are left alone
      {"", "A", "B", ""},        {"ABC", "ABCD", "X", "ABC"}, {"ABCABC", "BC", "xy", "AxyAxy"},
  };
  // An empty search text, or one longer than the input, leaves the input as it is.
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceAll(c.s, c.find, c.repl), c.expected) << c.s << " " << c.find << " " << c.repl;
  }
}

// Only ASCII letters change case, so the byte 0xE9 stays, and SameText folds letters alone: "["
// and "{" differ by the case bit yet compare unequal.
TEST(TextUtilsTest, CaseHandlingIsAsciiOnly) {
  EXPECT_EQ(UpperCase("abc-xyz 09 ABC"), "ABC-XYZ 09 ABC");
  EXPECT_EQ(UpperCase("\xe9"), "\xe9");
  EXPECT_TRUE(SameText("Tax Year", "TAX year"));
  EXPECT_TRUE(SameText("", ""));
  EXPECT_FALSE(SameText("abc", "abd"));
  EXPECT_FALSE(SameText("abc", "abcd"));
  EXPECT_FALSE(SameText("[", "{"));  // differ by the case bit but are not letters

  // The hash and the equality fold case the same way, as an unordered map needs; an emplace under
  // another spelling of an existing name is refused, and the stored key and value stay.
  std::unordered_map<std::string, int, CaseBlindHash, CaseBlindEqual> byName;
  byName.emplace("Emp_No", 1);
  EXPECT_FALSE(byName.emplace("EMP_NO", 2).second);  // the first spelling of a name wins
  EXPECT_EQ(byName.find(std::string_view("emp_no"))->second, 1);
  EXPECT_EQ(byName.count(std::string_view("EMP{NO")), 0u);
  EXPECT_EQ(CaseBlindHash{}("Tax Year"), CaseBlindHash{}("TAX YEAR"));
}

// Ties round away from zero for both signs, and the double's stored value decides the cases near a
// tie.
TEST(TextUtilsTest, RoundDigitsNarrowsThroughDouble) {
  struct Case {
    double x;
    int digits;
    double expected;
  } cases[] = {
      {2.345, 2, 2.35},
      {-2.345, 2, -2.35},
      {0.125, 2, 0.13},
      {-0.125, 2, -0.13},
      // 2.675 is stored below 2.675, but the narrowed sum reaches 268 hundredths.
      {2.675, 2, 2.68},
      // 1.005 and 1.015 are stored low enough that the narrowed sum stays below the next cent.
      {1.005, 2, 1.0},
      {1.015, 2, 1.01},
      {1e-9, 2, 0.0},
      {-0.004, 2, 0.0},
      {0.005, 2, 0.01},
      {1234.5, 0, 1235.0},
      {-1234.5, 0, -1235.0},
      {0.12345, 4, 0.1235},
      {7.0, 2, 7.0},
      {1e-9, 9, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundDigits(c.x, c.digits), c.expected) << c.x << " to " << c.digits;
  }
  EXPECT_EQ(RoundToCents(10.555), RoundDigits(10.555, 2));
  // A small negative value that rounds to zero comes back as positive zero.
  EXPECT_FALSE(std::signbit(RoundDigits(-0.001, 2)));
}

// RoundWhole rounds halves away from zero, so -2.5 gives -3; CeilDollar rounds up toward positive
// infinity, so -2.5 gives -2 and 12.01 gives 13.
TEST(TextUtilsTest, WholeNumberRounding) {
  struct Case {
    double x, whole, ceil;
  } cases[] = {
      {12.01, 12, 13}, {12.0, 12, 12}, {12.5, 13, 13}, {2.5, 3, 3},        {-2.5, -3, -2},
      {-1.5, -2, -1},  {-0.4, 0, 0},   {0.49, 0, 1},   {-12.99, -13, -12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundWhole(c.x), c.whole) << c.x;
    EXPECT_EQ(CeilDollar(c.x), c.ceil) << c.x;
  }
  // Neither returns negative zero for -0.4.
  EXPECT_FALSE(std::signbit(RoundWhole(-0.4)));
  EXPECT_FALSE(std::signbit(CeilDollar(-0.4)));
}

// PowerOf works in 64-bit integers: 10 to the 18th still fits, and a negative base keeps its sign
// on odd powers.
TEST(TextUtilsTest, PowersAndNearZero) {
  EXPECT_EQ(PowerOf(10, 0), 1);
  EXPECT_EQ(PowerOf(10, 4), 10000);
  EXPECT_EQ(PowerOf(-2, 3), -8);
  EXPECT_EQ(PowerOf(10, 18), 1'000'000'000'000'000'000);
  // Magnitudes strictly below 1e-8 count as zero; 1e-8 itself does not.
  EXPECT_TRUE(IsNearZero(0.0));
  EXPECT_TRUE(IsNearZero(9.9e-9));
  EXPECT_TRUE(IsNearZero(-9.9e-9));
  EXPECT_FALSE(IsNearZero(1e-8));
  EXPECT_FALSE(IsNearZero(-1e-8));
}

// Gregorian rule: divisible by 4, except centuries, unless divisible by 400.
TEST(TextUtilsTest, LeapYearsAndMonthLengths) {
  struct Case {
    int year;
    bool leap;
  } years[] = {{2000, true}, {1900, false}, {2100, false}, {2008, true}, {2009, false}, {2400, true}};
  for (const auto& c : years) {
    EXPECT_EQ(YearIsLeap(c.year), c.leap) << c.year;
    EXPECT_EQ(MonthDays(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(MonthDays(2009, m), lengths[m - 1]) << m;
}

// The later date comes first; both ends count, so the leap year 2008 gives 366 and a single day
// gives 1, while a reversed pair or an empty date on either side gives 0.
TEST(TextUtilsTest, DaysInclusiveCountsBothEnds) {
  const Date jan1 = Date::FromYmd(2008, 1, 1);
  const Date dec31 = Date::FromYmd(2008, 12, 31);
  EXPECT_EQ(DaysInclusive(dec31, jan1), 366);
  EXPECT_EQ(DaysInclusive(jan1, jan1), 1);
  EXPECT_EQ(DaysInclusive(jan1, jan1.addDays(1)), 0);
  EXPECT_EQ(DaysInclusive(jan1, dec31), 0);
  EXPECT_EQ(DaysInclusive(Date(), jan1), 0);
  EXPECT_EQ(DaysInclusive(dec31, Date()), 0);
  EXPECT_EQ(DateYear(dec31), 2008);
  // The empty date gives year 0 here rather than raising, unlike Date::year.
  EXPECT_EQ(DateYear(Date()), 0);
}

// MonthName writes through its reference only for months 1 to 12; a month out of range leaves the
// previous name in place.
TEST(TextUtilsTest, MonthNamesLeaveTheTargetAloneWhenOutOfRange) {
  std::string name = "unset";
  MonthName(1, name);
  EXPECT_EQ(name, "January");
  MonthName(12, name);
  EXPECT_EQ(name, "December");
  MonthName(9, name);
  EXPECT_EQ(name, "September");
  MonthName(0, name);
  MonthName(13, name);
  EXPECT_EQ(name, "September");
}

// Keeps the year and month and moves to the last day, February 29 in a leap year; the empty date
// stays empty.
TEST(TextUtilsTest, MonthEndIsTheLastDayOfTheMonth) {
  EXPECT_EQ(MonthEnd(Date::FromYmd(2008, 2, 10)), Date::FromYmd(2008, 2, 29));
  EXPECT_EQ(MonthEnd(Date::FromYmd(2009, 2, 28)), Date::FromYmd(2009, 2, 28));
  EXPECT_EQ(MonthEnd(Date::FromYmd(2009, 12, 1)), Date::FromYmd(2009, 12, 31));
  EXPECT_EQ(MonthEnd(Date::FromYmd(2009, 4, 30)), Date::FromYmd(2009, 4, 30));
  EXPECT_TRUE(MonthEnd(Date()).isNull());
}

}  // namespace
}  // namespace yearend
