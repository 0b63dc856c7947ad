// libFuzzer entry of the BenefitsCsv target.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  yearend::fuzz::BenefitsCsvEntry(data, size);
  return 0;
}
