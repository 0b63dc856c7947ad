// The progress line of a long run: on a terminal it advances on standard error; without one the output is
// what scripts and logs always had.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "app/Installation.h"
#include "demo/DemoInstallation.h"
#include "support/RunCommand.h"
#include "support/CompanyBuilder.h"

namespace yearend::testing {
namespace {

// Runs the program with a pseudo-terminal as its standard input, output and error; gives what it wrote.
std::string RunOnTerminal(const std::vector<std::string>& arguments, const std::string& password) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    setenv("YEAREND_PASSWORD", password.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(YEAREND_CLI_PATH)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(YEAREND_CLI_PATH, argv.data());
    _exit(127);
  }
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  return output;
}

TEST(ProgressLine, AdvancesOnATerminalAndStaysOutOfPipes) {
  TempFolder base;
  const demo::DemoSummary demo =
      demo::WriteDemoInstallation(app::ReadInstallationSettings(base.path()), {.employees = 40, .seed = 3});
  const std::vector<std::string> arguments{"--base", base.path().string(), "--company", demo.companyCode,
                                           "--print-date", "15/02/2010", "--yes", "recalc-cpf"};
  const std::string screen = RunOnTerminal(arguments, demo.masterPassword);
  // Each stage's line is redrawn in place: its first step, then its last.
  const std::regex step("\r  ([0-9]+) / ([0-9]+) +[0-9]+%");
  std::vector<std::pair<int, int>> steps;
  for (auto it = std::sregex_iterator(screen.begin(), screen.end(), step); it != std::sregex_iterator(); ++it)
    steps.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
  ASSERT_GE(steps.size(), 2u) << screen;
  bool advanced = false;
  for (std::size_t i = 1; i < steps.size(); ++i)
    advanced = advanced || (steps[i].second == steps[i - 1].second && steps[i].first > steps[i - 1].first);
  EXPECT_TRUE(advanced) << screen;
  EXPECT_NE(screen.find("40 / 40  100%"), std::string::npos) << screen;

  const CommandResult piped = RunYearend(arguments, {"YEAREND_PASSWORD=" + demo.masterPassword});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err.find('\r'), std::string::npos) << piped.err;
  EXPECT_FALSE(std::regex_search(piped.err, std::regex("[0-9]+ / [0-9]+ +[0-9]+%"))) << piped.err;
}

}  // namespace
}  // namespace yearend::testing
