// Segment lines of the Crimson Logic Format: a tag padded to its width, then fields written by the
// segment writers (Literal, Text, RightText, Blanks, Dollars, Date, DateOrBlanks). Each file's lines are
// held as data, as the fixed-width layouts are, and one routine writes any line. The upload reads the file
// as physical lines of exactly 255 characters: SegmentFile cuts every segment into them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/Date.h"
#include "common/Money.h"
#include "esubmission/GenerationRun.h"

namespace yearend::esubmission {

class RunContext;

enum class SegmentWriter {
  Literal,       // the text as it is, whatever its length: qualifiers and fixed codes
  Text,          // left-justified in width blanks, cut to its first width characters
  RightText,     // right-justified in width blanks, cut to its first width characters
  Blanks,        // width blanks
  Dollars,       // an amount's whole dollars, cents dropped toward zero, "-" in front, then Text
  Date,          // "YYYYMMDD"; an empty date is width blanks and a fault of the data
  DateOrBlanks,  // "YYYYMMDD", or width blanks for the empty date
};

// A field's value: text, an amount (Dollars) or a date (Date, DateOrBlanks); text is also accepted by
// Dollars and the date writers and then written as Text.
using SegmentValue = std::variant<std::string, Money, Date>;

template <class Source>
struct SegmentField {
  SegmentWriter writer;
  int width;
  std::string name;  // what a message calls it
  std::function<SegmentValue(Source&)> content;
  std::optional<std::string> literal;  // a Literal's text, known without a source
};

template <class Source>
struct SegmentLine {
  std::string tag;
  std::vector<SegmentField<Source>> fields;
  std::string name;  // how the file refers to the line, e.g. "MOA 128"
};

template <class Source>
using SegmentLayout = std::vector<SegmentLine<Source>>;

// The width a tag is padded to.
inline constexpr int kTagWidth = 5;

// Every physical line of a Crimson Logic file is 255 characters (then CR LF). A longer segment goes on
// over the following lines with no tag repeated, so positions are counted over the whole segment.
inline constexpr std::size_t kSegmentLineWidth = 255;

// What the writers report; the line is still written.
struct SegmentFaults {
  std::function<void(const std::string& field, std::string_view value, const std::string& written)> cut;
  std::function<void(const std::string& field)> emptyDate;
  std::function<void(const std::string& field)> lineBreak;
  // Set only by the validator: every field as it is written (value is the whole text before any cut), and
  // a field whose value cannot be computed, which is then written empty instead of ending the run.
  std::function<void(SegmentWriter writer, int width, const std::string& field, const std::string& value,
                     const std::string& written)>
      seen;
  std::function<void(const std::string& field, const std::string& message)> failed;
};

// The whole dollars of an amount as plain digits: 35000.99 gives "35000", -200.5 gives "-200".
std::string DollarDigits(Money amount);
// One field's text.
std::string WriteSegmentField(SegmentWriter writer, int width, const std::string& name,
                              const SegmentValue& value, const SegmentFaults& faults);
// A value as text: a date "YYYYMMDD" (empty for the empty date), an amount its whole dollars.
std::string SegmentValueText(const SegmentValue& value);

// The physical lines of one segment: 255 characters each, the last piece padded with blanks.
std::vector<std::string> SegmentPhysicalLines(std::string_view segment);

// Told of each field written: the field, where its text begins in the segment (from 0) and the text.
template <class Source>
using FieldPlaced = std::function<void(const SegmentField<Source>&, std::size_t offset, const std::string&)>;

template <class Source>
std::string WriteSegmentLine(const SegmentLine<Source>& line, Source& source, const SegmentFaults& faults,
                             const FieldPlaced<Source>& placed = {}) {
  std::string text = line.tag;
  if (text.size() < static_cast<std::size_t>(kTagWidth)) text.append(kTagWidth - text.size(), ' ');
  for (const SegmentField<Source>& field : line.fields) {
    SegmentValue value{std::string()};
    if (field.content && !faults.failed) {
      value = field.content(source);
    } else if (field.content) {
      try {
        value = field.content(source);
      } catch (const std::exception& e) {
        faults.failed(field.name, e.what());
      }
    }
    std::string written = WriteSegmentField(field.writer, field.width, field.name, value, faults);
    if (faults.seen) faults.seen(field.writer, field.width, field.name, SegmentValueText(value), written);
    if (placed) placed(field, text.size(), written);
    text += written;
  }
  return text;
}

// A segment as the upload names it: its tag and qualifier ("NAD" and "PE ").
struct ContinuedSegment {
  std::string tag;
  std::string qualifier;
  std::size_t length;  // over 255: the segment continues on the following lines
};
using ContinuedSegments = std::vector<ContinuedSegment>;

// The physical lines the segment that begins with this line takes, as the upload reads them.
std::size_t PhysicalLinesOf(const std::string& firstLine, const ContinuedSegments& continued);

// The segments of a layout whose fixed length needs more than one physical line. Only lines of fields
// of fixed width (every field but a computed text) have a length known before they are written.
template <class Source>
void AddContinuedSegments(const SegmentLayout<Source>& layout, ContinuedSegments& out) {
  for (const SegmentLine<Source>& line : layout) {
    std::size_t length = std::max(line.tag.size(), static_cast<std::size_t>(kTagWidth));
    bool fixed = true;
    for (const SegmentField<Source>& field : line.fields) {
      if (field.literal) {
        length += field.literal->size();
      } else if (field.writer == SegmentWriter::Literal) {
        fixed = false;
      } else {
        length += static_cast<std::size_t>(field.width);
      }
    }
    if (!fixed || length <= kSegmentLineWidth) continue;
    const std::string qualifier =
        !line.fields.empty() && line.fields.front().literal ? *line.fields.front().literal : std::string();
    out.push_back({line.tag, qualifier, length});
  }
}

// ---- Building lines.

template <class Source>
SegmentField<Source> Literal(std::string text) {
  return {SegmentWriter::Literal, 0, "", [text](Source&) { return SegmentValue(text); }, text};
}
template <class Source>
SegmentField<Source> Computed(std::string name, std::function<std::string(Source&)> content) {
  return {SegmentWriter::Literal,
          0,
          std::move(name),
          [content = std::move(content)](Source& s) { return SegmentValue(content(s)); },
          {}};
}
template <class Source>
SegmentField<Source> Blanks(int width) {
  return {SegmentWriter::Blanks, width, "", {}, {}};
}
template <class Source>
SegmentField<Source> Text(int width, std::string name, std::function<std::string(Source&)> content) {
  return {SegmentWriter::Text,
          width,
          std::move(name),
          [content = std::move(content)](Source& s) { return SegmentValue(content(s)); },
          {}};
}
template <class Source>
SegmentField<Source> RightText(int width, std::string name, std::function<std::string(Source&)> content) {
  return {SegmentWriter::RightText,
          width,
          std::move(name),
          [content = std::move(content)](Source& s) { return SegmentValue(content(s)); },
          {}};
}
template <class Source>
SegmentField<Source> Dollars(int width, std::string name, std::function<Money(Source&)> content) {
  return {SegmentWriter::Dollars,
          width,
          std::move(name),
          [content = std::move(content)](Source& s) { return SegmentValue(content(s)); },
          {}};
}
// A date written whatever it is: empty, it is a fault of the data.
template <class Source>
SegmentField<Source> DateField(std::string name, std::function<SegmentValue(Source&)> content) {
  return {SegmentWriter::Date, 8, std::move(name), std::move(content), {}};
}
template <class Source>
SegmentField<Source> DateOrBlanks(std::string name, std::function<Date(Source&)> content) {
  return {SegmentWriter::DateOrBlanks,
          8,
          std::move(name),
          [content = std::move(content)](Source& s) { return SegmentValue(content(s)); },
          {}};
}

// Segment files: the run context, the count, and lines written with the run's fault messages. The lines
// they give are the physical lines of the file. Between BeginRecord and EndRecord the amounts ("MOA" lines)
// and the identification written are noted, for the submission ledger, by where they sit in the record:
// the employee's physical lines joined.
class SegmentFile : public FileProducer {
 public:
  explicit SegmentFile(RunContext& run) : run_(run) {}
  int count() const override { return count_; }
  // The validator's view of every field written (SegmentFaults::seen and failed).
  void Observe(decltype(SegmentFaults::seen) seen, decltype(SegmentFaults::failed) failed) {
    seen_ = std::move(seen);
    failed_ = std::move(failed);
  }

  void BeginRecord();
  void EndRecord() { noting_ = false; }
  const RecordShape& shape() const { return shape_; }
  // How the ledger reads and writes the file's amounts: whole dollars, "-" in front, left-justified.
  virtual LedgerStyle Style() const;
  // An amount line (by its name) holding an amount an amendment takes the difference of, not a price.
  virtual bool IsAmount(std::string_view /*line*/) const { return true; }
  // An amendment's trailer counts and totals the records written: count of them, total of a detail field.
  virtual void Amended(int /*count*/, const std::function<std::int64_t(std::string_view field)>& /*total*/) {}

 protected:
  // where names the record in messages: "Employee E1", "IR8A header".
  template <class Source>
  void Write(const SegmentLayout<Source>& layout, Source& source, std::vector<std::string>& lines,
             const std::string& where) {
    const SegmentFaults faults = Faults(where);
    for (const SegmentLine<Source>& line : layout) Write(line, source, lines, faults);
  }
  template <class Source>
  void Write(const SegmentLine<Source>& line, Source& source, std::vector<std::string>& lines,
             const std::string& where) {
    Write(line, source, lines, Faults(where));
  }
  SegmentFaults Faults(const std::string& where);

  RunContext& run_;
  int count_ = 0;

 private:
  template <class Source>
  void Write(const SegmentLine<Source>& line, Source& source, std::vector<std::string>& lines,
             const SegmentFaults& faults) {
    FieldPlaced<Source> placed;
    if (noting_)
      placed = [this, &line, start = lines.size() * kSegmentLineWidth](
                   const SegmentField<Source>& field, std::size_t offset, const std::string& written) {
        Note(line.tag, line.name, field.name, field.writer != SegmentWriter::Literal, start + offset,
             written.size());
      };
    Append(WriteSegmentLine(line, source, faults, placed), lines);
  }
  // valued: a field with a value of its own, not a qualifier or a fixed code.
  void Note(const std::string& tag, const std::string& line, const std::string& field, bool valued,
            std::size_t offset, std::size_t width);
  // The one place a segment becomes physical lines.
  static void Append(const std::string& segment, std::vector<std::string>& lines);

  decltype(SegmentFaults::seen) seen_;
  decltype(SegmentFaults::failed) failed_;
  bool noting_ = false;
  RecordShape shape_;
  std::deque<std::string> names_;  // the shape's field names, while the record is in hand
  std::map<std::string, int, std::less<>> lineCounts_;
};

// A segment file as the run writes it: with a ledger each employee's lines are recorded as one record,
// and an amendment batch writes the differences in their place.
class SegmentProducer : public FileProducer {
 public:
  SegmentProducer(SegmentFile& file, SubmissionRecorder* ledger, std::string ledgerName);
  void Header(std::vector<std::string>& lines) override { file_.Header(lines); }
  bool Detail(const Row& employee, std::vector<std::string>& lines) override;
  void Trailer(std::vector<std::string>& lines) override;
  int count() const override;

 private:
  SegmentFile& file_;
  SubmissionRecorder* ledger_;
  std::string ledgerName_;
};

}  // namespace yearend::esubmission
