// The XML format's run beside the Income Tax Format's on the demo companies of 1,000 and 9,999
// employees: both prepare the figures and build the same records; the XML run writes them as documents and
// checks each against its schema where the Income Tax run writes the format log. The goal is at most 1.5
// times the Income Tax run. Processor seconds are compared (the machine's load stretches wall time), the
// best of each over the rounds, the two runs taking turns.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "BenchSupport.h"
#include "esubmission/XmlRun.h"
#include "support/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;
using namespace yearend;

double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Seconds {
  double processor = 0, wall = 0;
};

template <class Run>
Seconds Timed(app::CompanySession& company, Ui& ui, const esubmission::OutputPaths& paths) {
  esubmission::GenerationOptions options;
  options.paths = paths;
  options.supplement = true;
  bench::QuietMonitor monitor;
  const double processor = ProcessorSeconds();
  const auto wall = std::chrono::steady_clock::now();
  Run run(company.db(), company.session(), ui, monitor);
  const esubmission::RunResult result = run.Run(options);
  benchmark::DoNotOptimize(result.files.size());
  return {ProcessorSeconds() - processor,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count()};
}

void XmlRun(benchmark::State& state) {
  bench::DemoCompany& demo = bench::Demo("bench", static_cast<int>(state.range(0)));
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = bench::OpenDemo(demo, ui, printers);
  const fs::path text = demo.base / "out-income-tax", xml = demo.base / "out-xml";
  fs::create_directories(text);
  fs::create_directories(xml);
  const std::string code = demo.summary.companyCode;
  Seconds incomeTax, xmlRun;
  for (auto _ : state) {
    state.PauseTiming();
    const Seconds t = Timed<esubmission::IncomeTaxRun>(
        company, ui, esubmission::ChosenFolderPaths("INCOMETAX", text, code));
    state.ResumeTiming();
    const Seconds x = Timed<esubmission::XmlRun>(company, ui, esubmission::XmlPaths(xml, code));
    if (incomeTax.processor == 0 || t.processor < incomeTax.processor) incomeTax = t;
    if (xmlRun.processor == 0 || x.processor < xmlRun.processor) xmlRun = x;
  }
  state.counters["xml_cpu_s"] = xmlRun.processor;
  state.counters["income_tax_cpu_s"] = incomeTax.processor;
  state.counters["cpu_xml_over_income_tax"] = xmlRun.processor / incomeTax.processor;
  state.counters["wall_xml_over_income_tax"] = xmlRun.wall / incomeTax.wall;
  state.counters["ir8a_xml_mb"] =
      static_cast<double>(fs::file_size(esubmission::XmlPaths(xml, code).ir8a)) / 1e6;
}

BENCHMARK(XmlRun)->Arg(1000)->Arg(9999)->Unit(benchmark::kSecond)->Iterations(bench::kRounds);

}  // namespace

BENCHMARK_MAIN();
