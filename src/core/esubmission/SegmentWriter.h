// Segment lines of the Crimson Logic Format: a tag padded to its width, then fields written by the
// segment writers (Literal, Text, RightText, Blanks, Dollars, Date, DateOrBlanks). Each file's lines are
// held as data, as the fixed-width layouts are, and one routine writes any line.
#pragma once

#include <functional>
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

// What the writers report; the line is still written.
struct SegmentFaults {
  std::function<void(const std::string& field, std::string_view value, const std::string& written)> cut;
  std::function<void(const std::string& field)> emptyDate;
  std::function<void(const std::string& field)> lineBreak;
};

// The whole dollars of an amount as plain digits: 35000.99 gives "35000", -200.5 gives "-200".
std::string DollarDigits(Money amount);
// One field's text.
std::string WriteSegmentField(SegmentWriter writer, int width, const std::string& name,
                              const SegmentValue& value, const SegmentFaults& faults);

template <class Source>
std::string WriteSegmentLine(const SegmentLine<Source>& line, Source& source, const SegmentFaults& faults) {
  std::string text = line.tag;
  if (text.size() < static_cast<std::size_t>(kTagWidth)) text.append(kTagWidth - text.size(), ' ');
  for (const SegmentField<Source>& field : line.fields) {
    const SegmentValue value = field.content ? field.content(source) : SegmentValue(std::string());
    text += WriteSegmentField(field.writer, field.width, field.name, value, faults);
  }
  return text;
}

// ---- Building lines.

template <class Source>
SegmentField<Source> Literal(std::string text) {
  return {SegmentWriter::Literal, 0, "", [text = std::move(text)](Source&) { return SegmentValue(text); }};
}
template <class Source>
SegmentField<Source> Computed(std::string name, std::function<std::string(Source&)> content) {
  return {SegmentWriter::Literal, 0, std::move(name),
          [content = std::move(content)](Source& s) { return SegmentValue(content(s)); }};
}
template <class Source>
SegmentField<Source> Blanks(int width) {
  return {SegmentWriter::Blanks, width, "", {}};
}
template <class Source>
SegmentField<Source> Text(int width, std::string name, std::function<std::string(Source&)> content) {
  return {SegmentWriter::Text, width, std::move(name),
          [content = std::move(content)](Source& s) { return SegmentValue(content(s)); }};
}
template <class Source>
SegmentField<Source> RightText(int width, std::string name, std::function<std::string(Source&)> content) {
  return {SegmentWriter::RightText, width, std::move(name),
          [content = std::move(content)](Source& s) { return SegmentValue(content(s)); }};
}
template <class Source>
SegmentField<Source> Dollars(int width, std::string name, std::function<Money(Source&)> content) {
  return {SegmentWriter::Dollars, width, std::move(name),
          [content = std::move(content)](Source& s) { return SegmentValue(content(s)); }};
}
// A date written whatever it is: empty, it is a fault of the data.
template <class Source>
SegmentField<Source> DateField(std::string name, std::function<SegmentValue(Source&)> content) {
  return {SegmentWriter::Date, 8, std::move(name), std::move(content)};
}
template <class Source>
SegmentField<Source> DateOrBlanks(std::string name, std::function<Date(Source&)> content) {
  return {SegmentWriter::DateOrBlanks, 8, std::move(name),
          [content = std::move(content)](Source& s) { return SegmentValue(content(s)); }};
}

// Segment files: the run context, the count, and lines written with the run's fault messages.
class SegmentFile : public FileProducer {
 public:
  explicit SegmentFile(RunContext& run) : run_(run) {}
  int count() const override { return count_; }

 protected:
  // where names the record in messages: "Employee E1", "IR8A header".
  template <class Source>
  void Write(const SegmentLayout<Source>& layout, Source& source, std::vector<std::string>& lines,
             const std::string& where) {
    const SegmentFaults faults = Faults(where);
    for (const SegmentLine<Source>& line : layout) lines.push_back(WriteSegmentLine(line, source, faults));
  }
  template <class Source>
  void Write(const SegmentLine<Source>& line, Source& source, std::vector<std::string>& lines,
             const std::string& where) {
    lines.push_back(WriteSegmentLine(line, source, Faults(where)));
  }
  SegmentFaults Faults(const std::string& where);

  RunContext& run_;
  int count_ = 0;
};

}  // namespace yearend::esubmission
