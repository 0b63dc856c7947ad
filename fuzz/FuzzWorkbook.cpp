// libFuzzer entry of the Workbook target.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  yearend::fuzz::WorkbookEntry(data, size);
  return 0;
}
