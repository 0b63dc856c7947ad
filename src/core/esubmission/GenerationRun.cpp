// The generation run shared by both formats.
#include "esubmission/GenerationRun.h"

#include "app/SubmissionLandings.h"
#include "common/AtomicFile.h"
#include "common/FileSetLanding.h"
#include "esubmission/GenerationParameters.h"
#include "esubmission/RecordWriter.h"
#include "esubmission/SubmissionFile.h"
#include "esubmission/SubmissionLedger.h"
#include "esubmission/SubmissionRecorder.h"
#include "yearend/ir8a/Ir8aPreparation.h"

namespace yearend::esubmission {

Preparation StandardPreparation() {
  return [](data::Database& db, const app::Session& session, Ui& ui, const PreparationOptions& options) {
    ir8a::RunIr8aPreparation(db, session, ui, options);
  };
}

GenerationRun::GenerationRun(data::Database& db, const app::Session& session, Ui& ui, RunMonitor& monitor,
                             Preparation prepare)
    : db_(db),
      session_(session),
      ui_(ui),
      monitor_(monitor),
      prepare_(std::move(prepare)),
      errors_(db, session.UserId) {
  parameters_ = std::make_unique<GenerationParameters>(db, session, ui);
  if (!parameters_->hasCompanyYear()) ui_.Information("DataBase Year not defined !");
  if (!parameters_->hasIr8aparaYear()) ui_.Information("IR8A Year not defined !");
}

GenerationRun::~GenerationRun() = default;

// The run's files: each complete under its temporary name before any is put in place.
struct GenerationRun::PendingFiles {
  std::vector<std::unique_ptr<RecordFile>> written;
  std::vector<OutputFile> kinds;  // of the written files
  std::vector<int> counts;
  std::vector<std::filesystem::path> removed;  // files of the previous run this one has no details for
};

std::vector<std::filesystem::path> TouchedFiles(const GenerationOptions& options) {
  std::vector<std::filesystem::path> files{options.paths.ir8a, options.paths.ir8s, options.paths.appendix8a,
                                           options.paths.appendix8b};
  if (options.supplement) files.push_back(options.paths.supplement);
  return files;
}

RunResult GenerationRun::Run(const GenerationOptions& options) {
  RunResult result;
  // A set an earlier run left half in place in this folder is completed or rolled back before this run
  // writes beside it.
  if (!options.paths.ir8a.empty()) app::RecoverSubmissionLandings(db_, options.paths.ir8a.parent_path());
  // Before anything is prepared: a run refused here has changed nothing.
  if (!options.listingOnly) RefuseSubmittedFiles(db_, TouchedFiles(options));
  monitor_.Status("Prepare for writing........please wait");
  // The figures stay as they are from the preparation to the last file.
  data::RunLock lock(db_, data::RunLock::kYearFigures, data::RunLock::Mode::Shared, "e-Submission generation");
  // One transaction from the preparation to the last log row: a run that stops or fails leaves the
  // prepared rows, the logs and every file as they were.
  data::Transaction transaction(db_);
  // An amendment with nothing submitted to amend is refused before anything is prepared.
  const bool amendment = options.batchIndicator == "A";
  SubmissionRecorder ledger(db_, session_, ui_, LedgerFormat(), amendment ? "A" : "O", amendment,
                            options.withdrawals);
  db_.execute("update IRAS_ADDR\nset POSTAL_CODE = ''");
  errors_.Clear();
  // Each run prepares the figures with its own settings: rows another format prepared are never reused.
  if (prepare_) prepare_(db_, session_, ui_, PreparationFor(options));

  // The employee query keeps the employees the submission rule gives to the pay year.
  const SubmissionData data(db_, session_, [this](const Row& employee) {
    const data::EmployeeDates dates{employee.date("HIRED_DATE"), employee.date("LAST_PAYMENT_DATE"),
                                    employee.date("TERMINATION_DATE")};
    return parameters_->Submitted(dates, employee.text("PAY_GROUP"));
  });
  result.employees = data.employeeCount();
  if (result.employees > kMaximumEmployees) {
    // Refused before any file is opened: no file of the run holds a part of the employees.
    ui_.Error("The maximun number of employee is 9999. Program exit !");
    result.status = "The maximun number of employee is 9999. Program exit !";
    return result;
  }

  RunSettings settings;
  settings.batchIndicator = options.batchIndicator;
  settings.zeroSubmission = options.zeroSubmission;
  settings.today = options.today;
  settings.cpfFund = options.cpfFund;
  settings.cpfFundText = options.cpfFundText;
  RunContext context(session_, data, errors_, settings);
  context.ledger = &ledger;
  PendingFiles pending;
  pending_ = &pending;
  struct Detach {
    PendingFiles*& pending;
    ~Detach() { pending = nullptr; }
  } detach{pending_};
  WriteFiles(context, options, result);
  result.differences = ledger.listing();
  result.particularChanges = ledger.particularChanges();
  result.withdrawals = ledger.withdrawals();
  if (ledger.amendment() && !ledger.anyRecord()) {
    // Nothing to amend: no file is written and the ledger stays as it was.
    result.completed = true;
    result.status = "No figure differs from the submitted ones: no amendment file was written.";
    ui_.Information(result.status);
    return result;
  }
  if (options.listingOnly) {
    // Left uncommitted: the prepared rows, the logs and the ledger stay as they were, and no file moves.
    result.completed = true;
    result.status = "The amendment was listed: no file was written and nothing was recorded.";
    monitor_.Status(result.status);
    return result;
  }
  for (std::size_t i = 0; i < pending.written.size(); ++i)
    ledger.AddFile(LedgerFileName(pending.kinds[i]), pending.written[i]->path(), pending.written[i]->Sha256(),
                   pending.counts[i]);
  result.submission = ledger.Finish();
  // The journal names every rename and removal of the set before the database commits: a kill among
  // the renames is completed by the next program that opens the company (the ledger then holds the
  // submission), and a kill before the commit is rolled back. A disk that is full or a stop that came
  // late refuses the journal or the commit, and then no file has moved.
  std::filesystem::path folder = options.paths.ir8a.parent_path();
  if (!pending.written.empty()) folder = pending.written.front()->path().parent_path();
  FileSetLanding landing(folder, app::SubmissionLandingKey(db_, result.submission));
  try {
    for (const std::unique_ptr<RecordFile>& file : pending.written) {
      file->Close();
      landing.Rename(file->temporaryPath(), file->path());
    }
    for (const std::filesystem::path& path : pending.removed) landing.Remove(path);
    landing.Prepare();
    transaction.commit();
  } catch (const FileWriteError& refused) {
    landing.Abandon();
    throw EsubmissionError(refused.what());
  } catch (...) {
    landing.Abandon();
    throw;
  }
  try {
    landing.Land();
  } catch (const FileWriteError& refused) {
    throw EsubmissionError(std::string(refused.what()) + " The run is recorded as submission " +
                           std::to_string(result.submission) + ".");
  }
  for (const std::unique_ptr<RecordFile>& file : pending.written) result.files.push_back(file->path());

  result.completed = true;
  result.errorListing = context.errorListing && (!ledger.amendment() || !errors_.Messages().empty());
  result.status = "All files have been generated successfully.";
  monitor_.Status(result.status);
  return result;
}

PreparationOptions GenerationRun::PreparationFor(const GenerationOptions& options) const {
  PreparationOptions preparation;
  preparation.residenceAutoCompute = options.residenceAutoCompute;
  preparation.zeroSubmission = options.zeroSubmission;
  // Every output shows the dollars of the employee's form: each item's cents dropped before any total.
  preparation.wholeDollars = true;
  return preparation;
}

bool GenerationRun::Amends(const RunContext& context, OutputFile file) {
  return context.ledger && context.ledger->amendment() && context.ledger->SubmittedIn(LedgerFileName(file));
}

void GenerationRun::RemoveAtEnd(const std::filesystem::path& path) { pending_->removed.push_back(path); }

void GenerationRun::WriteFile(RunContext& context, FileProducer& file, const std::filesystem::path& path,
                              const FileTexts& texts, RunResult& result) {
  auto out = std::make_unique<RecordFile>(path, file.WritesRecords());
  std::vector<std::string> lines;
  auto flush = [&] {
    for (const std::string& line : lines) out->Write(line);
    lines.clear();
  };
  monitor_.Status(texts.ready + path.string());
  context.StartFile();
  file.Header(lines);
  flush();
  monitor_.ProgressStart(context.data.employeeCount());
  context.data.ForEachEmployee([&](const Row& employee) {
    monitor_.ProgressStep();
    monitor_.Status(texts.process + employee.text("EMP_NO"));
    if (cancelRequested_ || StopRequested()) {
      if (StopRequested() ||
          ui_.Ask("Cancel the process..........", "Confirm", Buttons::YesNo) == Answer::Yes) {
        // Nothing of a cancelled run is kept: a file of the details so far would pass for a whole one.
        throw RunStopped("User cancels the process.... No file was written and the previous files stay.");
      }
      cancelRequested_ = false;
    }
    // An amendment lists the faults of the records it sends, not of employees it leaves as submitted.
    const bool amending = context.ledger && context.ledger->amendment();
    const long long logged = amending ? errors_.LastId() : 0;
    const int sent = amending ? context.ledger->recordCount() : 0;
    if (file.Detail(employee, lines)) flush();
    if (amending && context.ledger->recordCount() == sent) errors_.DropAfter(logged);
    lines.clear();
    return true;
  });
  file.Trailer(lines);
  flush();
  if (!texts.completion.empty()) monitor_.Status(texts.completion);
  out->Close();
  file.Check(out->temporaryPath(), path);
  monitor_.Count(texts.file, texts.countLabel + std::to_string(file.count()));
  result.counts[texts.file] = file.count();
  // An amendment batch sends no file without a difference in it.
  if ((texts.removeWhenEmpty || (context.ledger && context.ledger->amendment())) && file.count() == 0) {
    out->Discard();
    RemoveAtEnd(path);
  } else {
    pending_->written.push_back(std::move(out));
    pending_->kinds.push_back(texts.file);
    pending_->counts.push_back(file.count());
  }
}

void GenerationRun::ShowOutcome(const RunResult& result, const Date& today,
                                const std::function<void(const reports::Report&)>& preview) {
  if (result.errorListing) {
    preview(reports::Report{ErrorListing(errors_.Messages(), today)});
  } else {
    ui_.Information("-- COMPLETED PROCESS --");
  }
}

}  // namespace yearend::esubmission
