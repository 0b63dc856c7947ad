// The yearend commands: each takes the parsed command line and returns the process exit status.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "app/Installation.h"
#include "common/Ui.h"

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
std::string UsageText();

int RunCommand(const CommandLine& line, Ui& ui);

}  // namespace yearend::cli
