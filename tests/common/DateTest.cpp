// Tests for Date: the three text forms, calendar validity, arithmetic and the empty date's ordering.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/Date.h"

namespace yearend {
namespace {

// Invalid parts throw InvalidValue rather than being carried into the next month or year; 2000 is
// leap because it divides by 400, while 1900 divides by 100 but not 400, so its February 29 is
// refused, and year 0 and month -1 are refused too.
TEST(DateTest, FromYmdChecksTheCalendar) {
  const Date d = Date::FromYmd(2009, 2, 28);
  EXPECT_FALSE(d.isNull());
  EXPECT_EQ(d.year(), 2009);
  EXPECT_EQ(d.month(), 2);
  EXPECT_EQ(d.day(), 28);
  EXPECT_NO_THROW(Date::FromYmd(2000, 2, 29));
  EXPECT_NO_THROW(Date::FromYmd(2008, 2, 29));
  struct Ymd {
    int y, m, d;
  } bad[] = {{2009, 2, 29}, {1900, 2, 29}, {2009, 2, 31}, {2009, 4, 31}, {2009, 13, 1},
             {2009, 0, 1},  {2009, 1, 0},  {2009, 1, 32}, {2009, -1, 1}, {0, 1, 1}};
  for (const auto& b : bad) {
    EXPECT_THROW(Date::FromYmd(b.y, b.m, b.d), InvalidValue) << b.y << "-" << b.m << "-" << b.d;
  }
}

// The serial is signed: days before 1970-01-01 come out negative, and the gap across 2008 is 366
// because 2008 is a leap year.
TEST(DateTest, SerialCountsDaysFrom1970) {
  EXPECT_EQ(Date::FromYmd(1970, 1, 1).serial(), 0);
  EXPECT_EQ(Date::FromYmd(1969, 12, 31).serial(), -1);
  EXPECT_EQ(Date::FromYmd(2009, 1, 1).serial() - Date::FromYmd(2008, 1, 1).serial(), 366);
}

TEST(DateTest, AddDaysCrossesMonthsYearsAndLeapDays) {
  struct Case {
    const char* from;
    long days;
    const char* to;
  } cases[] = {
      {"2008-02-28", 1, "2008-02-29"}, {"2008-02-28", 2, "2008-03-01"},   {"2009-02-28", 1, "2009-03-01"},
      {"2008-12-31", 1, "2009-01-01"}, {"2009-03-01", -1, "2009-02-28"},  {"2000-03-01", -1, "2000-02-29"},
      {"2009-06-15", 0, "2009-06-15"}, {"2008-01-01", 366, "2009-01-01"},
  };
  for (const auto& c : cases) {
    // The optional is dereferenced unchecked because every start text in the table is valid.
    EXPECT_EQ(Date::ParseIso(c.from)->addDays(c.days).iso(), c.to) << c.from << " + " << c.days;
  }
}

// Malformed text gives an empty optional, but the empty string gives an engaged one holding the
// empty date, so callers can tell a blank field from a bad one.
TEST(DateTest, ParseIsoAcceptsOnlyTheExactForm) {
  EXPECT_EQ(Date::ParseIso("2009-02-28"), Date::FromYmd(2009, 2, 28));
  EXPECT_EQ(Date::ParseIso("2008-02-29"), Date::FromYmd(2008, 2, 29));
  const auto empty = Date::ParseIso("");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->isNull());
  // Each refused form breaks the exact shape of four-digit year, two-digit month and two-digit day
  // joined by dashes: a blank on either side, a sign, a slash, no separators, an impossible day,
  // or year 0000.
  for (const char* bad : {"2009-02-31", "1900-02-29", "2009-2-28", "09-02-28", "2009/02/28", "2009-02-28 ",
                          " 2009-02-28", "2009-+2-28", "2009-02-2x", "20090228", "0000-01-01", " "}) {
    EXPECT_FALSE(Date::ParseIso(bad).has_value()) << bad;
  }
}

// Two-digit years pivot at 50: 00 to 49 fall in 2000 onward and 50 to 99 in 1900 onward, so
// "31/12/49" is 2049-12-31 and "1/1/50" is 1950-01-01.
TEST(DateTest, ParseDmyReadsShortAndTwoDigitYearForms) {
  struct Case {
    const char* text;
    const char* iso;
  } cases[] = {
      {"1/2/2009", "2009-02-01"}, {"01/02/2009", "2009-02-01"}, {"31/12/2009", "2009-12-31"},
      {"1/12/09", "2009-12-01"},  {"31/12/49", "2049-12-31"},   {"1/1/50", "1950-01-01"},
      {"15/06/99", "1999-06-15"}, {"29/02/00", "2000-02-29"},   {"29/2/2008", "2008-02-29"},
  };
  for (const auto& c : cases) {
    const auto d = Date::ParseDmy(c.text);
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(d->iso(), c.iso) << c.text;
  }
  // Day and month take one or two digits and the year two or four, so "001", "209" and "20091" are
  // refused, as are an ISO form, extra or doubled slashes, missing parts and a leading blank.
  for (const char* bad :
       {"31/02/2009", "29/02/2009", "1/13/2009", "0/1/2009", "2009-02-01", "1/2/209", "1/2/20091",
        "001/2/2009", "1/2", "", "a/2/2009", "1/2/2009/", "1//2009", " 1/2/2009"}) {
    EXPECT_FALSE(Date::ParseDmy(bad).has_value()) << bad;
  }
}

TEST(DateTest, ParseCompactReadsEightDigits) {
  EXPECT_EQ(Date::ParseCompact("20090228"), Date::FromYmd(2009, 2, 28));
  EXPECT_EQ(Date::ParseCompact("20080229"), Date::FromYmd(2008, 2, 29));
  // Unlike ParseIso, the empty text is refused here rather than read as the empty date.
  for (const char* bad : {"20090229", "2009022", "200902281", "2009-228", "", "2009022x"}) {
    EXPECT_FALSE(Date::ParseCompact(bad).has_value()) << bad;
  }
}

TEST(DateTest, TextFormsPadAndAreEmptyForTheEmptyDate) {
  // A year below 1000 is zero-padded to four digits in all three forms, so each form keeps a fixed
  // width.
  const Date d = Date::FromYmd(987, 3, 4);
  EXPECT_EQ(d.iso(), "0987-03-04");
  EXPECT_EQ(d.dmy(), "04/03/0987");
  EXPECT_EQ(d.compact(), "09870304");
  const Date empty;
  EXPECT_EQ(empty.iso(), "");
  EXPECT_EQ(empty.dmy(), "");
  EXPECT_EQ(empty.compact(), "");
  // Each form parses back to the same date, so text written by one method is read by its matching
  // parser.
  for (const Date& x : {Date::FromYmd(2009, 12, 31), Date::FromYmd(2000, 2, 29)}) {
    EXPECT_EQ(Date::ParseIso(x.iso()), x);
    EXPECT_EQ(Date::ParseDmy(x.dmy()), x);
    EXPECT_EQ(Date::ParseCompact(x.compact()), x);
  }
}

// The empty date orders below every set date, even 0001-01-01, and equals only another empty date,
// so empty dates gather at the front of a sort.
TEST(DateTest, EmptyDateSortsFirstAndEqualsOnlyItself) {
  const Date empty;
  const Date early = Date::FromYmd(1, 1, 1);
  const Date later = Date::FromYmd(2009, 1, 1);
  EXPECT_EQ(empty, Date());
  EXPECT_NE(empty, Date::FromYmd(1970, 1, 1));  // the epoch's serial is 0 too
  EXPECT_LT(empty, early);
  EXPECT_GT(early, empty);
  EXPECT_LT(early, later);
  EXPECT_EQ(empty <=> Date(), std::strong_ordering::equal);
  std::vector<Date> dates{later, empty, early, Date()};
  std::sort(dates.begin(), dates.end());
  EXPECT_EQ(dates, (std::vector<Date>{empty, empty, early, later}));
}

// The empty date has no year, month or day; asking for them is an InternalFault, a programming
// error, not the InvalidValue raised for bad input.
TEST(DateTest, EmptyDateHasNoParts) {
  const Date empty;
  EXPECT_THROW(empty.year(), InternalFault);
  EXPECT_THROW(empty.month(), InternalFault);
  EXPECT_THROW(empty.day(), InternalFault);
  EXPECT_THROW(empty.addDays(1), InternalFault);
}

TEST(DateTest, TodayIsASetDate) {
  const Date today = Date::Today();
  // Only checks that the clock gives a set date in a plausible year, not which day it is.
  ASSERT_FALSE(today.isNull());
  EXPECT_GE(today.year(), 2024);
}

}  // namespace
}  // namespace yearend
