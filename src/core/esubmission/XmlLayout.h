// The XML format's documents as one typed table each: every element with the Income Tax Format field it
// takes its value from (by the layout's field name), and the kind of value, so that an XML document says
// exactly what the text file says and its schema takes types and lengths from the text layouts.
#pragma once

#include <string>
#include <vector>

#include "esubmission/OutputPaths.h"
#include "esubmission/SubmissionFile.h"

namespace yearend::esubmission {

// How an element's value is read from its text field, and what its schema lets it hold.
enum class XmlValue {
  Text,       // the field's text without its padding; at most the field's width
  Code,       // one of the listed values
  Date,       // YYYYMMDD, or empty
  Dollars,    // a whole number of at most the field's digits (an overpunched field reads as negative)
  Cents,      // dollars with two decimals: the field's implied decimals
  Decimals5,  // five decimals: prices, market values and numbers of shares
  Count,      // a whole number not below 0 (counts, days, units)
  Empty,      // no text field writes it: always empty
};

struct XmlElement {
  std::string name;
  std::string field;  // of the Income Tax layout; empty for Empty and for groups
  XmlValue value = XmlValue::Empty;
  std::vector<std::string> codes;    // Code: the values it may take, "" when it may be blank
  bool blank = false;                // Dollars: the field may be written blank
  std::vector<XmlElement> children;  // a group: its elements, in the document's types namespace
};

enum class XmlPart { Header, Detail, Trailer };

struct XmlDocumentLayout {
  OutputFile file;     // the Income Tax file it mirrors
  std::string schema;  // the schema's file name without ".xsd": "IR8A", "IR8S", "A8A", "A8B"
  std::string root;    // root element, in rootNamespace
  std::string rootNamespace;
  std::string header, record, detail, trailer, trailerDetail;  // wrappers: IR8AHeader, IR8ARecord, IR8AST ...
  std::string fieldsNamespace;                                 // the detail elements'
  std::string typesNamespace;  // the children of groups (Appendix 8B); empty when none
  std::vector<XmlElement> headerElements, detailElements, trailerElements;  // trailer empty: none

  bool hasTrailer() const { return !trailerElements.empty(); }
  const std::vector<XmlElement>& elements(XmlPart part) const;
  // The Income Tax layout the part's elements read: its fields' positions and widths.
  std::vector<FieldPosition> positions(XmlPart part) const;
};

// The namespace of every header, record and trailer envelope.
inline constexpr const char* kEnvelopeNamespace = "http://tempuri.org/ESubmissionSDSC.xsd";
inline constexpr const char* kEnvelope = "ESubmissionSDSC";

// The document of an Income Tax file; the supplement is an IR8A document.
const XmlDocumentLayout& XmlLayoutOf(OutputFile file);
// IR8A, IR8S, A8A and A8B.
const std::vector<const XmlDocumentLayout*>& XmlDocuments();

}  // namespace yearend::esubmission
