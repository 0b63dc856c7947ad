// The generation run shared by both formats.
#include "esubmission/GenerationRun.h"

#include "esubmission/GenerationParameters.h"
#include "esubmission/RecordWriter.h"
#include "esubmission/SubmissionFile.h"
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
  db_.execute("update IRAS_ADDR\nset POSTAL_CODE = ''");
  errors_.Clear();
}

GenerationRun::~GenerationRun() = default;

RunResult GenerationRun::Run(const GenerationOptions& options) {
  RunResult result;
  cancelConfirmed_ = false;
  monitor_.Status("Prepare for writing........please wait");
  // Each run prepares the figures with its own settings: rows another format prepared are never reused.
  if (prepare_) {
    PreparationOptions preparation;
    preparation.residenceAutoCompute = options.residenceAutoCompute;
    preparation.zeroSubmission = options.zeroSubmission;
    preparation.wholeDollars = wholeDollars_;
    prepare_(db_, session_, ui_, preparation);
  }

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
  data::Transaction transaction(db_);
  try {
    WriteFiles(context, options, result);
    transaction.commit();
  } catch (...) {
    // What the run logged before the failure stays, as each row was posted when written.
    try {
      transaction.commit();
    } catch (const std::exception&) {
      // The first failure is the one the user sees; a log that cannot be kept is rolled back with it.
    }
    throw;
  }

  result.completed = true;
  result.cancelled = cancelConfirmed_;
  result.errorListing = context.errorListing;
  result.status =
      cancelConfirmed_ ? "User cancels the process...." : "All files have been generated successfully.";
  monitor_.Status(result.status);
  return result;
}

void GenerationRun::WriteFile(RunContext& context, FileProducer& file, const std::filesystem::path& path,
                              const FileTexts& texts, RunResult& result) {
  RecordFile out(path);
  std::vector<std::string> lines;
  auto flush = [&] {
    for (const std::string& line : lines) out.Write(line);
    lines.clear();
  };
  try {
    monitor_.Status(texts.ready + path.string());
    context.StartFile();
    file.Header(lines);
    flush();
    monitor_.ProgressStart(context.data.employeeCount());
    context.data.ForEachEmployee([&](const Row& employee) {
      monitor_.ProgressStep();
      monitor_.Status(texts.process + employee.text("EMP_NO"));
      if (cancelRequested_) {
        if (ui_.Ask("Cancel the process..........", "Confirm", Buttons::YesNo) == Answer::Yes) {
          // The request stays set, so the next file asks again at its first employee.
          cancelConfirmed_ = true;
          return false;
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
    out.Close();
  } catch (...) {
    // A file cut short by a failure never replaces the previous one.
    out.Discard();
    throw;
  }
  monitor_.Count(texts.file, texts.countLabel + std::to_string(file.count()));
  result.counts[texts.file] = file.count();
  if (texts.removeWhenEmpty && file.count() == 0) {
    out.Remove();
  } else {
    result.files.push_back(path);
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
