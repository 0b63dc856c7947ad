// What the benchmarks share: demo companies written once per size, a silent run monitor, the Income Tax
// Format run timed with its preparation apart, and the peak memory of a command-line run.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CompanySession.h"
#include "app/Installation.h"
#include "app/Login.h"
#include "demo/DemoInstallation.h"
#include "esubmission/IncomeTaxRun.h"
#include "yearend/cpf/CpfProgress.h"

namespace yearend::bench {

// The CPF recomputation's progress, answered without a window: the runs are timed, not watched.
class QuietCpfProgress : public cpf::CpfProgress {
 public:
  void StepCaption(std::string_view, int) override {}
  void MemoClear() override {}
  void MemoAdd(std::string_view) override {}
  bool Step() override { return true; }
};

// A demo installation of the size asked, written into the temporary folder once per process.
struct DemoCompany {
  std::filesystem::path base;
  app::InstallationSettings settings;
  demo::DemoSummary summary;
};
DemoCompany& Demo(const std::string& name, int employees);
// The demo company opened by MASTER.
app::CompanySession OpenDemo(const DemoCompany& demo, Ui& ui, app::NoPrinters& printers);

class QuietMonitor : public esubmission::RunMonitor {
 public:
  void Status(std::string_view) override {}
  void ProgressStart(int) override {}
  void ProgressStep() override {}
  void Count(esubmission::OutputFile, std::string_view) override {}
};

// Each run is timed this many times beside its bare loop, and the best of each is compared: on a shared
// machine, noise only ever adds time, to the run and to the bare loop alike.
constexpr int kRounds = 5;
// The shorter of two timings, where 0 is "not timed yet".
inline double Best(double best, double seconds) { return best == 0 || seconds < best ? seconds : best; }

struct IncomeTaxTiming {
  double runSeconds = 0, preparationSeconds = 0;
  long logRows = 0;
  int employees = 0;
};
// One Income Tax Format run with the supplement into `out`, its preparation timed apart.
IncomeTaxTiming TimeIncomeTaxRun(app::CompanySession& company, Ui& ui, const std::filesystem::path& out,
                                 const std::string& companyCode);
// The run's counters beside the bare loop that inserts as many format-log rows.
void SetIncomeTaxCounters(benchmark::State& state, const IncomeTaxTiming& timing, double bareSeconds);

// The maximum resident size in MB of the command-line program running `arguments` as MASTER of the
// company in `base` (getrusage of the child).
// Peak resident memory of this process (VmHWM), in megabytes.
double PeakResidentMb();
// Starts this process's peak over from the memory in use now, so that writing the demo company does not
// count.
void ResetPeakResident();

double PeakResidentMegabytes(const std::filesystem::path& base, const std::string& company,
                             const std::string& password, const std::vector<std::string>& arguments);

}  // namespace yearend::bench
