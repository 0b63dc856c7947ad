// recalc-cpf as a user runs it: the options reach the run and the checking report's lines are printed.
#include <gtest/gtest.h>

#include <filesystem>

#include "CpfCompany.h"
#include "support/RunCommand.h"

namespace yearend::cpf::testing {
namespace {

using yearend::testing::CommandResult;
using yearend::testing::RunYearend;

// Three runs share one company: a plain run, one with the voluntary amounts cleared and the report
// sent to a PDF, and one with an unknown option.
TEST(CpfCommandTest, RecalculatesAndPrintsTheCheckingReport) {
  CpfCompany company;
  company.Employee("V1", "1980-01-01", {{"ER_VOLNTRY_FUND", 2.0}, {"EE_VOLNTRY_FUND", 3.0}});
  // Basic 3000 with 690 employee and 495 employer CPF paid. At the age-29 rates of 20% and 14.5%,
  // the statutory amounts are 600 and 435, so 90 and 60 were paid above them.
  company.Pay("V1", {"200906", "E", "3000", "-690", "495"});
  const std::string base = company.builder.base().string();
  // Global options come before the subcommand and the test's options after it, while the password
  // travels in the environment.
  auto run = [&](std::vector<std::string> options) {
    std::vector<std::string> args{"--base", base, "--company", "ABC", "recalc-cpf"};
    args.insert(args.end(), options.begin(), options.end());
    return RunYearend(args, {"YEAREND_PASSWORD=master"});
  };

  CommandResult plain = run({});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("Checking report\n"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("\nWarning !,Employee : V1 Voluntary not defined !\n"), std::string::npos)
      << plain.out;
  // The 60 employer excess left by the plain run is the 2% voluntary rate on 3000.
  EXPECT_EQ(company.YtdOf("V1", "200906").employerExcess, Money::Whole(60));

  const std::string pdf = (company.builder.base() / "check.pdf").string();
  CommandResult cleared = run({"--clear-voluntary", "--recalc-wages", "--exclude-bonusp", "--pdf", pdf});
  ASSERT_EQ(cleared.status, 0) << cleared.err;
  // With the report in the PDF, only the summary of what the run left is printed.
  EXPECT_EQ(cleared.out,
            "CPF recomputed for 2009:\n"
            "  Employees         : 1 in 1 period(s)\n"
            "  Employee CPF      : 690.00 (ordinary wages 690.00, additional wages 0.00)\n"
            "  Employer CPF      : 495.00 (ordinary wages 495.00, additional wages 0.00)\n"
            "  Checking report   : 1 warning(s)\n");
  EXPECT_TRUE(std::filesystem::file_size(pdf) > 0);
  // After the --clear-voluntary run, the same month carries no employer excess.
  EXPECT_EQ(company.YtdOf("V1", "200906").employerExcess, Money());

  CommandResult wrong = run({"--clear-everything"});
  // An unknown option gives status 2 and is named on the error stream.
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("--clear-everything"), std::string::npos) << wrong.err;
}

}  // namespace
}  // namespace yearend::cpf::testing
