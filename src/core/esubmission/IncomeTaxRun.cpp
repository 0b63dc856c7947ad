// The Income Tax Format generation run.
#include "esubmission/IncomeTaxRun.h"

#include "data/TDataModule4.h"
#include "esubmission/Appendix8aFile.h"
#include "esubmission/Appendix8bFile.h"
#include "esubmission/Ir8aFile.h"
#include "esubmission/Ir8sFile.h"
#include "esubmission/SubmissionData.h"
#include "yearend/ir8a/Ir8aPreparation.h"

namespace yearend::esubmission {

namespace {

struct FileTexts {
  OutputFile file;
  std::string ready;       // followed by the path
  std::string process;     // followed by the employee number
  std::string completion;  // empty: none shown
  std::string countLabel;  // followed by the count
  bool removeWhenEmpty;
};

}  // namespace

// Writes the files of one run: the record builder, the logs and the per-file protocol.
class FileRun {
 public:
  FileRun(IncomeTaxRun& owner, RunContext& context, FormatLog& log, RunResult& result)
      : owner_(owner), context_(context), log_(log), result_(result), record_(log, logContext_) {}

  void Write(SubmissionFile& file, const std::filesystem::path& path, const FileTexts& texts) {
    RecordFile out(path);
    try {
      owner_.monitor_.Status(texts.ready + path.string());
      logContext_.FILE = file.tag();
      context_.StartFile();
      file.Header(record_);
      out.Write(record_.record());
      const RowSet& employees = context_.data.employees();
      owner_.monitor_.ProgressStart(static_cast<int>(employees.size()));
      for (std::size_t i = 0; i < employees.size(); ++i) {
        const Row employee = employees.row(i);
        owner_.monitor_.ProgressStep();
        owner_.monitor_.Status(texts.process + employee.text("EMP_NO"));
        if (owner_.cancelRequested_) {
          if (owner_.ui_.Ask("Cancel the process..........", "Confirm", Buttons::YesNo) == Answer::Yes) {
            // The request stays set, so the next file asks again at its first employee.
            owner_.cancelConfirmed_ = true;
            break;
          }
          owner_.cancelRequested_ = false;
        }
        if (file.Detail(employee, record_)) out.Write(record_.record());
      }
      if (file.hasTrailer()) {
        file.Trailer(record_);
        out.Write(record_.record());
      }
      if (!texts.completion.empty()) owner_.monitor_.Status(texts.completion);
      out.Close();
    } catch (...) {
      // A file cut short by a failure never replaces the previous one.
      out.Discard();
      throw;
    }
    owner_.monitor_.Count(texts.file, texts.countLabel + std::to_string(file.count()));
    result_.counts[texts.file] = file.count();
    if (texts.removeWhenEmpty && file.count() == 0) {
      out.Remove();
    } else {
      result_.files.push_back(path);
    }
  }

 private:
  IncomeTaxRun& owner_;
  RunContext& context_;
  FormatLog& log_;
  RunResult& result_;
  FormatLogContext logContext_;
  RecordBuilder record_;
};

namespace {

void RemoveFile(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

Preparation StandardPreparation() {
  return [](data::Database& db, const app::Session& session, Ui& ui, const PreparationOptions& options) {
    ir8a::Ir8aRunOptions run;
    run.residenceAutoCompute = options.residenceAutoCompute;
    run.zeroSubmission = options.zeroSubmission;
    run.wholeDollars = false;
    ir8a::RunIr8aPreparation(db, session, ui, run);
  };
}

IncomeTaxRun::IncomeTaxRun(data::Database& db, const app::Session& session, Ui& ui, RunMonitor& monitor,
                           Preparation prepare)
    : db_(db),
      session_(session),
      ui_(ui),
      monitor_(monitor),
      prepare_(std::move(prepare)),
      errors_(db, session.UserId) {
  module_ = std::make_unique<data::TDataModule4>(db, session, ui);
  if (!module_->hasCompanyYear()) ui_.Information("DataBase Year not defined !");
  if (!module_->hasIr8aparaYear()) ui_.Information("IR8A Year not defined !");
  db_.execute("update IRAS_ADDR\nset POSTAL_CODE = ''");
  errors_.Clear();
}

IncomeTaxRun::~IncomeTaxRun() = default;

RunResult IncomeTaxRun::Run(const IncomeTaxOptions& options) {
  RunResult result;
  cancelConfirmed_ = false;
  monitor_.Status("Prepare for writing........please wait");
  if (prepare_) prepare_(db_, session_, ui_, {options.residenceAutoCompute, options.zeroSubmission});

  // The employee query keeps the employees the submission rule gives to the pay year.
  const SubmissionData data(db_, session_, [this](const Row& employee) {
    const data::EmployeeDates dates{employee.date("HIRED_DATE"), employee.date("LAST_PAYMENT_DATE"),
                                    employee.date("TERMINATION_DATE")};
    return module_->Submitted(dates, employee.text("PAY_GROUP"));
  });
  result.employees = static_cast<int>(data.employees().size());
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
  RunContext context(session_, data, errors_, settings);
  FormatLog log(db_);
  data::Transaction transaction(db_);
  try {
    log.Empty();
    FileRun files(*this, context, log, result);

    Ir8aFile ir8a(context);
    files.Write(ir8a, options.paths.ir8a,
                {OutputFile::Ir8a, "Ready for writing..........", "IR8A Process Employee ",
                 "File(IR8A) have been generated.", "Total IR8A Employee Count : ", false});

    Ir8sFile ir8s(context);
    files.Write(ir8s, options.paths.ir8s,
                {OutputFile::Ir8s, "Ready for writing..........", "IR8S Process Employee ",
                 "File(IR8S) have been generated.", "Total IR8S Employee Count : ", true});

    RemoveFile(options.paths.appendix8a);
    if (data.AnyValueInKind()) {
      Appendix8aFile appendix8a(context);
      files.Write(appendix8a, options.paths.appendix8a,
                  {OutputFile::Appendix8a, "Ready for writing..........", "IRA8A Process Employee ",
                   "File(Appendix 8A) have been generated.", "Total AP8A Employee Count : ", true});
    }

    // A year without share options leaves the Appendix 8B path as it is.
    if (data.SharesAcquiredInYear() != 0) {
      monitor_.Status("Prepare for writing........please wait");
      Appendix8bFile appendix8b(context);
      files.Write(appendix8b, options.paths.appendix8b,
                  {OutputFile::Appendix8b, "Ready for writing..........", "Process Employee ", "",
                   "Total IR8AB Employee Count : ", true});
    }

    if (options.supplement) {
      Ir8aSupplementFile supplement(context);
      files.Write(
          supplement, options.paths.supplement,
          {OutputFile::Supplement, "Ready for writing.......... ", "IR8A Process Employee ",
           "File(IR8A) Supplement have been generated.", "Total IR8A Supplement Employee Count : ", true});
    }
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
  result.formatLogRows = log.rowsWritten();
  result.status =
      cancelConfirmed_ ? "User cancels the process...." : "All files have been generated successfully.";
  monitor_.Status(result.status);
  return result;
}

void IncomeTaxRun::ShowOutcome(const RunResult& result, const Date& today,
                               const std::function<void(const reports::Report&)>& preview) {
  if (result.errorListing) {
    preview(reports::Report{ErrorListing(errors_.Messages(), today)});
  } else {
    ui_.Information("-- COMPLETED PROCESS --");
  }
}

}  // namespace yearend::esubmission
