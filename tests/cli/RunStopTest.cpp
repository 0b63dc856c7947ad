// Runs stopped from outside as a user stops them (Ctrl-C, SIGTERM), early and late: each either finishes
// whole or leaves every output as it was and exits with 4; and runs of one company meet each other.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "app/Installation.h"
#include "data/Database.h"
#include "demo/DemoInstallation.h"
#include "support/CompanyBuilder.h"
#include "support/RunCommand.h"

namespace yearend::testing {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so the bytes compare exactly, with no line-ending translation.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file of a folder, hidden ones too, with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  // Keyed by file name, so comparing two such maps catches a file added, removed or changed.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = ReadAll(entry.path());
  return files;
}

bool AnyFileStartingWith(const fs::path& folder, const std::string& prefix) {
  std::error_code error;
  // The error_code overloads make a missing folder, or a failure while reading it, end the search
  // with false instead of throwing, which matters while a run is writing in that folder.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

// A demo installation with a fixed seed, so every run of the test gets the same data, plus the
// environment that carries its master password.
struct DemoCompany {
  TempFolder base;
  demo::DemoSummary demo;
  std::vector<std::string> env;

  explicit DemoCompany(int employees) {
    demo = demo::WriteDemoInstallation(app::ReadInstallationSettings(base.path()), {.employees = employees, .seed = 5});
    env = {"YEAREND_PASSWORD=" + demo.masterPassword};
  }
  std::vector<std::string> With(std::vector<std::string> arguments) const {
    // Every command goes to the demo company with --yes, ahead of its own arguments.
    std::vector<std::string> all{"--base", base.path().string(), "--company", demo.companyCode, "--yes"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
  }
  fs::path DatabaseFile() const { return base.path() / "COMPANY" / demo.companyCode / "company.db"; }
  // A table's rows as text, in a stable order.
  std::string Dump(const std::string& sql) const {
    // Opened read-only, so the dump itself never changes the database. Each row becomes its
    // columns' text joined by "|", one line per row, in the order the SQL gives.
    data::Database db = data::Database::Open(DatabaseFile(), data::Database::Mode::ReadOnly);
    data::Statement s = db.prepare(sql);
    std::string out;
    while (s.step()) {
      for (int c = 0; c < s.columnCount(); ++c) out += s.column(c).asText() + "|";
      out += "\n";
    }
    return out;
  }
};

// Starts the command, signals it at the moment `when` says, and returns how it ended.
CommandResult Stopped(const DemoCompany& company, const std::vector<std::string>& arguments, int signal,
                      const std::function<bool()>& when) {
  // Starts the run, polls until the condition holds, signals it, then waits for its exit status
  // and output.
  RunningYearend run(company.With(arguments), company.env);
  run.WaitFor(when);
  run.Signal(signal);
  return run.Wait();
}

// Once the run holds the company's run lock (it is under way, its signal handlers in place), and then
// the given time later.
std::function<bool()> UnderWay(const DemoCompany& company, int milliseconds = 0) {
  const fs::path notes = company.DatabaseFile().parent_path() / ".company.db.runs.holders";
  // Shared, so every copy of the lambda sees the same moment the holders file was first found
  // non-empty. WaitFor calls it repeatedly, and it turns true once the given milliseconds have
  // passed since then, or at once for 0.
  auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
  return [notes, since, milliseconds] {
    std::error_code error;
    if (!*since && fs::exists(notes, error) && !fs::is_empty(notes, error)) *since = std::chrono::steady_clock::now();
    return *since && std::chrono::steady_clock::now() >= **since + std::chrono::milliseconds(milliseconds);
  };
}

TEST(RunStopTest, AStoppedRunLeavesEveryOutputAsItWasAndSaysSo) {
  DemoCompany company(600);
  const fs::path out = company.base.path() / "out";
  // A first generation fills the out folder. Then each file is overwritten with "previous" and its
  // name, so any rewrite shows in the bytes.
  ASSERT_EQ(RunYearend(company.With({"generate", "income-tax", "--out", out.string()}), company.env).status, 0);
  // The previous set, recognisable in every byte.
  for (const auto& [name, bytes] : Contents(out)) std::ofstream(out / name, std::ios::binary) << "previous " << name;
  // A prepare over E00001 to E00003 runs first, so the company starts the cases from a prepared
  // state.
  ASSERT_EQ(RunYearend(company.With({"prepare", "--from", "E00001", "--to", "E00003"}), company.env).status, 0);
  const std::string ir8arSql = "SELECT * FROM IR8AR ORDER BY USERID, EMPCODE, TYPE";
  const fs::path pdf = company.base.path() / "forms.pdf";
  std::ofstream(pdf) << "previous forms";
  const std::string storeSql = "SELECT EMPNO, YEAR, TYPE, LENGTH(REPORT) FROM E_IRAS ORDER BY EMPNO, TYPE";

  // A hidden file in the out folder whose name begins with this text marks the IR8A file being
  // written; the next two cases signal as soon as one appears.
  const std::string ir8aPartial = "." + company.demo.companyCode + "_IR8A.txt.";
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int signal;
    std::function<bool()> when;
    bool mustStop;  // the run is sure to be under way at the signal
  };
  const Case cases[] = {
      {"generate, Ctrl-C early", {"generate", "income-tax", "--out", out.string()}, SIGINT, UnderWay(company), true},
      {"generate, SIGTERM while the IR8A file is written",
       {"generate", "income-tax", "--out", out.string()},
       SIGTERM,
       [&] { return AnyFileStartingWith(out, ir8aPartial); },
       true},
      {"generate, Ctrl-C while the IR8A file is written",
       {"generate", "income-tax", "--out", out.string()},
       SIGINT,
       [&] { return AnyFileStartingWith(out, ir8aPartial); },
       true},
      {"prepare, SIGTERM early", {"prepare"}, SIGTERM, UnderWay(company), true},
      {"prepare, Ctrl-C late", {"prepare"}, SIGINT, UnderWay(company, 250), false},
      {"report, Ctrl-C", {"report", "ir8a", "--out", pdf.string()}, SIGINT, UnderWay(company, 400), false},
      {"E-IRAS generation, SIGTERM", {"eiras", "generate", "ir8a"}, SIGTERM, UnderWay(company, 800), true},
  };
  int stops = 0;
  for (const Case& test : cases) {
    // Snapshots are taken anew before each case, because a case that finishes with 0 may change
    // the outputs the next one is compared with.
    const auto previousFiles = Contents(out);
    const std::string previousRows = company.Dump(ir8arSql);
    const std::string previousPdf = ReadAll(pdf);
    const std::string previousStore = company.Dump(storeSql);
    const CommandResult result = Stopped(company, test.arguments, test.signal, test.when);
    // A late signal may arrive after the run is done, so cases without mustStop also accept status
    // 0.
    if (test.mustStop) {
      EXPECT_EQ(result.status, 4) << test.what << "\n" << result.err;
    }
    if (result.status == 4) {
      ++stops;
      EXPECT_NE(result.err.find("Stopped: "), std::string::npos) << test.what << "\n" << result.err;
      EXPECT_EQ(result.out.find("successfully"), std::string::npos) << test.what;
    } else {
      EXPECT_EQ(result.status, 0) << test.what << "\n" << result.err;
    }
    // Any status other than 0 must leave the files, the PDF and the E_IRAS rows as they were. The
    // IR8AR rows are compared for every command except report.
    if (result.status != 0) {
      EXPECT_EQ(Contents(out), previousFiles) << test.what;
      EXPECT_EQ(ReadAll(pdf), previousPdf) << test.what;
      EXPECT_EQ(company.Dump(storeSql), previousStore) << test.what;
      if (test.arguments[0] != "report") {
        EXPECT_EQ(company.Dump(ir8arSql), previousRows) << test.what;
      }
    }
  }
  // At least three of the seven runs must actually have stopped.
  EXPECT_GE(stops, 3);

  // The CPF recomputation keeps the pay runs it finished and says how far it got.
  const CommandResult cpf = Stopped(company, {"recalc-cpf"}, SIGTERM, UnderWay(company, 300));
  if (cpf.status == 4) {
    EXPECT_NE(cpf.err.find("Stopped: Stopped by the user at period 2009"), std::string::npos) << cpf.err;
    EXPECT_NE(cpf.out.find("up to the stop"), std::string::npos) << cpf.out;
  } else {
    EXPECT_EQ(cpf.status, 0) << cpf.err;
  }
}

TEST(RunStopTest, ARunThatRewritesTheFiguresIsNotMetByAGeneration) {
  DemoCompany company(600);
  std::ofstream(company.base.path() / "KAVOS.ini", std::ios::app) << "\n[SETTING]\nRUNLOCKWAIT=0\n";
  const fs::path out = company.base.path() / "out";
  const fs::path notes = company.DatabaseFile().parent_path() / ".company.db.runs.holders";
  RunningYearend recomputation(company.With({"recalc-cpf"}), company.env);
  // Waits until the holders file is non-empty, so the recomputation holds the run lock before the
  // generation starts. If WaitFor gives false, the recomputation's standard error is shown.
  ASSERT_TRUE(recomputation.WaitFor([&] { return fs::exists(notes) && !fs::is_empty(notes); }))
      << recomputation.Wait().err;
  const CommandResult generation = RunYearend(company.With({"generate", "income-tax", "--out", out.string()}), company.env);
  // Read after the generation returns. The busy refusal is certain only if the recomputation was
  // still running then, and in that case the IR8S file must be absent.
  const bool recomputing = recomputation.Running();
  EXPECT_EQ(recomputation.Wait().status, 0);
  if (recomputing) {
    EXPECT_EQ(generation.status, 1);
    EXPECT_NE(generation.err.find("The company is busy: CPF recomputation by MASTER since "), std::string::npos)
        << generation.err;
    EXPECT_FALSE(fs::exists(out / (company.demo.companyCode + "_IR8S.txt")));
  }
  // Once it is done the generation goes ahead.
  EXPECT_EQ(RunYearend(company.With({"generate", "income-tax", "--out", out.string()}), company.env).status, 0);
}

// Each check here runs against a default-built company, opened as ABC with password master.
TEST(RunStopTest, SmallerOutcomesAreTheTruth) {
  CompanyBuilder company;
  const std::string base = company.base().string();
  const std::vector<std::string> env{"YEAREND_PASSWORD=master"};
  auto run = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--base", base, "--company", "ABC"});
    return RunYearend(arguments, env);
  };
  // A look at the parameters changes nothing.
  const CommandResult shown = run({"params"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // params only shows the parameters, so IR8APARA still has no rows.
  EXPECT_EQ(company.db().scalar("SELECT COUNT(*) FROM IR8APARA").asInteger(), 0);
  // A line no file has is a mistyped command.
  const fs::path file = company.base() / "f.txt";
  std::ofstream(file) << "A\r\n";
  for (const char* line : {"-1", "0"})
    EXPECT_EQ(run({"check", file.string(), "--line", line}).status, 2) << line;
  EXPECT_EQ(run({"check", file.string(), "--line", "1"}).status, 0);
  // A checking report asked for is written even without a warning.
  const fs::path pdf = company.base() / "memo.pdf";
  std::ofstream(pdf) << "older report";
  // The older file is replaced by a PDF, whose content starts with %PDF, though this company gives
  // the recomputation nothing to warn about.
  const CommandResult cpf = run({"recalc-cpf", "--pdf", pdf.string()});
  EXPECT_EQ(cpf.status, 0) << cpf.err;
  EXPECT_EQ(ReadAll(pdf).rfind("%PDF", 0), 0u);
}

TEST(RunStopTest, ACopyThatDiesLeavesNothingInTheWayOfTheNext) {
  CompanyBuilder company;
  const std::string base = company.base().string();
  const fs::path target = company.base() / "copies" / "ABC2";
  // What a copy killed half-way leaves: its hidden building folder, of a process that is gone.
  fs::create_directories(company.base() / "copies" / ".ABC2.copying-999999");
  std::ofstream(company.base() / "copies" / ".ABC2.copying-999999" / "company.db") << "half";
  const CommandResult copied = RunYearend({"--base", base, "copy-company", "ABC", "ABC2", "--to", target.string()});
  ASSERT_EQ(copied.status, 0) << copied.err;
  EXPECT_TRUE(fs::exists(target / "company.db"));
  // The copy succeeds past the leftover, writes its own company.db and removes the dead copy's
  // folder.
  EXPECT_FALSE(fs::exists(company.base() / "copies" / ".ABC2.copying-999999"));
}

}  // namespace
}  // namespace yearend::testing
