// The operating system's source of secure random bytes.
#pragma once

#include <cstddef>

namespace yearend::platform {

// Fills the bytes; false when the source cannot be read.
bool FillWithSystemRandom(char* bytes, std::size_t size);

}  // namespace yearend::platform
