// The field writers, the number formatter and the text functions of the fixed-width files.
#include <gtest/gtest.h>

#include "data/Query.h"
#include "esubmission/FieldWriter.h"
#include "esubmission/RecordWriter.h"
#include "support/CompanyBuilder.h"

namespace yearend::esubmission {
namespace {

struct ZonedCase {
  const char* picture;
  double amount;
  const char* expected;
};

// ZonedAmount writes the amount with as many decimals as the picture has, drops the point, rounds
// half away from zero and overpunches the last digit of a negative. For example, -1234.5 in "0.00"
// gives 123450 with its final 0 turned to '}', and -2.5 in "0" rounds to 3, which becomes 'L'.
TEST(ZonedAmount, RoundsHalfAwayDropsThePointAndOverpunchesNegatives) {
  const ZonedCase cases[] = {
      {"0.00", 1234.5, "123450"},
      {"0.00", -1234.5, "12345}"},
      {"0", -7, "P"},
      {"0", 0, "0"},
      {"0.00", 0, "000"},
      {"0.00", 0.05, "005"},
      {"0.00", 2.345, "235"},
      {"0", 2.5, "3"},
      {"0", -2.5, "L"},
      {"0.00000", 1.5, "150000"},
      {"0.00", -0.1, "01}"},
      {"0.00", 350.75, "35075"},
  };
  // Each case goes through both the Money and the double overload, which must give the same text.
  for (const ZonedCase& c : cases) {
    EXPECT_EQ(ZonedAmount(c.picture, Money::FromDouble(c.amount)), c.expected)
        << c.picture << " " << c.amount;
    EXPECT_EQ(ZonedAmount(c.picture, c.amount), c.expected) << c.picture << " " << c.amount << " (double)";
  }
  // Digit d overpunches to overpunched[d], so 0 gives '}', 2 gives 'K' and 7 gives 'P'.
  const char* overpunched = "}JKLMNOPQR";
  for (int d = 0; d <= 9; ++d) EXPECT_EQ(OverpunchDigit(std::to_string(d)), std::string(1, overpunched[d]));
}

// TruncDollars drops the cents toward zero. WholeDollars of -12.99 is therefore 12 with its 2
// overpunched to 'K', and WholeDollarsZeroCents turns 999.99 into 999 followed by 00.
TEST(MoneyRecipes, DropCentsTowardZero) {
  EXPECT_EQ(TruncDollars(Money::FromDouble(12.99)), 12);
  EXPECT_EQ(TruncDollars(Money::FromDouble(-12.99)), -12);
  EXPECT_EQ(WholeDollars(Money::FromDouble(-12.99)), "1K");
  EXPECT_EQ(WholeDollars(Money::FromDouble(35000.99)), "35000");
  EXPECT_EQ(DollarsAndCents(Money::FromDouble(1234.56)), "123456");
  EXPECT_EQ(WholeDollarsZeroCents(Money::FromDouble(999.99)), "99900");
}

// StripRegDot keeps the text before the first dot plus the one character after it: "12.345" gives
// 12 and 3, and "1.2.3" gives 1 and 2. RemovePoints removes every dot.
TEST(TextFunctions, CutPadAndStrip) {
  EXPECT_EQ(StripRegDot("53012345.D"), "53012345D");
  EXPECT_EQ(StripRegDot("12345678.K"), "12345678K");
  EXPECT_EQ(StripRegDot("12.345"), "123");
  EXPECT_EQ(StripRegDot("1.2.3"), "12");
  EXPECT_EQ(StripRegDot("199912345K"), "199912345K");
  EXPECT_EQ(LeftText("ABCDEF", 3), "ABC");
  EXPECT_EQ(LeftText("AB", 3), "AB");
  EXPECT_EQ(RightText("ABCDEF", 2), "EF");
  EXPECT_EQ(RightText("", 2), "");
  EXPECT_EQ(PadRight("AB", 4, '*'), "AB**");
  EXPECT_EQ(PadRight("ABCDEF", 4, '*'), "ABCD");
  EXPECT_EQ(RemovePoints("1.234.5"), "12345");
}

// Words are packed greedily into lines of at most 30 and runs of blanks collapse. The first line
// stops at 27 characters because adding " #12-345" would make 35. A word of 35 letters splits at
// 30, and an all-blank address gives no lines.
TEST(WrapAddress, WholeWordsInLinesOfThirty) {
  const std::string seventy = "BLK 123 ANG MO KIO AVENUE 3 #12-345 SINGAPORE 560123 BUILDING ABCDEFGH";
  ASSERT_EQ(seventy.size(), 70u);
  EXPECT_EQ(WrapAddress(seventy),
            (std::vector<std::string>{"BLK 123 ANG MO KIO AVENUE 3", "#12-345 SINGAPORE 560123",
                                      "BUILDING ABCDEFGH"}));
  EXPECT_EQ(WrapAddress("A  B"), (std::vector<std::string>{"A B"}));
  EXPECT_EQ(WrapAddress(std::string(35, 'X')), (std::vector<std::string>{std::string(30, 'X'), "XXXXX"}));
  EXPECT_TRUE(WrapAddress("   ").empty());
}

// RecordBuilder logs each formatted field as an IRASTXT row, taking the type, file and employee
// code from the context.
class FieldWriters : public ::testing::Test {
 protected:
  yearend::testing::CompanyBuilder company;
  FormatLog log{company.db()};
  FormatLogContext context{0, "D", "IR8A", "E1"};
  RecordBuilder record{log, context};

  // Reads one logged row by rowid, every column as text, in the order the expected vectors list
  // them.
  std::vector<std::string> LoggedRow(int rowid) {
    data::Query q(
        company.db(),
        "SELECT ITEM, TYPE, FILE, EMPCODE, VALUE, FORMAT_RESULT, TOTAL_LEN, ACTUAL_LEN FROM IRASTXT "
        "WHERE rowid = :ID");
    q.param("ID", rowid);
    q.open();
    std::vector<std::string> row;
    for (const char* f :
         {"ITEM", "TYPE", "FILE", "EMPCODE", "VALUE", "FORMAT_RESULT", "TOTAL_LEN", "ACTUAL_LEN"})
      row.push_back(q.field(f).asText());
    return row;
  }
};

TEST_F(FieldWriters, PadCutAndLogEveryCall) {
  struct Case {
    bool left;
    const char* value;
    int width;
    char pad;
    const char* result;
    const char* logged;
    const char* actual;
  };
  // A right-justified value longer than its width keeps its first characters (1234567 in 5 gives
  // 12345), while the log keeps the whole value.
  const Case cases[] = {
      {true, "  AB ", 5, ' ', "AB   ", "AB", "2"},
      {false, "123", 5, '0', "00123", "123", "5"},
      {false, "1234567", 5, '0', "12345", "1234567", "5"},
      {true, "", 8, '0', "00000000", "", "8"},
      {false, "", 7, ' ', "       ", "", "0"},
  };
  // In this fresh database the nth call is rowid n and carries item n.
  int item = 0;
  for (const Case& c : cases) {
    const std::string result =
        c.left ? record.FormatLeft(c.value, c.width, c.pad) : record.FormatRight(c.value, c.width, c.pad);
    EXPECT_EQ(result, c.result);
    ++item;
    EXPECT_EQ(LoggedRow(item), (std::vector<std::string>{std::to_string(item), "D", "IR8A", "E1", c.logged,
                                                         c.result, std::to_string(c.width), c.actual}));
  }
  // Start restarts the item count at 1 and clears the employee code for the rows that follow.
  record.Start("T", "");
  record.FormatLeft("2", 1, ' ');
  EXPECT_EQ(LoggedRow(item + 1)[0], "1");
  EXPECT_EQ(LoggedRow(item + 1)[3], "");
}

TEST_F(FieldWriters, LayoutsWriteWideFillersInPiecesAndReportNumbersThatDoNotFit) {
  struct Source {};
  const Layout<Source> layout = {
      {1, 3, kRightZero, "Count", [](Source&) { return std::string("12345"); }},
      {4, 2, kDirect, "Direct", [](Source&) { return std::string("X"); }},
      {6, 600, kLeft, "Filler", [](Source&) { return std::string(); }},
      {606, 4, kLeft, "Name", [](Source&) { return std::string("LONGER TEXT"); }},
  };
  // The fields must end exactly at the given length: 606 + 4 - 1 = 609, so 610 throws.
  CheckLayout(layout, 609);
  EXPECT_THROW(CheckLayout(layout, 610), InternalFault);
  std::vector<std::string> overflows;
  Source source;
  WriteLayout(layout, source, record,
              [&](const std::string& field, std::string_view value, const std::string& written) {
                overflows.push_back(field + " " + std::string(value) + " " + written);
              });
  // Direct puts X in its 2 places with a blank after it, and the 11-character name is cut to its
  // first 4.
  EXPECT_EQ(record.record(), "123X " + std::string(600, ' ') + "LONG");
  // Text is cut as laid out; only the number is reported.
  EXPECT_EQ(overflows, std::vector<std::string>{"Count 12345 123"});
  data::Query widths(company.db(), "SELECT TOTAL_LEN FROM IRASTXT ORDER BY rowid");
  widths.open();
  std::vector<long long> written;
  for (; !widths.eof(); widths.next()) written.push_back(widths.field("TOTAL_LEN").asInteger());
  // The 600-wide filler is logged in pieces of 250, 250 and 100, and the Direct field adds no row.
  EXPECT_EQ(written, (std::vector<long long>{3, 250, 250, 100, 4}));
}

}  // namespace
}  // namespace yearend::esubmission
