// What each of the demo's users may reach and change, through the commands as an office runs them: the
// profile query limits every selection to the employees the main window counts, a view-only user is
// refused every change before anything happens, and the other users are not affected.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <set>

#include "app/Installation.h"
#include "demo/DemoInstallation.h"
#include "support/CompanyBuilder.h"
#include "support/RunCommand.h"

namespace yearend::app {
namespace {

using testing::CommandResult;
using testing::RunYearend;

std::string PasswordOf(const demo::DemoSummary& demo, const std::string& user) {
  for (const demo::DemoUser& u : demo.users)
    if (u.id == user) return u.password;
  return {};
}

// Every table's rows as text, so a change anywhere shows; but for the rows a user owns (USERID) and the
// last run's diagnostic log when he is named.
std::string Snapshot(const InstallationSettings& settings, const std::string& code,
                     const std::string& ownRowsOf = {}) {
  data::Database db = OpenCompany(settings, code);
  std::string all;
  data::Statement tables = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  std::vector<std::string> names;
  while (tables.step()) names.push_back(tables.column(0).asText());
  for (const std::string& table : names) {
    // The residence value diagnostic is the log of the last preparation, whoever ran it.
    if (!ownRowsOf.empty() && table == "IRASDIAGNOSTIC") continue;
    data::Statement rows = db.prepare("SELECT * FROM \"" + table + "\" ORDER BY rowid");
    all += "[" + table + "]\n";
    while (rows.step()) {
      std::string row;
      bool own = false;
      for (int c = 0; c < rows.columnCount(); ++c) {
        row += rows.column(c).asText() + "|";
        own = own ||
              (!ownRowsOf.empty() && rows.columnName(c) == "USERID" && rows.column(c).asText() == ownRowsOf);
      }
      if (!own) all += row + "\n";
    }
  }
  return all;
}

// A command that changes shared data, as a user may type it: the leading words the command reads in
// place, the words it reads wherever they stand (in this order), and its options with their values.
struct ChangingCommand {
  std::vector<std::string> head, words;
  std::vector<std::vector<std::string>> options;
  std::string what;
};

// Every order of the command's words that its reading accepts: each option before, between or after the
// words.
std::vector<std::vector<std::string>> WordOrders(const ChangingCommand& c) {
  std::vector<std::vector<std::string>> orders;
  const std::size_t slots = c.words.size() + 1;
  std::vector<std::size_t> at(c.options.size(), 0);
  for (;;) {
    std::vector<std::string> line = c.head;
    for (std::size_t slot = 0; slot < slots; ++slot) {
      for (std::size_t o = 0; o < c.options.size(); ++o)
        if (at[o] == slot) line.insert(line.end(), c.options[o].begin(), c.options[o].end());
      if (slot < c.words.size()) line.push_back(c.words[slot]);
    }
    orders.push_back(line);
    std::size_t o = 0;
    while (o < at.size() && ++at[o] == slots) at[o++] = 0;
    if (o == at.size()) break;
  }
  return orders;
}

std::set<std::string> CodesIn(const std::string& text) {
  static const std::regex code("E0[0-9]{4}");
  std::set<std::string> codes;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), code); it != std::sregex_iterator(); ++it)
    codes.insert(it->str());
  return codes;
}

class UserRights : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = new testing::TempFolder;
    settings_ = new InstallationSettings(ReadInstallationSettings(base_->path()));
    demo_ = new demo::DemoSummary(demo::WriteDemoInstallation(*settings_, {.employees = 60, .seed = 7}));
    data::Database db = OpenCompany(*settings_, demo_->companyCode);
    const std::string department = db.scalar("SELECT VALUE FROM PQUERY WHERE CODE = 'SALESHR'").asText();
    data::Statement s = db.prepare("SELECT EMP_NO FROM EMPLOYEE WHERE DEPARTMENT_CODE = :D");
    s.bind("D", department);
    sales_ = new std::set<std::string>;
    while (s.step()) sales_->insert(s.column(0).asText());
  }
  static void TearDownTestSuite() {
    delete sales_;
    delete demo_;
    delete settings_;
    delete base_;
  }

  static CommandResult Run(const std::string& user, std::vector<std::string> arguments) {
    std::vector<std::string> all{
        "--base", base_->path().string(), "--company", demo_->companyCode, "--user", user,
        "--yes",  "--print-date",         "15/02/2010"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunYearend(all, {"YEAREND_PASSWORD=" + PasswordOf(*demo_, user),
                            "XDG_CONFIG_HOME=" + (base_->path() / "config").string()});
  }

  static int MainWindowCount(const std::string& user) {
    const CommandResult session = Run(user, {"session"});
    EXPECT_EQ(session.status, 0) << session.err;
    const size_t at = session.out.find("EmployeeCount");
    EXPECT_NE(at, std::string::npos) << session.out;
    return std::atoi(session.out.c_str() + session.out.find_first_of("0123456789", at));
  }

  static std::set<std::string> Ir8arEmployees(const std::string& user) {
    data::Database db = OpenCompany(*settings_, demo_->companyCode);
    data::Statement s = db.prepare("SELECT DISTINCT EMPCODE FROM IR8AR WHERE USERID = :U");
    s.bind("U", user);
    std::set<std::string> codes;
    while (s.step()) codes.insert(s.column(0).asText());
    return codes;
  }

  static testing::TempFolder* base_;
  static InstallationSettings* settings_;
  static demo::DemoSummary* demo_;
  static std::set<std::string>* sales_;
};

testing::TempFolder* UserRights::base_ = nullptr;
InstallationSettings* UserRights::settings_ = nullptr;
demo::DemoSummary* UserRights::demo_ = nullptr;
std::set<std::string>* UserRights::sales_ = nullptr;

TEST_F(UserRights, EveryCommandOfTheSalesOfficerKeepsToTheEmployeesHisMainWindowCounts) {
  const int counted = MainWindowCount("SALESHR");
  ASSERT_GT(counted, 0);
  ASSERT_LT(counted, demo_->employeesOfYear);

  // The preparation fills his work rows with exactly the employees he counts.
  const CommandResult prepared = Run("SALESHR", {"prepare"});
  ASSERT_EQ(prepared.status, 0) << prepared.err;
  const std::set<std::string> prepared_codes = Ir8arEmployees("SALESHR");
  EXPECT_EQ(static_cast<int>(prepared_codes.size()), counted);
  for (const std::string& code : prepared_codes) EXPECT_TRUE(sales_->count(code)) << code;

  // Every listing, report and check names none of the other departments' staff.
  const std::string out = (base_->path() / "out").string();
  const std::vector<std::vector<std::string>> reading{
      {"report", "ir8a-check"},
      {"report", "remuneration"},
      {"report", "grand-total"},
      {"report", "ir8a", "--out", out + "-ir8a.txt"},
      {"report", "ir8s"},
      {"report", "appendix-8a"},
      {"report", "voluntary"},
      {"report", "pay-history"},
      {"report", "appendix-8b"},
      {"cpf-excess", "--pdf", out + "-cpf.pdf"},
      {"validate", "income-tax"},
  };
  for (const auto& arguments : reading) {
    const CommandResult run = Run("SALESHR", arguments);
    // The validator prepares the sales staff's figures itself and ends with 1 when it finds an error.
    const bool findings = arguments[0] == "validate" && run.status == 1 &&
                          run.out.find("ERROR ") != std::string::npos;
    if (!findings) {
      EXPECT_EQ(run.status, 0) << arguments[0] << " " << arguments[1] << "\n" << run.err;
    }
    std::string text = run.out + run.err;
    if (arguments.size() > 3 && arguments[2] == "--out") {
      std::ifstream file(arguments[3]);
      text.assign(std::istreambuf_iterator<char>(file), {});
    }
    for (const std::string& code : CodesIn(text))
      EXPECT_TRUE(sales_->count(code)) << arguments[0] << " " << arguments[1] << " reached " << code;
    if (arguments[1] == "ir8a-check") {
      EXPECT_EQ(CodesIn(text), prepared_codes);
    }
  }

  // A record command naming another department's employee finds no such employee of his.
  EXPECT_EQ(Run("SALESHR", {"shares", "show", "E00012"}).status, 1);
  EXPECT_EQ(Run("SALESHR", {"bonus", "show", "E00012"}).status, 1);
}

TEST_F(UserRights, OfficersWithoutAProfileQueryStillReachEveryEmployee) {
  for (const char* user : {"MASTER", "PAYROLL"}) {
    const int counted = MainWindowCount(user);
    EXPECT_EQ(counted, demo_->employeesOfYear) << user;
    const CommandResult prepared = Run(user, {"prepare"});
    ASSERT_EQ(prepared.status, 0) << prepared.err;
    EXPECT_GT(Ir8arEmployees(user).size(), sales_->size()) << user;
  }
}

TEST_F(UserRights, AViewOnlyUserIsRefusedEveryChangeInEveryWordOrderAndNothingChanges) {
  // His first login prepares his own service rows; after it, a refusal must leave every row as it was.
  ASSERT_EQ(Run("SALESHR", {"session"}).status, 0);
  const std::string before = Snapshot(*settings_, demo_->companyCode);
  const std::string out = (base_->path() / "refused").string();
  const std::string csv = (base_->path() / "shares.csv").string();
  std::ofstream(csv) << "E00012,,,,01/01/2009,01/06/2009,1,1,2,100,,,,\n";
  const std::vector<ChangingCommand> changing{
      {{"recalc-cpf"}, {}, {{"--recalc-wages"}, {"--exclude-bonusp"}}, "recomputing the CPF"},
      {{"eiras", "generate"}, {"ir8a"}, {{"--zero"}, {"--from", "E00002"}}, "storing E-IRAS documents"},
      {{"eiras", "mail"}, {}, {{"--all"}, {"--unsent"}}, "mailing E-IRAS documents"},
      {{"eiras", "passwords"}, {}, {}, "replacing the mail passwords"},
      {{"eiras", "clear"}, {}, {}, "deleting the stored E-IRAS documents"},
      {{"profile", "set"}, {"IP=mail.example.com"}, {}, "changing the mail profile"},
      {{"generate", "income-tax"}, {}, {{"--out", out}, {"--zero"}}, "writing the e-Submission files"},
      {{"generate", "xml"}, {}, {{"--out", out}, {"--zero"}}, "writing the e-Submission files"},
      {{"ir8s"}, {"new", "E00012"}, {{"--refunds"}}, "creating IR8S months"},
      {{"ir8s"}, {"delete", "E00012"}, {{"--refunds"}}, "deleting IR8S months"},
      {{"ir8s"}, {"set", "E00012", "200901", "SALARY=1"}, {{"--refunds"}}, "changing IR8S months"},
      {{"ir8s"}, {"refund", "add", "E00012"}, {{"--refunds"}}, "changing IR8S refunds"},
      {{"ir8s"}, {"refund", "delete", "E00012", "1"}, {}, "changing IR8S refunds"},
      {{"shares"}, {"new", "E00012"}, {{"--group", "1"}, {"--no-rcb"}}, "adding stock options"},
      {{"shares"}, {"delete", "E00012"}, {{"--group", "1"}}, "deleting stock options"},
      {{"shares"},
       {"set", "E00012", "PRICE_SO=1"},
       {{"--group", "1"}, {"--type", "A_ESOP"}, {"--row", "1"}},
       "changing stock options"},
      {{"shares"}, {"recalc"}, {{"--group", "1"}}, "recomputing the stock option gains"},
      {{"bonus"}, {"set", "E00012", "200901", "BONUSP=1"}, {{"--cycle", "E"}}, "changing the bonus columns"},
      {{"import-shares"}, {csv}, {}, "importing stock options"},
      {{"import-benefits"}, {csv}, {}, "importing Appendix 8A values"},
      {{"import-furniture"}, {csv}, {}, "importing furniture values"},
      {{"links"}, {"generate"}, {}, "generating links"},
      {{"links"}, {"clear"}, {}, "clearing links"},
      {{"links"}, {"add", "E00001", "E00002"}, {}, "adding a link"},
      {{"links"}, {"delete", "E00001"}, {}, "deleting a link"},
      {{"global-allowance"}, {"set", "ALLW=1"}, {}, "changing the global allowance"},
      {{"global-remark"}, {"changed"}, {{"--field", "REMARK"}}, "changing the remarks of every employee"},
      {{"nationality"}, {"set", "SG", "301"}, {}, "changing nationality codes"},
      {{"nationality"}, {"delete", "SG"}, {}, "deleting nationality codes"},
      {{"query"}, {"new", "VOQ", "x"}, {{"--open"}}, "adding a saved query"},
      {{"query"}, {"describe", "HIGHPAY", "x"}, {{"--close"}}, "changing a saved query"},
      {{"query"},
       {"add-line", "HIGHPAY", "1", "=", "X"},
       {{"--open"}, {"--rel", "AND"}},
       "changing a saved query"},
      {{"query"}, {"delete-line", "HIGHPAY", "1"}, {{"--open"}}, "changing a saved query"},
      {{"query"}, {"delete", "HIGHPAY"}, {{"--open"}, {"--pdf", out + ".pdf"}}, "deleting a saved query"},
      {{"params"}, {}, {{"--set", "PAYER_ID=A"}}, "changing the IRAS parameters"},
      {{"mosq"}, {}, {}, "regenerating the MOSQ/MENDAKI split"},
      {{"submission"}, {"mark-submitted", "6"}, {{"--reference", "X"}}, "marking a submission as submitted"},
      {{"submission"}, {"withdraw", "6"}, {}, "withdrawing a submission"},
  };
  // Every command of the help is either here or only reads (or works outside a company's data).
  const std::set<std::string> reading{"help",   "companies", "init",       "copy-company",
                                      "demo",   "check",     "prepare",    "diagnostic",
                                      "report", "session",   "cpf-excess", "validate",
                                      "xml-schemas"};
  std::set<std::string> covered;
  for (const ChangingCommand& c : changing) covered.insert(c.head.front());
  const std::string help = testing::RunYearend({"--help"}).out;
  static const std::regex commandLine("\n  ([a-z0-9-]+) ");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), commandLine); it != std::sregex_iterator();
       ++it) {
    const std::string name = (*it)[1];
    EXPECT_TRUE(covered.count(name) || reading.count(name))
        << name << " is neither tried nor known to only read";
  }

  for (const ChangingCommand& c : changing) {
    for (const std::vector<std::string>& arguments : WordOrders(c)) {
      const CommandResult run = Run("SALESHR", arguments);
      std::string line;
      for (const std::string& word : arguments) line += word + " ";
      EXPECT_EQ(run.status, 1) << line;
      EXPECT_EQ(run.err, "User SALESHR may view only: " + c.what + " is not allowed.\n") << line;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_TRUE(Snapshot(*settings_, demo_->companyCode) == before);

  // Looking, printing and validating stay open to him.
  EXPECT_EQ(Run("SALESHR", {"eiras", "list"}).status, 0);
  EXPECT_EQ(Run("SALESHR", {"links", "list"}).status, 0);
  EXPECT_EQ(Run("SALESHR", {"query", "--open", "list"}).status, 0);
}

TEST_F(UserRights, AViewOnlyPreparationChangesHisOwnWorkRowsOnly) {
  ASSERT_EQ(Run("SALESHR", {"session"}).status, 0);
  const std::string before = Snapshot(*settings_, demo_->companyCode, "SALESHR");
  const CommandResult prepared = Run("SALESHR", {"prepare"});
  ASSERT_EQ(prepared.status, 0) << prepared.err;
  EXPECT_FALSE(Ir8arEmployees("SALESHR").empty());
  EXPECT_TRUE(Snapshot(*settings_, demo_->companyCode, "SALESHR") == before);
  data::Database db = OpenCompany(*settings_, demo_->companyCode);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CONTR_FUND WHERE MODIFIED_BY = 'SALESHR'").asInteger(), 0);
}

TEST_F(UserRights, TheLedgerShowsAUserTheFiguresOfHisOwnEmployeesOnly) {
  const std::string folder = (base_->path() / "ledger").string();
  const CommandResult generated = Run("MASTER", {"generate", "income-tax", "--out", folder});
  ASSERT_EQ(generated.status, 0) << generated.err;
  const CommandResult listed = Run("MASTER", {"submission", "list"});
  ASSERT_FALSE(listed.out.empty());
  // The newest run is the last line; its number comes first.
  const std::string id =
      std::to_string(std::atoi(listed.out.c_str() + listed.out.rfind('\n', listed.out.size() - 2) + 1));
  data::Database db = OpenCompany(*settings_, demo_->companyCode);
  std::string outsider, insider;
  data::Statement employees = db.prepare("SELECT DISTINCT EMPCODE FROM SUBMISSIONRECORD ORDER BY EMPCODE");
  while (employees.step()) {
    const std::string code = employees.column(0).asText();
    (sales_->count(code) ? insider : outsider) = code;
  }
  ASSERT_FALSE(outsider.empty());
  ASSERT_FALSE(insider.empty());
  const std::string nric =
      db.scalar("SELECT ID_NOS FROM SUBMISSIONRECORD WHERE EMPCODE = :E", {{"E", outsider}}).asText();
  ASSERT_FALSE(nric.empty());

  const CommandResult refused = Run("SALESHR", {"submission", "show", id, "--employee", outsider});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Error: Employee " + outsider + " is not among the employees of user SALESHR.\n");
  EXPECT_EQ(refused.out.find(nric), std::string::npos);
  const CommandResult own = Run("SALESHR", {"submission", "show", id, "--employee", insider});
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_NE(own.out.find(" " + insider + " "), std::string::npos) << own.out;
  // His officer sees the other department's figures.
  EXPECT_NE(Run("MASTER", {"submission", "show", id, "--employee", outsider}).out.find(nric),
            std::string::npos);
}

// The MOSQ split the preparation regenerates lands with the report it was prepared for, or not at all.
TEST_F(UserRights, AReportThatCannotBeWrittenLeavesWhatItsPreparationChangedAsItWas) {
  { OpenCompany(*settings_, demo_->companyCode).execute("DELETE FROM CONTR_FUND"); }
  const std::string missing = (base_->path() / "no-such-folder" / "ir8a.pdf").string();
  const CommandResult failed = Run("MASTER", {"report", "ir8a", "--out", missing});
  EXPECT_EQ(failed.status, 1);
  data::Database db = OpenCompany(*settings_, demo_->companyCode);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CONTR_FUND").asInteger(), 0);
  ASSERT_EQ(Run("MASTER", {"report", "ir8a", "--out", (base_->path() / "ir8a.pdf").string()}).status, 0);
  EXPECT_GT(db.scalar("SELECT COUNT(*) FROM CONTR_FUND").asInteger(), 0);
}

TEST_F(UserRights, AStoredDocumentIsReplacedOnlyForAnEmployeeTheUserSeesAndNamesItsMaker) {
  ASSERT_EQ(Run("MASTER", {"eiras", "generate", "ir8a", "--from", "E00001", "--to", "E00003"}).status, 0);
  ASSERT_EQ(Run("PAYROLL", {"eiras", "generate", "ir8a", "--from", "E00001", "--to", "E00001"}).status, 0);
  data::Database db = OpenCompany(*settings_, demo_->companyCode);
  EXPECT_EQ(db.scalar("SELECT USERID FROM E_IRAS WHERE EMPNO = 'E00001' AND TYPE = '1'").asText(), "PAYROLL");
  EXPECT_EQ(db.scalar("SELECT USERID FROM E_IRAS WHERE EMPNO = 'E00002' AND TYPE = '1'").asText(), "MASTER");
}

TEST(CompanyFiles, AnEmptyCompanyFileIsRefusedAndStaysEmpty) {
  testing::TempFolder base;
  ASSERT_EQ(RunYearend({"--base", base.path().string(), "init", "ABC", "ABC PTE LTD"}).status, 0);
  const auto file = CompanyDbPath(base.path(), "ABC", false);
  std::filesystem::resize_file(file, 0);
  const CommandResult opened = RunYearend({"--base", base.path().string(), "--company", "ABC", "session"},
                                          {"YEAREND_PASSWORD=master"});
  EXPECT_EQ(opened.status, 1);
  EXPECT_NE(opened.err.find("is an empty file: it holds no company"), std::string::npos) << opened.err;
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST(CompanyFiles, ANewCompanyItsFolderAndTheListAreTheOwnersOnly) {
  testing::TempFolder base;
  const CommandResult init = RunYearend({"--base", base.path().string(), "init", "ABC", "ABC PTE LTD"});
  ASSERT_EQ(init.status, 0) << init.err;
  const auto settings = ReadInstallationSettings(base.path());
  const auto demo =
      demo::WriteDemoInstallation(settings, {.employees = 30, .seed = 1, .companyCode = "DEMO"});
  auto mode = [](const std::filesystem::path& path) {
    struct stat s {};
    EXPECT_EQ(stat(path.c_str(), &s), 0) << path;
    return s.st_mode & 07777;
  };
  EXPECT_EQ(mode(CompanyDbPath(base.path(), "ABC", false)), 0600u);
  EXPECT_EQ(mode(CompanyDbPath(base.path(), "ABC", false).parent_path()), 0700u);
  EXPECT_EQ(mode(demo.databasePath), 0600u);
  EXPECT_EQ(mode(CompanyListPath(base.path())), 0600u);

  const std::string copy = (base.path() / "copies" / "ABC2").string();
  const CommandResult copied =
      RunYearend({"--base", base.path().string(), "copy-company", "ABC", "ABC2", "--to", copy});
  ASSERT_EQ(copied.status, 0) << copied.err;
  EXPECT_EQ(mode(std::filesystem::path(copy) / "company.db"), 0600u);
  EXPECT_EQ(mode(copy), 0700u);
}

}  // namespace
}  // namespace yearend::app
