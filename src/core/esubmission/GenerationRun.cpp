// The generation run shared by both formats.
#include "esubmission/GenerationRun.h"

#include "esubmission/GenerationParameters.h"
#include "esubmission/RecordWriter.h"
#include "esubmission/SubmissionFile.h"
#include "esubmission/SubmissionRecorder.h"
#include "yearend/ir8a/Ir8aPreparation.h"

namespace yearend::esubmission {

void RemoveFile(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

Preparation StandardPreparation() {
  return [](data::Database& db, const app::Session& session, Ui& ui, const PreparationOptions& options) {
    ir8a::RunIr8aPreparation(db, session, ui, options);
  };
}

GenerationRun::GenerationRun(data::Database& db, const app::Session& session, Ui& ui, RunMonitor& monitor,
                             Preparation prepare, bool wholeDollars)
    : db_(db),
      session_(session),
      ui_(ui),
      monitor_(monitor),
      prepare_(std::move(prepare)),
      wholeDollars_(wholeDollars),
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

RunResult GenerationRun::Run(const GenerationOptions& options) {
  RunResult result;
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
  // The database first: a disk that is full or a stop that came late refuses it, and then no file has
  // moved. Renames need no space, so the set lands whole once the logs have.
  transaction.commit();
  for (const std::filesystem::path& path : pending.removed) RemoveFile(path);
  for (const std::unique_ptr<RecordFile>& file : pending.written) file->Place();
  for (const std::unique_ptr<RecordFile>& file : pending.written) result.files.push_back(file->path());

  result.completed = true;
  result.errorListing = context.errorListing;
  result.status = "All files have been generated successfully.";
  monitor_.Status(result.status);
  return result;
}

PreparationOptions GenerationRun::PreparationFor(const GenerationOptions& options) const {
  PreparationOptions preparation;
  preparation.residenceAutoCompute = options.residenceAutoCompute;
  preparation.zeroSubmission = options.zeroSubmission;
  preparation.wholeDollars = wholeDollars_;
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
    if (file.Detail(employee, lines)) flush();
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
