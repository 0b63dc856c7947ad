// The XML format: every element of every document says what the Income Tax file's field says, trailers
// total the details, a document its schema refuses stops the run with nothing landed, amendments, and
// the repository's schemas are the ones the program checks with.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "esubmission/EsubmissionCompany.h"
#include "esubmission/FieldWriter.h"
#include "esubmission/SubmissionLedger.h"
#include "esubmission/XmlRun.h"
#include "esubmission/XmlSchema.h"
#include "esubmission/XmlValidation.h"

namespace yearend::esubmission {
namespace {

using testing::EsubmissionCompany;
using testing::Lines;
using yearend::testing::IsoDate;

// One element as ReadXml found it: the text of its character events and the namespace URI it
// reports at its end tag.
struct ElementValue {
  std::string text, ns;
};
// The elements of one header, record or trailer by their path under its envelope ("Amount", "Record3/Price").
using XmlRecord = std::map<std::string, ElementValue>;

// A document in the shape ReadXml builds: the root's name and namespace, header and trailer
// elements, and one XmlRecord for each element at the third level under Details.
struct XmlDocument {
  std::string root, rootNs;
  XmlRecord header, trailer;
  std::vector<XmlRecord> records;
  bool hasTrailer = false;
};

// Walks the stream with a stack of local names, storing only leaf elements deep enough to sit
// under a part's wrappers. For example, a Details path of six names stores its last one as
// "Amount", and a header path of five names stores "BatchIndicator". Throws if the file cannot be
// opened or the XML is malformed.
XmlDocument ReadXml(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no file " + path.string());
  QXmlStreamReader reader(&file);
  XmlDocument document;
  std::vector<std::string> stack;
  std::string text;
  bool leaf = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      stack.push_back(reader.name().toString().toStdString());
      if (stack.size() == 1) {
        document.root = stack[0];
        document.rootNs = reader.namespaceUri().toString().toStdString();
      }
      // Each third-level element under Details opens a new record, so records.back() further down
      // always belongs to the record being read.
      if (stack.size() == 3 && stack[1] == "Details") document.records.emplace_back();
      // A second-level element whose name ends in "Trailer" is what tells the comparison that a
      // trailer was written.
      if (stack.size() == 2 && stack[1].ends_with("Trailer")) document.hasTrailer = true;
      // Clearing the text at every start tag means a leaf keeps only its own characters and not
      // the whitespace between its siblings.
      text.clear();
      leaf = true;
    } else if (reader.isCharacters()) {
      // Character data can arrive in several events for one element, so the pieces are appended
      // rather than assigned.
      text += reader.text().toString().toStdString();
    } else if (reader.isEndElement()) {
      // The size check keeps the root's own end tag, where the stack holds one name, from reading
      // stack[1].
      const bool details = stack.size() > 1 && stack[1] == "Details";
      const std::size_t start = details ? 5 : 4;
      // leaf is still true only if no child started since this element opened, and depths up to
      // start are wrappers, so neither kind is stored.
      if (leaf && stack.size() > start) {
        std::string key;
        for (std::size_t i = start; i < stack.size(); ++i) key += (key.empty() ? "" : "/") + stack[i];
        // Any second-level part that is neither Details nor a name ending in "Header" is filed as
        // the trailer.
        XmlRecord& target = details                        ? document.records.back()
                            : stack[1].ends_with("Header") ? document.header
                                                           : document.trailer;
        // A repeated path in one record overwrites the earlier value.
        target[key] = {text, reader.namespaceUri().toString().toStdString()};
      }
      leaf = false;
      stack.pop_back();
    }
  }
  // readNext stops the loop on an error as well as at the end, so the error is checked only after
  // the loop.
  if (reader.hasError()) throw std::runtime_error(reader.errorString().toStdString());
  return document;
}

// A number as the XML writes it, in the units of its text field, and its count of decimals.
std::int64_t Units(const std::string& number, int& decimals) {
  // "1234.56" gives 2 decimals and 123456 units, "41000" gives 0 decimals and 41000, and "-200"
  // keeps its sign through stoll. A string with no digits makes stoll throw.
  const std::size_t point = number.find('.');
  decimals = point == std::string::npos ? 0 : static_cast<int>(number.size() - point - 1);
  std::string digits = number;
  if (point != std::string::npos) digits.erase(point, 1);
  return std::stoll(digits);
}

// Every element of the part against the text field its table names: texts, codes and dates trimmed,
// numbers of the same units with the decimals of their kind.
void ExpectSameFigures(const std::vector<XmlElement>& elements, const std::vector<FieldPosition>& positions,
                       const std::string& line, const XmlRecord& xml, const std::string& where,
                       const std::string& prefix = "") {
  // Recurses into elements that have children and passes path plus "/" as the prefix, so the keys
  // match ReadXml's, such as "Record1/Price".
  for (const XmlElement& element : elements) {
    const std::string path = prefix + element.name;
    if (!element.children.empty()) {
      ExpectSameFigures(element.children, positions, line, xml, where, path + "/");
      continue;
    }
    const auto found = xml.find(path);
    // On failure, ASSERT returns only from this call, so the rest of the part's elements go
    // unchecked.
    ASSERT_NE(found, xml.end()) << where << ": no element " << path;
    const std::string& value = found->second.text;
    // Elements declared Empty must be written with no text whatever the text file holds.
    if (element.value == XmlValue::Empty) {
      EXPECT_EQ(value, "") << where << " " << path;
      continue;
    }
    const auto field = std::find_if(positions.begin(), positions.end(),
                                    [&](const FieldPosition& f) { return f.name == element.field; });
    ASSERT_NE(field, positions.end()) << element.field;
    // Field positions are 1-based, so a field at position 10 with width 12 reads characters 9
    // through 20 of the line.
    const std::string text =
        line.substr(static_cast<std::size_t>(field->position - 1), static_cast<std::size_t>(field->width));
    // Cents must be written with 2 decimals and Decimals5 with 5. Dollars and Count carry none, so
    // "10000.00" for a Cents field is 1000000 units against the zoned field.
    const int expectedDecimals = element.value == XmlValue::Cents       ? 2
                                 : element.value == XmlValue::Decimals5 ? 5
                                                                        : 0;
    switch (element.value) {
      case XmlValue::Dollars:
      case XmlValue::Cents:
      case XmlValue::Decimals5:
      case XmlValue::Count:
        // A numeric field that is all spaces in the text file must become an empty element, not a
        // zero.
        if (TrimSpaces(text).empty()) {
          EXPECT_EQ(value, "") << where << " " << path;
        } else {
          int decimals = 0;
          EXPECT_EQ(Units(value, decimals), ZonedUnits(text)) << where << " " << path << " [" << text << "]";
          EXPECT_EQ(decimals, expectedDecimals) << where << " " << path << " " << value;
        }
        break;
      default:
        // Texts, codes and dates must match the text field exactly once its spaces are trimmed.
        EXPECT_EQ(value, TrimSpaces(text)) << where << " " << path;
    }
  }
}

// The whole document against the text file of the same run: header, each record, trailer.
void ExpectSameAsTextFile(OutputFile file, const std::filesystem::path& text,
                          const std::filesystem::path& xml) {
  const XmlDocumentLayout& layout = XmlLayoutOf(file);
  const std::vector<std::string> lines = Lines(text);
  const XmlDocument document = ReadXml(xml);
  EXPECT_EQ(document.root, layout.root);
  EXPECT_EQ(document.rootNs, layout.rootNamespace);
  // The text file holds one header line, one line per record and an optional trailer line.
  // Asserting the count first keeps the indexing below within lines.
  ASSERT_EQ(document.records.size() + 1 + (layout.hasTrailer() ? 1 : 0), lines.size()) << xml;
  ExpectSameFigures(layout.headerElements, layout.positions(XmlPart::Header), lines.front(), document.header,
                    xml.filename().string() + " header");
  for (std::size_t i = 0; i < document.records.size(); ++i)
    ExpectSameFigures(layout.detailElements, layout.positions(XmlPart::Detail), lines[i + 1],
                      document.records[i], xml.filename().string() + " record " + std::to_string(i + 1));
  EXPECT_EQ(document.hasTrailer, layout.hasTrailer());
  if (layout.hasTrailer())
    ExpectSameFigures(layout.trailerElements, layout.positions(XmlPart::Trailer), lines.back(),
                      document.trailer, xml.filename().string() + " trailer");
}

struct XmlCompany : EsubmissionCompany {
  // Every XML run of this fixture starts with ERIS_DATE set to 2008-07-01.
  explicit XmlCompany(yearend::testing::Engine engine = yearend::testing::Engine::Sqlite)
      : EsubmissionCompany({{"ERIS_DATE", IsoDate("2008-07-01")}}, engine) {}

  // The XML documents go in the same folder as the text IR8A file, named with "ABC".
  OutputPaths xmlPaths() const { return XmlPaths(options.paths.ir8a.parent_path(), "ABC"); }
  RunResult RunXml(const std::string& batch = "O") {
    GenerationOptions xml = options;
    xml.paths = xmlPaths();
    xml.batchIndicator = batch;
    // The monitor points at the local run only while it runs, and the pointer is cleared before
    // run goes out of scope.
    XmlRun run(company.db(), session, ui, monitor, Preparation());
    monitor.run = &run;
    RunResult result = run.Run(xml);
    monitor.run = nullptr;
    return result;
  }

  // A citizen, a PR, a FIN holder, a long-serving leaver with compensation, a director with a negative bonus,
  // an employee with benefits in kind, one with share options and one with a CPF refund.
  void Staff() {
    // Records are expected in this order, E01 to E08, and later checks index records[0] to
    // records[6] by it.
    employee("E01", {{"NEW_IC", "S1234567D"}, {"ADDR1", "10 Nassim Road"}, {"POSTAL_CODE", "258370"}},
             {{"GROSSWAGE", 36000.99},
              {"BONUS", 5000.0},
              {"CPFEE", 7200.0},
              {"MOSQ", 2.0},
              {"FUNDAMT", 12.5},
              {"COMMISSIONAMT", 1234.56},
              {"TRANSAMT", 600.25}});
    employee("E02", {{"NEW_IC", "S7654321A"}, {"FUND_LEVY", "PR"}, {"NATIONAL_CODE", "MY"}, {"SEX", "F"}},
             {{"GROSSWAGE", 24000.0}, {"CPFEE", 4800.0}});
    employee("E03", {{"NEW_IC", ""}, {"INCOME_TAX_AC_NO", "G1234567X"}, {"NATIONAL_CODE", "MY"}},
             {{"GROSSWAGE", 60000.0}, {"OTHERAMT", 3000.0}, {"TOTAL", 3000.0}});
    // E04's GRATUITY2 of 10000 is what the first test expects as RetrenchmentBenefits "10000.00"
    // in the fourth record.
    employee("E04", {{"TERMINATION_DATE", IsoDate("2009-06-30")}},
             {{"GROSSWAGE", 18000.0}, {"GRATUITY2", 10000.0}, {"GRATUITY1", 500.0}}, "1965-01-01");
    appendix("E04", {{"CESSATION_PROVISIONS", "Y"},
                     {"RETRENCH_APPROVED", "Y"},
                     {"RETRENCH_APPR_DATE", IsoDate("2009-07-15")}});
    // The negative bonus is expected to reach the XML as "-200", sign kept and no decimals.
    employee("E05", {}, {{"DIRECTORFEE", 20000.0}, {"BONUS", -200.0}});
    employee("E06", {}, {{"GROSSWAGE", 50000.0}, {"VALUEINKIND", 1500.5}});
    // E06's appendix and furniture are what give the appendix 8A document its single record.
    appendix("E06", {{"RESIDENCE_VALUE", 1200.0},
                     {"ADDR1", "10 Nassim Road"},
                     {"OCCP_FROM", IsoDate("2009-01-01")},
                     {"OCCP_TO", IsoDate("2009-12-31")},
                     {"NO_OF_DAY", 365.0},
                     {"TEL", 300.5},
                     {"PERSONSELF", 2},
                     {"DAYSELF", 5}});
    furniture("E06", "B-1", 2, 480);
    employee("E07", {}, {{"GROSSWAGE", 70000.0}, {"PROFIT", 1500.0}, {"PROFIT_BEFORE_2003", 500.0}});
    // E07's two share options land in one appendix 8B record: the ESOP price 1.5 is expected as
    // "1.50000", and the ERIS amount 250 as "250.00" under Record46.
    shareOption("E07", "A_ESOP",
                {{"RCB_NO", "19871234.K"},
                 {"COMPY_NAME", "ABC Pte Ltd"},
                 {"SHARE_TYPE", "ESOP"},
                 {"DATE_SOG", IsoDate("2002-06-15")},
                 {"DATE_ESO", IsoDate("2009-03-02")},
                 {"PRICE_SO", 1.5},
                 {"MKT_VAL_ESO", 2.0},
                 {"GROSS_NQTE", 500.0},
                 {"GROSS_SOG", 500.0}});
    shareOption("E07", "D_ERIS",
                {{"SHARE_TYPE", "ERIS"},
                 {"DATE_SOG", IsoDate("2005-01-10")},
                 {"ERIS", 250.0},
                 {"GROSS_SOG", 1000.0},
                 {"MKT_VAL_SOG", 1.25}});
    employee("E08", {}, {{"GROSSWAGE", 30000.0}, {"VARIANCE", 350.5}, {"PAYMENT_IN_LIEU", 350.0}});
    // This refund row is what gives the IR8S document its single record, and its ER_REFUND of 100
    // is expected as "100".
    company.insert("IRREFUND", {{"EMPCODE", "E08"},
                                {"YEAR1", "2009"},
                                {"ADD_WAGES", 2000.0},
                                {"ADD_FROM_DATE", IsoDate("2009-01-01")},
                                {"ER_REFUND", 100.0},
                                {"REFUND_ER_DATE", IsoDate("2009-08-01")}});
  }
};

class XmlFormatOnEngine : public yearend::testing::EngineTest {};

TEST_P(XmlFormatOnEngine, EveryElementSaysWhatTheIncomeTaxFieldSays) {
  XmlCompany c(GetParam());
  c.Staff();
  c.options.supplement = true;
  // With the supplement on, this amendment row for E01 is what gives the supplement document its
  // one record.
  c.ir8ar("E01", "L", {{"BONUS", 5000.8}, {"CPFEE", 600.0}});
  // The text run comes first so that the comparison below has text files to read from the same
  // data.
  ASSERT_TRUE(c.Run().completed);
  const RunResult result = c.RunXml();
  ASSERT_TRUE(result.completed) << result.status;
  EXPECT_EQ(result.counts.at(OutputFile::Ir8a), 8);
  const OutputPaths xml = c.xmlPaths();
  EXPECT_EQ(XmlRecordCount(xml.ir8a), 8);
  EXPECT_EQ(XmlRecordCount(xml.ir8s), 1);
  EXPECT_EQ(XmlRecordCount(xml.appendix8a), 1);
  EXPECT_EQ(XmlRecordCount(xml.appendix8b), 1);
  EXPECT_EQ(XmlRecordCount(xml.supplement), 1);
  // Every document is checked against the text file of the same kind, field by field, and must
  // pass its own schema with no faults.
  for (OutputFile file : {OutputFile::Ir8a, OutputFile::Ir8s, OutputFile::Appendix8a, OutputFile::Appendix8b,
                          OutputFile::Supplement}) {
    SCOPED_TRACE(LedgerFileName(file));
    OutputPaths text = c.options.paths;
    OutputPaths documents = xml;
    ExpectSameAsTextFile(file, text.of(file), documents.of(file));
    EXPECT_EQ(ValidateXmlFile(XmlLayoutOf(file), documents.of(file)).size(), 0u);
  }

  // What each kind of employee is known by, and the namespaces the reference gives each level.
  const XmlDocument ir8a = ReadXml(xml.ir8a);
  // Detail elements carry the IR8A namespace, while the header's AuthorisedPersonName carries the
  // envelope namespace checked below.
  for (const XmlRecord& record : ir8a.records)
    EXPECT_EQ(record.at("Amount").ns, "http://www.iras.gov.sg/IR8A");
  EXPECT_EQ(ir8a.records[0].at("Amount").text, "41000");
  EXPECT_EQ(ir8a.records[0].at("GrossCommissionAmount").text, "1234.56");
  EXPECT_EQ(ir8a.records[1].at("Nationality").text, "300");
  EXPECT_EQ(ir8a.records[2].at("IDType").text, "2");
  EXPECT_EQ(ir8a.records[3].at("CessationDate").text, "20090630");
  EXPECT_EQ(ir8a.records[3].at("RetrenchmentBenefits").text, "10000.00");
  EXPECT_EQ(ir8a.records[4].at("Bonus").text, "-200");
  EXPECT_EQ(ir8a.records[5].at("BenefitsInKindValue").text, "1500.50");
  EXPECT_EQ(ir8a.records[6].at("ShareOptionGainsS101b").text, "1500.00");
  EXPECT_EQ(ir8a.header.at("BatchIndicator").text, "O");
  EXPECT_EQ(ir8a.header.at("AuthorisedPersonName").ns, kEnvelopeNamespace);
  const XmlDocument ir8s = ReadXml(xml.ir8s);
  EXPECT_EQ(ir8s.records[0].at("RefundDetails1RefundAmtToEmployersContribution").text, "100");
  const XmlDocument appendix8b = ReadXml(xml.appendix8b);
  EXPECT_EQ(appendix8b.records[0].at("Record1/Price").text, "1.50000");
  EXPECT_EQ(appendix8b.records[0].at("Record1/Price").ns, "http://www.iras.gov.sg/SchemaTypes");
  EXPECT_EQ(appendix8b.records[0].at("Record46/ExemptGrossAmountUnderERIS").text, "250.00");
  // The company name, entered as "ABC Pte Ltd", is expected in capitals.
  EXPECT_EQ(appendix8b.records[0].at("Record1/CompanyName").text, "ABC PTE LTD");
  const XmlDocument supplement = ReadXml(xml.supplement);
  EXPECT_EQ(supplement.header.at("BasisYear").text, "2008");
}

TEST_P(XmlFormatOnEngine, TrailersTotalTheDetails) {
  XmlCompany c(GetParam());
  c.Staff();
  ASSERT_TRUE(c.RunXml().completed);
  const XmlDocument ir8a = ReadXml(c.xmlPaths().ir8a);
  // Each pair is a trailer total and the detail element it sums.
  const std::pair<const char*, const char*> totals[] = {{"TotalPayment", "Amount"},
                                                        {"TotalSalary", "Salary"},
                                                        {"TotalBonus", "Bonus"},
                                                        {"TotalDirectorsFees", "DirectorsFees"},
                                                        {"TotalOthers", "Others"},
                                                        {"TotalCPF", "CPF"},
                                                        {"TotalDonation", "Donation"},
                                                        {"TotalMBF", "MBF"},
                                                        {"TotalExemptIncome", "ExemptIncome"}};
  EXPECT_EQ(ir8a.trailer.at("NoOfRecords").text, std::to_string(ir8a.records.size()));
  for (const auto& [total, detail] : totals) {
    long long sum = 0;
    // stoll reads only up to any decimal point, so each detail counts by its whole part.
    for (const XmlRecord& record : ir8a.records) sum += std::stoll(record.at(detail).text);
    EXPECT_EQ(std::stoll(ir8a.trailer.at(total).text), sum) << total;
  }
  const XmlDocument appendix8b = ReadXml(c.xmlPaths().appendix8b);
  // With a single appendix 8B record, each trailer total must equal that record's own total.
  EXPECT_EQ(appendix8b.trailer.at("NoOfRecords").text, "1");
  EXPECT_EQ(appendix8b.trailer.at("SectionATrailerGainsTotalGrossAmountBefore2003").text,
            appendix8b.records[0].at("SectionATotals/TotalGrossAmountGainsBefore2003").text);
  EXPECT_EQ(appendix8b.trailer.at("SectionETrailerGainsGrandTotalGrossAmountAfter2003").text,
            appendix8b.records[0].at("SectionE/GainsGrandTotalGrossAmountAfter2003").text);
}

// The XML run writes no format log: the Income Tax run's stays for inspection.
TEST_P(XmlFormatOnEngine, LeavesTheFormatLogOfTheIncomeTaxRun) {
  XmlCompany c(GetParam());
  c.employee("E1", {}, {{"GROSSWAGE", 1000.0}});
  const RunResult text = c.Run();
  // The text run must have written format-log rows, or an unchanged count after the XML run would
  // prove nothing.
  ASSERT_GT(text.formatLogRows, 0);
  auto rows = [&c] {
    data::Statement count = c.company.db().prepare("SELECT COUNT(*) FROM IRASTXT");
    count.step();
    return count.column(0).asInteger();
  };
  const auto before = rows();
  ASSERT_TRUE(c.RunXml().completed);
  EXPECT_EQ(rows(), before);
}

// A value the schema does not take stops the run: no document lands, every previous file stays.
TEST_P(XmlFormatOnEngine, ADocumentItsSchemaRefusesLandsNothing) {
  XmlCompany c(GetParam());
  c.Staff();
  // "X" is not among the values the schema allows for S45Applicable on E01's record.
  c.appendix("E01", {{"S45", "X"}});
  const OutputPaths xml = c.xmlPaths();
  // A file already in place shows whether a refused run overwrites it.
  std::ofstream(xml.ir8a) << "previous";
  try {
    c.RunXml();
    FAIL() << "the run wrote a document its schema refuses";
  } catch (const EsubmissionError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("ABC_IR8A.xml does not pass its schema"), std::string::npos) << message;
    EXPECT_NE(
        message.find("record 1 (employee E01): element S45Applicable: [facet 'enumeration'] The value 'X'"),
        std::string::npos)
        << message;
  }
  std::ifstream in(xml.ir8a);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "previous");
  // No IR8S document exists afterwards either, so a refused document stops every document of the
  // run from landing, not only its own.
  EXPECT_FALSE(std::filesystem::exists(xml.ir8s));
  // The ledger holds no files for submission 1 after the refused run.
  EXPECT_TRUE(SubmissionFiles(c.company.db(), 1).empty());
}

// Each TEST_P above runs once per engine, and the tests are named by engine label.
INSTANTIATE_TEST_SUITE_P(BothEngines, XmlFormatOnEngine, yearend::testing::BothEngines(),
                         yearend::testing::EngineLabel);

std::string ReadAll(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as written, so schema texts and documents compare exactly.
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Documents broken on purpose: the schema names the record, the element and the reason.
TEST(XmlSchema, RefusesABrokenDocumentNamingTheElement) {
  XmlCompany c;
  c.Staff();
  ASSERT_TRUE(c.RunXml().completed);
  const std::filesystem::path written = c.xmlPaths().ir8a;
  const std::string good = ReadAll(written);
  struct Case {
    const char* what;
    std::string from, to;  // the first occurrence of from in the first record is replaced
    const char* element;
    const char* reason;
  };
  // Each case must give exactly one fault in record 1, where S1234567D is E01's NEW_IC. Removing
  // Amount makes the next element, PaymentPeriodFromDate, the unexpected one, and month 13 in the
  // date fails the pattern.
  const Case cases[] = {
      {"missing element", "<Amount xmlns=\"http://www.iras.gov.sg/IR8A\">41000</Amount>", "",
       "PaymentPeriodFromDate", "This element is not expected. Expected is ( Amount )."},
      {"ten-digit amount", ">41000</Amount>", ">1234567890</Amount>", "Amount",
       "more digits than are allowed ('9')"},
      {"unknown indicator", ">M</Sex>", ">X</Sex>", "Sex", "The value 'X' is not an element of the set"},
      {"date that is no date", ">19700506</DateOfBirth>", ">19701306</DateOfBirth>", "DateOfBirth",
       "pattern"},
  };
  for (const Case& broken : cases) {
    SCOPED_TRACE(broken.what);
    std::string text = good;
    // find searches the whole document and replaces only the first match, which the cases rely on
    // being in the first record.
    const std::size_t at = text.find(broken.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, broken.from.size(), broken.to);
    // One file is rewritten for every case, so each validation sees only that case's change.
    const std::filesystem::path file = c.company.base() / "broken.xml";
    std::ofstream(file, std::ios::binary) << text;
    const std::vector<XmlFault> faults = ValidateXmlFile(XmlLayoutOf(OutputFile::Ir8a), file);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].record, "record 1 (ID S1234567D)");
    EXPECT_EQ(faults[0].element, broken.element);
    EXPECT_NE(faults[0].reason.find(broken.reason), std::string::npos) << faults[0].reason;
  }
  // Read as written by the validator: each fault an error of the document's file.
  std::ofstream(written, std::ios::binary) << "<IR8A xmlns=\"http://www.iras.gov.sg/IR8ADef\"></IR8A>";
  const std::vector<Finding> findings = ValidateXmlDocuments(c.xmlPaths());
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings[0].file, "IR8A");
  EXPECT_EQ(findings[0].rule, "xml-schema");
  EXPECT_EQ(findings[0].severity, Severity::Error);
}

// An amendment in XML: the same differences as the text batch, under batch indicator "A".
TEST(XmlFormat, AmendmentBatchHoldsTheDifferences) {
  XmlCompany c;
  c.employee("E1", {{"NEW_IC", "S0000001A"}}, {{"GROSSWAGE", 30000.0}, {"BONUS", 5000.0}});
  c.employee("E2", {{"NEW_IC", "S0000002B"}}, {{"GROSSWAGE", 40000.0}});
  const RunResult original = c.RunXml();
  ASSERT_TRUE(original.completed);
  // Marking the first batch submitted is what makes the next run with indicator "A" an amendment
  // against it.
  MarkSubmitted(c.company.db(), c.ui, original.submission, "ACK 1", "MASTER");
  EXPECT_EQ(FindSubmission(c.company.db(), original.submission).format, "XML");
  c.company.db().execute("UPDATE IR8AR SET BONUS = 6000 WHERE EMPCODE = 'E1'");
  const std::filesystem::path out = c.company.base() / "amendment";
  std::filesystem::create_directories(out);
  GenerationOptions amendment = c.options;
  // The amendment is written to its own folder, so the submitted documents stay as they were.
  amendment.paths = XmlPaths(out, "ABC");
  amendment.batchIndicator = "A";
  XmlRun run(c.company.db(), c.session, c.ui, c.monitor, Preparation());
  const RunResult result = run.Run(amendment);
  ASSERT_TRUE(result.completed) << result.status;
  const XmlDocument document = ReadXml(amendment.paths.ir8a);
  EXPECT_EQ(document.header.at("BatchIndicator").text, "A");
  // Only E1 changed, so E2 has no record in the batch.
  ASSERT_EQ(document.records.size(), 1u);
  EXPECT_EQ(document.records[0].at("IDNo").text, "S0000001A");
  // The bonus went from 5000 to 6000, so Bonus and Amount both carry the difference of 1000, and
  // the unchanged Salary is 0.
  EXPECT_EQ(document.records[0].at("Bonus").text, "1000");
  EXPECT_EQ(document.records[0].at("Amount").text, "1000");
  EXPECT_EQ(document.records[0].at("Salary").text, "0");
  EXPECT_EQ(document.trailer.at("NoOfRecords").text, "1");
  EXPECT_EQ(document.trailer.at("TotalBonus").text, "1000");
  ASSERT_EQ(result.differences.size(), 2u);  // Amount and Bonus
  EXPECT_TRUE(ValidateXmlFile(XmlLayoutOf(OutputFile::Ir8a), amendment.paths.ir8a).empty());
}

// The schemas in the repository are the ones every document is checked with before it lands.
TEST(XmlSchema, RepositorySchemasAreTheOnesTheRunChecksWith) {
  const std::filesystem::path folder = std::filesystem::path(YEAREND_SOURCE_DIR) / "schemas";
  // Each schema text the program generates must equal the file of the same name in the source tree
  // byte for byte, and the failure message names the command that rewrites them.
  for (const XmlDocumentLayout* document : XmlDocuments())
    for (const auto& [name, text] : XmlSchemaFiles(*document))
      EXPECT_TRUE(ReadAll(folder / name) == text)
          << name << " differs: run `yearend xml-schemas --out schemas`";
}

}  // namespace
}  // namespace yearend::esubmission
