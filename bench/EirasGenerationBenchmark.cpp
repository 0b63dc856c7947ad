// E-IRAS generation of the statements of a demo company (the IR8A, and the IR8S, Appendix 8A and 8B of the
// employees who have one): one PDF per employee into the store, drawn on every core. Documents a second, the processor seconds beside the wall seconds (their ratio is the number
// of cores kept busy) and the peak resident memory of the run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string>

#include "BenchSupport.h"
#include "eiras/Generation.h"
#include "reports/ReportRenderer.h"
#include "support/ScriptedUi.h"
#include "yearend/ir8a/Ir8aPreparation.h"

namespace {

using namespace yearend;

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Arguments: employees, workers (0: one per core).
void EirasGeneration(benchmark::State& state, eiras::DocumentKind kind) {
  const int employees = static_cast<int>(state.range(0));
  const bench::DemoCompany& demo = bench::Demo("eiras-bench", employees);
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = bench::OpenDemo(demo, ui, printers);
  // The preparation is the Income Tax benchmark's; here the documents are timed.
  ir8a::RunIr8aPreparation(company.db(), company.session(), ui, {});
  reports::EnsureGuiApplication();
  auto producer = eiras::MakeDocumentProducer(kind, company.db(), company.session(), ui);
  eiras::GenerationOptions options;
  options.prepared = true;
  options.workers = static_cast<int>(state.range(1));

  double wall = 0, cpu = 0, peak = 0;
  int stored = 0;
  for (auto _ : state) {
    bench::ResetPeakResident();
    const auto started = std::chrono::steady_clock::now();
    const double cpuStarted = ProcessCpuSeconds();
    stored = eiras::RunGeneration(company.db(), company.session(), ui, *producer, options).stored;
    cpu += ProcessCpuSeconds() - cpuStarted;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    peak = std::max(peak, bench::PeakResidentMb());
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["documents"] = stored;
  state.counters["wall_s"] = wall / iterations;
  state.counters["cpu_s"] = cpu / iterations;
  state.counters["documents_per_s"] = stored * iterations / wall;
  state.counters["cores_used"] = cpu / wall;
  state.counters["peak_rss_mb"] = peak;
}

void EirasIr8aGeneration(benchmark::State& state) { EirasGeneration(state, eiras::DocumentKind::Ir8a); }

BENCHMARK(EirasIr8aGeneration)
    ->Args({9999, 0})
    ->Args({9999, 1})
    ->ArgNames({"employees", "workers"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_CAPTURE(EirasGeneration, ir8s, eiras::DocumentKind::Ir8s)
    ->Args({9999, 0})
    ->ArgNames({"employees", "workers"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(EirasGeneration, appendix_8a, eiras::DocumentKind::Appendix8a)
    ->Args({9999, 0})
    ->ArgNames({"employees", "workers"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(EirasGeneration, appendix_8b, eiras::DocumentKind::Appendix8b)
    ->Args({9999, 0})
    ->ArgNames({"employees", "workers"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
