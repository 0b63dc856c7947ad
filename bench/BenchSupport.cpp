// Shared benchmark support.
#include "BenchSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

// Declared so the child's environment can be built from this process's own.
extern char** environ;

namespace yearend::bench {

namespace fs = std::filesystem;

// Each name and size is written once per process and kept in a static map of unique pointers, so
// the returned reference stays valid for the rest of the run; the key and folder join name and
// size, so "amendment" with 9999 gives the key "amendment9999" and the folder
// yearend-amendment-9999.
DemoCompany& Demo(const std::string& name, int employees) {
  static std::map<std::string, std::unique_ptr<DemoCompany>> demos;
  auto& slot = demos[name + std::to_string(employees)];
  if (!slot) {
    slot = std::make_unique<DemoCompany>();
    slot->base = fs::temp_directory_path() / ("yearend-" + name + "-" + std::to_string(employees));
    // A folder left by an earlier process is wiped first, so the demo installation is always
    // written fresh.
    fs::remove_all(slot->base);
    fs::create_directories(slot->base);
    slot->settings = app::ReadInstallationSettings(slot->base);
    slot->summary = demo::WriteDemoInstallation(slot->settings, {.employees = employees, .seed = 1});
  }
  return *slot;
}

app::CompanySession OpenDemo(const DemoCompany& demo, Ui& ui, app::NoPrinters& printers) {
  return app::CompanySession::Open(
      demo.settings, {demo.summary.companyCode, "MASTER", demo.summary.masterPassword, Date::Today()}, ui,
      printers);
}

IncomeTaxTiming TimeIncomeTaxRun(app::CompanySession& company, Ui& ui, const fs::path& out,
                                 const std::string& companyCode) {
  esubmission::IncomeTaxOptions options;
  options.paths = esubmission::ChosenFolderPaths("INCOMETAX", out, companyCode);
  options.supplement = true;
  fs::create_directories(out);
  IncomeTaxTiming timing;
  const esubmission::Preparation standard = esubmission::StandardPreparation();
  // The wrapper adds to preparationSeconds rather than setting it, so several preparation calls
  // within one run are summed.
  auto timedPreparation = [&](data::Database& db, const app::Session& session, Ui& u,
                              const esubmission::PreparationOptions& o) {
    const auto started = std::chrono::steady_clock::now();
    standard(db, session, u, o);
    timing.preparationSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  // The clock starts before the monitor and the run are made, so runSeconds covers them and the
  // preparation too.
  const auto started = std::chrono::steady_clock::now();
  QuietMonitor monitor;
  esubmission::IncomeTaxRun run(company.db(), company.session(), ui, monitor, timedPreparation);
  const esubmission::RunResult result = run.Run(options);
  timing.runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  timing.logRows = result.formatLogRows;
  timing.employees = result.employees;
  return timing;
}

void SetIncomeTaxCounters(benchmark::State& state, const IncomeTaxTiming& t, double bareSeconds) {
  state.counters["employees"] = t.employees;
  state.counters["log_rows"] = static_cast<double>(t.logRows);
  state.counters["employees_per_s"] = t.employees / t.runSeconds;
  state.counters["bare_s"] = bareSeconds;
  state.counters["run_over_bare"] = t.runSeconds / bareSeconds;
  state.counters["preparation_s"] = t.preparationSeconds;
  // The preparation is taken out of the run here; with a 12 s run, 4 s of preparation and a 2 s
  // bare loop, run_over_bare is 6 and files_over_bare is 4.
  state.counters["files_over_bare"] = (t.runSeconds - t.preparationSeconds) / bareSeconds;
}

double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Writing "5" to clear_refs resets the kernel's peak resident size to the current one.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

double PeakResidentMegabytes(const fs::path& base, const std::string& company, const std::string& password,
                             const std::vector<std::string>& arguments) {
  // GNU time reports the child's own peak: a child spawned from this process would start its count with
  // this process's memory, which a fork shares until the exec.
  const fs::path report = base / "peak-rss.txt";
  // time's -f %M writes the child's maximum resident size, in kilobytes, to the report file given
  // by -o.
  std::vector<std::string> words = {"/usr/bin/time", "-f", "%M", "-o", report.string(), YEAREND_CLI, "--base",
                                    base.string(), "--company", company, "--user", "MASTER"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must stay alive until the spawn.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // The password goes through the environment rather than the arguments; any YEAREND_PASSWORD
  // inherited from this process is dropped so the child sees only this one.
  std::vector<std::string> environment = {"YEAREND_PASSWORD=" + password};
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("YEAREND_PASSWORD=", 0) != 0) environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output and error are discarded; only the -o report is read back.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("Cannot run /usr/bin/time (Debian package time)");
  int status = 0;
  // A failed wait, a death by signal or a non-zero exit, which time passes on from the program it
  // runs, all throw.
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("The command-line run failed: " + arguments.front());
  std::ifstream in(report);
  double kilobytes = 0;
  if (!(in >> kilobytes)) throw std::runtime_error("No peak memory in " + report.string());
  return kilobytes / 1024.0;
}

}  // namespace yearend::bench
