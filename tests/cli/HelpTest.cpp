// Help, version and the suggestion for a mistyped command or option.
#include <gtest/gtest.h>

#include <regex>

#include "support/RunCommand.h"

namespace yearend::testing {
namespace {

TEST(HelpTest, HelpAndVersionPrintOnStandardOutputAndSucceed) {
  // Help succeeds even when --base names a folder that does not exist. The rfind at position 0
  // checks that the output begins with the usage line, and nothing may go to standard error.
  for (const auto& args : {std::vector<std::string>{"--help"}, {"-h"}, {"help"}, {"--base", "/nowhere", "--help"}}) {
    CommandResult r = RunYearend(args);
    EXPECT_EQ(r.status, 0) << args.back() << r.err;
    EXPECT_EQ(r.out.rfind("usage: yearend [--base DIR]", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n  recalc-cpf"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  }
  CommandResult version = RunYearend({"--version"});
  EXPECT_EQ(version.status, 0);
  // Two or three dot-separated numbers after the program name, then a newline.
  EXPECT_TRUE(std::regex_match(version.out, std::regex("yearend [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"))) << version.out;
}

// A suggestion is given only when a known name is close: sesion and recalc get one, frobnicate and
// --verbose none. Every case exits 2.
TEST(HelpTest, MistypedNamesGetTheNearestOneSuggested) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"sesion"}, "Unknown command sesion. Did you mean session?\n"},
      {{"recalc"}, "Unknown command recalc. Did you mean recalc-cpf?\n"},
      {{"frobnicate"}, "Unknown command frobnicate.\n"},
      {{"--compnay", "ABC", "session"}, "Unknown option --compnay. Did you mean --company?\n"},
      {{"--verbose", "session"}, "Unknown option --verbose.\n"},
  };
  for (const auto& c : cases) {
    CommandResult r = RunYearend(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    // rfind at position 0 checks that standard error begins with the message, and the next check
    // requires the usage after it.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nusage: yearend"), std::string::npos) << "the usage follows the message";
  }
}

}  // namespace
}  // namespace yearend::testing
