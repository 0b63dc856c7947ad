// XML schemas and their check.
#include "esubmission/XmlSchema.h"

#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "common/Error.h"
#include "common/TextUtils.h"

namespace yearend::esubmission {

namespace {

// The XML Schema namespace itself, bound to the prefix xs by Header in every generated schema
// text.
const char* const kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

using Fields = std::map<std::string, FieldPosition>;

// Maps each text field of the part by name to its position and width; if a name repeats, emplace
// keeps the first.
Fields Widths(const XmlDocumentLayout& document, XmlPart part) {
  Fields fields;
  for (const FieldPosition& field : document.positions(part)) fields.emplace(field.name, field);
  return fields;
}

// An element naming a field that its part's layout lacks is an error in the layout tables, so it
// throws InternalFault rather than becoming an XmlFault of the document.
const FieldPosition& FieldOf(const Fields& fields, const XmlElement& element) {
  const auto found = fields.find(element.field);
  if (found == fields.end())
    throw InternalFault("XML element " + element.name + " reads the field " + element.field +
                           ", which its text layout does not have");
  return found->second;
}

// Builds an anonymous simpleType from a built-in xs: type and its facets; for example,
// Restriction("integer", Facet("totalDigits", "7")) allows integers of at most 7 digits.
std::string Restriction(const std::string& base, const std::string& facets) {
  return "<xs:simpleType><xs:restriction base=\"xs:" + base + "\">" + facets +
         "</xs:restriction></xs:simpleType>";
}

std::string Facet(const std::string& name, const std::string& value) {
  return "<xs:" + name + " value=\"" + value + "\"/>";
}

// Only &, < and " are replaced, which is enough for text inside double-quoted attributes and
// documentation elements; > and ' pass through unchanged.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// The element's value type: from its kind and the width of the text field it is read from.
std::string SimpleType(const XmlElement& element, int width) {
  // For an Empty element, Leaf passes a width of 0, and this function never uses it.
  const std::string w = std::to_string(width);
  switch (element.value) {
    case XmlValue::Text:
      // The field width limits the length: a 40-wide text field allows at most 40 characters once
      // its padding is dropped.
      return Restriction("string", Facet("maxLength", w));
    case XmlValue::Code: {
      std::string values;
      // Each code becomes one enumeration facet; an element with no codes gets a restriction
      // without facets, which accepts any string.
      for (const std::string& code : element.codes) values += Facet("enumeration", Escaped(code));
      return Restriction("string", values);
    }
    case XmlValue::Date:
      // Accepts an empty value or eight digits YYYYMMDD with a year from 1800 to 2099, a month
      // from 01 to 12 and a day from 01 to 31; the day is not checked against the month, so
      // 20230231 passes.
      return Restriction("string",
                         Facet("pattern", "((18|19|20)[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01]))?"));
    case XmlValue::Dollars:
      // A blank-allowed amount is a union of an integer and an empty string, because an empty
      // element is never a valid xs:integer.
      if (element.blank)
        return "<xs:simpleType><xs:union>" + Restriction("integer", Facet("totalDigits", w)) +
               Restriction("string", Facet("length", "0")) + "</xs:union></xs:simpleType>";
      return Restriction("integer", Facet("totalDigits", w));
    case XmlValue::Cents:
      // totalDigits counts the two fraction digits too, so a width of 9 allows up to 1234567.89.
      return Restriction("decimal", Facet("totalDigits", w) + Facet("fractionDigits", "2"));
    case XmlValue::Decimals5:
      return Restriction("decimal", Facet("totalDigits", w) + Facet("fractionDigits", "5"));
    case XmlValue::Count:
      // nonNegativeInteger refuses a negative count, whatever the field's width.
      return Restriction("nonNegativeInteger", Facet("totalDigits", w));
    case XmlValue::Empty:
      break;
  }
  // Empty, and any kind not handled above, must be an element with no content at all.
  return Restriction("string", Facet("length", "0"));
}

// Says which text field the element is read from, so the schema can be read beside the text layout.
std::string Documentation(const XmlElement& element, const Fields& fields) {
  // An Empty element reads no field, so FieldOf is not consulted and the field need not exist in
  // the layout.
  if (element.value == XmlValue::Empty) return "No Income Tax Format field: always empty.";
  const FieldPosition& field = FieldOf(fields, element);
  // The range runs from position to position + width - 1; a field at 10 with width 8 reads
  // "positions 10-17".
  return "Income Tax Format field \"" + Escaped(field.name) + "\", positions " +
         std::to_string(field.position) + "-" + std::to_string(field.position + field.width - 1) + ".";
}

std::string Leaf(const XmlElement& element, const Fields& fields, const std::string& indent,
                 const std::string& documentation = "") {
  const int width = element.value == XmlValue::Empty ? 0 : FieldOf(fields, element).width;
  // Explicit documentation wins; an empty string, as SharedDocumentation returns for SectionE,
  // falls back to the element's own field.
  return indent + "<xs:element name=\"" + element.name + "\">\n" + indent +
         "  <xs:annotation><xs:documentation>" +
         (documentation.empty() ? Documentation(element, fields) : documentation) +
         "</xs:documentation></xs:annotation>\n" + indent + "  " + SimpleType(element, width) + "\n" +
         indent + "</xs:element>\n";
}

// The children of the plan rows and section totals stand in every row or section alike: said once for all.
std::string SharedDocumentation(const XmlElement& group, const XmlElement& child) {
  // Group children are declared only once in the types file, and every later declaration of the
  // same name must match the first exactly, so the text cannot name one row's field. "ESOP 3
  // Exercise price" loses one word per pass, giving "3 Exercise price" and then "Exercise price".
  // Where there is no space, find returns npos, npos + 1 wraps to 0, and the text is kept whole.
  if (group.name.starts_with("Record")) {
    // "ESOP 3 Exercise price": the field of the row's slot without its section and number.
    std::string field = child.field;
    for (int words = 0; words < 2; ++words) field = field.substr(field.find(' ') + 1);
    return "Income Tax Format field \"" + Escaped(field) + "\" of the slot the row stands for.";
  }
  // All groups other than SectionE get the shared totals text; SectionE's children each keep their
  // own field's documentation.
  if (group.name != "SectionE")
    return "Income Tax Format field: the section's total in the same place among its totals.";
  return "";
}

// elementFormDefault is set to qualified, so local elements also belong to the target namespace,
// and prefixes adds the xmlns bindings the file's references need.
std::string Header(const std::string& targetNamespace, const std::string& prefixes,
                   const std::string& about) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- " +
         about +
         "\n     Written by this program's developers, not the authority's: element names, order and "
         "namespaces\n"
         "     as public generators write them; types and lengths from the Income Tax Format layouts. -->\n"
         "<xs:schema xmlns:xs=\"" +
         std::string(kSchemaNamespace) + "\" targetNamespace=\"" + targetNamespace + "\"" + prefixes +
         " elementFormDefault=\"qualified\">\n";
}

// schemaLocation is a bare file name, which ServeSchema resolves to the matching generated text
// during compilation.
std::string Import(const std::string& ns, const std::string& file) {
  return "  <xs:import namespace=\"" + ns + "\" schemaLocation=\"" + file + "\"/>\n";
}

std::string Sequence(const std::string& indent, const std::string& body) {
  return indent + "<xs:complexType><xs:sequence>\n" + body + indent + "</xs:sequence></xs:complexType>\n";
}

}  // namespace

// Returns the root schema first, since CompiledSchema compiles the front entry. The chain of
// imports runs from the root to the envelope, then to the fields file and, when a types namespace
// is set, to the types file.
std::vector<std::pair<std::string, std::string>> XmlSchemaFiles(const XmlDocumentLayout& d) {
  const std::string envelopeFile = d.schema + "-ESubmissionSDSC.xsd";
  const std::string fieldsFile = d.schema + "-Fields.xsd";
  const std::string typesFile = d.schema + "-SchemaTypes.xsd";

  // The root: header, details and trailer wrappers around the envelope.
  std::string root = Header(d.rootNamespace, " xmlns:e=\"" + std::string(kEnvelopeNamespace) + "\"",
                            "The " + d.root + " document: root, header, details and trailer.");
  root += Import(kEnvelopeNamespace, envelopeFile);
  std::string body = "      <xs:element name=\"" + d.header + "\">\n" +
                     Sequence("        ", "          <xs:element ref=\"e:ESubmissionSDSC\"/>\n") +
                     "      </xs:element>\n";
  // Details holds zero or more records, and each record wraps exactly one envelope element.
  body +=
      "      <xs:element name=\"Details\">\n" +
      Sequence("        ",
               "          <xs:element name=\"" + d.record + "\" minOccurs=\"0\" maxOccurs=\"unbounded\">\n" +
                   Sequence("            ", "              <xs:element ref=\"e:ESubmissionSDSC\"/>\n") +
                   "          </xs:element>\n") +
      "      </xs:element>\n";
  // Without a trailer, the root holds only the header and Details.
  if (d.hasTrailer())
    body += "      <xs:element name=\"" + d.trailer + "\">\n" +
            Sequence("        ", "          <xs:element ref=\"e:ESubmissionSDSC\"/>\n") +
            "      </xs:element>\n";
  root +=
      "  <xs:element name=\"" + d.root + "\">\n" + Sequence("    ", body) + "  </xs:element>\n</xs:schema>\n";

  // The envelope: the file header and the trailer with their own elements, the record referring to the
  // detail elements of the fields namespace.
  std::string envelope =
      Header(kEnvelopeNamespace, " xmlns:f=\"" + d.fieldsNamespace + "\"",
             "The envelope of the " + d.root + " document: file header, record and trailer.");
  envelope += Import(d.fieldsNamespace, fieldsFile);
  // The envelope is a choice among the file header, the detail and the trailer detail. Because the
  // root refers to the same envelope element in the header, in each record and in the trailer, the
  // schema does not tie an alternative to its position.
  std::string choice;
  std::string header;
  const auto headerWidths = Widths(d, XmlPart::Header);
  for (const XmlElement& element : d.headerElements) header += Leaf(element, headerWidths, "          ");
  choice +=
      "      <xs:element name=\"FileHeaderST\">\n" + Sequence("        ", header) + "      </xs:element>\n";
  std::string detail;
  // The detail lists only references; the elements themselves are declared in the fields
  // namespace, in the fields file built below.
  for (const XmlElement& element : d.detailElements)
    detail += "          <xs:element ref=\"f:" + element.name + "\"/>\n";
  choice += "      <xs:element name=\"" + d.detail + "\">\n" + Sequence("        ", detail) +
            "      </xs:element>\n";
  if (d.hasTrailer()) {
    std::string trailer;
    const auto trailerWidths = Widths(d, XmlPart::Trailer);
    for (const XmlElement& element : d.trailerElements) trailer += Leaf(element, trailerWidths, "          ");
    choice += "      <xs:element name=\"" + d.trailerDetail + "\">\n" + Sequence("        ", trailer) +
              "      </xs:element>\n";
  }
  envelope += "  <xs:element name=\"" + std::string(kEnvelope) + "\">\n    <xs:complexType><xs:choice>\n" +
              choice + "    </xs:choice></xs:complexType>\n  </xs:element>\n</xs:schema>\n";

  // The detail elements; the children of groups are in the types namespace, each declared once.
  const auto detailWidths = Widths(d, XmlPart::Detail);
  // A types namespace is what decides whether a fourth file, holding the group children, is
  // produced.
  const bool typed = !d.typesNamespace.empty();
  std::string fields = Header(d.fieldsNamespace, typed ? " xmlns:t=\"" + d.typesNamespace + "\"" : "",
                              "The detail elements of the " + d.root + " document.");
  if (typed) fields += Import(d.typesNamespace, typesFile);
  std::string types;
  std::map<std::string, std::string> declared;  // child name -> its declaration
  for (const XmlElement& element : d.detailElements) {
    // A detail element without children is declared directly in the fields file with its own value
    // type.
    if (element.children.empty()) {
      fields += Leaf(element, detailWidths, "  ");
      continue;
    }
    std::string refs;
    for (const XmlElement& child : element.children) {
      refs += "      <xs:element ref=\"t:" + child.name + "\"/>\n";
      const std::string declaration = Leaf(child, detailWidths, "  ", SharedDocumentation(element, child));
      // The first declaration of a child name is written to the types file. A later one with
      // different text, whether type or documentation, throws, because the shared name can hold
      // only one type.
      const auto [at, added] = declared.emplace(child.name, declaration);
      if (added) {
        types += declaration;
      } else if (at->second != declaration) {
        throw InternalFault("XML element " + child.name + " has two types");
      }
    }
    fields += "  <xs:element name=\"" + element.name + "\">\n" + Sequence("    ", refs) + "  </xs:element>\n";
  }
  fields += "</xs:schema>\n";

  std::vector<std::pair<std::string, std::string>> files{
      {d.schema + ".xsd", root}, {envelopeFile, envelope}, {fieldsFile, fields}};
  if (typed)
    files.emplace_back(typesFile,
                       Header(d.typesNamespace, "",
                              "The elements of the plan rows and totals of the " + d.root + " document.") +
                           types + "</xs:schema>\n");
  return files;
}

// Reads like "record 3: element Amount: reason"; when there is no element, the middle part is left
// out.
std::string XmlFault::text() const {
  return record + ": " + (element.empty() ? "" : "element " + element + ": ") + reason;
}

std::string XmlFaultsMessage(const std::filesystem::path& file, const std::vector<XmlFault>& faults) {
  if (faults.empty()) return "";
  // At most ten faults are listed; thirteen give ten lines followed by "and 3 more".
  constexpr std::size_t kShown = 10;
  std::string message = file.filename().string() + " does not pass its schema:";
  for (std::size_t i = 0; i < faults.size() && i < kShown; ++i) message += "\n  " + faults[i].text();
  if (faults.size() > kShown) message += "\n  and " + std::to_string(faults.size() - kShown) + " more";
  return message;
}

namespace {

// The schema texts libxml2 may load while it compiles a schema: nothing else, from no other place.
const std::map<std::string, std::string>* servedSchemas = nullptr;

// Only the last path part of the requested URL is looked up among the texts being compiled. A name
// that is not there, or any request made outside a compile, gets no input, so nothing is read from
// disk or the network.
xmlParserInputPtr ServeSchema(const char* url, const char*, xmlParserCtxtPtr context) {
  std::string name = url ? url : "";
  if (const std::size_t slash = name.find_last_of('/'); slash != std::string::npos)
    name = name.substr(slash + 1);
  if (servedSchemas)
    if (const auto found = servedSchemas->find(name); found != servedSchemas->end())
      return xmlNewStringInputStream(context, reinterpret_cast<const xmlChar*>(found->second.c_str()));
  return nullptr;
}

// Compile messages are dropped; a schema that fails to compile is reported only by the
// InternalFault thrown below.
void IgnoreError(void*, xmlErrorPtr) {}

// The compiled schema of a document, made once a process.
xmlSchemaPtr CompiledSchema(const XmlDocumentLayout& document) {
  // Both caches are keyed by the layout's schema name and live for the whole process, so later
  // calls return the same compiled schema without rebuilding it.
  static std::map<std::string, std::map<std::string, std::string>> texts;
  static std::map<std::string, xmlSchemaPtr> compiled;
  if (const auto found = compiled.find(document.schema); found != compiled.end()) return found->second;
  xmlInitParser();
  std::map<std::string, std::string>& files = texts[document.schema];
  const auto list = XmlSchemaFiles(document);
  for (const auto& [name, text] : list) files[name] = text;
  const std::string& main = list.front().second;
  // The loader is swapped only for the duration of this compile and the previous one is restored
  // afterwards, so libxml2 loads elsewhere keep their usual behaviour.
  servedSchemas = &files;
  const xmlExternalEntityLoader previous = xmlGetExternalEntityLoader();
  xmlSetExternalEntityLoader(ServeSchema);
  xmlSchemaParserCtxtPtr parser = xmlSchemaNewMemParserCtxt(main.data(), static_cast<int>(main.size()));
  xmlSchemaSetParserStructuredErrors(parser, IgnoreError, nullptr);
  // A parser context that could not be created leaves the schema null, which leads to the throw
  // below.
  xmlSchemaPtr schema = parser ? xmlSchemaParse(parser) : nullptr;
  if (parser) xmlSchemaFreeParserCtxt(parser);
  xmlSetExternalEntityLoader(previous);
  servedSchemas = nullptr;
  if (!schema) throw InternalFault("The schema " + list.front().first + " does not compile");
  compiled[document.schema] = schema;
  return schema;
}

// The marks are in file order, as XmlRecordMarks pushes them line by line, which the binary search
// in PartAt relies on.
struct ReadingState {
  const std::vector<XmlRecordMark>& marks;
  std::vector<XmlFault> faults;

  // The part of the document a line is in: the last mark at or before it.
  std::string PartAt(int line) const {
    std::string name = "document";
    const auto after = std::upper_bound(marks.begin(), marks.end(), line,
                                        [](int l, const XmlRecordMark& mark) { return l < mark.line; });
    if (line > 0 && after != marks.begin()) name = std::prev(after)->name;
    return name;
  }
};

// "{http://...}Amount" as "Amount", everywhere in a text (a set of values in braces stays).
std::string WithoutNamespaces(std::string text) {
  for (std::size_t open = text.find("{http"); open != std::string::npos; open = text.find("{http", open)) {
    const std::size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    text.erase(open, close - open + 1);
  }
  return text;
}

// Serves both the validator's messages and the parser's, and turns each one into a single XmlFault
// placed by its line.
void Collect(void* data, xmlErrorPtr error) {
  auto& state = *static_cast<ReadingState*>(data);
  std::string message = error && error->message ? error->message : "unknown fault";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  XmlFault fault{state.PartAt(error ? error->line : 0), "", "", error ? error->line : 0};
  // libxml2's schema messages begin "Element '{namespace}Name': ".
  const std::string lead = "Element '";
  // "Element '{ns}Amount': 'x' is not a valid value" gives the element "Amount" and the reason
  // "'x' is not a valid value"; without ": " after the quote, everything after the quote becomes
  // the reason.
  if (message.starts_with(lead)) {
    const std::size_t end = message.find('\'', lead.size());
    if (end != std::string::npos) {
      fault.element = WithoutNamespaces(message.substr(lead.size(), end - lead.size()));
      std::size_t reason = message.find(": ", end);
      message = reason == std::string::npos ? message.substr(end + 1) : message.substr(reason + 2);
    }
  } else if (error && error->line > 0) {
    message = "line " + std::to_string(error->line) + ": " + message;
  }
  fault.reason = WithoutNamespaces(message);
  state.faults.push_back(std::move(fault));
}

}  // namespace

// Scans the text line by line without parsing, recording at most one mark per line. A tag counts
// only when '>' or a space follows it, so a longer name that begins with the tag is skipped, and a
// tag that ends its line is not counted either.
std::vector<XmlRecordMark> XmlRecordMarks(const XmlDocumentLayout& document,
                                          const std::filesystem::path& file) {
  std::vector<XmlRecordMark> marks;
  std::ifstream in(file, std::ios::binary);
  const std::string header = "<" + document.header;
  const std::string record = "<" + document.record;
  const std::string trailer = document.hasTrailer() ? "<" + document.trailer : std::string();
  int records = 0;
  // Cleared at each record, so the first IDNo line after a record names it; an IDNo before any
  // record is ignored. marks.back() therefore always exists when it is used.
  bool named = true;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    auto opens = [&text](const std::string& tag) {
      const std::size_t at = text.find(tag);
      return at != std::string::npos && at + tag.size() < text.size() &&
             (text[at + tag.size()] == '>' || text[at + tag.size()] == ' ');
    };
    if (opens(header)) {
      marks.push_back({line, "header"});
    } else if (opens(record)) {
      marks.push_back({line, "record " + std::to_string(++records)});
      named = false;
    } else if (!trailer.empty() && opens(trailer)) {
      marks.push_back({line, "trailer"});
    }
    // A record is known by its ID number, the first of its IDNo elements.
    if (const std::size_t id = text.find("<IDNo"); !named && id != std::string::npos) {
      const std::size_t start = text.find('>', id);
      const std::size_t end = start == std::string::npos ? start : text.find('<', start);
      // An empty IDNo value adds no ID but still marks the record as named, so a later IDNo is not
      // used for it.
      if (end != std::string::npos && end > start + 1)
        marks.back().name += " (ID " + text.substr(start + 1, end - start - 1) + ")";
      named = true;
    }
  }
  return marks;
}

std::vector<XmlFault> ValidateXmlFile(const XmlDocumentLayout& document, const std::filesystem::path& file,
                                      std::vector<XmlRecordMark> marks) {
  xmlSchemaPtr schema = CompiledSchema(document);
  // With no marks from the producer, the file itself is scanned to place the faults.
  if (marks.empty()) marks = XmlRecordMarks(document, file);
  ReadingState state{marks, {}};
  const std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxtPtr)> valid(
      xmlSchemaNewValidCtxt(schema), xmlSchemaFreeValidCtxt);
  xmlSchemaSetValidStructuredErrors(valid.get(), Collect, &state);
  // The parser's own faults (a document that is not well formed) are collected the same way, not printed.
  xmlSetStructuredErrorFunc(&state, Collect);
  // Streamed: the document is never held whole, and a line number places every fault.
  const int result = xmlSchemaValidateFile(valid.get(), file.c_str(), 0);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  // A non-zero result with no collected messages still yields one fault; a negative result means
  // libxml2 could not process the file.
  if (result != 0 && state.faults.empty())
    state.faults.push_back({"document", "", result < 0 ? "cannot be read" : "is not well formed", 0});
  return state.faults;
}

}  // namespace yearend::esubmission

namespace yearend::esubmission {

long XmlRecordCount(const std::filesystem::path& file) {
  // A plain scan for the record tags: a count needs no parse, and a document of 9,999 records is large.
  std::vector<std::string> tags;
  for (const XmlDocumentLayout* document : XmlDocuments()) tags.push_back("<" + document->record + ">");
  std::ifstream in(file, std::ios::binary);
  // The file is read in pieces of 1,048,576 bytes, and each piece is searched for the record tag
  // of every layout.
  std::string buffer(1 << 20, '\0'), carry;
  long records = 0;
  // The last, short read still counts, since gcount gives its length before the loop ends.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    std::string text = carry + buffer.substr(0, static_cast<std::size_t>(in.gcount()));
    for (const std::string& tag : tags)
      for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + tag.size()))
        ++records;
    // A tag cut by the end of the piece is found in the next: the longest tag less one character stays.
    carry = text.size() > 11 ? text.substr(text.size() - 11) : text;
    for (const std::string& tag : tags)
      if (carry.find(tag) != std::string::npos) carry.clear();
  }
  return records;
}

}  // namespace yearend::esubmission
