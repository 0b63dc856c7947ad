// The generation runs: one stored PDF per employee through the kind's producer, and the whole chain on the
// demo company from the printed forms to an encrypted attachment.
#include <gtest/gtest.h>

#include <regex>

#include "app/CompanySession.h"
#include "app/Installation.h"
#include "demo/DemoInstallation.h"
#include "eiras/EirasCompany.h"
#include "support/RunCommand.h"
#include "support/ScriptedUi.h"
#include "yearend/YearEndError.h"

namespace yearend::eiras {
namespace {

using testing::RunProgram;
using testing::RunYearend;

// Prints "E002" under no code and fails to draw it, fails to read "E/003", and stores the others.
class FakeProducer : public DocumentProducer {
 public:
  DocumentKind kind() const override { return DocumentKind::Ir8s; }
  std::vector<std::string> Employees(const GenerationOptions&) override { return {"E001", "E002", "E/003", "E004"}; }
  std::optional<PendingDocument> Prepare(const std::string& code, const GenerationOptions&) override {
    if (code == "E/003") throw std::runtime_error("no YTDEMPL rows");
    const std::string text = "%PDF-1.4 " + code + " " + std::to_string(++printed);
    return PendingDocument{code == "E002" ? "" : code, [code, text]() -> std::string {
                             if (code == "E002") throw std::runtime_error("no font");
                             return text;
                           }};
  }
  int printed = 0;
};

class GenerationTest : public EirasCompany {};

TEST_F(GenerationTest, StoresOneDocumentPerEmployeeAndNamesTheFailures) {
  FakeProducer producer;
  GenerationResult first = RunGeneration(company.db(), session, ui, producer, {});
  EXPECT_EQ(first.visited, 4);
  EXPECT_EQ(first.stored, 2);
  // In the employees' order, whether his rows could not be read or his document not be drawn.
  EXPECT_EQ(first.failed, (std::vector<std::string>{"E002: no font", "E/003: no YTDEMPL rows"}));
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

// Every kind drawn on four workers stores the same documents as on one: the employees in the same order,
// each PDF the same bytes but for the time it was made.
TEST(EirasDemoTest, DocumentsDrawnInParallelAreTheSerialRunsBytes) {
  testing::TempFolder base;
  const auto settings = app::ReadInstallationSettings(base.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 40, .seed = 3});
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = app::CompanySession::Open(
      settings, {demo.companyCode, "MASTER", demo.masterPassword, Date::FromYmd(2010, 2, 1)}, ui, printers);
  auto stored = [&](DocumentKind kind, int workers) {
    auto producer = MakeDocumentProducer(kind, company.db(), company.session(), ui);
    GenerationOptions options;
    options.workers = workers;
    const GenerationResult result = RunGeneration(company.db(), company.session(), ui, *producer, options);
    EXPECT_TRUE(result.failed.empty()) << result.failed.front();
    std::vector<std::string> documents;
    data::Statement s =
        company.db().prepare("SELECT EMPNO, REPORT FROM E_IRAS WHERE TYPE=:TYPE ORDER BY rowid");
    s.bind("TYPE", Info(kind).type);
    static const std::regex madeAt("/CreationDate \\(D:[0-9Z+\\-']*\\)");
    while (s.step()) {
      const data::Blob pdf = s.column(1).asBlob();
      documents.push_back(
          s.column(0).asText() + " " +
          std::regex_replace(std::string(pdf.begin(), pdf.end()), madeAt, "/CreationDate ()"));
    }
    company.db().execute("DELETE FROM E_IRAS");
    return documents;
  };
  for (const KindInfo& info : AllKinds()) {
    SCOPED_TRACE(info.cliName);
    const std::vector<std::string> serial = stored(info.kind, 1);
    EXPECT_GT(serial.size(), 0u);
    const std::vector<std::string> parallel = stored(info.kind, 4);
    ASSERT_EQ(parallel.size(), serial.size());
    for (std::size_t i = 0; i < serial.size(); ++i)
      EXPECT_TRUE(parallel[i] == serial[i]) << serial[i].substr(0, 6);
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
