// The command line as parsed: global options, the command and its arguments.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>
#include "common/Error.h"

namespace yearend::cli {

// A command line that cannot be understood; exit status 2.
class UsageError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

struct GlobalOptions {
  std::string base;
  std::string company;
  std::string user = "MASTER";
  std::string printDate;
  std::string query;
  bool yes = false;
  bool help = false;     // --help: the usage on standard output, nothing run
  bool version = false;  // --version
};

struct CommandLine {
  GlobalOptions options;
  std::string command;
  std::vector<std::string> arguments;
};

CommandLine ParseCommandLine(int argc, char** argv);
// The general usage and every registered command's line; it starts with the usage line.
std::string UsageText();
// "yearend 0.1"
std::string VersionText();
// The error for a command nobody registered, suggesting the nearest one.
UsageError UnknownCommand(const std::string& name);

}  // namespace yearend::cli
