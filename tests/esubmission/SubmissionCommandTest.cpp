// The submission command and amendment batches on the demo company, as the officer runs them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Installation.h"
#include "data/Database.h"
#include "demo/DemoInstallation.h"
#include "support/CompanyBuilder.h"
#include "support/RunCommand.h"

namespace yearend::esubmission {
namespace {

using yearend::testing::RunYearend;

// Reads the file in binary, so line ends stay as they were written.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SubmissionCommands, MarkTheOriginalThenAmendWithAListing) {
  yearend::testing::TempFolder base;
  const auto settings = app::ReadInstallationSettings(base.path());
  // The record counts checked below depend on this demo data: 40 employees generated from seed 7.
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 40, .seed = 7});
  const std::vector<std::string> env{"YEAREND_PASSWORD=" + demo.masterPassword};
  // Puts the base folder, company and print date ahead of every command's own arguments, and
  // passes the master password in the environment.
  auto yearend = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--base", base.path().string(), "--company", demo.companyCode,
                                         "--print-date", "15/02/2010"});
    return RunYearend(arguments, env);
  };
  const std::string original = (base.path() / "original").string();
  ASSERT_EQ(yearend({"generate", "income-tax", "--out", original}).status, 0);
  const auto list = yearend({"submission", "list"});
  ASSERT_EQ(list.status, 0) << list.err;
  // The original becomes submission 1, for 2009, with batch O.
  EXPECT_TRUE(list.out.starts_with("1  2009 INCOMETAX O generated ")) << list.out;

  // An amendment before anything was marked is refused, and --listing goes with an amendment only.
  const std::string amendment = (base.path() / "amendment").string();
  const auto refused = yearend({"generate", "income-tax", "--batch", "A", "--out", amendment});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(
                "No submission of 2009 is marked as submitted; an amendment is worked out against one."),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(yearend({"generate", "income-tax", "--out", amendment, "--listing", "x.txt"}).status, 2);

  const auto marked = yearend({"submission", "mark-submitted", "1", "--reference", "ACK 2010-17"});
  ASSERT_EQ(marked.status, 0) << marked.err;
  EXPECT_EQ(marked.err.find("changed"), std::string::npos) << marked.err;
  EXPECT_EQ(yearend({"submission", "withdraw", "1"}).status, 1);

  // A bonus keyed late in the payroll.
  {
    // The database is opened in its own block, so it closes before the next command runs.
    data::Database db = data::Database::Open(demo.databasePath, data::Database::Mode::ReadWrite);
    // Raises only the lowest-numbered BONUS row by 1500.
    db.execute(
        "UPDATE P_DTRXAW SET AMOUNT = AMOUNT + 1500 WHERE NO = (SELECT MIN(NO) FROM P_DTRXAW WHERE "
        "ALLW_DED_CODE = 'BONUS')");
  }
  const std::filesystem::path listing = base.path() / "amendment.txt";
  // The check before the files: the listing alone, no file, no submission.
  EXPECT_EQ(yearend({"generate", "income-tax", "--batch", "A", "--out", amendment, "--listing-only"}).status,
            2);
  const auto checked = yearend({"generate", "income-tax", "--batch", "A", "--out", amendment, "--listing",
                                listing.string(), "--listing-only"});
  ASSERT_EQ(checked.status, 0) << checked.err;
  EXPECT_NE(Read(listing).find("Amendment Listing"), std::string::npos);
  // A listing-only run writes no file into the output folder and records no submission, so the
  // list has no line starting with 2.
  EXPECT_TRUE(std::filesystem::is_empty(amendment));
  EXPECT_EQ(yearend({"submission", "list"}).out.find("\n2 "), std::string::npos);
  std::filesystem::remove(listing);

  const auto amended =
      yearend({"generate", "income-tax", "--batch", "A", "--out", amendment, "--listing", listing.string()});
  ASSERT_EQ(amended.status, 0) << amended.err;
  EXPECT_NE(amended.out.find("Written: " + amendment + "/DEMO_IR8A.txt (3 records)"), std::string::npos)
      << amended.out;
  const std::string text = Read(listing);
  EXPECT_NE(text.find("Amendment Listing"), std::string::npos);
  // The bonus and the amount it is part of went up by the whole dollars the IR8A fields hold: the
  // employee's lines, then the totals.
  std::vector<std::string> raised;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("IR8A") && line.ends_with(" 1500")) raised.push_back(line.substr(26, 10));
  EXPECT_EQ(raised, (std::vector<std::string>{"Amount    ", "Bonus     ", "Amount    ", "Bonus     "}))
      << text;
  const auto shown = yearend({"submission", "show", "2"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // The amendment is recorded as submission 2, with batch A.
  EXPECT_NE(shown.out.find("2  2009 INCOMETAX A generated"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("DEMO_IR8A.txt (1 records)"), std::string::npos) << shown.out;
}

}  // namespace
}  // namespace yearend::esubmission
