// The year-end runs on a company kept on a local PostgreSQL server (a throwaway cluster, or the one
// YEAREND_TEST_CLUSTER names), each beside a bare libpq loop reading and writing as many rows on the same
// server, the practical limit of the run there: the Income Tax Format run (its format-log rows sent with
// COPY in one transaction), the IR8A preparation and the CPF recomputation.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "BenchSupport.h"
#include "app/CompanyCopy.h"
#include "app/CompanySession.h"
#include "app/Installation.h"
#include "app/Login.h"
#include "demo/DemoInstallation.h"
#include "esubmission/IncomeTaxRun.h"
#include "support/PostgresCluster.h"
#include "support/ScriptedUi.h"
#include "yearend/cpf/PeriodInitialize.h"
#include "yearend/ir8a/Ir8aPreparation.h"

namespace {

namespace fs = std::filesystem;
using namespace yearend;

testing::PostgresCluster& Cluster() {
  std::string why;
  testing::PostgresCluster* cluster = testing::PostgresCluster::Shared(&why);
  if (!cluster) throw std::runtime_error("No PostgreSQL server for the benchmark: " + why);
  return *cluster;
}

// One demo company per size, written once and copied to its own server database.
struct ServerDemo {
  fs::path base;
  app::InstallationSettings settings;
  demo::DemoSummary summary;
  data::ServerAddress address;
};

ServerDemo& Demo(int employees) {
  static std::map<int, std::unique_ptr<ServerDemo>> demos;
  auto& slot = demos[employees];
  if (!slot) {
    slot = std::make_unique<ServerDemo>();
    slot->base = fs::temp_directory_path() / ("yearend-server-bench-" + std::to_string(employees));
    fs::remove_all(slot->base);
    fs::create_directories(slot->base);
    slot->settings = app::ReadInstallationSettings(slot->base);
    slot->summary = demo::WriteDemoInstallation(slot->settings, {.employees = employees, .seed = 1});
    slot->address = Cluster().CreateDatabase();
    app::CopyCompany(slot->settings, slot->summary.companyCode, "SRV", slot->address);
  }
  return *slot;
}

void Run(PGconn* conn, const std::string& sql) {
  PGresult* r = PQexec(conn, sql.c_str());
  auto status = PQresultStatus(r);
  std::string message = PQresultErrorMessage(r);
  PQclear(r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(message + sql);
}

PGconn* Connect(const data::ServerAddress& address) {
  std::string conninfo = "host=" + address.host + " port=" + std::to_string(address.port) +
                         " dbname=" + address.database + " user=" + testing::PostgresCluster::user();
  PGconn* conn = PQconnectdb(conninfo.c_str());
  if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
  return conn;
}

// Reads every row of the query in one round trip, touching each value as a run reads it; returns the rows.
long Read(PGconn* conn, const std::string& sql) {
  PGresult* r = PQexec(conn, sql.c_str());
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    std::string message = PQresultErrorMessage(r);
    PQclear(r);
    throw std::runtime_error(message + sql);
  }
  const int rows = PQntuples(r), columns = PQnfields(r);
  std::size_t bytes = 0;
  for (int row = 0; row < rows; ++row)
    for (int c = 0; c < columns; ++c) bytes += std::strlen(PQgetvalue(r, row, c));
  benchmark::DoNotOptimize(bytes);
  PQclear(r);
  return rows;
}

long Count(PGconn* conn, const std::string& sql) {
  PGresult* r = PQexec(conn, sql.c_str());
  const long n =
      PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? std::atol(PQgetvalue(r, 0, 0)) : 0;
  PQclear(r);
  return n;
}

// Sends `rows` lines of COPY's text format made by `line`, in one COPY.
template <class Line>
void Copy(PGconn* conn, const std::string& copy, long rows, Line line) {
  PGresult* r = PQexec(conn, copy.c_str());
  const bool started = PQresultStatus(r) == PGRES_COPY_IN;
  PQclear(r);
  if (!started) throw std::runtime_error(PQerrorMessage(conn));
  std::string buffer;
  for (long i = 0; i < rows; ++i) {
    line(i, buffer);
    if (buffer.size() > (1u << 20)) {
      PQputCopyData(conn, buffer.data(), static_cast<int>(buffer.size()));
      buffer.clear();
    }
  }
  PQputCopyData(conn, buffer.data(), static_cast<int>(buffer.size()));
  PQputCopyEnd(conn, nullptr);
  while (PGresult* rest = PQgetResult(conn)) PQclear(rest);
}

double Seconds(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The same rows a run logs, through libpq alone: COPY in one transaction into a table like the log.
double BareCopySeconds(long rows) {
  data::ServerAddress address = Cluster().CreateDatabase();
  PGconn* conn = Connect(address);
  Run(conn,
      "CREATE TABLE irastxt (item INTEGER, type VARCHAR(1), file VARCHAR(10), empcode VARCHAR(12), value "
      "TEXT, "
      "format_result TEXT, total_len INTEGER, actual_len INTEGER, rowid BIGINT GENERATED BY DEFAULT AS "
      "IDENTITY PRIMARY KEY)");
  const auto started = std::chrono::steady_clock::now();
  Run(conn, "BEGIN");
  Copy(conn,
       "COPY irastxt (item, type, file, empcode, value, format_result, total_len, actual_len) FROM STDIN",
       rows, [](long i, std::string& buffer) {
         buffer += std::to_string(i % 80 + 1) + "\tD\tIR8A\tE00001\t000035000\t000035000\t9\t9\n";
       });
  Run(conn, "COMMIT");
  const double seconds = Seconds(started);
  PQfinish(conn);
  Cluster().DropDatabase(address.database);
  return seconds;
}

void ServerIncomeTaxRun(benchmark::State& state) {
  ServerDemo& demo = Demo(static_cast<int>(state.range(0)));
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = app::CompanySession::Open(
      demo.settings, {"SRV", "MASTER", demo.summary.masterPassword, Date::Today()}, ui, printers);
  bench::IncomeTaxTiming timing;
  double bareSeconds = 0;
  for (auto _ : state) {
    timing = bench::TimeIncomeTaxRun(company, ui, demo.base / "out", "SRV");
    state.PauseTiming();
    bareSeconds = BareCopySeconds(timing.logRows);
    state.ResumeTiming();
  }
  bench::SetIncomeTaxCounters(state, timing, bareSeconds);
}

BENCHMARK(ServerIncomeTaxRun)->Arg(1000)->Arg(9999)->Unit(benchmark::kSecond)->Iterations(1);

// Runs on the server company of the benchmark's size, each timed beside its bare loop, the best of each
// kept (a single run moved by a fifth either way with the load); `bare` returns its seconds and sets the
// number of rows it read or wrote.
template <class RunJob, class Bare>
void RunBesideBareLoop(benchmark::State& state, const char* rowsCounter, RunJob run, Bare bare) {
  ServerDemo& demo = Demo(static_cast<int>(state.range(0)));
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = app::CompanySession::Open(
      demo.settings, {"SRV", "MASTER", demo.summary.masterPassword, Date::Today()}, ui, printers);
  double runSeconds = std::numeric_limits<double>::infinity(), bareSeconds = runSeconds;
  long rows = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    run(company, ui);
    runSeconds = std::min(runSeconds, Seconds(started));
    state.PauseTiming();
    PGconn* conn = Connect(demo.address);
    bareSeconds = std::min(bareSeconds, bare(conn, rows));
    PQfinish(conn);
    state.ResumeTiming();
  }
  state.counters["employees"] = static_cast<double>(state.range(0));
  state.counters[rowsCounter] = static_cast<double>(rows);
  state.counters["bare_s"] = bareSeconds;
  state.counters["run_over_bare"] = runSeconds / bareSeconds;
}

// The pay history the preparation sums, read in one round trip per source; as many rows as it leaves in
// IR8AR sent with COPY into a table shaped like it.
double BarePreparationSeconds(PGconn* conn, long& written) {
  written = Count(conn, "SELECT COUNT(*) FROM ir8ar WHERE userid = 'MASTER'");
  Run(conn, "CREATE TEMP TABLE bare_ir8ar (LIKE ir8ar INCLUDING DEFAULTS)");
  // An amount in every amount column and a flag in every text one, as the preparation writes them.
  std::string columns = "userid, empcode, type", line = "MASTER\tE00001\tC";
  PGresult* names = PQexec(conn,
                           "SELECT quote_ident(column_name), data_type FROM information_schema.columns "
                           "WHERE table_name = 'ir8ar' AND table_schema = current_schema() AND column_name "
                           "NOT IN ('rowid', 'userid', 'empcode', 'type') ORDER BY ordinal_position");
  for (int c = 0; c < PQntuples(names); ++c) {
    columns += std::string(", ") + PQgetvalue(names, c, 0);
    line += std::string(PQgetvalue(names, c, 1)) == "numeric" ? "\t1234.5" : "\tX";
  }
  line += "\n";
  PQclear(names);
  const std::string year = "period >= '200901' AND period <= '200912'";
  const auto started = std::chrono::steady_clock::now();
  Run(conn, "BEGIN");
  Read(conn, "SELECT empcode, basic, cpfempee, total_npl, restamt, anlv_bal FROM p_htrx WHERE " + year);
  Read(conn, "SELECT empcode, period, allw_ded_code, amount FROM p_dtrxaw WHERE " + year);
  Read(conn, "SELECT empcode, ottype, otamt FROM p_dtrxot WHERE " + year);
  Read(conn, "SELECT empcode, shift_status, shiftamt FROM p_dtrxsf WHERE " + year);
  Read(conn,
       "SELECT empcode, period, nspdaily, nsprate, bonusp, bonuspee, bonusper FROM ytdempl WHERE " + year);
  Copy(conn, "COPY bare_ir8ar (" + columns + ") FROM STDIN", written,
       [&](long, std::string& buffer) { buffer += line; });
  Run(conn, "COMMIT");
  const double seconds = Seconds(started);
  Run(conn, "DROP TABLE bare_ir8ar");
  return seconds;
}

void ServerIr8aPreparation(benchmark::State& state) {
  RunBesideBareLoop(
      state, "ir8ar_rows",
      [](app::CompanySession& company, Ui& ui) {
        ir8a::RunIr8aPreparation(company.db(), company.session(), ui, {});
      },
      BarePreparationSeconds);
}

BENCHMARK(ServerIr8aPreparation)->Arg(1000)->Arg(9999)->Unit(benchmark::kSecond)->Iterations(bench::kRounds);

// The pay history and CPF rows of the pay year and the following one, read in one round trip each; every
// YTDEMPL row of those periods rewritten once, as the recomputation updates each cycle's row, by a
// prepared UPDATE per row sent in pipeline mode (no wait for each answer).
double BareCpfSeconds(PGconn* conn, long& updated) {
  const std::string periods = "period >= '200901' AND period <= '201012'";
  const auto started = std::chrono::steady_clock::now();
  Run(conn, "BEGIN");
  Read(conn,
       "SELECT cycle, empcode, basic, total_npl, cpfempee, cpfemper, cpf_wage, otamt, shiftamt, restamt "
       "FROM p_htrx WHERE " +
           periods);
  PGresult* ytd = PQexec(conn, ("SELECT rowid, nsprate FROM ytdempl WHERE " + periods).c_str());
  PGresult* prepared =
      PQprepare(conn, "bare_update", "UPDATE ytdempl SET nsprate = $1 WHERE rowid = $2", 2, nullptr);
  PQclear(prepared);
  updated = PQntuples(ytd);
  PQenterPipelineMode(conn);
  // The answers are collected at a sync point every thousand statements, so neither side's buffers fill.
  int sent = 0;
  auto collect = [&] {
    PQpipelineSync(conn);
    for (; sent > 0; --sent) {
      PQclear(PQgetResult(conn));
      PQclear(PQgetResult(conn));  // the end of that statement's results
    }
    PQclear(PQgetResult(conn));  // the sync point
  };
  for (long row = 0; row < updated; ++row) {
    const char* values[] = {PQgetvalue(ytd, static_cast<int>(row), 1),
                            PQgetvalue(ytd, static_cast<int>(row), 0)};
    PQsendQueryPrepared(conn, "bare_update", 2, values, nullptr, nullptr, 0);
    if (++sent == 1000) collect();
  }
  collect();
  PQexitPipelineMode(conn);
  PQclear(ytd);
  Run(conn, "COMMIT");
  return Seconds(started);
}

void ServerCpfRecalculation(benchmark::State& state) {
  RunBesideBareLoop(
      state, "ytd_rows",
      [](app::CompanySession& company, Ui& ui) {
        cpf::PeriodInitialize run(company.db(), company.session(), ui);
        bench::QuietCpfProgress progress;
        run.Process({}, progress);
      },
      BareCpfSeconds);
}

// Last: the recomputation rewrites the CPF rows the other runs read.
BENCHMARK(ServerCpfRecalculation)->Arg(1000)->Arg(9999)->Unit(benchmark::kSecond)->Iterations(bench::kRounds);

}  // namespace

BENCHMARK_MAIN();
