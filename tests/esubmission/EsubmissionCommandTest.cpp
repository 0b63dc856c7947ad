// The generate and check commands on the demo company, as a user runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Installation.h"
#include "demo/DemoInstallation.h"
#include "esubmission/SubmissionLedger.h"
#include "support/CompanyBuilder.h"
#include "support/MissingTool.h"
#include "support/RunCommand.h"

namespace yearend::esubmission {
namespace {

using yearend::testing::RunYearend;

// The demo has 60 employees built from seed 7, and the password is passed in through the
// environment.
TEST(EsubmissionCommands, GenerateOnTheDemoCompanyThenCheckItsFiles) {
  yearend::testing::TempFolder base;
  const auto settings = app::ReadInstallationSettings(base.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 60, .seed = 7});
  const std::string out = (base.path() / "out").string();
  const std::vector<std::string> env{"YEAREND_PASSWORD=" + demo.masterPassword};
  // A fixed print date keeps the output the same from run to run.
  const auto run = RunYearend({"--base", base.path().string(), "--company", demo.companyCode, "--print-date",
                               "15/02/2010", "generate", "income-tax", "--out", out, "--supplement"},
                              env);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Total IR8A Employee Count : "), std::string::npos);
  EXPECT_NE(run.out.find("Written: " + out + "/DEMO_IR8A.txt"), std::string::npos);
  // The demo's employee whose sex and identity were never keyed.
  EXPECT_NE(run.out.find("VUVUVERA ERROR LISTING"), std::string::npos);
  EXPECT_NE(run.out.find("Sex cannot be blank !"), std::string::npos);
  EXPECT_NE(run.out.find("ID NOS cannot be blank !"), std::string::npos);

  const auto check =
      RunYearend({"check", out + "/DEMO_IR8A.txt", "--line", "1", "--start", "1", "--end", "4"});
  ASSERT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "Result : 0620\nRecord Length : 1200\n");

  // A line number that is not an integer ends with status 1 and a message.
  const auto bad = RunYearend({"check", out + "/DEMO_IR8A.txt", "--line", "one"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("'one' is not a valid integer value"), std::string::npos);
  // Both a check with no file and a --batch value of X end with status 2.
  EXPECT_EQ(RunYearend({"check"}).status, 2);
  EXPECT_EQ(RunYearend({"--company", "DEMO", "generate", "income-tax", "--batch", "X", "--out", out}).status,
            2);
}

// A run killed at any rename of its file set: the next command that opens the company completes the set,
// so the folder holds the new set whole and the ledger's newest submission names exactly its bytes.
TEST(EsubmissionCommands, AKillAtEachRenameOfTheSetLeavesOneWholeSetThatTheLedgerNames) {
  yearend::testing::TempFolder base;
  const auto settings = app::ReadInstallationSettings(base.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 40, .seed = 7});
  const std::filesystem::path out = base.path() / "out";
  const std::vector<std::string> env{"YEAREND_PASSWORD=" + demo.masterPassword};
  // Appends any extra environment variables, such as the kill point, after the password.
  auto generate = [&](const std::string& printDate, const std::vector<std::string>& extra) {
    std::vector<std::string> all = env;
    all.insert(all.end(), extra.begin(), extra.end());
    return RunYearend({"--base", base.path().string(), "--company", demo.companyCode, "--print-date",
                       printDate, "generate", "income-tax", "--out", out.string(), "--supplement"},
                      all);
  };
  ASSERT_EQ(generate("15/02/2010", {}).status, 0);
  // What the folder holds against what the newest submission recorded.
  auto agrees = [&]() -> std::string {
    data::Database db = app::OpenCompany(settings, demo.companyCode);
    const long long newest = db.scalar("SELECT MAX(ID) FROM SUBMISSION").asInteger();
    data::Statement files = db.prepare("SELECT PATH, SHA256 FROM SUBMISSIONFILE WHERE SUBMISSION = :ID");
    files.bind("ID", newest);
    std::string wrong;
    int count = 0;
    while (files.step()) {
      ++count;
      if (FileSha256(files.column(0).asText()) != files.column(1).asText())
        wrong += files.column(0).asText() + " ";
    }
    for (const auto& entry : std::filesystem::directory_iterator(out))
      if (entry.path().filename().string().front() == '.') wrong += entry.path().filename().string() + " ";
    return count == 0 ? "no files recorded" : wrong;
  };
  // The regular files written by the first run are counted, and one kill point is tried per file.
  const std::size_t files = [&] {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) n += entry.is_regular_file();
    return n;
  }();
  ASSERT_GE(files, 3u);
  // Each pass uses a later print date, so every run writes a new set.
  for (std::size_t rename = 1; rename <= files; ++rename) {
    SCOPED_TRACE("killed at rename " + std::to_string(rename));
    const std::string day = std::to_string(15 + rename) + "/02/2010";
    // YEAREND_KILL_AT_RENAME stops the run at the given rename, so it must end with a nonzero
    // status.
    const auto killed = generate(day, {"YEAREND_KILL_AT_RENAME=" + std::to_string(rename)});
    EXPECT_NE(killed.status, 0);
    // Opening the company with the session command has to complete the interrupted set before
    // agrees() looks at the folder.
    ASSERT_EQ(
        RunYearend({"--base", base.path().string(), "--company", demo.companyCode, "session"}, env).status,
        0);
    EXPECT_EQ(agrees(), "");
  }
}

// A listing that cannot be written is found out before the run changes anything.
TEST(EsubmissionCommands, AnAmendmentListingIntoAMissingFolderIsRefusedFirst) {
  yearend::testing::TempFolder base;
  const auto settings = app::ReadInstallationSettings(base.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 30, .seed = 7});
  const std::string out = (base.path() / "out").string();
  const std::vector<std::string> env{"YEAREND_PASSWORD=" + demo.masterPassword};
  const std::vector<std::string> company{"--base", base.path().string(), "--company", demo.companyCode};
  auto run = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), company.begin(), company.end());
    return RunYearend(arguments, env);
  };
  // The second run uses --batch A, so it comes after a first submission marked as submitted.
  ASSERT_EQ(run({"generate", "income-tax", "--out", out}).status, 0);
  ASSERT_EQ(run({"submission", "mark-submitted", "1"}).status, 0);
  // The listing's folder does not exist, so the run must refuse before doing anything.
  const auto refused = run({"generate", "income-tax", "--out", out + "2", "--batch", "A", "--listing",
                            (base.path() / "missing" / "listing.txt").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("does not exist or cannot be written to. Nothing was run."), std::string::npos)
      << refused.err;
  // Neither the output folder nor a new submission row is created.
  EXPECT_FALSE(std::filesystem::exists(out + "2"));
  data::Database db = app::OpenCompany(settings, demo.companyCode);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SUBMISSION").asInteger(), 1);
}

// The XML documents of the demo company pass libxml2's own checker with the repository's schemas, and
// their counts and totals are the Income Tax files'; the validator reads them as written.
TEST(EsubmissionCommands, GenerateXmlOnTheDemoCompanyThenValidateIt) {
  // Without xmllint the schema checks cannot run, so the test is skipped.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
    YEAREND_SKIP_WHEN_MISSING("xmllint is not installed");
  yearend::testing::TempFolder base;
  const auto settings = app::ReadInstallationSettings(base.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 60, .seed = 7});
  const std::vector<std::string> env{"YEAREND_PASSWORD=" + demo.masterPassword};
  const std::string text = (base.path() / "IRAS").string(), xml = (base.path() / "XML").string();
  auto generate = [&](const char* format, const std::string& out) {
    return RunYearend({"--base", base.path().string(), "--company", demo.companyCode, "--print-date",
                       "15/02/2010", "generate", format, "--out", out},
                      env);
  };
  // The Income Tax text is written first so its trailer can be compared with the XML totals.
  ASSERT_EQ(generate("income-tax", text).status, 0);
  const auto run = generate("xml", xml);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Written: " + xml + "/DEMO_IR8A.xml"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Sex cannot be blank !"), std::string::npos);
  const std::string schemas = std::string(YEAREND_SOURCE_DIR) + "/schemas/";
  // Documents that were not written are skipped. Each written document must pass its own schema,
  // with xmllint's output hidden.
  for (const char* document : {"IR8A", "IR8S", "A8A", "A8B"}) {
    const std::string file = xml + "/DEMO_" + document + ".xml";
    if (!std::filesystem::exists(file)) continue;
    EXPECT_EQ(
        std::system(
            ("xmllint --noout --schema '" + schemas + document + ".xsd' '" + file + "' 2>/dev/null").c_str()),
        0)
        << document;
  }
  // The trailers: count and total payment of the text file's last record, and of the document.
  std::ifstream in(text + "/DEMO_IR8A.txt", std::ios::binary);
  std::string line, trailer;
  while (std::getline(in, line)) trailer = line;
  std::ifstream document(xml + "/DEMO_IR8A.xml");
  std::stringstream content;
  content << document.rdbuf();
  // Takes the text between the first <name> and the next '<'. It relies on the element being
  // present.
  auto element = [&content](const std::string& name) {
    const std::string all = content.str();
    const std::size_t at = all.find("<" + name + ">");
    return all.substr(at + name.size() + 2, all.find('<', at + 1) - at - name.size() - 2);
  };
  // The count sits at characters 2 to 7 and the total at 8 to 19. Running them through stol drops
  // the leading zeros before comparing.
  EXPECT_EQ(element("NoOfRecords"), std::to_string(std::stol(trailer.substr(1, 6))));
  EXPECT_EQ(element("TotalPayment"), std::to_string(std::stol(trailer.substr(7, 12))));

  auto validate = [&] {
    return RunYearend(
        {"--base", base.path().string(), "--company", demo.companyCode, "validate", "xml", "--dir", xml},
        env);
  };
  // With valid documents, the validator's output makes no mention of xml-schema.
  EXPECT_EQ(validate().out.find("xml-schema"), std::string::npos);
  // An empty IR8S root is written over the real document so that schema validation fails.
  std::ofstream(xml + "/DEMO_IR8S.xml", std::ios::binary)
      << "<IR8S xmlns=\"http://www.iras.gov.sg/IR8SDef\"/>";
  const auto broken = validate();
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.out.find("ERROR IR8S"), std::string::npos) << broken.out;
  EXPECT_NE(broken.out.find("xml-schema"), std::string::npos) << broken.out;
}

TEST(EsubmissionCommands, GenerateCrimsonOnTheDemoCompany) {
  yearend::testing::TempFolder base;
  const auto settings = app::ReadInstallationSettings(base.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 60, .seed = 7});
  const std::string out = (base.path() / "CrimsonLogic").string();
  const std::vector<std::string> env{"YEAREND_PASSWORD=" + demo.masterPassword};
  const auto run = RunYearend({"--base", base.path().string(), "--company", demo.companyCode, "--print-date",
                               "15/02/2010", "generate", "crimson", "--out", out, "--supplement", "--cpf-fund", "1"},
                              env);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Total IR8A Employee Count : "), std::string::npos);
  for (const char* file : {"DEMO_IRAS_IR8A.txt", "DEMO_IRAS_IR8S.txt", "DEMO_IRAS_App8A.txt", "DEMO_IRAS_APP8B.txt"})
    EXPECT_NE(run.out.find("Written: " + out + "/" + file), std::string::npos) << file;
  EXPECT_NE(run.out.find("VUVUVERA ERROR LISTING"), std::string::npos);
  EXPECT_NE(run.out.find("Sex cannot be blank !"), std::string::npos);

  const auto check = RunYearend({"check", out + "/DEMO_IRAS_IR8A.txt", "--line", "2", "--start", "1", "--end", "28"});
  ASSERT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "Result : UNH" + std::string(16, ' ') +
                           "IREERN011\nRecord Length : 255\nSegment UNH: file line 2\n");
  // The first employee's "NAD" segment, counted as the upload counts it: the postal-code field at 587 to 592
  // lies on the third of its lines, the employer's "NAD" having taken two.
  const auto postal =
      RunYearend({"check", out + "/DEMO_IRAS_IR8A.txt", "--line", "30", "--start", "587", "--end", "595"});
  ASSERT_EQ(postal.status, 0) << postal.err;
  EXPECT_EQ(postal.out, "Result : 570380999\nRecord Length : 765\nSegment NAD PE: file lines 31 to 33\n");
  // Giving --cpf-fund 2 this way ends with status 2.
  EXPECT_EQ(RunYearend({"--base", base.path().string(), "--company", demo.companyCode, "generate", "crimson",
                        "--cpf-fund", "2", "--out", out},
                       env)
                .status,
            2);
}

}  // namespace
}  // namespace yearend::esubmission
