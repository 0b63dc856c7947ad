// XML documents from the Income Tax Format records.
#include "esubmission/XmlProducer.h"

#include <algorithm>
#include <stdexcept>

#include "common/Error.h"
#include "common/TextUtils.h"

namespace yearend::esubmission {

namespace {

// The units of a zoned field: digits, the last one maybe overpunched; nothing else.
bool ReadZoned(std::string_view field, std::int64_t& units) {
  // A character found here is taken as the last digit, with its index in this string as that
  // digit's value, and it makes the amount negative.
  static constexpr std::string_view kNegative = "}JKLMNOPQR";
  // Cleared first, so a failed or empty read leaves units at 0.
  units = 0;
  bool negative = false;
  // An empty field is not a number. Dollars, Cents, Decimals5 and Count therefore pass a blank
  // field through as "".
  if (field.empty()) return false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c >= '0' && c <= '9') {
      units = units * 10 + (c - '0');
    } else if (const std::size_t digit = kNegative.find(c);
               digit != std::string_view::npos && i + 1 == field.size()) {
      // Reached only for the final character, because the condition requires i + 1 ==
      // field.size(). A table character anywhere else falls through and fails the read.
      units = units * 10 + static_cast<std::int64_t>(digit);
      negative = true;
    } else {
      return false;
    }
  }
  // The sign is applied once, after every digit has been added.
  if (negative) units = -units;
  return true;
}

// Splits units by 10^decimals. For example, -12345 with 2 decimals gives scale 100 and absolute
// 12345, so the result is "-123.45". Units 5 with 2 decimals gives "0.05" after padding.
std::string WithDecimals(std::int64_t units, int decimals) {
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const std::int64_t absolute = units < 0 ? -units : units;
  std::string fraction = std::to_string(absolute % scale);
  // Left-pads the remainder with zeros to exactly `decimals` digits. For example, with 5 decimals,
  // remainder 42 becomes "00042".
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  return (units < 0 ? "-" : "") + std::to_string(absolute / scale) + "." + fraction;
}

}  // namespace

std::string XmlText(XmlValue value, std::string_view field) {
  // Padding is trimmed before any parsing, so "  120" reads as 120.
  const std::string text = TrimSpaces(field);
  std::int64_t units = 0;
  switch (value) {
    case XmlValue::Text:
    case XmlValue::Code:
    case XmlValue::Date:
      return text;
    case XmlValue::Dollars:
      // A field that is not a zoned number passes through as its trimmed text rather than being
      // replaced.
      return ReadZoned(text, units) ? std::to_string(units) : text;
    case XmlValue::Cents:
      return ReadZoned(text, units) ? WithDecimals(units, 2) : text;
    case XmlValue::Decimals5:
      return ReadZoned(text, units) ? WithDecimals(units, 5) : text;
    case XmlValue::Count:
      // A negative count is not converted; its trimmed text passes through as read.
      return ReadZoned(text, units) && units >= 0 ? std::to_string(units) : text;
    case XmlValue::Empty:
      break;
  }
  // Empty elements always get no text, whatever the field holds.
  return "";
}

// The swap leaves the buffer empty, so each call returns only what was written since the last one.
// newlines_ is not reset, so it keeps counting across the whole document.
std::string TextSink::Take() {
  std::string taken;
  taken.swap(text_);
  return taken;
}

// Accepts every byte and counts newlines. Record and Trailer use that count for the line number of
// each validation mark.
qint64 TextSink::writeData(const char* data, qint64 size) {
  text_.append(data, static_cast<std::size_t>(size));
  newlines_ += std::count(data, data + size, '\n');
  return size;
}

// header_, detail_ and trailer_ are compiled here through Compile, which reads document_, so
// document_ must be initialised before them. writer_ writes into sink_, so sink_ must exist first.
// A field missing from a text layout throws here, before anything is written.
XmlProducer::XmlProducer(const XmlDocumentLayout& document, SubmissionFile& file, data::Database& db,
                         SubmissionRecorder* ledger, std::string ledgerName)
    : document_(document),
      log_(db, false),
      records_(file, log_, ledger, std::move(ledgerName)),
      header_(Compile(XmlPart::Header, document.headerElements)),
      detail_(Compile(XmlPart::Detail, document.detailElements)),
      trailer_(Compile(XmlPart::Trailer, document.trailerElements)),
      fieldsNamespace_(Name(document.fieldsNamespace)),
      typesNamespace_(Name(document.typesNamespace)),
      writer_(&sink_) {
  // One element per line, so the marks' line numbers locate each record in the written file.
  writer_.setAutoFormatting(true);
  writer_.setAutoFormattingIndent(1);
}

std::vector<XmlProducer::Node> XmlProducer::Compile(XmlPart part,
                                                    const std::vector<XmlElement>& elements) const {
  // A part with no elements, such as the IR8S or A8A trailer, never asks for text positions.
  if (elements.empty()) return {};
  return Compile(elements, document_.positions(part));
}

std::vector<XmlProducer::Node> XmlProducer::Compile(const std::vector<XmlElement>& elements,
                                                    const std::vector<FieldPosition>& fields) const {
  std::vector<Node> nodes;
  for (const XmlElement& element : elements) {
    // A group's children are compiled against the same record fields. The group itself keeps
    // position and width 0.
    Node node{Name(element.name), element.value, 0, 0, Compile(element.children, fields)};
    if (element.children.empty() && element.value != XmlValue::Empty) {
      const auto field = std::find_if(fields.begin(), fields.end(),
                                      [&element](const FieldPosition& f) { return f.name == element.field; });
      if (field == fields.end())
        throw InternalFault("XML element " + element.name + " reads the field " + element.field +
                               ", which its text layout does not have");
      // The layout's positions count from 1, and substr needs an offset from 0.
      node.position = static_cast<std::size_t>(field->position - 1);
      node.width = static_cast<std::size_t>(field->width);
    }
    nodes.push_back(std::move(node));
  }
  return nodes;
}

void XmlProducer::Elements(const std::vector<Node>& nodes, const std::string& record,
                           const QString& fieldsNamespace) {
  for (const Node& node : nodes) {
    writer_.writeStartElement(node.name);
    // Written on every element of the list, not once on a parent, whenever a namespace is passed.
    // The header and trailer pass none_, so their fields get no namespace declaration of their
    // own.
    if (!fieldsNamespace.isEmpty()) writer_.writeDefaultNamespace(fieldsNamespace);
    if (!node.children.empty()) {
      // Group children use the types namespace rather than the caller's.
      Elements(node.children, record, typesNamespace_);
    } else if (node.value != XmlValue::Empty) {
      // A field that reaches past the record's end reads as empty, so the element is written
      // empty.
      const std::string_view field = node.position + node.width <= record.size()
                                         ? std::string_view(record).substr(node.position, node.width)
                                         : std::string_view();
      writer_.writeCharacters(QString::fromStdString(XmlText(node.value, field)));
    }
    writer_.writeEndElement();
  }
}

void XmlProducer::Envelope(const QString& type, const std::vector<Node>& nodes, const std::string& record,
                           const QString& fieldsNamespace) {
  writer_.writeStartElement(kEnvelope);
  writer_.writeDefaultNamespace(kEnvelopeNamespace);
  writer_.writeStartElement(type);
  // The file as the text file has it: its records are in capitals.
  Elements(nodes, UpperCase(record), fieldsNamespace);
  writer_.writeEndElement();
  writer_.writeEndElement();
}

void XmlProducer::Record(const std::string& record, std::string_view employee) {
  // Each detail record gets its own record wrapper, inside which the envelope wraps the fields.
  writer_.writeStartElement(Name(document_.record));
  // The header's mark is always pushed first, so the first detail record is "record 1".
  std::string name = "record " + std::to_string(marks_.size());  // the header's mark comes first
  if (!employee.empty()) name += " (employee " + std::string(employee) + ")";
  // The line is the count of newlines written so far plus one, across all parts, because Take does
  // not reset the count. ValidateXmlFile reports its faults against these marks.
  marks_.push_back({static_cast<int>(sink_.newlines() + 1), std::move(name)});
  Envelope(Name(document_.detail), detail_, record, fieldsNamespace_);
  writer_.writeEndElement();
}

void XmlProducer::Header(std::vector<std::string>& lines) {
  std::vector<std::string> records;
  // Needs records_.Header to produce at least one record; only the first is written.
  records_.Header(records);
  writer_.writeStartDocument();
  marks_.push_back({1, "header"});
  writer_.writeStartElement(Name(document_.root));
  writer_.writeDefaultNamespace(Name(document_.rootNamespace));
  writer_.writeStartElement(Name(document_.header));
  Envelope("FileHeaderST", header_, records.front(), none_);
  writer_.writeEndElement();
  // Left open: Trailer closes Details and then the root. Header, each Detail and Trailer must
  // therefore be called in that order, followed by Check.
  writer_.writeStartElement("Details");
  // The header line holds the opened root, header and Details start tags.
  lines.push_back(sink_.Take());
}

bool XmlProducer::Detail(const Row& employee, std::vector<std::string>& lines) {
  std::vector<std::string> records;
  // When no records come back for the employee, nothing is written and lines is left unchanged.
  if (!records_.Detail(employee, records)) return false;
  const std::string empNo = employee.text("EMP_NO");
  // Every text record of one employee becomes its own record element, each marked with the same
  // EMP_NO.
  for (const std::string& record : records) Record(record, empNo);
  lines.push_back(sink_.Take());
  return true;
}

void XmlProducer::Trailer(std::vector<std::string>& lines) {
  std::vector<std::string> records;
  records_.Trailer(records);
  // Withdrawals of an amendment come first; the file's trailer, where it has one, last.
  const std::size_t details =
      document_.hasTrailer() && !records.empty() ? records.size() - 1 : records.size();
  // Without a trailer in the document, every trailer record is written as a detail record.
  for (std::size_t i = 0; i < details; ++i) Record(records[i], "");
  writer_.writeEndElement();  // Details
  // When records is empty, details is 0 and no trailer element is written.
  if (document_.hasTrailer() && details < records.size()) {
    writer_.writeStartElement(Name(document_.trailer));
    marks_.push_back({static_cast<int>(sink_.newlines() + 1), "trailer"});
    Envelope(Name(document_.trailerDetail), trailer_, records.back(), none_);
    writer_.writeEndElement();
  }
  writer_.writeEndElement();  // the root
  writer_.writeEndDocument();
  lines.push_back(sink_.Take());
}

void XmlProducer::Check(const std::filesystem::path& written, const std::filesystem::path& target) {
  // Runs after the whole document has been written, and validates it against the document's schema
  // using the marks collected during writing.
  const std::vector<XmlFault> faults = ValidateXmlFile(document_, written, marks_);
  if (!faults.empty())
    throw EsubmissionError(XmlFaultsMessage(target, faults) + "\nNo file of the run was written.");
}

}  // namespace yearend::esubmission
