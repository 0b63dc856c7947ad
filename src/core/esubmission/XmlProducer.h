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

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  std::string text_;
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
  struct Place {
    int position, width;
  };
  using Places = std::map<std::string, Place, std::less<>>;

  void Elements(const std::vector<XmlElement>& elements, const Places& places, const std::string& record,
                const std::string& fieldsNamespace);
  void Record(const std::string& record, std::string_view employee);
  void Envelope(const std::string& type, const std::vector<XmlElement>& elements, const Places& places,
                const std::string& record, const std::string& fieldsNamespace);

  const XmlDocumentLayout& document_;
  FormatLog log_;  // the text records' items are counted, not logged
  RecordProducer records_;
  Places header_, detail_, trailer_;
  TextSink sink_;
  QXmlStreamWriter writer_;
  std::vector<std::string> employees_;  // of each record, in order
};

}  // namespace yearend::esubmission
