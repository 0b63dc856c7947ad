// The submission ledger's cost and the amendment run on the demo company of 9,999 employees: what
// recording every record of the Income Tax Format run takes beside the run itself (at most a tenth is the
// goal), and an amendment run with 100 employees changed beside the original run (at most twice).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "BenchSupport.h"
#include "esubmission/Appendix8aFile.h"
#include "esubmission/Appendix8bFile.h"
#include "esubmission/Ir8aFile.h"
#include "esubmission/Ir8sFile.h"
#include "esubmission/SubmissionLedger.h"
#include "esubmission/SubmissionRecorder.h"
#include "support/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;
using namespace yearend;

double Since(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Where a file's detail records keep the identification and amounts, from its layout.
template <class Source>
esubmission::RecordShape ShapeOf(const esubmission::Layout<Source>& layout,
                                 bool (*isAmount)(std::string_view)) {
  esubmission::RecordShape shape;
  for (const auto& f : layout) {
    const esubmission::WrittenField field{
        f.name, f.position, f.width, f.writer.writer == esubmission::Writer::Right && f.writer.pad == '0'};
    if (f.name == "ID Type") shape.idType = field;
    if (f.name == "ID Nos.") shape.idNumber = field;
    if (field.number && (!isAmount || isAmount(f.name))) shape.amounts.push_back(field);
  }
  return shape;
}

// Records again what submission `id` holds, as the run records it, in a transaction that is rolled back.
double LedgerSeconds(app::CompanySession& company, Ui& ui, int id) {
  const auto ir8a = esubmission::Ir8aDetailLayout();
  const auto ir8s = esubmission::Ir8sDetailLayout();
  const auto a8a = esubmission::Appendix8aDetailLayout();
  const auto a8b = esubmission::Appendix8bDetailLayout();
  const std::map<std::string, esubmission::RecordShape> shapes = {
      {"IR8A", ShapeOf(ir8a, nullptr)},
      {"IR8S", ShapeOf(ir8s, nullptr)},
      {"APP8A", ShapeOf(a8a, esubmission::Appendix8aAmount)},
      {"APP8B", ShapeOf(a8b, esubmission::Appendix8bAmount)}};
  const std::vector<esubmission::LedgerRecord> records =
      esubmission::SubmissionRecords(company.db(), company.session(), id);
  data::Transaction transaction(company.db());
  const auto started = std::chrono::steady_clock::now();
  esubmission::SubmissionRecorder ledger(company.db(), company.session(), ui, "INCOMETAX", "O", false);
  std::vector<std::string> out;
  for (const esubmission::LedgerRecord& record : records) {
    const auto shape = shapes.find(record.file);
    if (shape == shapes.end()) continue;
    out.clear();
    ledger.Detail(record.file, record.empCode, shape->second, record.record, out);
  }
  ledger.Finish();
  return Since(started);
}

void LedgerAndAmendment(benchmark::State& state) {
  bench::DemoCompany& demo = bench::Demo("amendment", static_cast<int>(state.range(0)));
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = bench::OpenDemo(demo, ui, printers);
  double original = 0, ledger = 0, amendment = 0;
  int changed = 0;
  bool marked = false;
  for (auto _ : state) {
    const bench::IncomeTaxTiming run =
        bench::TimeIncomeTaxRun(company, ui, demo.base / "original", demo.summary.companyCode);
    original = bench::Best(original, run.runSeconds);
    const int id = esubmission::ListSubmissions(company.db()).back().id;
    ledger = bench::Best(ledger, LedgerSeconds(company, ui, id));
    if (!marked) {
      marked = true;
      // The original marked submitted, then 100 employees' first allowance line of the pay history raised.
      esubmission::MarkSubmitted(company.db(), ui, id, "", "MASTER");
      company.db().execute(
          "UPDATE P_DTRXAW SET AMOUNT = AMOUNT + 100 WHERE NO IN (SELECT MIN(NO) FROM P_DTRXAW WHERE AMOUNT "
          "> 0 "
          "GROUP BY EMPCODE ORDER BY EMPCODE LIMIT 100)");
    } else {
      esubmission::Withdraw(company.db(), id, "MASTER");
    }
    esubmission::IncomeTaxOptions options;
    options.paths =
        esubmission::ChosenFolderPaths("INCOMETAX", demo.base / "amendment", demo.summary.companyCode);
    options.batchIndicator =
        std::string("A");  // moved in: GCC 12 misreads assigning the literal (-Wrestrict)
    fs::create_directories(demo.base / "amendment");
    bench::QuietMonitor monitor;
    const auto started = std::chrono::steady_clock::now();
    esubmission::IncomeTaxRun amend(company.db(), company.session(), ui, monitor);
    const esubmission::RunResult result = amend.Run(options);
    amendment = bench::Best(amendment, Since(started));
    changed = result.counts.count(esubmission::OutputFile::Ir8a)
                  ? result.counts.at(esubmission::OutputFile::Ir8a)
                  : 0;
    if (result.submission != 0) esubmission::Withdraw(company.db(), result.submission, "MASTER");
  }
  state.counters["original_s"] = original;
  state.counters["ledger_s"] = ledger;
  state.counters["ledger_share"] = ledger / original;
  state.counters["amendment_s"] = amendment;
  state.counters["amendment_over_original"] = amendment / original;
  state.counters["ir8a_records_amended"] = changed;
}

BENCHMARK(LedgerAndAmendment)->Arg(9999)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
