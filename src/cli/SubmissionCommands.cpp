// The submission command: the ledger of what each generation run wrote and what became of it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/EmployeeScope.h"
#include "cli/CommandRegistry.h"
#include "esubmission/RecordWriter.h"
#include "esubmission/SubmissionLedger.h"

namespace yearend::cli {
namespace {

// Wants exactly the action and one number. stoi's count of characters used refuses trailing text:
// "12x" uses 2 of 3. Zero and negatives fail the id < 1 test. Text that stoi cannot convert sets
// used to 0, so it is refused the same way.
int SubmissionNumber(const std::vector<std::string>& positionals, const std::string& action) {
  if (positionals.size() != 2) throw UsageError("submission " + action + " needs the submission's number.");
  std::size_t used = 0;
  int id = 0;
  try {
    id = std::stoi(positionals[1], &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != positionals[1].size() || id < 1)
    throw UsageError("submission " + action + " wants a submission number, not " + positionals[1] + ".");
  return id;
}

// The reference is preceded by two spaces only when it is not empty, so a line without one has no
// trailing gap.
void PrintSubmission(const esubmission::Submission& s) {
  std::printf("%d  %s %-9s %s %-9s %s %s%s%s\n", s.id, s.year.c_str(), s.format.c_str(), s.batch.c_str(),
              s.status.c_str(), s.created.c_str(), s.userId.c_str(), s.reference.empty() ? "" : "  ",
              s.reference.c_str());
}

// Every usage check runs before the company is opened, so a wrong call touches no data.
int Submission(CommandContext& context) {
  ArgumentReader arguments(context);
  const std::optional<std::string> reference = arguments.option("--reference");
  const std::optional<std::string> employee = arguments.option("--employee");
  const std::vector<std::string> positionals = arguments.positionals();
  arguments.finish();
  if (positionals.empty()) throw UsageError("submission needs list, show, mark-submitted or withdraw.");
  const std::string& action = positionals.front();
  if (action != "list" && action != "show" && action != "mark-submitted" && action != "withdraw")
    throw UsageError("submission knows list, show, mark-submitted and withdraw, not " + action + ".");
  if (reference && action != "mark-submitted") throw UsageError("--reference goes with mark-submitted.");
  if (employee && action != "show") throw UsageError("--employee goes with show.");
  if (action == "list" && positionals.size() != 1) throw UsageError("submission list takes no argument.");
  // list gets 0, which none of the list branch's calls use.
  const int id = action == "list" ? 0 : SubmissionNumber(positionals, action);

  app::CompanySession company = context.OpenCompany();
  data::Database& db = company.db();
  try {
    if (action == "list") {
      for (const esubmission::Submission& s : esubmission::ListSubmissions(db)) PrintSubmission(s);
    } else if (action == "show") {
      const esubmission::Submission s = esubmission::FindSubmission(db, id);
      PrintSubmission(s);
      if (!s.marked.empty())
        std::printf("Marked %s by %s on %s\n", s.status.c_str(), s.markedBy.c_str(), s.marked.c_str());
      const std::vector<std::filesystem::path> changed = esubmission::ChangedFiles(db, id);
      for (const esubmission::SubmissionFileEntry& file : esubmission::SubmissionFiles(db, id)) {
        // same is true when the file's path is not among the ones ChangedFiles reports.
        const bool same = std::find(changed.begin(), changed.end(), file.path) == changed.end();
        std::printf("File %s %s (%d records) %s%s\n", file.file.c_str(), file.path.string().c_str(),
                    file.records, file.sha256.c_str(), same ? "" : " changed on disk");
      }
      if (employee) {
        // A restricted user gets exit 1 for an employee outside their scope, before any record is
        // printed. The files above are still shown.
        const app::EmployeeScope scope(company.session());
        if (scope.Restricted() && !scope.Contains(db, *employee)) {
          context.ui.Error(app::OutOfScopeMessage(company.session().UserId, *employee));
          return 1;
        }
        for (const esubmission::LedgerRecord& record :
             esubmission::SubmissionRecords(db, company.session(), id, *employee)) {
          std::printf("%s %s %s %s\n", record.file.c_str(), record.empCode.c_str(), record.idType.c_str(),
                      record.idNumber.c_str());
          for (const esubmission::LedgerFigure& figure : record.figures)
            std::printf("  %s: %lld\n", figure.field.c_str(), static_cast<long long>(figure.value));
        }
      }
    } else if (action == "mark-submitted") {
      // Without --reference an empty string is passed.
      esubmission::MarkSubmitted(db, context.ui, id, reference.value_or(""), company.session().UserId);
      context.ui.Information("Submission " + std::to_string(id) + " is marked as submitted.");
    } else {
      esubmission::Withdraw(db, id, company.session().UserId);
      context.ui.Information("Submission " + std::to_string(id) + " is withdrawn.");
    }
  } catch (const esubmission::EsubmissionError& e) {
    // Only ledger errors become exit 1 here.
    context.ui.Error(e.what());
    return 1;
  }
  return 0;
}

const bool registeredSubmission = RegisterCommand(
    {"submission",
     "submission list|show ID [--employee E]|mark-submitted ID [--reference TEXT]|withdraw ID   the ledger "
     "of "
     "the generation runs: list them (oldest first), show one with its files (and an employee's figures), "
     "mark "
     "one as submitted after its upload (with the acknowledgement reference), or withdraw one never uploaded",
     Submission,
     {{"mark-submitted", "marking a submission as submitted"}, {"withdraw", "withdrawing a submission"}}});

}  // namespace
}  // namespace yearend::cli
