// The generation runs: one stored PDF per employee through the kind's producer, and the whole chain on the
// demo company from the printed forms to an encrypted attachment.
#include <gtest/gtest.h>

#include "app/Installation.h"
#include "demo/DemoInstallation.h"
#include "eiras/EirasCompany.h"
#include "support/RunCommand.h"
#include "yearend/YearEndError.h"

namespace yearend::eiras {
namespace {

using testing::RunProgram;
using testing::RunYearend;

// Prints "E002" under no code, fails for "E/003" and stores the others.
class FakeProducer : public DocumentProducer {
 public:
  DocumentKind kind() const override { return DocumentKind::Ir8s; }
  std::vector<std::string> Employees(const GenerationOptions&) override { return {"E001", "E002", "E/003", "E004"}; }
  std::optional<ProducedDocument> Produce(const std::string& code, const GenerationOptions&) override {
    if (code == "E/003") throw std::runtime_error("no YTDEMPL rows");
    return ProducedDocument{code == "E002" ? "" : code, "%PDF-1.4 " + code + " " + std::to_string(++printed)};
  }
  int printed = 0;
};

class GenerationTest : public EirasCompany {};

TEST_F(GenerationTest, StoresOneDocumentPerEmployeeAndNamesTheFailures) {
  FakeProducer producer;
  GenerationResult first = RunGeneration(company.db(), session, ui, producer, {});
  EXPECT_EQ(first.visited, 4);
  EXPECT_EQ(first.stored, 2);
  ASSERT_EQ(first.failed.size(), 1u);
  EXPECT_EQ(first.failed[0], "E/003: no YTDEMPL rows");
  EXPECT_EQ(SummaryText(first), "Employees: 4\nStored: 2\n");
  EXPECT_EQ(ui.progressCaptions.back(), "Generating PDF file for: ");
  // A second run replaces the documents; nothing is stored without a code.
  RunGeneration(company.db(), session, ui, producer, {});
  auto documents = DocumentStore(company.db()).Documents("E001", "2009");
  ASSERT_EQ(documents.size(), 4u);  // IR8A, IR8S, pay history, Appendix 8B
  EXPECT_EQ(documents[1].bytes, "%PDF-1.4 E001 4");
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM E_IRAS WHERE TYPE='2'").asInteger(), 2);
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM E_IRAS WHERE EMPNO=''").asInteger(), 0);

  GenerationOptions reversed;
  reversed.from = "E2";
  reversed.to = "E1";
  EXPECT_THROW(RunGeneration(company.db(), session, ui, producer, reversed), YearEndError);
}

TEST_F(GenerationTest, AStopLeavesTheStoreAsItWas) {
  FakeProducer producer;
  RunGeneration(company.db(), session, ui, producer, {});
  const std::string before = DocumentStore(company.db()).Documents("E001", "2009")[1].bytes;
  const auto documents = company.db().scalar("SELECT COUNT(*) FROM E_IRAS").asInteger();
  for (int stopAt : {1, 4}) {
    ui.cancelAfterSteps = stopAt;
    ui.stepsTaken = 0;
    EXPECT_THROW(RunGeneration(company.db(), session, ui, producer, {}), RunStopped) << stopAt;
    EXPECT_EQ(DocumentStore(company.db()).Documents("E001", "2009")[1].bytes, before) << stopAt;
    EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM E_IRAS").asInteger(), documents) << stopAt;
  }
}

TEST(EirasDemoTest, GeneratedStatementsAreMailedEncryptedWithTheEmployeesPassword) {
  testing::TempFolder base;
  const auto settings = app::ReadInstallationSettings(base.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 40, .seed = 3});
  std::string why;
  auto sink = testing::SmtpSink::Start({}, &why);
  ASSERT_TRUE(sink) << why;
  const std::vector<std::string> env{"YEAREND_PASSWORD=" + demo.masterPassword,
                                     "XDG_CONFIG_HOME=" + (base.path() / "config").string()};
  auto run = [&](std::vector<std::string> arguments) {
    std::vector<std::string> all{"--base", base.path().string(), "--company", demo.companyCode};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunYearend(all, env);
  };
  auto generated = run({"eiras", "generate", "ir8a", "--from", "E00001", "--to", "E00004"});
  ASSERT_EQ(generated.status, 0) << generated.err;
  EXPECT_NE(generated.out.find("Stored: 4"), std::string::npos) << generated.out;
  auto history = run({"eiras", "generate", "pay-history", "--from", "E00001", "--to", "E00001"});
  ASSERT_EQ(history.status, 0) << history.err;
  EXPECT_NE(history.out.find("Stored: 1"), std::string::npos) << history.out;

  ASSERT_EQ(run({"profile", "set", "USERID=payroll", "NAME=Payroll", "EMAIL=payroll@demo.example",
                 "IP=" + sink->server(), "PROTOCAL=2", "SMTP_SECURITY=NONE", "DATAPATH=" + base.path().string()})
                .status,
            0);
  auto mailed = run({"eiras", "mail", "--employees", "E00001"});
  ASSERT_EQ(mailed.status, 0) << mailed.err;
  auto messages = sink->Messages();
  ASSERT_EQ(messages.size(), 1u);
  ASSERT_EQ(messages[0].attachments.size(), 2u);
  EXPECT_EQ(messages[0].attachments[0].name, "E00001IR8A.pdf");
  EXPECT_EQ(messages[0].attachments[1].name, "E00001PAYHIST.pdf");

  data::Database db = app::OpenCompany(settings, demo.companyCode);
  const std::string password = db.scalar("SELECT E_PASS FROM EMPLOYEE WHERE EMP_NO='E00001'").asText();
  std::string text;
  EXPECT_NE(RunProgram({"pdftotext", "-upw", "wrong-password", messages[0].attachments[0].file.string(), "-"}), 0);
  ASSERT_EQ(RunProgram({"pdftotext", "-upw", password, messages[0].attachments[0].file.string(), "-"}, &text), 0);
  // The employee's statement carries the IR8E wording.
  EXPECT_NE(text.find("NOT REQUIRED"), std::string::npos) << text.substr(0, 400);
}

}  // namespace
}  // namespace yearend::eiras
