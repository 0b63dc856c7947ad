// Secure random values from the system's source.
#include "eiras/SecureRandom.h"

#include <cstdio>

#include "common/platform/SystemRandom.h"
#include "eiras/EirasError.h"

namespace yearend::eiras {

std::string RandomBytes(std::size_t n) {
  std::string out(n, '\0');
  if (!platform::FillWithSystemRandom(out.data(), n)) throw EirasError("The system's random source cannot be read.");
  return out;
}

std::uint64_t RandomBelow(std::uint64_t bound) {
  if (bound <= 1) return 0;
  // Values at or above the largest multiple of bound are drawn again, so every result is equally likely.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % bound);
  for (;;) {
    std::string bytes = RandomBytes(sizeof(std::uint64_t));
    std::uint64_t value = 0;
    for (unsigned char c : bytes) value = (value << 8) | c;
    if (value < limit) return value % bound;
  }
}

std::string NewMailPassword() {
  char text[16];
  std::snprintf(text, sizeof text, "%08llu", static_cast<unsigned long long>(RandomBelow(100000000)));
  return text;
}

std::string RandomHex(std::size_t bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : RandomBytes(bytes)) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace yearend::eiras
