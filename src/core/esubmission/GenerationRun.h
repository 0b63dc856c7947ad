// The generation run both e-Submission formats share: the generator's creation checks, the IR8A
// preparation, the run's employees and sources, the 9,999 limit, and the one file protocol (ready text,
// header, progress and cancel per employee, trailer, completion text, count label, removal of a file
// without details) over whatever output a format supplies: fixed-width records or segment lines.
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
#include "esubmission/SubmissionRecorder.h"
#include "reports/Report.h"
#include "yearend/ir8a/Ir8aFiguresRun.h"

namespace yearend::esubmission {

class GenerationParameters;
class RunContext;
class Row;

// The most employees one file may hold.
inline constexpr int kMaximumEmployees = 9999;

struct GenerationOptions {
  OutputPaths paths;
  bool supplement = false;
  bool residenceAutoCompute = true;
  bool zeroSubmission = false;
  std::string batchIndicator = "O";  // "O" original, "A" amendment
  // "Name of CPF Fund": "0" the first item ("CPF "), "1" "Designated Pension/Provident Fund".
  std::string cpfFund = "0";
  std::string cpfFundText = "CPF ";  // the displayed text of the chosen item
  Date today = Date::Today();
  // The officer's check before an amendment is written: the differences are worked out and listed, and
  // no file is written and nothing recorded.
  bool listingOnly = false;
  // "withdraw his figures?" answered before, by employee (by the listing run): not asked again.
  std::map<std::string, bool> withdrawals;
};
using IncomeTaxOptions = GenerationOptions;

// The files a run with these options writes or removes.
std::vector<std::filesystem::path> TouchedFiles(const GenerationOptions& options);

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

// The IR8A preparation's own options: a generation run sets whole dollars, the residence value and the
// zero submission, and prepares every employee of the pay year.
using PreparationOptions = ir8a::Ir8aRunOptions;
// Rebuilds the user's IR8AR rows; throws with the user's message when the preparation stops.
using Preparation = std::function<void(data::Database&, const app::Session&, Ui&, const PreparationOptions&)>;
// The IR8A preparation with the generator's settings: the whole pay year, cents as the options say.
Preparation StandardPreparation();

struct RunResult {
  bool completed = false;                    // false: refused for too many employees
  bool errorListing = false;                 // the run ends with the error listing
  std::string status;                        // the last status text
  int employees = 0;                         // rows of the employee query
  std::map<OutputFile, int> counts;          // detail records of each file written
  std::vector<std::filesystem::path> files;  // the files left on disk
  long formatLogRows = 0;
  int submission = 0;  // its number in the submission ledger; 0 when nothing was written
  // An amendment batch: each amount that differs from the submitted figures.
  std::vector<AmendmentLine> differences;
  std::vector<ParticularChange> particularChanges;  // which the file does not carry
  std::map<std::string, bool> withdrawals;  // the answers to "withdraw his figures?"
};

// One output file as a format produces it: each call gives the lines to write, in order (a fixed-width
// record is one line). The producer keeps its count and totals.
class FileProducer {
 public:
  virtual ~FileProducer() = default;
  virtual void Header(std::vector<std::string>& lines) = 0;
  // The employee's lines; false when the employee gets none.
  virtual bool Detail(const Row& employee, std::vector<std::string>& lines) = 0;
  // After the last employee or a confirmed cancel; a file without trailer adds nothing.
  virtual void Trailer(std::vector<std::string>& lines) = 0;
  virtual int count() const = 0;
  // Lines are records: written in capitals, each followed by CR LF. A document of another kind is written
  // as the producer gives it.
  virtual bool WritesRecords() const { return true; }
  // The file for target is complete under its temporary name written, before anything of the run lands:
  // a producer that checks what it wrote throws here to refuse the run.
  virtual void Check(const std::filesystem::path& /*written*/, const std::filesystem::path& /*target*/) {}
};

// The texts and fate of one file of a run.
struct FileTexts {
  OutputFile file;
  std::string ready;       // followed by the path
  std::string process;     // followed by the employee number
  std::string completion;  // empty: none shown
  std::string countLabel;  // followed by the count
  bool removeWhenEmpty;    // a file without details is removed
};

class GenerationRun {
 public:
  virtual ~GenerationRun();

  // Writes the files, all put in place together at the end. A confirmed cancel throws RunStopped and a
  // failure (database, file, a parameter that cannot be read) throws with its message; either way the
  // prepared rows, the logs and every previous file stay as they were.
  RunResult Run(const GenerationOptions& options);
  // The Cancel button: the run asks at the next employee.
  void RequestCancel() { cancelRequested_ = true; }

  std::vector<std::string> Errors() const { return errors_.Messages(); }
  // After a run: the error listing through preview when the run calls for it, else "-- COMPLETED PROCESS --".
  void ShowOutcome(const RunResult& result, const Date& today,
                   const std::function<void(const reports::Report&)>& preview);

 protected:
  // The generator's creation: the year checks, the address work table and the user's error rows.
  GenerationRun(data::Database& db, const app::Session& session, Ui& ui, RunMonitor& monitor,
                Preparation prepare);

  // The format's name in the submission ledger.
  virtual std::string LedgerFormat() const = 0;
  // The format's files, in order, each through WriteFile.
  virtual void WriteFiles(RunContext& context, const GenerationOptions& options, RunResult& result) = 0;
  // The file protocol: written under a temporary name and put in place with the run's other files.
  void WriteFile(RunContext& context, FileProducer& file, const std::filesystem::path& path,
                 const FileTexts& texts, RunResult& result);
  // A file of the previous run this one writes no details for: removed when the run's files land.
  void RemoveAtEnd(const std::filesystem::path& path);
  // An amendment must take back what was submitted in the file even when nobody has figures for it now.
  static bool Amends(const RunContext& context, OutputFile file);
  PreparationOptions PreparationFor(const GenerationOptions& options) const;
  void Status(std::string_view text) { monitor_.Status(text); }

  data::Database& db_;
  const app::Session& session_;

 private:
  Ui& ui_;
  RunMonitor& monitor_;
  Preparation prepare_;
  std::unique_ptr<GenerationParameters> parameters_;
  ErrorLog errors_;
  bool cancelRequested_ = false;
  struct PendingFiles;
  PendingFiles* pending_ = nullptr;
};

}  // namespace yearend::esubmission
