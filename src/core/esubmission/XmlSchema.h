// The schemas of the XML documents, written out from the documents' tables (element order and nesting
// from the public element lists, types and lengths from the Income Tax Format layouts), and the check of a
// written document against them with libxml2.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "esubmission/XmlLayout.h"

namespace yearend::esubmission {

// The schema files of a document, the one to validate with first: "IR8A.xsd", then the files it imports
// ("IR8A-ESubmissionSDSC.xsd", "IR8A-Fields.xsd", ...), each with its text.
std::vector<std::pair<std::string, std::string>> XmlSchemaFiles(const XmlDocumentLayout& document);

// One thing the schema refuses: the record ("header", "record 3 (employee E00003)", "trailer"), the
// element and the reason, as libxml2 gives it.
struct XmlFault {
  std::string record, element, reason;
  int line = 0;
  std::string text() const;
};

// Where a part of a document begins (its line, from 1) and how a fault in it names it: "header",
// "record 3 (employee E00003)", "trailer".
struct XmlRecordMark {
  int line;
  std::string name;
};
// The parts of a written document, found by reading it: records named by their ID number.
std::vector<XmlRecordMark> XmlRecordMarks(const XmlDocumentLayout& document,
                                          const std::filesystem::path& file);

// Reads the document as written and checks it against its schema. marks: where the writer put each part,
// in order; without them the document is read for them first.
std::vector<XmlFault> ValidateXmlFile(const XmlDocumentLayout& document, const std::filesystem::path& file,
                                      std::vector<XmlRecordMark> marks = {});

// The employees' records of a written document (its IR8ARecord, IR8SRecord ... elements).
long XmlRecordCount(const std::filesystem::path& file);

// "ABC_IR8A.xml does not pass its schema: ..." with the first faults; empty when there is none.
std::string XmlFaultsMessage(const std::filesystem::path& file, const std::vector<XmlFault>& faults);

}  // namespace yearend::esubmission
