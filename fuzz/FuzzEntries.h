// What each fuzz target does with one input, shared with the regression test that replays the inputs
// kept under tests/fuzz-regressions/: a refusal the callers handle (CheckError, ImportError, RecordError)
// is a pass; anything else escapes and fails.
#pragma once

#include <cstddef>
#include <cstdint>

namespace yearend::fuzz {

// The file checker: the first three lines of the input are the line, start and end edits, the rest the
// file.
void CheckerEntry(const std::uint8_t* data, std::size_t size);
// The workbook reader of the furniture import: the input is the .xls or .xlsx file.
void WorkbookEntry(const std::uint8_t* data, std::size_t size);
// The Appendix 8A (benefits in kind) CSV import into a small company; what it stores is rolled back.
void BenefitsCsvEntry(const std::uint8_t* data, std::size_t size);

}  // namespace yearend::fuzz
