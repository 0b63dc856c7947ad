// The Income Tax Format generation run: preparation of the IR8A figures, then the IR8A, IR8S, Appendix
// 8A, Appendix 8B and (when asked) IR8A supplement files, with the format log, the error log, progress,
// the cancel protocol and the counts the dialog shows.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Session.h"
#include "common/Date.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "esubmission/FormatLog.h"
#include "esubmission/OutputPaths.h"
#include "reports/Report.h"

namespace yearend::data {
class TDataModule4;
}

namespace yearend::esubmission {

// The most employees one file may hold.
inline constexpr int kMaximumEmployees = 9999;

struct IncomeTaxOptions {
  OutputPaths paths;
  bool supplement = false;
  bool residenceAutoCompute = true;
  bool zeroSubmission = false;
  std::string batchIndicator = "O";  // "O" original, "A" amendment
  Date today = Date::Today();
};

// What the progress form shows while a run goes on.
class RunMonitor {
 public:
  virtual ~RunMonitor() = default;
  virtual void Status(std::string_view text) = 0;
  virtual void ProgressStart(int maximum) = 0;
  // One step of the bar; pending user input (the Cancel button) is taken here.
  virtual void ProgressStep() = 0;
  // A count label of the dialog: its caption prefix followed by the number.
  virtual void Count(OutputFile file, std::string_view text) = 0;
};

struct PreparationOptions {
  bool residenceAutoCompute = true;
  bool zeroSubmission = false;
};
// Rebuilds the user's IR8AR rows; throws with the user's message when the preparation stops.
using Preparation = std::function<void(data::Database&, const app::Session&, Ui&, const PreparationOptions&)>;
// The IR8A preparation with the generator's settings: cents kept, the whole pay year.
Preparation StandardPreparation();

struct RunResult {
  bool completed = false;                    // false: refused for too many employees
  bool cancelled = false;                    // a cancel was confirmed during the run
  bool errorListing = false;                 // the run ends with the error listing
  std::string status;                        // the last status text
  int employees = 0;                         // rows of the employee query
  std::map<OutputFile, int> counts;          // detail records of each file written
  std::vector<std::filesystem::path> files;  // the files left on disk
  long formatLogRows = 0;
};

class IncomeTaxRun {
 public:
  // The generator's creation: the year checks, the address work table and the user's error rows.
  IncomeTaxRun(data::Database& db, const app::Session& session, Ui& ui, RunMonitor& monitor,
               Preparation prepare = StandardPreparation());
  ~IncomeTaxRun();

  // Writes the files. A failure (database, file, a parameter that cannot be read) throws with its message;
  // what the run posted to the logs stays, and a half-written file is removed.
  RunResult Run(const IncomeTaxOptions& options);
  // The Cancel button: the run asks at the next employee.
  void RequestCancel() { cancelRequested_ = true; }

  std::vector<std::string> Errors() const { return errors_.Messages(); }
  // After a run: the error listing through preview when the run calls for it, else "-- COMPLETED PROCESS --".
  void ShowOutcome(const RunResult& result, const Date& today,
                   const std::function<void(const reports::Report&)>& preview);

 private:
  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  RunMonitor& monitor_;
  Preparation prepare_;
  std::unique_ptr<data::TDataModule4> module_;
  ErrorLog errors_;
  bool cancelRequested_ = false;
  bool cancelConfirmed_ = false;

  friend class FileRun;
};

}  // namespace yearend::esubmission
