// Run context of the file writers.
#include "esubmission/SubmissionFile.h"

#include "common/TextUtils.h"

namespace yearend::esubmission {

// The set is emptied by StartFile, so insert succeeds only for the first copy of a message in each
// file. Repeats are dropped, while a message with different text is logged on its own.
void RunContext::LogOncePerFile(const std::string& message) {
  if (loggedThisFile_.insert(message).second) LogError(message);
}

// Details flow through here, one employee at a time, after Header and before Trailer.
bool RecordProducer::Detail(const Row& employee, std::vector<std::string>& lines) {
  // The employee is marked visited before the file decides whether he gets a record. An employee
  // with no record this run is then not offered for withdrawal at EndOfFile.
  if (ledger_) ledger_->Visited(employee.text("EMP_NO"));
  if (!file_.Detail(employee, record_)) return false;
  if (!ledger_) {
    lines.push_back(record_.record());
    return true;
  }
  // The ledger decides what goes out. It can write no line (an amendment with nothing changed),
  // one line, or two lines (a withdrawal under an old identity number followed by the whole new
  // record).
  ledger_->Detail(ledgerName_, context_.EMPCODE, Shape(), record_.record(), lines);
  // True whenever lines holds any line after the ledger's call.
  return !lines.empty();
}

void RecordProducer::Trailer(std::vector<std::string>& lines) {
  // Withdrawals of employees missing from the run are written before the trailer, so its count and
  // totals include them.
  if (ledger_) ledger_->EndOfFile(ledgerName_, lines);
  if (!file_.hasTrailer()) return;
  file_.Trailer(record_);
  // In an amendment the trailer's count and totals are those of the records the ledger wrote. The
  // file's TotalledBy maps each trailer field to the detail field it sums.
  if (ledger_ && ledger_->amendment())
    record_.Replace(ledger_->Trailer(ledgerName_, record_.fields(), record_.record(),
                                     [this](std::string_view field) { return file_.TotalledBy(field); }));
  lines.push_back(record_.record());
}

int RecordProducer::count() const {
  // In an amendment, the ledger's count includes withdrawal and negation records, which the file
  // itself never counted.
  return ledger_ && ledger_->amendment() ? ledger_->written(ledgerName_) : file_.count();
}

// Built once from the first detail record's fields and reused for every later record of the file.
const RecordShape& RecordProducer::Shape() {
  if (shape_) return *shape_;
  shape_.emplace();
  for (const WrittenField& field : record_.fields()) {
    if (field.name == "ID Type") shape_->idType = field;
    if (field.name == "ID Nos.") shape_->idNumber = field;
    if (field.number && file_.IsAmount(field.name)) shape_->amounts.push_back(field);
    if (!ParticularName(field.name).empty()) shape_->particulars.push_back(field);
  }
  return *shape_;
}

std::string RecordName(const FormatLogContext& where) {
  // A non-empty EMPCODE names the employee. Otherwise TYPE "H" names the header, and any other
  // type names the trailer.
  return !where.EMPCODE.empty() ? "Employee " + where.EMPCODE
         : where.TYPE == "H"    ? where.FILE + " header"
                                : where.FILE + " trailer";
}

void RunContext::ReportOverflow(const FormatLogContext& where, const std::string& field,
                                std::string_view value, const std::string& written) {
  ReportCut(RecordName(where), field, value, written);
}

void RunContext::ReportCut(const std::string& where, const std::string& field, std::string_view value,
                           const std::string& written) {
  // Every cut value is logged and also sets errorListing, so the run ends with the error listing.
  LogError(where + " " + field + " " + std::string(value) + " is too long for its field, written as " + written +
           " !");
  errorListing = true;
}

void RunContext::ReportLineBreak(const std::string& where, const std::string& field) {
  LogError(where + " " + field + " holds a line break, written as a blank !");
  errorListing = true;
}

// Any setting other than "O" gives "A", so "X" writes as an amendment.
std::string BatchIndicator(const RunContext& run) { return run.settings.batchIndicator == "O" ? "O" : "A"; }

std::string AuthorisedPerson(RunContext& run, const Row& ir8apara) {
  std::string person = ir8apara.text("AUTHORISED_PERSON");
  // A blank person is logged but still returned as read, and unlike SexOf it leaves errorListing
  // unset.
  if (TrimSpaces(person).empty())
    run.LogError("Authorised person cannot be blank ! Please specify authorised person in Parameter Setup. ");
  return person;
}

std::string SexOf(RunContext& run, const Row& employee, const std::string& empNo) {
  std::string sex = employee.text("SEX");
  if (TrimSpaces(sex).empty()) {
    run.LogError("Employee No " + empNo + " Sex cannot be blank !");
    run.errorListing = true;
  }
  return sex;
}

void CheckRefundCount(RunContext& run, const std::string& empNo, std::size_t refunds) {
  // Exactly kRefundSlots (3) refunds pass silently, while 4 or more are logged.
  if (refunds <= kRefundSlots) return;
  run.LogError("Employee " + empNo + " has " + std::to_string(refunds) +
               " CPF refund records, only the first 3 are written !");
  run.errorListing = true;
}

}  // namespace yearend::esubmission
