// The IR8A forms of the 9,999-employee demo company as one PDF: the seconds of the preparation and of the
// PDF apart, and the peak resident memory while the forms are built and painted page by page.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "support/ScriptedUi.h"
#include "reports/Ir8aReports.h"
#include "reports/ReportRenderer.h"
#include "yearend/ir8a/Ir8aPreparation.h"

namespace {

namespace fs = std::filesystem;
using namespace yearend;

void Ir8aFormsPdf(benchmark::State& state) {
  const int employees = static_cast<int>(state.range(0));
  const bench::DemoCompany& demo = bench::Demo("reports-bench", employees);
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = bench::OpenDemo(demo, ui, printers);

  // Wall seconds and the process's processor seconds: on a shared machine the second says what the work costs.
  double preparationSeconds = 0, pdfSeconds = 0, pdfCpuSeconds = 0, peak = 0;
  int pages = 0;
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    auto started = std::chrono::steady_clock::now();
    ir8a::RunIr8aPreparation(company.db(), company.session(), ui, {});
    preparationSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    reports::EnsureGuiApplication();
    bench::ResetPeakResident();
    started = std::chrono::steady_clock::now();
    const std::clock_t cpuStarted = std::clock();
    const reports::Report report =
        reports::BuildIr8aReport(company.db(), company.session(), ui, reports::Ir8aReportRequest{});
    reports::WritePdf(report, demo.base / "IR8A.pdf");
    pdfSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    pdfCpuSeconds += static_cast<double>(std::clock() - cpuStarted) / CLOCKS_PER_SEC;
    peak = std::max(peak, bench::PeakResidentMb());
    pages = reports::PageCount(report);
    bytes = fs::file_size(demo.base / "IR8A.pdf");
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["pages"] = pages;
  state.counters["preparation_s"] = preparationSeconds / iterations;
  state.counters["pdf_s"] = pdfSeconds / iterations;
  state.counters["pdf_cpu_s"] = pdfCpuSeconds / iterations;
  state.counters["pages_per_s"] = pages * iterations / pdfSeconds;
  state.counters["peak_rss_mb"] = peak;
  state.counters["pdf_mb"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  fs::remove_all(demo.base);
}

BENCHMARK(Ir8aFormsPdf)->Arg(9999)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
