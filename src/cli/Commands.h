// The command line as parsed: global options, the command and its arguments.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace yearend::cli {

// A command line that cannot be understood; exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GlobalOptions {
  std::string base;
  std::string company;
  std::string user = "MASTER";
  std::string printDate;
  std::string query;
  bool yes = false;
};

struct CommandLine {
  GlobalOptions options;
  std::string command;
  std::vector<std::string> arguments;
};

CommandLine ParseCommandLine(int argc, char** argv);
// The general usage and every registered command's line.
std::string UsageText();

}  // namespace yearend::cli
