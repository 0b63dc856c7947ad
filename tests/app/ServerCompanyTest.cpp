// Companies on a PostgreSQL server through the command line, as an office moves to one: init on an empty
// database, copy-company there and back, the same files from both engines, two officers generating at
// once, and the bad input an office meets (no server, wrong password, no tables, a folder company where
// only server companies may open).
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>

#include "app/Installation.h"
#include "data/Database.h"
#include "demo/DemoInstallation.h"
#include "support/CompanyBuilder.h"
#include "support/EngineTest.h"
#include "support/RunCommand.h"
#include "support/MissingTool.h"

namespace yearend::app {
namespace {

namespace fs = std::filesystem;
using yearend::testing::CommandResult;
using yearend::testing::Engine;
using yearend::testing::PostgresCluster;
using yearend::testing::RunYearend;
using yearend::testing::ServerDatabase;
using yearend::testing::TempFolder;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ServerCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto why = yearend::testing::EngineMissing(Engine::Postgres)) YEAREND_SKIP_WHEN_MISSING(*why);
  }
  std::string base() const { return folder.path().string(); }
  // generate income-tax for a user into a folder of its own; the files by name.
  CommandResult Generate(const std::string& code, const std::string& user, const std::string& password,
                         const std::string& out) {
    return RunYearend({"--base", base(), "--company", code, "--user", user, "--print-date", "15/02/2010",
                       "generate", "income-tax", "--out", (folder.path() / out).string()},
                      {"YEAREND_PASSWORD=" + password});
  }
  std::string File(const std::string& out, const std::string& code) {
    return Slurp(folder.path() / out / (code + "_IR8A.txt"));
  }
  TempFolder folder;
};

TEST_F(ServerCompanyTest, CopiedToTheServerAndBackTheDemoGivesTheSameFiles) {
  const auto settings = ReadInstallationSettings(folder.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 40, .seed = 3});
  ServerDatabase server;
  CommandResult copy = RunYearend({"--base", base(), "copy-company", "DEMO", "SRV", "--to", server.url()});
  ASSERT_EQ(copy.status, 0) << copy.err;
  EXPECT_NE(copy.out.find("EMPLOYEE"), std::string::npos);
  EXPECT_NE(copy.err.find("database " + server.address().database), std::string::npos);

  auto entry = FindCompany(settings, "SRV");
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->onServer());
  EXPECT_EQ(entry->server.database, server.address().database);
  EXPECT_EQ(entry->name, FindCompany(settings, "DEMO")->name);
  // The copy leaves the planner knowing how full its tables are.
  EXPECT_GT(data::Database::Connect(server.address())
                .scalar("SELECT reltuples FROM pg_class WHERE relname IN ('ytdempl', 'YTDEMPL')")
                .asDouble(),
            0);

  ASSERT_EQ(Generate("DEMO", "MASTER", demo.masterPassword, "local").status, 0);
  CommandResult onServer = Generate("SRV", "MASTER", demo.masterPassword, "server");
  ASSERT_EQ(onServer.status, 0) << onServer.err;
  EXPECT_FALSE(File("local", "DEMO").empty());
  for (const char* file : {"IR8A", "IR8S", "A8A", "A8B"}) {
    std::string local = Slurp(folder.path() / "local" / (std::string("DEMO_") + file + ".txt"));
    std::string remote = Slurp(folder.path() / "server" / (std::string("SRV_") + file + ".txt"));
    EXPECT_EQ(local, remote) << file;
  }

  // And back into a folder: every row again, a company like the first.
  fs::path back = folder.path() / "moved" / "BACK";
  CommandResult home = RunYearend({"--base", base(), "copy-company", "SRV", "BACK", "--to", back.string()});
  ASSERT_EQ(home.status, 0) << home.err;
  EXPECT_TRUE(fs::exists(back / "company.db"));
  data::Database first = OpenCompany(settings, "DEMO");
  data::Database copied = OpenCompany(settings, "BACK");
  for (const char* table : {"EMPLOYEE", "P_HTRX", "YTDEMPL", "PASS", "IR8APARA"})
    EXPECT_EQ(first.scalar(std::string("SELECT COUNT(*) FROM ") + table).asInteger(),
              copied.scalar(std::string("SELECT COUNT(*) FROM ") + table).asInteger())
        << table;
  EXPECT_EQ(first.scalar("SELECT SUM(CPFOWWAGE) FROM YTDEMPL").asMoney(),
            copied.scalar("SELECT SUM(CPFOWWAGE) FROM YTDEMPL").asMoney());

  // A code taken and a target that is not empty are refused, and the list keeps what it had.
  CommandResult again = RunYearend({"--base", base(), "copy-company", "DEMO", "SRV2", "--to", server.url()});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already holds the table"), std::string::npos) << again.err;
  EXPECT_FALSE(FindCompany(settings, "SRV2"));
  EXPECT_EQ(RunYearend({"--base", base(), "copy-company", "DEMO", "SRV", "--to", back.string()}).status, 1);
}

// A copy killed after the server committed it, before the list named it: the retry finds its own copy in
// the database, replaces it and lists the company.
TEST_F(ServerCompanyTest, ARetriedCopyReplacesTheCopyAKillLeftUnlisted) {
  const auto settings = ReadInstallationSettings(folder.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 30, .seed = 3});
  ServerDatabase server;
  ASSERT_EQ(RunYearend({"--base", base(), "copy-company", "DEMO", "SRV", "--to", server.url()}).status, 0);
  { OpenCompanyList(settings, true).execute("DELETE FROM MCOMPANY WHERE COMPANY_CODE = 'SRV'"); }
  ASSERT_FALSE(FindCompany(settings, "SRV"));
  const CommandResult retried =
      RunYearend({"--base", base(), "copy-company", "DEMO", "SRV", "--to", server.url()});
  ASSERT_EQ(retried.status, 0) << retried.err;
  ASSERT_TRUE(FindCompany(settings, "SRV"));
  data::Database first = OpenCompany(settings, "DEMO");
  data::Database copied = OpenCompany(settings, "SRV");
  for (const char* table : {"EMPLOYEE", "YTDEMPL", "PASS"})
    EXPECT_EQ(first.scalar(std::string("SELECT COUNT(*) FROM ") + table).asInteger(),
              copied.scalar(std::string("SELECT COUNT(*) FROM ") + table).asInteger())
        << table;
}

TEST_F(ServerCompanyTest, TwoOfficersGeneratingAtOnceEachGetTheirWholeFiles) {
  const auto settings = ReadInstallationSettings(folder.path());
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 40, .seed = 5});
  ServerDatabase server;
  ASSERT_EQ(RunYearend({"--base", base(), "copy-company", "DEMO", "SRV", "--to", server.url()}).status, 0);
  // What each officer's run gives alone, on the company file.
  ASSERT_EQ(Generate("DEMO", "MASTER", demo.masterPassword, "master-alone").status, 0);
  ASSERT_EQ(Generate("DEMO", "PAYROLL", "payroll1", "payroll-alone").status, 0);
  for (int round = 0; round < 2; ++round) {
    const std::string suffix = std::to_string(round);
    auto master = std::async(std::launch::async,
                             [&] { return Generate("SRV", "MASTER", demo.masterPassword, "master" + suffix); });
    auto payroll =
        std::async(std::launch::async, [&] { return Generate("SRV", "PAYROLL", "payroll1", "payroll" + suffix); });
    CommandResult a = master.get(), b = payroll.get();
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(File("master" + suffix, "SRV"), File("master-alone", "DEMO"));
    EXPECT_EQ(File("payroll" + suffix, "SRV"), File("payroll-alone", "DEMO"));
  }
}

TEST_F(ServerCompanyTest, InitOnAnEmptyDatabaseAndTheBadInputOfAnOffice) {
  PostgresCluster* cluster = PostgresCluster::Shared();
  ServerDatabase server;
  CommandResult init = RunYearend({"--base", base(), "init", "ACME", "ACME PTE LTD", "--server", server.url()});
  ASSERT_EQ(init.status, 0) << init.err;
  const auto settings = ReadInstallationSettings(folder.path());
  {
    data::Database db = OpenCompany(settings, "ACME");
    EXPECT_TRUE(db.isServer());
    EXPECT_TRUE(db.hasTable("IRDX8A"));
    db.execute("INSERT INTO PAYPARA1 (YEAR, COMPANY, MASTER) VALUES ('2009', 'ACME PTE LTD', 'secret')");
  }
  // The list says where the company lives, never who logs in.
  {
    data::Database list = data::Database::Open(CompanyListPath(folder.path()));
    EXPECT_EQ(list.scalar("SELECT SERVER_DATABASE FROM MCOMPANY WHERE COMPANY_CODE = 'ACME'").asText(),
              server.address().database);
  }
  CommandResult session = RunYearend({"--base", base(), "--company", "ACME", "--user", "MASTER", "session"},
                                     {"YEAREND_PASSWORD=secret"});
  ASSERT_EQ(session.status, 0) << session.err;
  EXPECT_NE(session.out.find("CompanyName: ACME PTE LTD"), std::string::npos);

  // A second init on the same database, or on one that does not exist, changes nothing.
  CommandResult twice = RunYearend({"--base", base(), "init", "ACME2", "X", "--server", server.url()});
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find("already holds the table"), std::string::npos) << twice.err;
  CommandResult missing =
      RunYearend({"--base", base(), "init", "GONE", "X", "--server", cluster->Url("no_such_database")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no_such_database"), std::string::npos) << missing.err;
  EXPECT_FALSE(FindCompany(settings, "ACME2"));
  EXPECT_FALSE(FindCompany(settings, "GONE"));

  // No server behind the address: one message naming it.
  CommandResult unreachable = RunYearend(
      {"--base", base(), "init", "FAR", "X", "--server", "postgresql:///acme?host=/nonexistent/socket&port=5999"});
  EXPECT_EQ(unreachable.status, 1);
  EXPECT_NE(unreachable.err.find("Cannot reach the server /nonexistent/socket:5999 database acme"),
            std::string::npos)
      << unreachable.err;

  // A password in the address is refused before anything is sent.
  CommandResult inline_password =
      RunYearend({"--base", base(), "init", "PW", "X", "--server", "postgresql://officer:hunter2@localhost/acme"});
  EXPECT_EQ(inline_password.status, 1);
  EXPECT_EQ(inline_password.err.find("hunter2"), std::string::npos);

  // A login the server refuses exits with 3; the password file libpq reads lets the officer in.
  {
    data::Database admin = data::Database::Connect(cluster->Address("postgres"));
    if (admin.scalar("SELECT COUNT(*) FROM pg_roles WHERE rolname = 'officer'").asInteger() == 0)
      admin.execute("CREATE ROLE officer LOGIN PASSWORD 'right'");
    admin.execute("GRANT ALL ON DATABASE " + server.address().database + " TO officer");
    data::Database company = data::Database::Connect(server.address());
    company.execute("GRANT ALL ON ALL TABLES IN SCHEMA public TO officer");
  }
  const std::vector<std::string> officer{"YEAREND_PASSWORD=secret", "PGUSER=officer"};
  auto withEnv = [&](std::vector<std::string> env, const std::string& more) {
    env.push_back(more);
    return RunYearend({"--base", base(), "--company", "ACME", "--user", "MASTER", "session"}, env);
  };
  CommandResult wrong = withEnv(officer, "PGPASSWORD=wrong");
  EXPECT_EQ(wrong.status, 3) << wrong.err;
  EXPECT_NE(wrong.err.find("refused the login of officer"), std::string::npos) << wrong.err;
  EXPECT_NE(wrong.err.find("database " + server.address().database), std::string::npos);
  fs::path pgpass = folder.path() / "pgpass";
  std::ofstream(pgpass) << "*:*:*:officer:right\n";
  fs::permissions(pgpass, fs::perms::owner_read | fs::perms::owner_write);
  CommandResult right = withEnv(officer, "PGPASSFILE=" + pgpass.string());
  EXPECT_EQ(right.status, 0) << right.err;

  // A database without the company's tables.
  ServerDatabase empty;
  CompanyEntry stray;
  stray.code = "EMPTY";
  stray.name = "EMPTY";
  stray.server = empty.address();
  AddToCompanyList(settings, stray);
  CommandResult bare = RunYearend({"--base", base(), "--company", "EMPTY", "--user", "MASTER", "session"},
                                  {"YEAREND_PASSWORD=secret"});
  EXPECT_EQ(bare.status, 1);
  EXPECT_NE(bare.err.find("holds no tables of company EMPTY"), std::string::npos) << bare.err;

  // SERVERTYPE=REMOTE: folder companies are refused with a message, server companies open.
  ASSERT_EQ(RunYearend({"--base", base(), "init", "LOCAL", "LOCAL PTE LTD"}).status, 0);
  std::ofstream(folder.path() / "KAVOS.ini") << "[SETTING]\nSERVERTYPE=REMOTE\n";
  CommandResult local = RunYearend({"--base", base(), "--company", "LOCAL", "--user", "MASTER", "session"},
                                   {"YEAREND_PASSWORD=secret"});
  EXPECT_EQ(local.status, 1);
  EXPECT_NE(local.err.find("SERVERTYPE=REMOTE"), std::string::npos) << local.err;
  EXPECT_EQ(RunYearend({"--base", base(), "--company", "ACME", "--user", "MASTER", "session"},
                       {"YEAREND_PASSWORD=secret"})
                .status,
            0);
}

TEST_F(ServerCompanyTest, BulkAppendsGoWholeAfterStatementsOnOtherTablesAndInTheOrderAdded) {
  yearend::testing::CompanyBuilder company(Engine::Postgres);
  data::Database& db = company.db();
  data::Database other = data::Database::Connect(company.serverAddress());
  db.emptyTable("IRASTXT");
  auto sent = [&] { return other.scalar("SELECT COUNT(*) FROM IRASTXT").asInteger(); };
  data::Appender first = db.appender("IRASTXT", {"ITEM"});
  data::Appender second = db.appender("irastxt", {"ITEM"});
  first.add({1});
  first.add({2});
  // A statement on another table leaves the rows held, to go in one COPY instead of a piece each.
  EXPECT_EQ(db.scalar("SELECT COMPANY FROM PAYPARA1").asText(), "ABC PTE LTD");
  EXPECT_EQ(sent(), 0);
  second.add({3});  // rows of one table arrive in the order added, whichever appender holds them
  first.add({4});
  second.add({5});
  std::vector<long long> items;
  data::Statement read = db.prepare(R"(SELECT ITEM FROM "IRASTXT.adt" IRASTXT ORDER BY rowid)");
  while (read.step()) items.push_back(read.column(0).asInteger());
  EXPECT_EQ(items, (std::vector<long long>{1, 2, 3, 4, 5}));
}

TEST_F(ServerCompanyTest, ASecondRunMeetingTheHeldFormatLogIsToldWhoHoldsIt) {
  yearend::testing::CompanyBuilder company(Engine::Postgres);
  data::Database& first = company.db();
  first.setUser("PAYROLL");
  data::Transaction run(first);
  first.emptyTable("IRASTXT");
  first.execute("INSERT INTO IRASTXT (ITEM, FILE) VALUES (1, 'IR8A')");

  data::ConnectionSettings impatient;
  impatient.workTableWaitSeconds = 0;
  data::Database second = data::Database::Connect(company.serverAddress(), impatient);
  second.setUser("MASTER");
  try {
    data::Transaction other(second);
    second.emptyTable("IRASTXT");
    FAIL() << "the held table was emptied";
  } catch (const data::DatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("The table IRASTXT is in use by user PAYROLL"), std::string::npos)
        << e.what();
  }
  run.commit();
  EXPECT_EQ(second.scalar("SELECT COUNT(*) FROM IRASTXT").asInteger(), 1);  // the first run's rows stand
  data::Transaction later(second);
  second.emptyTable("IRASTXT");  // free again
  later.commit();
  EXPECT_EQ(first.scalar("SELECT COUNT(*) FROM IRASTXT").asInteger(), 0);
}

}  // namespace
}  // namespace yearend::app
