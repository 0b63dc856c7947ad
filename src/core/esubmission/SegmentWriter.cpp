// The segment writers.
#include "esubmission/SegmentWriter.h"

#include <algorithm>
#include <charconv>

#include "esubmission/FieldWriter.h"
#include "esubmission/RecordWriter.h"
#include "esubmission/SubmissionFile.h"

namespace yearend::esubmission {

// The tag is compared at the line's start and the qualifier at column 6, after the 5-character
// tag. The count rounds up: a segment of 400 characters gives (400+254)/255 = 2 lines. Any line
// that matches no entry takes 1.
std::size_t PhysicalLinesOf(const std::string& firstLine, const ContinuedSegments& continued) {
  for (const ContinuedSegment& segment : continued) {
    if (firstLine.compare(0, segment.tag.size(), segment.tag) == 0 && firstLine.size() > kTagWidth &&
        firstLine.compare(kTagWidth, segment.qualifier.size(), segment.qualifier) == 0)
      return (segment.length + kSegmentLineWidth - 1) / kSegmentLineWidth;
  }
  return 1;
}

namespace {

// The empty date is not handled here; its callers deal with it first.
std::string TextOf(const SegmentValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* amount = std::get_if<Money>(&value)) return DollarDigits(*amount);
  return std::get<Date>(value).compact();
}

// Cut to its first width characters: a value that loses characters is reported, as it changes what IRAS
// receives.
std::string Cut(const std::string& value, int width, const std::string& name, const SegmentFaults& faults,
                bool right) {
  // "ABCDEF" in width 4 gives "ABCD" and is reported. "AB" in width 4 gives "  AB" right-justified
  // or "AB  " left-justified, with no report.
  const auto w = static_cast<std::size_t>(width);
  if (value.size() > w) {
    std::string written = value.substr(0, w);
    if (faults.cut) faults.cut(name, value, written);
    return written;
  }
  return right ? std::string(w - value.size(), ' ') + value : value + std::string(w - value.size(), ' ');
}

}  // namespace

std::string DollarDigits(Money amount) { return std::to_string(TruncDollars(amount)); }

// The validator sees "" for an empty date, not the compact form of day 0.
std::string SegmentValueText(const SegmentValue& value) {
  if (const auto* date = std::get_if<Date>(&value); date && date->isNull()) return "";
  return TextOf(value);
}

std::vector<std::string> SegmentPhysicalLines(std::string_view segment) {
  std::vector<std::string> lines;
  // The start == 0 test makes an empty segment still give one blank line. A 300-character segment
  // gives one full line, then its last 45 characters followed by 210 blanks.
  for (std::size_t start = 0; start == 0 || start < segment.size(); start += kSegmentLineWidth) {
    std::string line(segment.substr(std::min(start, segment.size()), kSegmentLineWidth));
    line.resize(kSegmentLineWidth, ' ');
    lines.push_back(std::move(line));
  }
  return lines;
}

void SegmentFile::Append(const std::string& segment, std::vector<std::string>& lines) {
  for (std::string& line : SegmentPhysicalLines(segment)) lines.push_back(std::move(line));
}

std::string WriteSegmentField(SegmentWriter writer, int width, const std::string& name,
                              const SegmentValue& value, const SegmentFaults& faults) {
  // Blanks ignore their value entirely, even one with a line break.
  if (writer == SegmentWriter::Blanks) return std::string(static_cast<std::size_t>(width), ' ');
  if (const auto* date = std::get_if<Date>(&value)) {
    // An empty date is blanked under any writer, but only the Date writer reports it. DateOrBlanks
    // stays silent.
    if (date->isNull()) {
      // Written as blanks, never as the date system's day 0 (18991230).
      if (writer == SegmentWriter::Date && faults.emptyDate) faults.emptyDate(name);
      return std::string(static_cast<std::size_t>(width), ' ');
    }
  }
  std::string text = TextOf(value);
  if (BlankLineBreaks(text) && faults.lineBreak) faults.lineBreak(name);
  switch (writer) {
    case SegmentWriter::Literal:
      return text;
    case SegmentWriter::RightText:
      return Cut(text, width, name, faults, true);
    // Text, Dollars and both date writers of non-empty values are all cut and padded on the right.
    // Only Literal is never cut.
    default:
      return Cut(text, width, name, faults, false);
  }
}

SegmentFaults SegmentFile::Faults(const std::string& where) {
  SegmentFaults faults;
  // The lambdas capture this and a copy of where, so this SegmentFile must outlive the faults they
  // return.
  faults.cut = [this, where](const std::string& field, std::string_view value, const std::string& written) {
    run_.ReportCut(where, field, value, written);
  };
  faults.emptyDate = [this, where](const std::string& field) {
    // Besides the message, a blank Date sets errorListing on the run.
    run_.LogError(where + " " + field + " cannot be blank !");
    run_.errorListing = true;
  };
  faults.lineBreak = [this, where](const std::string& field) { run_.ReportLineBreak(where, field); };
  faults.seen = seen_;
  faults.failed = failed_;
  return faults;
}

// Clears what the previous employee noted, so shape() describes only the record in hand.
void SegmentFile::BeginRecord() {
  noting_ = true;
  shape_ = RecordShape();
  names_.clear();
  lineCounts_.clear();
}

void SegmentFile::Note(const std::string& tag, const std::string& line, const std::string& field, bool valued,
                       std::size_t offset, std::size_t width) {
  // Offsets count over the whole record from 0 and become columns counted from 1.
  const int position = static_cast<int>(offset) + 1;
  const int length = static_cast<int>(width);
  if (tag == "MOA" && valued) {
    // A line met again in the record (a month, a refund group) is told apart by its number.
    const int seen = ++lineCounts_[line];
    if (!IsAmount(line)) return;
    // names_ is a deque because push_back there keeps its earlier strings in place. The
    // WrittenField names in shape_ point at them.
    names_.push_back(seen == 1 ? line : line + " (" + std::to_string(seen) + ")");
    shape_.amounts.push_back({names_.back(), position, length, true});
  } else if (const std::string_view particular = ParticularName(field);
             !particular.empty() && (line == "NAD PE" || tag == "DTM")) {
    shape_.particulars.push_back({particular, position, length, false});
  } else if (line == "NAD PE" && field == "ID") {
    shape_.idNumber = WrittenField{"ID Nos.", position, length, false};
  } else if ((line == "AWM" || line == "AWN") && length > 3) {
    // The ID type follows the qualifier.
    shape_.idType = WrittenField{"ID Type", position + 3, length - 3, false};
  }
}

LedgerStyle SegmentFile::Style() const {
  // Leading blanks are skipped before parsing. Text that from_chars cannot read leaves units at 0.
  auto read = [](std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    std::int64_t units = 0;
    std::from_chars(text.data(), text.data() + text.size(), units);
    return units;
  };
  auto write = [](std::string_view, std::int64_t units, int width) {
    return PadRight(std::to_string(units), width, ' ');
  };
  // Every employee's lines open with "LIN" and his number in the file.
  return {read, write, kSegmentLineWidth, WrittenField{"Count", kTagWidth + 1, 4, false}};
}

namespace {

// A record of the ledger is the employee's physical lines joined.
void AppendLines(const std::string& record, std::vector<std::string>& lines) {
  for (std::string& line : SegmentPhysicalLines(record)) lines.push_back(std::move(line));
}

}  // namespace

SegmentProducer::SegmentProducer(SegmentFile& file, SubmissionRecorder* ledger, std::string ledgerName)
    : file_(file), ledger_(ledger), ledgerName_(std::move(ledgerName)) {
  // The ledger learns how to read and write this file's amounts once, before any employee.
  if (ledger_) ledger_->Describe(ledgerName_, file_.Style());
}

bool SegmentProducer::Detail(const Row& employee, std::vector<std::string>& lines) {
  if (!ledger_) return file_.Detail(employee, lines);
  const std::string empNo = employee.text("EMP_NO");
  // The employee is marked visited even when he produces no lines.
  ledger_->Visited(empNo);
  std::vector<std::string> own;
  file_.BeginRecord();
  const bool any = file_.Detail(employee, own);
  file_.EndRecord();
  if (!any) return false;
  std::string record;
  // The shape's offsets are relative to these lines joined, so the ledger gets the same joined
  // text.
  for (const std::string& line : own) record += line;
  std::vector<std::string> records;
  ledger_->Detail(ledgerName_, empNo, file_.shape(), record, records);
  // The ledger may return no records, one, or several, and each is cut into physical lines again.
  for (const std::string& written : records) AppendLines(written, lines);
  return !lines.empty();
}

void SegmentProducer::Trailer(std::vector<std::string>& lines) {
  if (ledger_) {
    std::vector<std::string> records;
    // The ledger's end-of-file records go before the file's own trailer. In an amendment the file
    // gets the written count and totals before its trailer is built.
    ledger_->EndOfFile(ledgerName_, records);
    for (const std::string& written : records) AppendLines(written, lines);
    if (ledger_->amendment())
      file_.Amended(ledger_->written(ledgerName_),
                    [this](std::string_view field) { return ledger_->Total(ledgerName_, field); });
  }
  file_.Trailer(lines);
}

int SegmentProducer::count() const {
  // An amendment counts the records the ledger wrote, not the employees the file produced.
  return ledger_ && ledger_->amendment() ? ledger_->written(ledgerName_) : file_.count();
}

}  // namespace yearend::esubmission
