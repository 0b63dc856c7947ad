// The demo installation: a realistic company with a full pay history of the pay year, for new users,
// tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include "app/Installation.h"

namespace yearend::demo {

struct DemoOptions {
  int employees = 200;
  std::uint64_t seed = 1;
  std::string companyCode = "DEMO";
};

}  // namespace yearend::demo
