// The report command's kinds ir8s, appendix-8a, appendix-8b, voluntary and pay-history on the demo company.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Installation.h"
#include "demo/DemoInstallation.h"
#include "support/CompanyBuilder.h"
#include "support/RunCommand.h"

namespace yearend::testing {
namespace {

// The master password reaches the command only through YEAREND_PASSWORD in its environment; the
// demo company's code and password come from the installation this test writes into its own
// temporary base.
TEST(FormReportCommandTest, FormsAndListingsOfTheDemoCompany) {
  TempFolder base;
  const auto settings = app::ReadInstallationSettings(base.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 30, .seed = 7});
  const std::vector<std::string> env{"YEAREND_PASSWORD=" + demo.masterPassword};
  auto report = [&](std::vector<std::string> arguments) {
    // Every call starts with the same base, company and print date ahead of the report verb, so
    // only the kind and its own options vary from one call to the next.
    std::vector<std::string> all{"--base", base.path().string(), "--company", demo.companyCode,
                                 "--print-date", "15/02/2010", "report"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunYearend(all, env);
  };

  // The three PDF kinds are written to --out and checked only by their first five bytes, the
  // header that every PDF file begins with.
  for (const char* kind : {"ir8s", "appendix-8a", "appendix-8b"}) {
    const std::filesystem::path pdf = base.path() / (std::string(kind) + ".pdf");
    const auto run = report({kind, "--out", pdf.string()});
    ASSERT_EQ(run.status, 0) << kind << run.err;
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-") << kind;
  }
  // With no --out the listing is read from standard output, where the revised copy's heading and
  // the five-decimal price are searched for.
  const auto shares = report({"appendix-8b", "--revised"});
  ASSERT_EQ(shares.status, 0) << shares.err;
  EXPECT_NE(shares.out.find("REVISED COPY"), std::string::npos);
  EXPECT_NE(shares.out.find("1.20000"), std::string::npos);  // the demo's exercise price, five decimals

  // E00001 needs no IR8S: --all prints his form all the same.
  const auto ir8s = report({"ir8s", "--all", "--from", "E00001", "--to", "E00001"});
  ASSERT_EQ(ir8s.status, 0) << ir8s.err;
  EXPECT_NE(ir8s.out.find("IR8S(1/2010)"), std::string::npos);

  // 200907 to 201006 is twelve periods across a year end, which is accepted, while 200901 to
  // 201001 below is thirteen and refused.
  const auto history = report({"pay-history", "--portrait", "--from", "E00001", "--to", "E00002",
                               "--period-from", "200907", "--period-to", "201006"});
  ASSERT_EQ(history.status, 0) << history.err;
  EXPECT_NE(history.out.find("PAY HISTORY BY EMPLOYEE FROM PERIOD 200907 To 201006"), std::string::npos);
  EXPECT_NE(history.out.find("YTD TOTAL"), std::string::npos);

  const auto voluntary = report({"voluntary", "--month", "3"});
  ASSERT_EQ(voluntary.status, 0) << voluntary.err;
  EXPECT_NE(voluntary.out.find("MONTHLY CPF VOLUNTARY REPORT AS AT PERIOD 03"), std::string::npos);

  // Refused ranges say why and build nothing; malformed options are usage errors.
  const auto thirteen = report({"pay-history", "--period-from", "200901", "--period-to", "201001"});
  // A refused range exits with 1 and its reason on standard error, as does an employee range whose
  // start comes after its end.
  EXPECT_EQ(thirteen.status, 1);
  EXPECT_NE(thirteen.err.find("Sorry,Period Selected cannot greater than 12 month !"), std::string::npos);
  // Month 13 and both orientations at once are usage errors, with status 2.
  EXPECT_EQ(report({"voluntary", "--month", "13"}).status, 2);
  EXPECT_EQ(report({"pay-history", "--landscape", "--portrait"}).status, 2);
  EXPECT_EQ(report({"appendix-8b", "--from", "E00009", "--to", "E00001"}).status, 1);
}

}  // namespace
}  // namespace yearend::testing
