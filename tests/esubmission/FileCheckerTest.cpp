// The file checker: slices of a line, the record length, and the failures it reports.
#include <gtest/gtest.h>

#include <fstream>

#include "esubmission/FileChecker.h"
#include "support/CompanyBuilder.h"

namespace yearend::esubmission {
namespace {

TEST(FileChecker, ShowsASliceOfALineAndTheLengthOfTheLastLineRead) {
  yearend::testing::TempFolder folder;
  const std::filesystem::path file = folder.path() / "ABC_IR8A.TXT";
  std::ofstream(file, std::ios::binary) << "0ABCDEF\r\n1" << std::string(1199, 'X') << "\r\n25     TAIL\r\n";
  struct Case {
    const char* line;
    const char* start;
    const char* end;
    const char* text;
    long length;
  };
  const Case cases[] = {
      {"1", "1", "1", "0", 7},     {"3", "2", "7", "5     ", 11}, {"1", "0", "0", "", 7},
      {"1", "5", "3", "", 7},      {"9", "1", "5", "", 11},       {"2", "1200", "2000", "X", 1200},
      {" 1 ", "+2", "3", "AB", 7},
  };
  for (const Case& c : cases) {
    const LineSlice slice = CheckLine(file, c.line, c.start, c.end);
    EXPECT_EQ(slice.text, c.text) << c.line << " " << c.start << "-" << c.end;
    EXPECT_EQ(slice.recordLength, c.length) << c.line;
  }
}

TEST(FileChecker, ReportsTheFailingOperation) {
  yearend::testing::TempFolder folder;
  const std::filesystem::path empty = folder.path() / "empty.txt";
  std::ofstream(empty).flush();
  // The line number is read only when a line is: an empty file has length 0 and no complaint.
  EXPECT_EQ(CheckLine(empty, "x", "0", "0").recordLength, 0);
  try {
    CheckLine(empty, "1", "a", "0");
    FAIL();
  } catch (const CheckError& e) {
    EXPECT_STREQ(e.what(), "'a' is not a valid integer value");
  }
  EXPECT_THROW(CheckLine(folder.path() / "missing.txt", "1", "1", "1"), CheckError);
}

}  // namespace
}  // namespace yearend::esubmission
