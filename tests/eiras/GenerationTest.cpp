// The generation runs: one stored PDF per employee through the kind's producer, and the whole chain on the
// demo company from the printed forms to an encrypted attachment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <tuple>

#include "app/CompanySession.h"
#include "app/Installation.h"
#include "app/ServiceRecords.h"
#include "demo/DemoInstallation.h"
#include "eiras/EirasCompany.h"
#include "eiras/EirasError.h"
#include "support/EngineTest.h"
#include "support/RunCommand.h"
#include "support/ScriptedUi.h"
#include "yearend/YearEndError.h"

namespace yearend::eiras {
namespace {

using testing::RunProgram;
using testing::RunYearend;

// Prints "E002" under no code and stores the others; told to, fails to draw E002's document or to read
// E/003's rows (refusals), or meets a fault of the program drawing E004's.
class FakeProducer : public DocumentProducer {
 public:
  DocumentKind kind() const override { return DocumentKind::Ir8s; }
  std::vector<std::string> Employees(const GenerationOptions&) override { return {"E001", "E002", "E/003", "E004"}; }
  std::optional<PendingDocument> Prepare(const std::string& code, const GenerationOptions&) override {
    if (code == "E/003" && failRead) throw data::DatabaseError("no YTDEMPL rows");
    const std::string text = "%PDF-1.4 " + code + " " + std::to_string(++printed);
    const bool noFont = failDraw, bug = drawBug;
    return PendingDocument{code == "E002" ? "" : code, [code, text, noFont, bug]() -> std::string {
                             if (code == "E002" && noFont) throw EirasError("no font");
                             if (code == "E004" && bug) throw std::out_of_range("vector::at");
                             return text;
                           }};
  }
  int printed = 0;
  bool failDraw = false, failRead = false, drawBug = false;
};

class GenerationTest : public EirasCompany {};

TEST_F(GenerationTest, StoresOneDocumentPerEmployeeOrNoneAndNamesWhoStoppedIt) {
  FakeProducer producer;
  GenerationResult first = RunGeneration(company.db(), session, ui, producer, {});
  EXPECT_EQ(first.visited, 4);
  EXPECT_EQ(first.stored, 3);
  EXPECT_EQ(SummaryText(first), "Employees: 4\nStored: 3\n");
  EXPECT_EQ(ui.progressCaptions.back(), "Generating PDF file for: ");
  // A second run replaces the documents; nothing is stored without a code.
  RunGeneration(company.db(), session, ui, producer, {});
  auto documents = DocumentStore(company.db()).Documents("E001", "2009");
  ASSERT_EQ(documents.size(), 4u);  // IR8A, IR8S, pay history, Appendix 8B
  EXPECT_EQ(documents[1].bytes, "%PDF-1.4 E001 5");
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM E_IRAS WHERE TYPE='2'").asInteger(), 3);
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM E_IRAS WHERE EMPNO=''").asInteger(), 0);

  // An employee whose document cannot be drawn, or whose rows cannot be read, stops the run: what it had
  // stored is taken back, and the message names him.
  for (auto [draw, read, who] :
       {std::tuple{true, false, "E002: no font"}, {false, true, "E/003: no YTDEMPL rows"}}) {
    producer.failDraw = draw;
    producer.failRead = read;
    try {
      RunGeneration(company.db(), session, ui, producer, {});
      ADD_FAILURE() << who;
    } catch (const YearEndError& stopped) {
      EXPECT_EQ(std::string(stopped.what()),
                std::string("No document was stored: the run stopped at employee ") + who);
    }
    EXPECT_EQ(DocumentStore(company.db()).Documents("E001", "2009")[1].bytes, "%PDF-1.4 E001 5") << who;
  }
  // A fault of the program stops the run the same way but is not passed off as a refusal.
  producer.failDraw = producer.failRead = false;
  producer.drawBug = true;
  try {
    RunGeneration(company.db(), session, ui, producer, {});
    ADD_FAILURE() << "a fault drawing E004";
  } catch (const InternalFault& fault) {
    EXPECT_EQ(std::string(fault.what()), "No document was stored: the run stopped at employee E004: vector::at");
  }
  EXPECT_EQ(DocumentStore(company.db()).Documents("E001", "2009")[1].bytes, "%PDF-1.4 E001 5");
  producer.drawBug = false;

  GenerationOptions reversed;
  reversed.from = "E2";
  reversed.to = "E1";
  EXPECT_THROW(RunGeneration(company.db(), session, ui, producer, reversed), YearEndError);
}

// The store refusing one employee (a trigger of the office's) leaves the store as it was on both engines,
// however the engine ends the transaction the refusal spoiled.
class GenerationOnEngine : public testing::EngineTest {};

TEST_P(GenerationOnEngine, AStoreThatRefusesOneEmployeeStoresNoneAndNamesHim) {
  testing::UserCompany c(GetParam());
  for (const char* code : {"E001", "E002", "E/003", "E004"}) c.company.employee(code, "2001-01-01");
  app::PrepareServiceRecords(c.company.db(), c.session, c.ui);
  DocumentStore(c.company.db()).Put("E004", "2009", DocumentKind::Ir8s, "MASTER", "%PDF-1.4 before");
  if (GetParam() == testing::Engine::Postgres) {
    c.company.db().execute(
        "CREATE FUNCTION refuse_e001() RETURNS trigger AS $$ BEGIN IF NEW.empno = 'E001' THEN "
        "RAISE EXCEPTION 'documents of E001 are kept elsewhere'; END IF; RETURN NEW; END $$ LANGUAGE "
        "plpgsql");
    c.company.db().execute(
        "CREATE TRIGGER refuse_e001 BEFORE INSERT OR UPDATE ON e_iras FOR EACH ROW EXECUTE FUNCTION "
        "refuse_e001()");
  } else {
    c.company.db().execute(
        "CREATE TRIGGER refuse_e001 BEFORE INSERT ON E_IRAS WHEN NEW.EMPNO = 'E001' BEGIN "
        "SELECT RAISE(ABORT, 'documents of E001 are kept elsewhere'); END");
  }
  FakeProducer producer;
  GenerationOptions options;
  options.prepared = true;
  try {
    RunGeneration(c.company.db(), c.session, c.ui, producer, options);
    ADD_FAILURE() << "the refusal went unnoticed";
  } catch (const YearEndError& stopped) {
    EXPECT_NE(std::string(stopped.what()).find("the run stopped at employee E001: "), std::string::npos)
        << stopped.what();
  }
  EXPECT_EQ(c.company.db().scalar("SELECT COUNT(*) FROM E_IRAS").asInteger(), 1);
  EXPECT_EQ(DocumentStore(c.company.db()).Documents("E004", "2009")[0].bytes, "%PDF-1.4 before");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, GenerationOnEngine, testing::BothEngines(), testing::EngineLabel);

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

// The demo company of 40 employees, opened as MASTER.
class EirasDemoTest : public ::testing::Test {
 protected:
  testing::TempFolder base;
  const app::InstallationSettings settings = app::ReadInstallationSettings(base.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 40, .seed = 3});
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = app::CompanySession::Open(
      settings, {demo.companyCode, "MASTER", demo.masterPassword, Date::FromYmd(2010, 2, 1)}, ui, printers);
};

// Every kind drawn on four workers stores the same documents as on one: the employees in the same order,
// each PDF the same bytes but for the time it was made.
TEST_F(EirasDemoTest, DocumentsDrawnInParallelAreTheSerialRunsBytes) {
  auto stored = [&](DocumentKind kind, int workers) {
    auto producer = MakeDocumentProducer(kind, company.db(), company.session(), ui);
    GenerationOptions options;
    options.workers = workers;
    RunGeneration(company.db(), company.session(), ui, *producer, options);
    std::vector<std::string> documents;
    data::Statement s =
        company.db().prepare("SELECT EMPNO, REPORT FROM E_IRAS WHERE TYPE=:TYPE ORDER BY rowid");
    s.bind("TYPE", Info(kind).type);
    static const std::regex madeAt("/CreationDate \\(D:[0-9Z+\\-']*\\)");
    // The file's identifier is made from its bytes, the creation time among them.
    static const std::regex identifier("/ID \\[<[0-9a-f]*><[0-9a-f]*>\\]");
    while (s.step()) {
      const data::Blob pdf = s.column(1).asBlob();
      documents.push_back(
          s.column(0).asText() + " " +
          std::regex_replace(std::regex_replace(std::string(pdf.begin(), pdf.end()), madeAt, "/CreationDate ()"),
                             identifier, "/ID []"));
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

// A producer reads the year's figures once a run and anew for its next run (the dialog generates again
// after running the preparation again); what the year lacks is told once a run, not once an employee.
TEST_F(EirasDemoTest, EachRunReadsTheYearAnewAndTellsWhatItLacksOnce) {
  data::Database& db = company.db();
  // The text of the kind's first stored document.
  auto firstText = [&](DocumentKind kind) {
    const data::Value stored =
        db.scalar("SELECT REPORT FROM E_IRAS WHERE TYPE=:TYPE ORDER BY EMPNO", {{"TYPE", Info(kind).type}});
    const data::Blob& pdf = stored.asBlob();
    const std::filesystem::path file = base.path() / "statement.pdf";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    std::string text;
    EXPECT_EQ(RunProgram({"pdftotext", "-layout", file.string(), "-"}, &text), 0);
    return text;
  };
  const std::tuple<DocumentKind, const char*> kinds[] = {
      {DocumentKind::Ir8a, "Company Year not found!"},
      {DocumentKind::Ir8s, "Unable to locate Company Year Database!"},
      {DocumentKind::Appendix8a, "COMPANY Year NOT FOUND!"},
      {DocumentKind::Appendix8b, nullptr},
  };
  db.execute("CREATE TEMPORARY TABLE KEPT AS SELECT * FROM PAYPARA1");
  for (const auto& [kind, lacking] : kinds) {
    SCOPED_TRACE(Info(kind).cliName);
    auto producer = MakeDocumentProducer(kind, db, company.session(), ui);
    GenerationOptions options;
    ASSERT_GT(RunGeneration(db, company.session(), ui, *producer, options).stored, 0);
    options.prepared = true;
    db.execute("UPDATE PAYPARA1 SET COMPANY = 'RENAMED TRADING PTE LTD'");
    RunGeneration(db, company.session(), ui, *producer, options);
    EXPECT_NE(firstText(kind).find("RENAMED TRADING PTE LTD"), std::string::npos);

    db.execute("DELETE FROM PAYPARA1");
    ui.messages.clear();
    // Told once for several employees.
    EXPECT_GT(RunGeneration(db, company.session(), ui, *producer, options).stored, lacking ? 1 : 0);
    const std::vector<std::string> told =
        lacking ? std::vector<std::string>{lacking} : std::vector<std::string>{};
    std::vector<std::string> companyNotices;
    for (const auto& message : ui.messages)
      if (message.text.find("Company") != std::string::npos ||
          message.text.find("COMPANY") != std::string::npos)
        companyNotices.push_back(message.text);
    EXPECT_EQ(companyNotices, told);
    db.execute("INSERT INTO PAYPARA1 SELECT * FROM KEPT");
  }
}

TEST(EirasDemoMailTest, GeneratedStatementsAreMailedEncryptedWithTheEmployeesPassword) {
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
