// Runs the yearend command-line program as a user would, capturing its output and exit status.
#pragma once

#include <string>
#include <vector>

namespace yearend::testing {

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Arguments are passed without a shell; env entries are "NAME=value" added to the environment.
CommandResult RunYearend(const std::vector<std::string>& arguments, const std::vector<std::string>& env = {});

}  // namespace yearend::testing
