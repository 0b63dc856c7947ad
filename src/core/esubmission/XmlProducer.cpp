// XML documents from the Income Tax Format records.
#include "esubmission/XmlProducer.h"

#include "common/TextUtils.h"
#include "esubmission/XmlSchema.h"

namespace yearend::esubmission {

namespace {

// The units of a zoned field: digits, the last one maybe overpunched; nothing else.
bool ReadZoned(std::string_view field, std::int64_t& units) {
  static constexpr std::string_view kNegative = "}JKLMNOPQR";
  units = 0;
  bool negative = false;
  if (field.empty()) return false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c >= '0' && c <= '9') {
      units = units * 10 + (c - '0');
    } else if (const std::size_t digit = kNegative.find(c); digit != std::string_view::npos && i + 1 == field.size()) {
      units = units * 10 + static_cast<std::int64_t>(digit);
      negative = true;
    } else {
      return false;
    }
  }
  if (negative) units = -units;
  return true;
}

std::string WithDecimals(std::int64_t units, int decimals) {
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const std::int64_t absolute = units < 0 ? -units : units;
  std::string fraction = std::to_string(absolute % scale);
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  return (units < 0 ? "-" : "") + std::to_string(absolute / scale) + "." + fraction;
}

}  // namespace

std::string XmlText(XmlValue value, std::string_view field) {
  const std::string text = TrimSpaces(field);
  std::int64_t units = 0;
  switch (value) {
    case XmlValue::Text:
    case XmlValue::Code:
    case XmlValue::Date:
      return text;
    case XmlValue::Dollars:
      return ReadZoned(text, units) ? std::to_string(units) : text;
    case XmlValue::Cents:
      return ReadZoned(text, units) ? WithDecimals(units, 2) : text;
    case XmlValue::Decimals5:
      return ReadZoned(text, units) ? WithDecimals(units, 5) : text;
    case XmlValue::Count:
      return ReadZoned(text, units) && units >= 0 ? std::to_string(units) : text;
    case XmlValue::Empty:
      break;
  }
  return "";
}

std::string TextSink::Take() {
  std::string taken;
  taken.swap(text_);
  return taken;
}

qint64 TextSink::writeData(const char* data, qint64 size) {
  text_.append(data, static_cast<std::size_t>(size));
  return size;
}

XmlProducer::XmlProducer(const XmlDocumentLayout& document, SubmissionFile& file, data::Database& db,
                         SubmissionRecorder* ledger, std::string ledgerName)
    : document_(document), log_(db, false), records_(file, log_, ledger, std::move(ledgerName)), writer_(&sink_) {
  auto places = [&document](XmlPart part) {
    Places out;
    if (part == XmlPart::Trailer && !document.hasTrailer()) return out;
    for (const FieldPosition& field : document.positions(part)) out[field.name] = {field.position, field.width};
    return out;
  };
  header_ = places(XmlPart::Header);
  detail_ = places(XmlPart::Detail);
  trailer_ = places(XmlPart::Trailer);
  writer_.setAutoFormatting(true);
  writer_.setAutoFormattingIndent(1);
}

void XmlProducer::Elements(const std::vector<XmlElement>& elements, const Places& places,
                           const std::string& record, const std::string& fieldsNamespace) {
  for (const XmlElement& element : elements) {
    writer_.writeStartElement(QString::fromStdString(element.name));
    if (!fieldsNamespace.empty()) writer_.writeDefaultNamespace(QString::fromStdString(fieldsNamespace));
    if (!element.children.empty()) {
      Elements(element.children, places, record, document_.typesNamespace);
    } else if (element.value != XmlValue::Empty) {
      const auto place = places.find(element.field);
      std::string_view field;
      if (place != places.end() && record.size() >= static_cast<std::size_t>(place->second.position - 1 + place->second.width))
        field = std::string_view(record).substr(static_cast<std::size_t>(place->second.position - 1),
                                                static_cast<std::size_t>(place->second.width));
      writer_.writeCharacters(QString::fromUtf8(XmlText(element.value, field)));
    }
    writer_.writeEndElement();
  }
}

void XmlProducer::Envelope(const std::string& type, const std::vector<XmlElement>& elements, const Places& places,
                           const std::string& record, const std::string& fieldsNamespace) {
  writer_.writeStartElement(kEnvelope);
  writer_.writeDefaultNamespace(kEnvelopeNamespace);
  writer_.writeStartElement(QString::fromStdString(type));
  // The file as the text file has it: its records are in capitals.
  Elements(elements, places, UpperCase(record), fieldsNamespace);
  writer_.writeEndElement();
  writer_.writeEndElement();
}

void XmlProducer::Record(const std::string& record, std::string_view employee) {
  employees_.emplace_back(employee);
  writer_.writeStartElement(QString::fromStdString(document_.record));
  Envelope(document_.detail, document_.detailElements, detail_, record, document_.fieldsNamespace);
  writer_.writeEndElement();
}

void XmlProducer::Header(std::vector<std::string>& lines) {
  std::vector<std::string> records;
  records_.Header(records);
  writer_.writeStartDocument();
  writer_.writeStartElement(QString::fromStdString(document_.root));
  writer_.writeDefaultNamespace(QString::fromStdString(document_.rootNamespace));
  writer_.writeStartElement(QString::fromStdString(document_.header));
  Envelope("FileHeaderST", document_.headerElements, header_, records.front(), "");
  writer_.writeEndElement();
  writer_.writeStartElement("Details");
  lines.push_back(sink_.Take());
}

bool XmlProducer::Detail(const Row& employee, std::vector<std::string>& lines) {
  std::vector<std::string> records;
  if (!records_.Detail(employee, records)) return false;
  const std::string empNo = employee.text("EMP_NO");
  for (const std::string& record : records) Record(record, empNo);
  lines.push_back(sink_.Take());
  return true;
}

void XmlProducer::Trailer(std::vector<std::string>& lines) {
  std::vector<std::string> records;
  records_.Trailer(records);
  // Withdrawals of an amendment come first; the file's trailer, where it has one, last.
  const std::size_t details = document_.hasTrailer() && !records.empty() ? records.size() - 1 : records.size();
  for (std::size_t i = 0; i < details; ++i) Record(records[i], "");
  writer_.writeEndElement();  // Details
  if (document_.hasTrailer() && details < records.size()) {
    writer_.writeStartElement(QString::fromStdString(document_.trailer));
    Envelope(document_.trailerDetail, document_.trailerElements, trailer_, records.back(), "");
    writer_.writeEndElement();
  }
  writer_.writeEndElement();  // the root
  writer_.writeEndDocument();
  lines.push_back(sink_.Take());
}

void XmlProducer::Check(const std::filesystem::path& written, const std::filesystem::path& target) {
  const std::vector<XmlFault> faults = ValidateXmlFile(document_, written, employees_);
  if (!faults.empty())
    throw EsubmissionError(XmlFaultsMessage(target, faults) + "\nNo file of the run was written.");
}

}  // namespace yearend::esubmission
