// Deterministic random numbers for the demo: mt19937_64 is fixed by the language standard, the
// distributions are our own, so one seed gives the same installation with every standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/Date.h"

namespace yearend::demo {

class DemoRandom {
 public:
  // Each stream (an employee, a table) draws independently, so adding employees never changes the
  // ones already there.
  DemoRandom(std::uint64_t seed, std::uint64_t stream) : engine_(Mix(seed, stream)) {}

  std::uint64_t next() { return engine_(); }

  // Uniform in [low, high], both included.
  long between(long low, long high) {
    const std::uint64_t range = static_cast<std::uint64_t>(high - low) + 1;
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t draw = next();
    while (draw >= limit) draw = next();
    return low + static_cast<long>(draw % range);
  }

  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  bool chance(double probability) { return unit() < probability; }

  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(between(0, static_cast<long>(items.size()) - 1))];
  }

  // A date from first to last, both included; first when the range is empty.
  Date dateBetween(const Date& first, const Date& last) {
    return last < first ? first : first.addDays(between(0, last.serial() - first.serial()));
  }

  std::string digits(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>('0' + between(0, 9));
    return out;
  }

 private:
  // splitmix64 of seed and stream: neighbouring seeds and streams start far apart.
  static std::uint64_t Mix(std::uint64_t seed, std::uint64_t stream) {
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ULL + stream + 0x632BE59BD9B4E019ULL;
    for (int round = 0; round < 2; ++round) {
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      z ^= z >> 31;
    }
    return z;
  }

  std::mt19937_64 engine_;
};

}  // namespace yearend::demo
