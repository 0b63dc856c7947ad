// The submission ledger of a run and the amendment batch.
#include "esubmission/SubmissionRecorder.h"

#include <algorithm>

#include "common/TextUtils.h"
#include "esubmission/FieldWriter.h"

namespace yearend::esubmission {

namespace {

// Positions are 1-based. A field at position 5 of width 3 needs a record of at least 7 characters
// and yields indexes 4 to 6. A shorter record gives empty text.
std::string FieldText(const std::string& record, const WrittenField& field) {
  if (record.size() < static_cast<std::size_t>(field.position - 1 + field.width)) return "";
  return record.substr(static_cast<std::size_t>(field.position - 1), static_cast<std::size_t>(field.width));
}

void Put(std::string& record, int position, int width, const std::string& text) {
  // A record too short for the field is left as it is, without any error.
  if (record.size() < static_cast<std::size_t>(position - 1 + width)) return;
  record.replace(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(width), text);
}

// A record of physical lines as the ledger keeps it: each line without its trailing blanks, one a "\n".
std::string Kept(const std::string& record, std::size_t lineWidth) {
  if (lineWidth == 0) return record;
  std::string kept;
  for (std::size_t start = 0; start < record.size(); start += lineWidth) {
    std::string_view line = std::string_view(record).substr(start, lineWidth);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (start > 0) kept += '\n';
    kept += line;
  }
  return kept;
}

// Reverses Kept by padding each line back to lineWidth, so "AB\nCD" at width 10 becomes 20
// characters again. A longer line is cut to the width.
std::string Restored(const std::string& kept, std::size_t lineWidth) {
  if (lineWidth == 0) return kept;
  std::string record;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = kept.find('\n', start);
    std::string line = kept.substr(start, end == std::string::npos ? std::string::npos : end - start);
    line.resize(lineWidth, ' ');
    record += line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return record;
}

}  // namespace

// The returned view points into the static table, not into field, so it stays valid after the
// caller's text is gone. An unknown field gives an empty view.
std::string_view ParticularName(std::string_view field) {
  static constexpr std::string_view kParticulars[] = {"Name", "Date of birth", "Address line 1", "Address line 2",
                                                      "Address line 3"};
  for (std::string_view name : kParticulars)
    if (name == field) return name;
  return {};
}

LedgerStyle ZonedStyle() {
  // Figures are read and written as zoned numbers; the last two members are zero and empty.
  return {[](std::string_view text) { return ZonedUnits(text); },
          [](std::string_view, std::int64_t units, int width) { return ZonedField(units, width); },
          0,
          {}};
}

const LedgerStyle& SubmissionRecorder::Style(const std::string& file) const {
  const auto style = styles_.find(file);
  // A file with no style of its own falls back to the zoned style.
  return style == styles_.end() ? zoned_ : style->second;
}

std::string LedgerFileName(OutputFile file) {
  switch (file) {
    case OutputFile::Ir8a:
      return "IR8A";
    case OutputFile::Ir8s:
      return "IR8S";
    case OutputFile::Appendix8a:
      return "APP8A";
    case OutputFile::Appendix8b:
      return "APP8B";
    case OutputFile::Supplement:
      // Supplement shares the final return with any value the switch does not list.
      break;
  }
  return "IR8ASUP";
}

// A record whose submitted sums net to zero counts as nothing submitted. It is neither withdrawn
// nor taken back when the identity changes.
bool SubmissionRecorder::Submitted::any() const {
  for (const auto& [name, field] : fields)
    if (field.sum != 0) return true;
  return false;
}

SubmissionRecorder::SubmissionRecorder(data::Database& db, const app::Session& session, Ui& ui,
                                       std::string format, const std::string& batch, bool amendment,
                                       std::map<std::string, bool> withdrawals)
    : db_(db),
      session_(session),
      ui_(ui),
      format_(std::move(format)),
      amendment_(amendment),
      withdrawals_(std::move(withdrawals)) {
  // An amendment needs at least one submitted run of the year and format, because it writes
  // differences against the sums loaded below.
  if (amendment_) {
    if (!AnySubmitted(db_, session_.PayYear, format_))
      throw EsubmissionError("No submission of " + session_.PayYear +
                             " is marked as submitted; an amendment is worked out against one.");
    for (const LedgerRecord& record : SubmittedRecords(db_, session_, session_.PayYear, format_)) {
      // Keyed by file and employee code, so an employee has one entry per file across every
      // submitted run.
      Submitted& submitted = submitted_[{record.file, record.empCode}];
      for (const LedgerFigure& figure : record.figures) {
        FieldSum& sum = submitted.fields[figure.field];
        sum.position = figure.position;
        sum.width = figure.width;
        // Sums add up across runs. An original 1000 followed by an amendment difference of 200
        // leaves 1200.
        sum.sum += figure.value;
      }
      // Records arrive oldest first, so the record and identity kept are those of the latest
      // submitted run.
      submitted.record = record.record;
      submitted.idType = record.idType;
      submitted.idNumber = record.idNumber;
    }
  }
  // Numbered by the engine, so that officers generating at once never take the same number.
  data::Statement insert = db_.prepare(
      "INSERT INTO SUBMISSION (YEAR, FORMAT, BATCH, STATUS, USERID, CREATED) VALUES (:YEAR, :FORMAT, :BATCH, "
      ":STATUS, :USERID, :CREATED) RETURNING ID");
  insert.bindAll({{"YEAR", session_.PayYear},
                  {"FORMAT", format_},
                  {"BATCH", batch},
                  {"STATUS", std::string(kGenerated)},
                  {"USERID", session_.UserId},
                  {"CREATED", NowText()}});
  if (!insert.step()) throw EsubmissionError("The submission ledger gave the run no number.");
  id_ = static_cast<int>(insert.column(0).asInteger());
  // Both appenders stay open for the whole run and are flushed only by Finish.
  records_.emplace(db_.appender("SUBMISSIONRECORD",
                                {"SUBMISSION", "SEQ", "FILE", "EMPCODE", "ID_TYPE", "ID_NOS", "RECORD"}));
  figures_.emplace(
      db_.appender("SUBMISSIONFIGURE", {"SUBMISSION", "SEQ", "FIELD", "PLACE", "WIDTH", "VALUE"}));
}

void SubmissionRecorder::Detail(const std::string& file, const std::string& empNo, const RecordShape& shape,
                                const std::string& record, std::vector<std::string>& out) {
  const LedgerStyle& style = Style(file);
  // Upper-cased before reading, so the ledger and the listing hold the record as the file gets it.
  const std::string written = UpperCase(record);
  std::vector<LedgerFigure> now;
  for (const WrittenField& field : shape.amounts)
    now.push_back(
        {std::string(field.name), field.position, field.width, style.read(FieldText(written, field))});
  auto nonZero = [](std::vector<LedgerFigure> figures) {
    std::erase_if(figures, [](const LedgerFigure& f) { return f.value == 0; });
    return figures;
  };
  const std::string idType = shape.idType ? TrimSpaces(FieldText(written, *shape.idType)) : "";
  const std::string idNumber = shape.idNumber ? TrimSpaces(FieldText(written, *shape.idNumber)) : "";
  // An original batch looks nothing up, so every record goes to Write whole.
  const auto found = amendment_ ? submitted_.find({file, empNo}) : submitted_.end();
  if (found == submitted_.end()) {
    // Not submitted before: the whole record, as an original batch has it.
    if (amendment_)
      for (const LedgerFigure& figure : now)
        if (figure.value != 0) listing_.push_back({empNo, file, idNumber, figure.field, 0, figure.value});
    Write(file, empNo, written, idType, idNumber, nonZero(std::move(now)), out);
    return;
  }
  Submitted& submitted = found->second;
  submitted.done = true;
  // When the identity changed but its sums net to zero, nothing is withdrawn and the record falls
  // through to the comparison of differences below.
  if ((idType != submitted.idType || idNumber != submitted.idNumber) && submitted.any()) {
    // Reported under another number: everything taken back there, and a whole record under this one.
    std::vector<LedgerFigure> negated;
    // Written under the old identity, so the withdrawal reaches the number the figures were
    // reported under.
    const std::string withdrawal = Negated(file, submitted, negated);
    for (const LedgerFigure& figure : negated)
      listing_.push_back({empNo, file, submitted.idNumber, figure.field, -figure.value, 0});
    Write(file, empNo, withdrawal, submitted.idType, submitted.idNumber, negated, out);
    for (const LedgerFigure& figure : now)
      if (figure.value != 0) listing_.push_back({empNo, file, idNumber, figure.field, 0, figure.value});
    Write(file, empNo, written, idType, idNumber, nonZero(now), out);
    return;
  }
  // Particulars are compared with the latest submitted record restored to full width. Changes are
  // only noted for particularChanges_; they never cause a record by themselves.
  if (file == "IR8A") {
    const std::string before = Restored(submitted.record, style.lineWidth);
    for (const WrittenField& field : shape.particulars) {
      const std::string was = TrimSpaces(FieldText(before, field)), is = TrimSpaces(FieldText(written, field));
      if (was != is) particularChanges_.push_back({empNo, idNumber, std::string(field.name), was, is});
    }
  }
  std::string amended = written;
  std::vector<LedgerFigure> differences;
  // Submitted 1200 and now 1500 writes 300; now 0 writes -1200. With both now 500, the field is
  // written as a zero difference but is not counted as a change.
  for (const LedgerFigure& figure : now) {
    const auto sum = submitted.fields.find(figure.field);
    const std::int64_t before = sum == submitted.fields.end() ? 0 : sum->second.sum;
    const std::int64_t difference = figure.value - before;
    // A field left blank stays blank when nothing changed.
    if (difference == 0 && figure.value == 0) continue;
    const std::string text = style.write(figure.field, difference, figure.width);
    Put(amended, figure.position, figure.width, text);
    if (difference != 0) {
      // As written: a layout may write a negative with fewer decimals than the figure has.
      differences.push_back({figure.field, figure.position, figure.width, style.read(text)});
      listing_.push_back({empNo, file, idNumber, figure.field, before, figure.value});
    }
  }
  // With no difference nothing is written, and RecordProducer::Detail then reports no record for
  // the employee.
  if (differences.empty()) return;
  Write(file, empNo, amended, idType, idNumber, differences, out);
}

std::string SubmissionRecorder::Negated(const std::string& file, const Submitted& submitted,
                                        std::vector<LedgerFigure>& figures) const {
  const LedgerStyle& style = Style(file);
  // Starts from the latest submitted record, so fields other than the amounts go out as they were
  // submitted.
  std::string record = Restored(submitted.record, style.lineWidth);
  for (const auto& [name, field] : submitted.fields) {
    // Every submitted field is written negated, but only non-zero sums become figures.
    const std::string text = style.write(name, -field.sum, field.width);
    Put(record, field.position, field.width, text);
    if (field.sum != 0) figures.push_back({name, field.position, field.width, style.read(text)});
  }
  // In the record's order, as the ledger and the listing keep every other record's amounts.
  std::sort(figures.begin(), figures.end(),
            [](const LedgerFigure& a, const LedgerFigure& b) { return a.position < b.position; });
  return record;
}

bool SubmissionRecorder::WithdrawalConfirmed(const std::string& empNo) {
  // An employee already visited in this run is confirmed without asking.
  if (visited_.contains(empNo)) return true;
  const auto asked = withdrawals_.find(empNo);
  // Answers passed to the constructor, or given earlier in the run, are reused, so each employee
  // is asked at most once across all files.
  if (asked != withdrawals_.end()) return asked->second;
  const bool yes =
      ui_.Ask("Employee " + empNo + " was submitted but is not in this run: withdraw his figures?", "Confirm",
              Buttons::YesNo) == Answer::Yes;
  withdrawals_[empNo] = yes;
  return yes;
}

void SubmissionRecorder::EndOfFile(const std::string& file, std::vector<std::string>& out) {
  if (!amendment_) return;
  for (auto& [key, submitted] : submitted_) {
    // Only this file's entries that Detail never reached and that hold non-zero sums are
    // considered.
    if (key.first != file || submitted.done || !submitted.any()) continue;
    // Marked done before asking, so a declined withdrawal is not offered again by a later call.
    submitted.done = true;
    if (!WithdrawalConfirmed(key.second)) continue;
    std::vector<LedgerFigure> negated;
    const std::string withdrawal = Negated(file, submitted, negated);
    for (const LedgerFigure& figure : negated)
      listing_.push_back({key.second, file, submitted.idNumber, figure.field, -figure.value, 0});
    Write(file, key.second, withdrawal, submitted.idType, submitted.idNumber, negated, out);
  }
}

void SubmissionRecorder::Write(const std::string& file, const std::string& empNo, std::string record,
                               const std::string& idType, const std::string& idNumber,
                               const std::vector<LedgerFigure>& figures, std::vector<std::string>& out) {
  const LedgerStyle& style = Style(file);
  FileState& state = files_[file];
  // written counts records per file for the trailer and count(). sequence_ numbers records across
  // the whole run and keys each figure row to its record.
  ++state.written;
  ++sequence_;
  // In an amendment, a style with a sequence field gets the per-file count written left-aligned,
  // so a file's records are numbered 1, 2, 3.
  if (amendment_ && style.sequence)
    Put(record, style.sequence->position, style.sequence->width,
        PadRight(std::to_string(state.written), style.sequence->width, ' '));
  // Each row is built in place and handed over: a run logs a record and its figures for every employee.
  std::vector<data::Value> row;
  row.reserve(7);
  row.emplace_back(id_);
  row.emplace_back(sequence_);
  row.emplace_back(file);
  row.emplace_back(empNo);
  row.emplace_back(idType);
  row.emplace_back(idNumber);
  // The ledger stores the trailing-blank-trimmed form. The full record still goes to out below.
  row.emplace_back(Kept(record, style.lineWidth));
  records_->take(row);
  out.push_back(std::move(record));
  for (const LedgerFigure& figure : figures) {
    // Totals add up only the figures written (differences or negations), which is what an
    // amendment trailer reports.
    state.totals[figure.field] += figure.value;
    row.clear();
    row.emplace_back(id_);
    row.emplace_back(sequence_);
    row.emplace_back(figure.field);
    row.emplace_back(figure.position);
    row.emplace_back(figure.width);
    // Stored as text and read back through Integer.
    row.emplace_back(std::to_string(figure.value));
    figures_->take(row);
  }
}

std::string SubmissionRecorder::Trailer(const std::string& file, const std::vector<WrittenField>& fields,
                                        std::string record,
                                        const std::function<std::string(std::string_view)>& totalled) const {
  const auto state = files_.find(file);
  const int count = state == files_.end() ? 0 : state->second.written;
  for (const WrittenField& field : fields) {
    // Gets the per-file count of written records, or 0 when this file wrote none.
    if (field.name == "Number of detail records") {
      Put(record, field.position, field.width, PadRight(std::to_string(count), field.width, ' '));
      continue;
    }
    const std::string detail = totalled(field.name);
    // Fields that total no detail field keep whatever the file put there.
    if (detail.empty()) continue;
    std::int64_t total = 0;
    if (state != files_.end())
      if (const auto sum = state->second.totals.find(detail); sum != state->second.totals.end())
        total = sum->second;
    // Totals are always written zoned, whatever style the file's details use.
    Put(record, field.position, field.width, ZonedField(total, field.width));
  }
  return record;
}

// True when any employee holds non-zero submitted sums in the file.
bool SubmissionRecorder::SubmittedIn(const std::string& file) const {
  for (const auto& [key, submitted] : submitted_)
    if (key.first == file && submitted.any()) return true;
  return false;
}

std::int64_t SubmissionRecorder::Total(const std::string& file, std::string_view field) const {
  const auto state = files_.find(file);
  if (state == files_.end()) return 0;
  // An unknown file or field gives 0.
  const auto sum = state->second.totals.find(field);
  return sum == state->second.totals.end() ? 0 : sum->second;
}

int SubmissionRecorder::written(const std::string& file) const {
  const auto state = files_.find(file);
  return state == files_.end() ? 0 : state->second.written;
}

void SubmissionRecorder::AddFile(const std::string& file, const std::filesystem::path& path,
                                 const std::string& sha256, int records) {
  // Files are held in memory and stored only by Finish, together with the run's records.
  written_.push_back({file, path, sha256, records});
}

// Called once after every record has been written. The appenders are flushed first, then one
// SUBMISSIONFILE row is inserted per added file.
int SubmissionRecorder::Finish() {
  records_->finish();
  figures_->finish();
  for (const SubmissionFileEntry& file : written_)
    db_.execute(
        "INSERT INTO SUBMISSIONFILE (SUBMISSION, FILE, PATH, SHA256, RECORDS) VALUES (:SUBMISSION, "
        ":FILE, :PATH, :SHA256, :RECORDS)",
        {{"SUBMISSION", id_},
         {"FILE", file.file},
         {"PATH", file.path.string()},
         {"SHA256", file.sha256},
         {"RECORDS", file.records}});
  return id_;
}

}  // namespace yearend::esubmission
