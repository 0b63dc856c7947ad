// Replays every input kept under tests/fuzz-regressions/ through its fuzz target's body: inputs that once
// crashed a reader, and the seeds the fuzzers start from. A refusal is fine; a crash or an escaping
// exception fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FuzzEntries.h"
#include "records/RecordError.h"
#include "records/SpreadsheetReader.h"

namespace yearend::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = fs::path(YEAREND_SOURCE_DIR) / "tests" / "fuzz-regressions";

std::vector<std::uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Replay(const std::string& folder, void (*entry)(const std::uint8_t*, std::size_t)) {
  int replayed = 0;
  for (const fs::directory_entry& input : fs::directory_iterator(kRegressions / folder)) {
    const std::vector<std::uint8_t> bytes = Bytes(input.path());
    EXPECT_NO_THROW(entry(bytes.data(), bytes.size())) << input.path();
    ++replayed;
  }
  EXPECT_GT(replayed, 0) << folder;
}

TEST(FuzzRegressions, FileChecker) { Replay("checker", CheckerEntry); }
TEST(FuzzRegressions, Workbook) { Replay("workbook", WorkbookEntry); }
TEST(FuzzRegressions, BenefitsCsv) { Replay("benefits-csv", BenefitsCsvEntry); }

// Cells no worksheet can hold are refused with the reader's message, not read past the rows or allocated.
TEST(FuzzRegressions, WorkbookCellsOutsideTheSheetAreRefused) {
  for (const char* name : {"row-zero.xlsx", "cell-before-row.xlsx", "far-cell.xlsx"}) {
    try {
      records::ReadFirstWorksheet(kRegressions / "workbook" / name);
      ADD_FAILURE() << name << " was read";
    } catch (const records::ImportError& e) {
      EXPECT_NE(std::string(e.what()).find("outside its rows and columns"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace yearend::fuzz
