// What every Income Tax Format file writer shares: the run's sources and settings, its error log and
// flags, and the interface through which the generation run writes a file record by record.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/Session.h"
#include "common/Date.h"
#include "esubmission/GenerationRun.h"
#include "esubmission/RecordWriter.h"
#include "esubmission/SubmissionData.h"
#include "esubmission/SubmissionRecorder.h"

namespace yearend::esubmission {

struct RunSettings {
  std::string batchIndicator = "O";  // "O" original, "A" amendment
  bool zeroSubmission = false;
  Date today = Date::Today();
  std::string cpfFund = "0";         // the "Name of CPF Fund" choice
  std::string cpfFundText = "CPF ";  // and its displayed text
};

class RunContext {
 public:
  RunContext(const app::Session& session, const SubmissionData& data, ErrorLog& errors, RunSettings settings)
      : session(session), data(data), errors(errors), settings(std::move(settings)) {}

  void LogError(std::string_view message) { errors.LogError(message); }
  // A fault of the parameter rows met in every detail record is logged once per file.
  void LogOncePerFile(const std::string& message);
  void StartFile() { loggedThisFile_.clear(); }
  // A number cut to its field: logged with where it was, and the run ends with the error listing.
  void ReportOverflow(const FormatLogContext& where, const std::string& field, std::string_view value,
                      const std::string& written);
  // The same for a value cut anywhere else; where names the record or line ("Employee E1", "IR8S header").
  void ReportCut(const std::string& where, const std::string& field, std::string_view value,
                 const std::string& written);
  // A line break inside a value would split the line it is written in: it went out as a blank.
  void ReportLineBreak(const std::string& where, const std::string& field);

  const app::Session& session;
  const SubmissionData& data;
  ErrorLog& errors;
  RunSettings settings;
  bool errorListing = false;  // the run ends with the error listing
  SubmissionRecorder* ledger = nullptr;  // what the run writes goes into the submission ledger

 private:
  std::set<std::string> loggedThisFile_;
};

// "Employee E1", "IR8A header", "IR8A trailer": the record a message is about.
std::string RecordName(const FormatLogContext& where);

enum class RecordKind { Header, Detail, Trailer };

// A field as a test or the file checker sees it: where it is and what it is called.
struct FieldPosition {
  int position;
  int width;
  std::string name;
};

template <class Source>
std::vector<FieldPosition> PositionsOf(const Layout<Source>& layout) {
  std::vector<FieldPosition> out;
  for (const auto& f : layout) out.push_back({f.position, f.width, f.name});
  return out;
}

template <class Source>
auto Constant(std::string text) {
  return [text = std::move(text)](Source&) { return text; };
}

class SubmissionFile {
 public:
  explicit SubmissionFile(RunContext& run) : run_(run) {}
  virtual ~SubmissionFile() = default;

  virtual std::string tag() const = 0;  // FILE of the format log
  virtual bool hasTrailer() const { return true; }
  virtual void Header(RecordBuilder& record) = 0;
  // Builds the employee's detail record; false when the employee gets none.
  virtual bool Detail(const Row& employee, RecordBuilder& record) = 0;
  virtual void Trailer(RecordBuilder&) {}
  // A number of a detail record that is an amount (amended by its difference), not a count or a price.
  virtual bool IsAmount(std::string_view /*field*/) const { return true; }
  // The detail field a trailer field totals; empty when it totals none.
  virtual std::string TotalledBy(std::string_view /*trailerField*/) const { return ""; }

  int count() const { return count_; }

 protected:
  template <class Source>
  void Write(const Layout<Source>& layout, Source& source, RecordBuilder& record) {
    WriteLayout(
        layout, source, record,
        [this, &record](const std::string& field, std::string_view value, const std::string& written) {
          run_.ReportOverflow(record.context(), field, value, written);
        },
        [this, &record](const std::string& field) {
          run_.ReportLineBreak(RecordName(record.context()), field);
        });
  }

  RunContext& run_;
  int count_ = 0;
};

// A fixed-width file as the run writes it: one record per call, every field in the format log. With a
// ledger each detail record is recorded, and an amendment batch writes the differences in its place.
class RecordProducer : public FileProducer {
 public:
  RecordProducer(SubmissionFile& file, FormatLog& log, SubmissionRecorder* ledger = nullptr,
                 std::string ledgerName = {})
      : file_(file), record_(log, context_), ledger_(ledger), ledgerName_(std::move(ledgerName)) {
    context_.FILE = file.tag();
  }
  void Header(std::vector<std::string>& lines) override {
    file_.Header(record_);
    lines.push_back(record_.record());
  }
  bool Detail(const Row& employee, std::vector<std::string>& lines) override;
  void Trailer(std::vector<std::string>& lines) override;
  int count() const override;

 private:
  const RecordShape& Shape();

  SubmissionFile& file_;
  FormatLogContext context_;
  RecordBuilder record_;
  SubmissionRecorder* ledger_;
  std::string ledgerName_;
  std::optional<RecordShape> shape_;  // the same in every detail record of the file
};

// Money as the layouts sum it: whole dollars in an integer.
inline Money Dollars(std::int64_t whole) { return Money::Whole(whole); }

// The batch indicator every header of the run writes: "O" for an original batch, "A" for an amendment.
std::string BatchIndicator(const RunContext& run);

// Checks several files share.
std::string AuthorisedPerson(RunContext& run, const Row& ir8apara);                 // logged when blank
std::string SexOf(RunContext& run, const Row& employee, const std::string& empNo);  // sets the listing flag
// A file holds three refunds of an employee: more are logged rather than dropped unseen.
inline constexpr std::size_t kRefundSlots = 3;
void CheckRefundCount(RunContext& run, const std::string& empNo, std::size_t refunds);
// The date as "YYYYMMDD", or blanks for the empty date.
inline std::string CompactDate(const Date& d) { return d.compact(); }

}  // namespace yearend::esubmission
