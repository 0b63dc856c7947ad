// Random values for secrets, from the system's secure random source (never a clock-seeded generator).
#pragma once

#include <cstdint>
#include <string>

namespace yearend::eiras {

// n bytes from the kernel's random source; throws EirasError when it cannot be read.
std::string RandomBytes(std::size_t n);
// A whole number from 0 to bound - 1, without modulo bias.
std::uint64_t RandomBelow(std::uint64_t bound);
// A mail password: 0 to 99,999,999 as 8 digits with leading zeros.
std::string NewMailPassword();
// A random text of 2 * bytes hexadecimal digits (owner passwords, message identifiers).
std::string RandomHex(std::size_t bytes);

}  // namespace yearend::eiras
