// An XML document written from an Income Tax Format file: the file's own records are built (with the
// ledger's amendment rules), and each record's fields become the document's elements by the document's
// table, so the XML says what the text file says. The finished document is checked against its schema.
#pragma once

#include <QIODevice>
#include <QXmlStreamWriter>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "esubmission/GenerationRun.h"
#include "esubmission/SubmissionFile.h"
#include "esubmission/XmlLayout.h"
#include "esubmission/XmlSchema.h"

namespace yearend::esubmission {

// An element's value from the text of the field it takes it from: padding dropped, zoned amounts as
// decimal numbers ("-12", "1234.50"). A field that holds something else than its kind is given as it
// stands, for the schema to refuse.
std::string XmlText(XmlValue value, std::string_view field);

// Collects what the stream writer writes.
class TextSink : public QIODevice {
 public:
  TextSink() { open(QIODevice::WriteOnly); }
  std::string Take();
  // Lines begun so far: the line being written is this plus one.
  long newlines() const { return newlines_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  std::string text_;
  long newlines_ = 0;
};

class XmlProducer : public FileProducer {
 public:
  XmlProducer(const XmlDocumentLayout& document, SubmissionFile& file, data::Database& db,
              SubmissionRecorder* ledger, std::string ledgerName);

  void Header(std::vector<std::string>& lines) override;
  bool Detail(const Row& employee, std::vector<std::string>& lines) override;
  void Trailer(std::vector<std::string>& lines) override;
  int count() const override { return records_.count(); }
  bool WritesRecords() const override { return false; }
  // Throws EsubmissionError naming the record, the element and the reason of each fault.
  void Check(const std::filesystem::path& written, const std::filesystem::path& target) override;

 private:
  // An element as written: its name and where its value lies in the text record, resolved once.
  struct Node {
    QString name;
    XmlValue value = XmlValue::Empty;
    std::size_t position = 0, width = 0;  // of the text field, from 0
    std::vector<Node> children;
  };

  std::vector<Node> Compile(XmlPart part, const std::vector<XmlElement>& elements) const;
  std::vector<Node> Compile(const std::vector<XmlElement>& elements,
                            const std::vector<FieldPosition>& fields) const;
  void Elements(const std::vector<Node>& nodes, const std::string& record, const QString& fieldsNamespace);
  void Envelope(const QString& type, const std::vector<Node>& nodes, const std::string& record,
                const QString& fieldsNamespace);
  void Record(const std::string& record, std::string_view employee);
  QString Name(const std::string& name) const { return QString::fromStdString(name); }

  const XmlDocumentLayout& document_;
  FormatLog log_;  // the text records' items are counted, not logged
  RecordProducer records_;
  std::vector<Node> header_, detail_, trailer_;
  QString fieldsNamespace_, typesNamespace_, none_;
  TextSink sink_;
  QXmlStreamWriter writer_;
  std::vector<XmlRecordMark> marks_;  // where each part begins, for the schema's faults
};

}  // namespace yearend::esubmission
