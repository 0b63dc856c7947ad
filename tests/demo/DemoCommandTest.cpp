// The demo command of the yearend program: what it prints, its exit statuses, and that the company it
// writes opens with the MASTER password it names.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/CompanyBuilder.h"

namespace yearend::demo {
namespace {

// status stays -1 when the command did not exit normally.
struct Outcome {
  int status = -1;
  std::string out, err;
};

class DemoCommandTest : public ::testing::Test {
 protected:
  // Runs the built command line through the shell, with --base pointing at this test's temporary
  // folder. Standard output is read through the pipe until end of file, and standard error goes to
  // a file that is read back after pclose has waited for the process.
  Outcome run(const std::string& arguments, const std::string& password = "") {
    std::string errFile = (folder.path() / "stderr.txt").string();
    // The password reaches the program only through YEAREND_PASSWORD, and only when one is given.
    std::string command = (password.empty() ? "" : "YEAREND_PASSWORD=" + password + " ") + YEAREND_CLI_PATH +
                          " --base " + folder.path().string() + " " + arguments + " 2>" + errFile;
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) outcome.out.append(buffer, n);
    int status = pclose(pipe);
    // A command killed by a signal has no exit code, so it reports -1.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    outcome.err = text.str();
    return outcome;
  }

  testing::TempFolder folder;
};

TEST_F(DemoCommandTest, WritesTheCompanyAndNamesTheMasterPassword) {
  Outcome written = run("demo --employees 30 --company ACME --seed 7");
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_NE(written.err.find("MASTER password: master"), std::string::npos) << written.err;
  EXPECT_NE(written.out.find("Employees of 2009: 30"), std::string::npos) << written.out;

  // Opens the written company with the password the demo printed on standard error.
  Outcome session = run("--company ACME session", "master");
  ASSERT_EQ(session.status, 0) << session.err;
  EXPECT_NE(session.out.find("EmployeeCount: 30"), std::string::npos) << session.out;

  // Writing the same company again must fail with status 1 and leave the first one to the check
  // above.
  Outcome again = run("demo --employees 30 --company ACME");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
}

TEST_F(DemoCommandTest, RefusesOptionsItCannotUse) {
  // Each of these must be refused with status 2 before anything is written. Both 10 and 10000
  // employees are rejected as counts.
  for (const char* arguments : {"demo --employees 10", "demo --employees 10000", "demo --seed x",
                                "demo --colour red", "demo --company ../x"}) {
    Outcome refused = run(arguments);
    EXPECT_EQ(refused.status, 2) << arguments << ": " << refused.err;
  }
  // No refused run may create the COMPANY folder.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "COMPANY"));
}

}  // namespace
}  // namespace yearend::demo
