// The Income Tax Format run, preparation included, on demo companies of 1,000 and 9,999 employees, and a
// bare prepared-SQLite loop inserting as many format-log rows: the practical limit of the run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/CompanySession.h"
#include "app/Installation.h"
#include "app/Login.h"
#include "common/ScriptedUi.h"
#include "demo/DemoInstallation.h"
#include "esubmission/IncomeTaxRun.h"

namespace {

namespace fs = std::filesystem;
using namespace yearend;

// Discards every status, progress step and count, so nothing is displayed during the timed run.
class QuietMonitor : public esubmission::RunMonitor {
 public:
  void Status(std::string_view) override {}
  void ProgressStart(int) override {}
  void ProgressStep() override {}
  void Count(esubmission::OutputFile, std::string_view) override {}
};

// One demo installation per size, written once for all iterations.
struct DemoCompany {
  fs::path base;
  // Read from base, so the installation lives wholly in the temporary folder.
  app::InstallationSettings settings;
  // Holds the company code and master password used to log in.
  demo::DemoSummary summary;
};

// Keyed by the employee count alone, each size written once into yearend-bench-N after wiping any
// earlier folder of that name.
DemoCompany& Demo(int employees) {
  static std::map<int, std::unique_ptr<DemoCompany>> demos;
  auto& slot = demos[employees];
  if (!slot) {
    slot = std::make_unique<DemoCompany>();
    slot->base = fs::temp_directory_path() / ("yearend-bench-" + std::to_string(employees));
    fs::remove_all(slot->base);
    fs::create_directories(slot->base);
    slot->settings = app::ReadInstallationSettings(slot->base);
    slot->summary = demo::WriteDemoInstallation(slot->settings, {.employees = employees, .seed = 1});
  }
  return *slot;
}

// SQLITE_OK, SQLITE_DONE and SQLITE_ROW all count as success, so one helper serves open, exec,
// prepare and step; anything else throws with SQLite's message.
void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The same rows a run logs, through the C API alone: one prepared INSERT in one transaction.
double BareInsertSeconds(const fs::path& file, long rows) {
  // Starting from no file keeps CREATE TABLE from failing and the bare loop from inserting into
  // earlier rows.
  fs::remove(file);
  sqlite3* db = nullptr;
  Check(sqlite3_open(file.string().c_str(), &db), db, "open");
  Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr),
        db, "pragma");
  Check(sqlite3_exec(db,
                     "CREATE TABLE IRASTXT (ITEM INTEGER, TYPE TEXT, FILE TEXT, EMPCODE TEXT, VALUE TEXT, "
                     "FORMAT_RESULT TEXT, TOTAL_LEN INTEGER, ACTUAL_LEN INTEGER)",
                     nullptr, nullptr, nullptr),
        db, "create");
  // The clock starts after the schema is made, so only the transaction and its inserts are timed.
  const auto started = std::chrono::steady_clock::now();
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO IRASTXT VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr),
        db, "prepare");
  // Bound with SQLITE_STATIC, SQLite does not copy the text, so the bound memory must stay alive
  // until the last step; this string lasts the whole loop.
  const std::string value = "000035000";
  for (long i = 0; i < rows; ++i) {
    // ITEM cycles through 1 to 80: row 79 gets 80 and row 80 gets 1 again.
    sqlite3_bind_int(insert, 1, static_cast<int>(i % 80) + 1);
    sqlite3_bind_text(insert, 2, "D", 1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, "IR8A", 4, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, "E00001", 6, SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 7, 9);
    sqlite3_bind_int(insert, 8, 9);
    Check(sqlite3_step(insert), db, "insert");
    // Resetting lets the same prepared statement run again for the next row.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  // Measured before closing, so the close is left out.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  sqlite3_close(db);
  return seconds;
}

void IncomeTaxRun(benchmark::State& state) {
  DemoCompany& demo = Demo(static_cast<int>(state.range(0)));
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = app::CompanySession::Open(
      demo.settings, {demo.summary.companyCode, "MASTER", demo.summary.masterPassword, Date::Today()}, ui,
      printers);
  esubmission::IncomeTaxOptions options;
  options.paths = esubmission::ChosenFolderPaths("INCOMETAX", demo.base / "out", demo.summary.companyCode);
  options.supplement = true;
  fs::create_directories(demo.base / "out");

  // Seconds are summed over the iterations and divided by their count at the end; rows and
  // employees keep the last run's values.
  long rows = 0;
  int employees = 0;
  double runSeconds = 0, bareSeconds = 0, preparationSeconds = 0;
  // The preparation is timed apart as well, to tell the run's two halves apart.
  const esubmission::Preparation standard = esubmission::StandardPreparation();
  // The standard preparation wrapped so its share of each run is summed apart.
  auto timedPreparation = [&](data::Database& db, const app::Session& session, Ui& u,
                              const esubmission::PreparationOptions& o) {
    const auto started = std::chrono::steady_clock::now();
    standard(db, session, u, o);
    preparationSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    QuietMonitor monitor;
    esubmission::IncomeTaxRun run(company.db(), company.session(), ui, monitor, timedPreparation);
    const esubmission::RunResult result = run.Run(options);
    runSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    rows = result.formatLogRows;
    employees = result.employees;
    // The bare loop is paused out of the framework's own timing; it gets as many rows as the run
    // just logged.
    state.PauseTiming();
    bareSeconds += BareInsertSeconds(demo.base / "bare.db", rows);
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["employees"] = employees;
  state.counters["log_rows"] = static_cast<double>(rows);
  // Rates use total seconds over all iterations: 9999 employees in a single 20 s run give about
  // 500 employees per second.
  state.counters["employees_per_s"] = employees * iterations / runSeconds;
  state.counters["log_rows_per_s"] = static_cast<double>(rows) * iterations / runSeconds;
  state.counters["bare_rows_per_s"] = static_cast<double>(rows) * iterations / bareSeconds;
  state.counters["bare_s"] = bareSeconds / iterations;
  // Both sums cover the same iterations, so their ratio equals the ratio of the averages.
  state.counters["run_over_bare"] = runSeconds / bareSeconds;
  state.counters["preparation_s"] = preparationSeconds / iterations;
  // Takes the preparation out of the run, leaving the file writing and its logging beside the bare
  // inserts.
  state.counters["files_over_bare"] = (runSeconds - preparationSeconds) / bareSeconds;
}

// Each size gets its own demo company and a single timed iteration.
BENCHMARK(IncomeTaxRun)->Arg(1000)->Arg(9999)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
