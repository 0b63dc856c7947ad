// libFuzzer entry of the Checker target.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  yearend::fuzz::CheckerEntry(data, size);
  return 0;
}
