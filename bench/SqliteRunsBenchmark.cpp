// The year-end runs on demo companies of 1,000 and 9,999 employees, each beside a bare prepared-SQLite
// loop reading and writing as many rows, the practical limit of the run: the CPF recomputation, the IR8A
// preparation, and the Income Tax Format run with its preparation. The peak memory of each is the
// command-line program's, running the same job.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "BenchSupport.h"
#include "app/Login.h"
#include "support/ScriptedUi.h"
#include "yearend/cpf/PeriodInitialize.h"
#include "yearend/ir8a/Ir8aPreparation.h"

namespace {

namespace fs = std::filesystem;
using namespace yearend;
using bench::Demo;
using bench::DemoCompany;

// The process's processor time: on the shared machine the load stretches wall time, not this.
double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Wall and processor seconds since it was made; the best of several rounds is kept of each.
class Stopwatch {
 public:
  struct Seconds {
    double wall = 0, processor = 0;
    void KeepBest(const Seconds& round) {
      wall = bench::Best(wall, round.wall);
      processor = bench::Best(processor, round.processor);
    }
  };
  Seconds Elapsed() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
            ProcessorSeconds() - processor_};
  }

 private:
  std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
  double processor_ = ProcessorSeconds();
};

void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The same rows a run logs, through the C API alone: one prepared INSERT in one transaction.
Stopwatch::Seconds BareInsertSeconds(const fs::path& file, long rows) {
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
  const Stopwatch started;
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO IRASTXT VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr),
        db, "prepare");
  const std::string value = "000035000";
  for (long i = 0; i < rows; ++i) {
    sqlite3_bind_int(insert, 1, static_cast<int>(i % 80) + 1);
    sqlite3_bind_text(insert, 2, "D", 1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, "IR8A", 4, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, "E00001", 6, SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 7, 9);
    sqlite3_bind_int(insert, 8, 9);
    Check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  const Stopwatch::Seconds seconds = started.Elapsed();
  sqlite3_close(db);
  return seconds;
}

// Beside the wall-time ratio: processor seconds of the run and of its bare loop, and their ratio, which
// the machine's load disturbs far less.
void SetProcessorCounters(benchmark::State& state, const Stopwatch::Seconds& run,
                          const Stopwatch::Seconds& bare) {
  state.counters["run_cpu_s"] = run.processor;
  state.counters["bare_cpu_s"] = bare.processor;
  state.counters["cpu_run_over_bare"] = run.processor / bare.processor;
}

void IncomeTaxRun(benchmark::State& state) {
  DemoCompany& demo = Demo("bench", static_cast<int>(state.range(0)));
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = bench::OpenDemo(demo, ui, printers);
  bench::IncomeTaxTiming timing;
  Stopwatch::Seconds runSeconds, bareSeconds;
  for (auto _ : state) {
    const Stopwatch started;
    const bench::IncomeTaxTiming run =
        bench::TimeIncomeTaxRun(company, ui, demo.base / "out", demo.summary.companyCode);
    runSeconds.KeepBest(started.Elapsed());
    if (timing.runSeconds == 0 || run.runSeconds < timing.runSeconds) timing = run;
    state.PauseTiming();
    bareSeconds.KeepBest(BareInsertSeconds(demo.base / "bare.db", timing.logRows));
    state.ResumeTiming();
  }
  bench::SetIncomeTaxCounters(state, timing, bareSeconds.wall);
  SetProcessorCounters(state, runSeconds, bareSeconds);
  fs::create_directories(demo.base / "cli-out");
  state.counters["peak_rss_mb"] =
      bench::PeakResidentMegabytes(demo.base, demo.summary.companyCode, demo.summary.masterPassword,
                                   {"generate", "income-tax", "--out", (demo.base / "cli-out").string()});
}

BENCHMARK(IncomeTaxRun)->Arg(1000)->Arg(9999)->Unit(benchmark::kSecond)->Iterations(bench::kRounds);

// A bare loop's own connection to the company's file, beside the open session.
class BareConnection {
 public:
  explicit BareConnection(const DemoCompany& demo) {
    const fs::path file = demo.base / "COMPANY" / demo.summary.companyCode / "company.db";
    Check(sqlite3_open(file.string().c_str(), &db_), db_, "open");
  }
  ~BareConnection() { sqlite3_close(db_); }
  BareConnection(const BareConnection&) = delete;
  BareConnection& operator=(const BareConnection&) = delete;

  void Exec(const std::string& sql) {
    Check(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), db_, "exec");
  }
  // Steps through every row of the query, touching each column as a run reads it; returns the rows.
  long Read(const std::string& sql) {
    sqlite3_stmt* s = Prepare(sql);
    long rows = 0;
    double sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < sqlite3_column_count(s); ++c)
        sum += sqlite3_column_type(s, c) == SQLITE_TEXT ? static_cast<double>(sqlite3_column_bytes(s, c))
                                                        : sqlite3_column_double(s, c);
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sum);
    return rows;
  }
  long Count(const std::string& sql) {
    sqlite3_stmt* s = Prepare(sql);
    const long n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    return n;
  }
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), db_, "prepare");
    return s;
  }
  sqlite3* db() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// The pay history and CPF rows of the pay year and the following one, read; every YTDEMPL row of those
// periods rewritten once, as the recomputation updates each cycle's row.
Stopwatch::Seconds BareCpfSeconds(const DemoCompany& demo, long& updated) {
  BareConnection bare(demo);
  const std::string periods = "PERIOD >= '200901' AND PERIOD <= '201012'";
  const Stopwatch started;
  bare.Exec("BEGIN");
  bare.Read(
      "SELECT CYCLE, EMPCODE, BASIC, TOTAL_NPL, CPFEMPEE, CPFEMPER, CPF_WAGE, OTAMT, SHIFTAMT, RESTAMT "
      "FROM P_HTRX WHERE " +
      periods);
  std::vector<std::pair<sqlite3_int64, double>> ytd;
  sqlite3_stmt* select = bare.Prepare("SELECT rowid, NSPRATE FROM YTDEMPL WHERE " + periods);
  while (sqlite3_step(select) == SQLITE_ROW)
    ytd.emplace_back(sqlite3_column_int64(select, 0), sqlite3_column_double(select, 1));
  sqlite3_finalize(select);
  sqlite3_stmt* update = bare.Prepare("UPDATE YTDEMPL SET NSPRATE = ?1 WHERE rowid = ?2");
  for (const auto& [rowid, value] : ytd) {
    sqlite3_bind_double(update, 1, value);
    sqlite3_bind_int64(update, 2, rowid);
    Check(sqlite3_step(update), bare.db(), "update");
    sqlite3_reset(update);
  }
  sqlite3_finalize(update);
  bare.Exec("COMMIT");
  updated = static_cast<long>(ytd.size());
  return started.Elapsed();
}

// One run on the demo company of the benchmark's size, timed beside its bare loop; `bare` returns its
// seconds and sets the number of rows it read or wrote. The peak memory is the command's.
template <class Run, class Bare>
void RunBesideBareLoop(benchmark::State& state, const std::string& demoName, const char* rowsCounter,
                       const std::vector<std::string>& command, Run run, Bare bare) {
  DemoCompany& demo = Demo(demoName, static_cast<int>(state.range(0)));
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = bench::OpenDemo(demo, ui, printers);
  Stopwatch::Seconds runSeconds, bareSeconds;
  long rows = 0;
  for (auto _ : state) {
    const Stopwatch started;
    run(company, ui);
    runSeconds.KeepBest(started.Elapsed());
    state.PauseTiming();
    bareSeconds.KeepBest(bare(demo, rows));
    state.ResumeTiming();
  }
  state.counters["employees"] = static_cast<double>(state.range(0));
  state.counters[rowsCounter] = static_cast<double>(rows);
  state.counters["bare_s"] = bareSeconds.wall;
  state.counters["run_over_bare"] = runSeconds.wall / bareSeconds.wall;
  SetProcessorCounters(state, runSeconds, bareSeconds);
  state.counters["peak_rss_mb"] =
      bench::PeakResidentMegabytes(demo.base, demo.summary.companyCode, demo.summary.masterPassword, command);
}

void CpfRecalculation(benchmark::State& state) {
  RunBesideBareLoop(
      state, "cpf", "ytd_rows", {"recalc-cpf"},
      [](app::CompanySession& company, Ui& ui) {
        cpf::PeriodInitialize run(company.db(), company.session(), ui);
        bench::QuietCpfProgress progress;
        run.Process({}, progress);
      },
      BareCpfSeconds);
}

BENCHMARK(CpfRecalculation)->Arg(1000)->Arg(9999)->Unit(benchmark::kSecond)->Iterations(bench::kRounds);

// The pay history the preparation sums, read; as many rows as it leaves in IR8AR inserted with every
// column bound, into a table shaped like it.
Stopwatch::Seconds BarePreparationSeconds(const DemoCompany& demo, long& written) {
  BareConnection bare(demo);
  written = bare.Count("SELECT COUNT(*) FROM IR8AR WHERE USERID = 'MASTER'");
  bare.Exec(
      "DROP TABLE IF EXISTS temp.BARE_IR8AR; CREATE TEMP TABLE BARE_IR8AR AS SELECT * FROM IR8AR WHERE 0");
  const int columns = static_cast<int>(bare.Count("SELECT COUNT(*) FROM pragma_table_info('IR8AR')"));
  std::string placeholders;
  for (int c = 1; c <= columns; ++c) placeholders += (c > 1 ? ", ?" : "?");
  const std::string year = "PERIOD >= '200901' AND PERIOD <= '200912'";
  const Stopwatch started;
  bare.Exec("BEGIN");
  bare.Read("SELECT EMPCODE, BASIC, CPFEMPEE, TOTAL_NPL, RESTAMT, ANLV_BAL FROM P_HTRX WHERE " + year);
  bare.Read("SELECT EMPCODE, PERIOD, ALLW_DED_CODE, AMOUNT FROM P_DTRXAW WHERE " + year);
  bare.Read("SELECT EMPCODE, OTTYPE, OTAMT FROM P_DTRXOT WHERE " + year);
  bare.Read("SELECT EMPCODE, SHIFT_STATUS, SHIFTAMT FROM P_DTRXSF WHERE " + year);
  bare.Read("SELECT EMPCODE, PERIOD, NSPDAILY, NSPRATE, BONUSP, BONUSPEE, BONUSPER FROM YTDEMPL WHERE " +
            year);
  sqlite3_stmt* insert = bare.Prepare("INSERT INTO BARE_IR8AR VALUES (" + placeholders + ")");
  for (long i = 0; i < written; ++i) {
    sqlite3_bind_text(insert, 1, "MASTER", 6, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, "E00001", 6, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, "C", 1, SQLITE_STATIC);
    for (int c = 4; c <= columns; ++c) sqlite3_bind_double(insert, c, 1234.5);
    Check(sqlite3_step(insert), bare.db(), "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  bare.Exec("COMMIT");
  return started.Elapsed();
}

void Ir8aPreparation(benchmark::State& state) {
  RunBesideBareLoop(
      state, "preparation", "ir8ar_rows", {"prepare"},
      [](app::CompanySession& company, Ui& ui) {
        ir8a::RunIr8aPreparation(company.db(), company.session(), ui, {});
      },
      BarePreparationSeconds);
}

BENCHMARK(Ir8aPreparation)->Arg(1000)->Arg(9999)->Unit(benchmark::kSecond)->Iterations(bench::kRounds);

}  // namespace

BENCHMARK_MAIN();
