// Reading the written files back, and the checks across them.
#include "esubmission/WrittenFiles.h"

#include <algorithm>
#include <deque>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "common/TextUtils.h"
#include "esubmission/Appendix8aFile.h"
#include "esubmission/Appendix8bFile.h"
#include "esubmission/CrimsonIr8aFile.h"
#include "esubmission/CrimsonRun.h"
#include "esubmission/FieldWriter.h"
#include "esubmission/IncomeTaxRun.h"
#include "esubmission/Ir8aFile.h"
#include "esubmission/Ir8sFile.h"
#include "esubmission/SegmentWriter.h"
#include "yearend/ir8a/Ir8aItems.h"

namespace yearend::esubmission {

namespace {

namespace fs = std::filesystem;

// The physical lines of a file, each ended by CR LF.
std::vector<std::string> ReadLines(const fs::path& path) {
  // Reads the whole file in binary mode, so the CR LF pairs reach the splitter untouched and no
  // text-mode conversion hides a bare LF.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EsubmissionError("Cannot read " + path.string() + ".");
  std::stringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  std::vector<std::string> lines;
  // Splits on CR LF only. A final line without CR LF, or a bare LF anywhere, makes the file
  // unreadable rather than giving a shorter last line. A zero-length file gives no lines; callers
  // decide what that means.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos)
      throw EsubmissionError(path.string() + " line " + std::to_string(lines.size() + 1) +
                             " does not end with CR LF: it is not a file the generator wrote.");
    lines.push_back(text.substr(start, end - start));
    // Skips the two characters of CR LF, so "A\r\nB\r\n" yields "A" and "B".
    start = end + 2;
  }
  return lines;
}

// The five kinds each reader tries, in this order. A kind whose path is empty or absent is simply
// not read.
const OutputFile kFiles[] = {OutputFile::Ir8a, OutputFile::Ir8s, OutputFile::Appendix8a, OutputFile::Appendix8b,
                             OutputFile::Supplement};

// The files as the validator's findings name them.
const char* FileName(OutputFile file) {
  // Every kind in kFiles has a name here; at() would throw for a kind outside the table.
  static const std::map<OutputFile, const char*> kNames{{OutputFile::Ir8a, "IR8A"},
                                                        {OutputFile::Ir8s, "IR8S"},
                                                        {OutputFile::Appendix8a, "A8A"},
                                                        {OutputFile::Appendix8b, "A8B"},
                                                        {OutputFile::Supplement, "SUP"}};
  return kNames.at(file);
}

// IR8S and Appendix 8A files are read as a header and details only. Every other kind has its last
// line taken as the trailer.
bool HasTrailer(OutputFile file) { return file != OutputFile::Ir8s && file != OutputFile::Appendix8a; }

std::string_view Tail(std::string_view segment, std::size_t from) {
  // Unlike substr, which throws when the start is past the end, this gives an empty view, so short
  // segments read as empty content.
  return from < segment.size() ? segment.substr(from) : std::string_view();
}

// A segment's content after its tag.
std::string_view Content(std::string_view segment) { return Tail(segment, kTagWidth); }

// ---- Reading the fields of a record by the layouts' names.

class FixedFields {
 public:
  // Indexes the layout's positions by field name. A repeated name keeps its first position,
  // because emplace does not overwrite.
  explicit FixedFields(std::vector<FieldPosition> positions) {
    for (FieldPosition& p : positions) byName_.emplace(p.name, std::move(p));
  }
  std::string text(const std::string& record, const std::string& name) const {
    const auto it = byName_.find(name);
    if (it == byName_.end()) return "";
    // Layout positions are 1-based. A field that starts past the record's end, or a name the
    // layout lacks, reads as empty text, and ZonedUnits then sees "".
    const auto start = static_cast<std::size_t>(it->second.position - 1);
    if (start >= record.size()) return "";
    // substr clamps at the record's end, so a field cut short by a short record returns only the
    // characters that are there.
    return record.substr(start, static_cast<std::size_t>(it->second.width));
  }
  std::string trimmed(const std::string& record, const std::string& name) const {
    return TrimSpaces(text(record, name));
  }
  std::int64_t units(const std::string& record, const std::string& name) const {
    return ZonedUnits(text(record, name));
  }
  const std::map<std::string, FieldPosition>& all() const { return byName_; }

 private:
  std::map<std::string, FieldPosition> byName_;
};


// What both formats say of an employee's IR8A, in whole dollars and "YYYYMMDD" dates.
struct Ir8aAsWritten {
  bool crimson = false;
  std::map<std::string, std::int64_t> dollars;  // by the item's common name below
  std::string periodTo, cessation;
  bool ir8s = false;
  std::int64_t valueInKindCents = 0;
  std::int64_t shareGains = 0;  // d8, dollars
  std::optional<std::string> postalCode;  // where the upload reads it (the Crimson Logic "NAD PE")
};

// The amounts both formats carry in whole dollars, as the table of IR8A amounts names them in each.
constexpr ir8a::Ir8aAmount kDollarAmounts[] = {
    ir8a::Ir8aAmount::Salary,      ir8a::Ir8aAmount::Bonus,      ir8a::Ir8aAmount::DirectorFees,
    ir8a::Ir8aAmount::Others,      ir8a::Ir8aAmount::EmployeeCpf, ir8a::Ir8aAmount::MosqueFund,
    ir8a::Ir8aAmount::Donations};

// What the validator compares: the common name (the Income Tax field's), the Income Tax field, the Crimson
// Logic line; the income total first and the insurance deduction last, which no IR8AR column holds.
struct CommonAmount {
  const char* name;
  const char* incomeTax;
  const char* crimson;
};
const std::vector<CommonAmount>& CommonAmounts() {
  static const std::vector<CommonAmount> amounts = [] {
    // The income total comes first, as its struct comment says, so that CompareFormats and the
    // figure check report it before the items.
    std::vector<CommonAmount> list{{"Amount", "Amount", "128"}};
    for (ir8a::Ir8aAmount amount : kDollarAmounts) {
      const ir8a::Ir8aAmountEntry& entry = ir8a::EntryOf(amount);
      // The common name and the Income Tax field are the same string. The "figures" check relies
      // on this when it indexes w.dollars by incomeTaxField.
      list.push_back({entry.incomeTaxField, entry.incomeTaxField, entry.crimsonQualifier});
    }
    // The qualifier keeps its trailing space because Parse keys MOA amounts by exactly three
    // characters of content, so "67 " is the key that can match.
    list.push_back({"Insurance", "Insurance", "67 "});
    return list;
  }();
  return amounts;
}

Ir8aAsWritten FromIncomeTax(const FixedFields& f, const std::string& record) {
  Ir8aAsWritten w;
  // Every common name gets an entry, even a zero one, so later at() lookups on w.dollars cannot
  // miss.
  for (const CommonAmount& a : CommonAmounts()) w.dollars[a.name] = f.units(record, a.incomeTax);
  w.periodTo = f.trimmed(record, "Period of payment to");
  w.cessation = f.trimmed(record, "Date of cessation");
  // Any value other than "Y", blank included, counts as no IR8S.
  w.ir8s = f.trimmed(record, "Form IR8S") == "Y";
  w.valueInKindCents = f.units(record, "Value of benefits in kind");
  // The field is read in cents and divided by 100, truncating, so 123456 becomes 1234 dollars to
  // match the Appendix 8B and Crimson Logic figures.
  w.shareGains = f.units(record, "Gains and profits from share options for S10(1)(b)") / 100;
  return w;
}

// Keeps only the digits and makes the result negative if a '-' appears anywhere. For example, "
// -1,234 " gives -1234 and "1,234" gives 1234.
std::int64_t SegmentDollars(std::string_view text) {
  const std::string value = TrimSpaces(text);
  std::int64_t units = 0;
  bool negative = false;
  for (char ch : value) {
    if (ch == '-') negative = true;
    else if (ch >= '0' && ch <= '9') units = units * 10 + (ch - '0');
  }
  return negative ? -units : units;
}

// An employee's segments: each "MOA" amount by qualifier, each "DTM" date, each "RFF" flag, his "NAD PE".
struct EmployeeSegments {
  std::map<std::string, std::int64_t> amounts;
  std::map<std::string, std::string> dates;
  std::map<std::string, std::string> flags;  // "AWW" -> "Y"
  std::string payee;                          // the whole "NAD PE" segment
  // The identification is the twelve characters after the tag and "PE ", with spaces trimmed. An
  // empty payee gives an empty id.
  std::string id() const { return TrimSpaces(Tail(payee, kTagWidth + 3).substr(0, 12)); }
};

EmployeeSegments Parse(const std::vector<std::string>& segments) {
  EmployeeSegments e;
  for (const std::string& segment : segments) {
    // The tag is the segment's first three characters. The qualifier is the first three characters
    // after the tag.
    const std::string_view tag = std::string_view(segment).substr(0, 3);
    const std::string_view content = Content(segment);
    if (tag == "MOA" && content.size() >= 3) {
      // Repeated MOA segments with one qualifier add up rather than replace each other. The amount
      // is at most the 13 characters after the qualifier.
      e.amounts[std::string(content.substr(0, 3))] += SegmentDollars(Tail(content, 3).substr(0, 13));
    } else if (tag == "DTM" && content.size() >= 3) {
      // A later DTM or RFF with the same qualifier replaces the earlier one.
      e.dates[std::string(content.substr(0, 3))] = TrimSpaces(Tail(content, 3).substr(0, 8));
    } else if (tag == "RFF" && content.size() >= 3) {
      e.flags[std::string(content.substr(0, 3))] = TrimSpaces(Tail(content, 3).substr(0, 3));
    } else if (tag == "NAD" && content.starts_with("PE ")) {
      // Keeps the whole segment, tag included, so positions such as kPostalCodeAt count from the
      // segment's first character. A second "NAD PE" replaces the first.
      e.payee = segment;
    }
  }
  return e;
}

// Where the upload reads a local address's six-digit postal code in the "NAD PE" segment.
constexpr std::size_t kPostalCodeAt = 587;

Ir8aAsWritten FromCrimson(const EmployeeSegments& e) {
  Ir8aAsWritten w;
  w.crimson = true;
  for (const CommonAmount& a : CommonAmounts()) {
    const auto it = e.amounts.find(a.crimson);
    // A qualifier the employee's segments lack reads as 0 dollars, the same as an explicit zero.
    w.dollars[a.name] = it == e.amounts.end() ? 0 : it->second;
  }
  auto date = [&e](const char* qualifier) {
    const auto it = e.dates.find(qualifier);
    return it == e.dates.end() ? std::string() : it->second;
  };
  w.periodTo = date("156");
  w.cessation = date("158");
  const auto flag = e.flags.find("AWW");
  w.ir8s = flag != e.flags.end() && flag->second == "Y";
  const auto valueInKind = e.amounts.find("351");
  // Crimson Logic carries benefits in kind in dollars, so they are scaled to cents to compare with
  // the Income Tax item d9.
  w.valueInKindCents = valueInKind == e.amounts.end() ? 0 : valueInKind->second * 100;
  const auto gains = e.amounts.find("350");
  w.shareGains = gains == e.amounts.end() ? 0 : gains->second;
  // Position 587 is 1-based. Six characters need a segment of at least 592 characters, which is
  // 587 + 5. A shorter payee leaves postalCode empty, and the postal code check is then skipped.
  if (e.payee.size() >= kPostalCodeAt + 5) w.postalCode = e.payee.substr(kPostalCodeAt - 1, 6);
  return w;
}

std::string Dollars(std::int64_t dollars) { return std::to_string(dollars); }

class Checker {
 public:
  Checker(const WrittenFileSet& files, const SubmissionData& data, const app::Session& session,
          const WrittenFileChecks& checks)
      : files_(files), data_(data), session_(session), checks_(checks) {}

  // Income Tax files are checked first, then Crimson Logic files, each in OutputFile key order.
  // The employee checks run last because they need the identifications and appendix totals that
  // the file passes collect. Run moves the findings out, so a Checker serves one run.
  std::vector<WrittenFinding> Run() {
    for (const auto& [file, written] : files_.incomeTax) IncomeTaxFile(file, written);
    for (const auto& [file, written] : files_.crimson) CrimsonFile(file, written);
    Employees();
    return std::move(findings_);
  }

 private:
  void Add(bool crimson, const std::string& file, const std::string& employee, std::string field,
           std::string value, std::string rule, std::string fix) {
    // Every finding from these checks is an error. The crimson flag records which format's file it
    // concerns.
    findings_.push_back({crimson, {Severity::Error, file, employee, std::move(field), std::move(value),
                                   std::move(rule), std::move(fix)}});
  }
  // Any indicator other than "O" is treated as an amendment.
  bool original() const { return checks_.batchIndicator == "O"; }
  std::string BatchName() const { return original() ? "an original batch (O)" : "an amendment batch (A)"; }

  void Batch(bool crimson, const std::string& file, const std::string& written) {
    // A header that matches the run's indicator gives no finding. Otherwise the fix text explains
    // what IRAS does with the indicator that is actually written.
    if (written == checks_.batchIndicator) return;
    Add(crimson, file, "", "Batch Indicator", written, "batch",
        "The header says \"" + written + "\" but the file belongs to " + BatchName() +
            (written == "O" ? ": IRAS would take each record as the employee's whole figures and replace what "
                              "it has. "
                            : ": IRAS would add each record to what it has. ") +
            "Generate the files again; every header of one run carries the run's batch indicator.");
  }

  void IncomeTaxFile(OutputFile kind, const FixedWidthFile& file) {
    const std::string name = FileName(kind);
    const FixedFields header(IncomeTaxPositions(kind, RecordKind::Header));
    Batch(false, name, header.trimmed(file.header, "Batch Indicator"));
    const FixedFields detail(IncomeTaxPositions(kind, RecordKind::Detail));
    for (const std::string& record : file.details) {
      const std::string id = detail.trimmed(record, "ID Nos.");
      // Every kind's identifications are kept. The employee pass uses the IR8S set to check each
      // IR8A's IR8S indicator.
      incomeTaxIds_[kind].insert(id);
      if (kind == OutputFile::Ir8a) incomeTaxIr8a_[id].push_back(FromIncomeTax(detail, record));
      if (kind == OutputFile::Appendix8a)
        valueInKind_[id] = detail.units(record, "Total value of benefits in kind");
      if (kind == OutputFile::Appendix8b)
        shareGains_[id] = detail.units(record, "Gains, 2003 and later or other plans") / 100;
    }
    // IR8S and Appendix 8A have no trailer to check. A file of other kinds that has only a header
    // line gets a missing-trailer finding instead.
    if (!HasTrailer(kind)) return;
    if (!file.trailer) {
      Add(false, name, "", "Trailer", "", "trailer", "The file ends without its trailer record: generate it again.");
      return;
    }
    const FixedFields trailer(IncomeTaxPositions(kind, RecordKind::Trailer));
    const std::string count = trailer.trimmed(*file.trailer, "Number of detail records");
    // The trailer count is compared as trimmed text with the decimal record count, so three
    // details need the field to read exactly "3".
    if (count != std::to_string(file.details.size()))
      Add(false, name, "", "Number of detail records", count, "trailer",
          "The trailer counts " + count + " records but the file holds " + std::to_string(file.details.size()) +
              ": generate the file again.");
    // Trailer fields are visited in field-name order, because the map orders them so. A field the
    // totals table does not map to a detail field is skipped.
    for (const auto& [field, position] : trailer.all()) {
      const std::string totalled =
          kind == OutputFile::Appendix8b ? Appendix8bTotalledBy(field) : Ir8aTotalledBy(field);
      if (totalled.empty()) continue;
      std::int64_t sum = 0;
      // The detail field's units are summed whole, as read from each record, and compared with the
      // trailer's own units for that field.
      for (const std::string& record : file.details) sum += detail.units(record, totalled);
      const std::int64_t total = trailer.units(*file.trailer, field);
      if (sum != total)
        Add(false, name, "", field, std::to_string(total), "trailer",
            "The trailer says " + std::to_string(total) + " but the records' " + totalled + " add up to " +
                std::to_string(sum) + " (a figure too wide for its field is cut in its record but summed "
                                      "whole): correct the figure, then generate the file again.");
    }
  }

  void CrimsonFile(OutputFile kind, const SegmentedFile& file) {
    const std::string name = FileName(kind);
    for (const std::string& segment : file.header) {
      // Each matching header segment is checked, so an Appendix 8B with both an AWZ and an AWL
      // line can yield two batch findings.
      const std::string_view content = Content(segment);
      // The batch: "AWZ" in every file's header; the Appendix 8B's "AWL" line says it too.
      if (segment.starts_with("RFF") && (content.starts_with("AWZ") || (content.starts_with("AWL") &&
                                                                         kind == OutputFile::Appendix8b)))
        Batch(true, name, TrimSpaces(Tail(content, 3).substr(0, 1)));
    }
    // Sums by MOA qualifier across all employees. They are gathered only for the IR8A, the only
    // kind whose trailer totals are checked.
    std::map<std::string, std::int64_t> sums;
    for (const std::vector<std::string>& segments : file.employees) {
      const EmployeeSegments e = Parse(segments);
      crimsonIds_[kind].insert(e.id());
      if (kind == OutputFile::Ir8a) {
        crimsonIr8a_[e.id()].push_back(FromCrimson(e));
        for (const auto& [qualifier, amount] : e.amounts) sums[qualifier] += amount;
      }
    }
    if (kind != OutputFile::Ir8a) return;
    const EmployeeSegments trailer = Parse(file.trailer);
    // Each pair names a trailer total qualifier and the employee qualifier it must sum. An absent
    // total reads as 0, and an employee line that never occurs sums to 0 through operator[].
    for (const auto& [total, line] : CrimsonIr8aTrailerTotals()) {
      const auto written = trailer.amounts.find(total);
      const std::int64_t value = written == trailer.amounts.end() ? 0 : written->second;
      if (value != sums[line])
        Add(true, name, "", std::string("MOA ") + total, std::to_string(value), "trailer",
            "The trailer total says " + std::to_string(value) + " but the employees' MOA " + line + " add up to " +
                std::to_string(sums[line]) + ": generate the file again.");
    }
    for (const std::string& segment : file.trailer)
      if (segment.starts_with("RFF") && Content(segment).starts_with("AWY")) {
        const std::string n = TrimSpaces(Tail(Content(segment), 3).substr(0, 6));
        // The AWY count is compared as trimmed text with the number of employee blocks the reader
        // split out.
        if (n != std::to_string(file.employees.size()))
          Add(true, name, "", "AWY", n, "trailer",
              "The trailer counts " + n + " employees but the file holds " + std::to_string(file.employees.size()) +
                  ": generate the file again.");
      }
  }

  // The employee's IR8A as one format wrote it, against the prepared figures and the other files.
  void Ir8a(const std::string& empNo, const Row& employee, const Ir8aAsWritten& w, bool unique, bool inIr8s,
            const std::map<std::string, std::int64_t>* valueInKind, const std::map<std::string, std::int64_t>* gains,
            const std::string& id) {
    const ServiceDates dates = ServiceDatesOf(employee, data_, session_);
    // The dates are checked only for an employee who left within the year. Both dates must equal
    // the compact form of his last day, for example "20240315".
    if (dates.terminatedInYear) {
      const std::string left = dates.terminated.compact();
      if (w.cessation != left)
        Add(w.crimson, "IR8A", empNo, "Date of cessation", w.cessation, "leaver",
            "The employee left on " + left + ": the record gives his date of cessation, or IRAS taxes him as "
                                             "if he worked the whole year. Generate the files again.");
      if (w.periodTo != left)
        Add(w.crimson, "IR8A", empNo, "Period of payment to", w.periodTo, "leaver",
            "The period of payment ends on his last day, " + left + ", as on his form: generate the files again.");
    }
    const Row appendix = data_.Appendix(empNo);
    const Money premium = appendix.money("LIFE_INSURANCE") + appendix.money("LIFE_INSURANCE1");
    // The finding needs both a written insurance deduction and an employer-paid premium in his
    // appendix. Either one alone gives no finding.
    if (w.dollars.at("Insurance") != 0 && !premium.isZero())
      Add(w.crimson, "IR8A", empNo, "Insurance", Dollars(w.dollars.at("Insurance")), "benefit-deduction",
          "The employer pays his life insurance (" + premium.toText(2) +
              ", a benefit in kind in Appendix 8A and item d9): it is no relief for premiums deducted from "
              "his pay. The deduction holds only premiums deducted from his salary; generate the files again.");
    // An amendment's files hold only the records that differ: the files are not compared with each other.
    if (!original()) return;
    // Employees sharing an identification are not checked against the other files, because the
    // identification cannot tell their records apart.
    if (unique && w.ir8s != inIr8s)
      Add(w.crimson, "IR8A", empNo, "Form IR8S", w.ir8s ? "Y" : "N", "ir8s-indicator",
          inIr8s ? "The IR8S file holds the employee, so his IR8A says Y: generate the files again."
                 : "The IR8S file does not hold the employee, so his IR8A says N: generate the files again.");
    // Only the Income Tax pass passes these maps, so the d9 and d8 checks against the appendices
    // run for that format alone. An identification absent from the appendix reads as 0.
    if (valueInKind && unique) {
      const auto it = valueInKind->find(id);
      const std::int64_t appendix8a = it == valueInKind->end() ? 0 : it->second;
      if (appendix8a != w.valueInKindCents)
        Add(w.crimson, "IR8A", empNo, "Value of benefits in kind", Money::FromUnits(w.valueInKindCents * 100).toText(2),
            "d9-appendix-8a",
            "Item d9 must equal the Appendix 8A total (" + Money::FromUnits(appendix8a * 100).toText(2) +
                "): correct his benefits in kind, then generate the files again.");
    }
    if (gains && unique) {
      const auto it = gains->find(id);
      const std::int64_t appendix8b = it == gains->end() ? 0 : it->second;
      if (appendix8b != w.shareGains)
        Add(w.crimson, "IR8A", empNo, "Gains and profits from share options for S10(1)(b)", Dollars(w.shareGains),
            "d8-appendix-8b",
            "Item d8 must equal the gains of Appendix 8B Section E (" + Dollars(appendix8b) +
                "): correct his share option records, then generate the files again.");
    }
    const Ir8arFigures figures = data_.Ir8ar(empNo, "C");
    // An employee without a prepared form has nothing left to compare, so the remaining checks end
    // here.
    if (!figures.exists()) return;
    const ir8a::Ir8aFiguresView view(figures);
    // Built in the same order and with the same names as CommonAmounts, so each at() finds its
    // field. Form amounts are truncated to whole dollars, as the files carry them.
    std::vector<std::pair<const char*, std::int64_t>> prepared{{"Amount", view.IncomeDollars()}};
    for (ir8a::Ir8aAmount amount : kDollarAmounts)
      prepared.emplace_back(ir8a::EntryOf(amount).incomeTaxField, TruncDollars(figures.money(amount)));
    prepared.emplace_back("Insurance", TruncDollars(view.InsuranceDeducted()));
    for (const auto& [field, dollars] : prepared)
      if (w.dollars.at(field) != dollars)
        Add(w.crimson, "IR8A", empNo, field, Dollars(w.dollars.at(field)), "figures",
            "His form shows " + Dollars(dollars) + ": every file carries the dollars of the employee's form. "
                                                   "Generate the files again.");
  }

  // The next IR8A record of the identification, in the run's employee order; empty when there is none.
  static std::optional<Ir8aAsWritten> Next(std::map<std::string, std::deque<Ir8aAsWritten>>& records,
                                           const std::string& id) {
    const auto it = records.find(id);
    // Returns nothing when the identification has no records, or when its records were already
    // taken by earlier employees with the same number.
    if (it == records.end() || it->second.empty()) return std::nullopt;
    Ir8aAsWritten record = std::move(it->second.front());
    it->second.pop_front();
    return record;
  }

  void Employees() {
    // Counted before Next consumes the queues, so the uniqueness test sees how many records each
    // file had, not how many remain.
    std::map<std::string, std::size_t> incomeTaxCount, crimsonCount;  // records of each identification
    for (const auto& [id, records] : incomeTaxIr8a_) incomeTaxCount[id] = records.size();
    for (const auto& [id, records] : crimsonIr8a_) crimsonCount[id] = records.size();
    data_.ForEachEmployee([&](const Row& employee) {
      const std::string empNo = employee.text("EMP_NO");
      // An employee without a prepared form is passed over. His records, if any, stay unread in
      // the queues.
      if (!data_.Ir8ar(empNo, "C").exists()) return true;
      const std::string id = IdentifyEmployee(employee).number;
      // Each call takes the front record, so the nth employee with a given identification, in
      // data_'s order, meets the nth record for it in each format.
      const std::optional<Ir8aAsWritten> incomeTax = Next(incomeTaxIr8a_, id);
      const std::optional<Ir8aAsWritten> crimson = Next(crimsonIr8a_, id);
      // Two employees under one number cannot be told apart in the other files.
      const bool unique = incomeTaxCount[id] <= 1 && crimsonCount[id] <= 1;
      if (incomeTax)
        Ir8a(empNo, employee, *incomeTax, unique, incomeTaxIds_[OutputFile::Ir8s].count(id) > 0, &valueInKind_,
             &shareGains_, id);
      if (crimson) {
        // The Crimson Logic record is checked without the appendix maps, and its postal code is
        // checked only in this format.
        Ir8a(empNo, employee, *crimson, unique, crimsonIds_[OutputFile::Ir8s].count(id) > 0, nullptr, nullptr, id);
        PostalCode(empNo, employee, *crimson);
      }
      // The formats are compared only when asked, only for an original batch, and only when both
      // formats hold a record for this employee.
      if (checks_.compareFormats && original() && incomeTax && crimson) CompareFormats(empNo, *incomeTax, *crimson);
      return true;
    });
  }

  void PostalCode(const std::string& empNo, const Row& employee, const Ir8aAsWritten& w) {
    // Skipped when the employee has no first address line, or when the payee segment is too short
    // to hold the postal code positions.
    if (TrimSpaces(employee.text("ADDR1")).empty() || !w.postalCode) return;
    const std::string postal = TrimSpaces(employee.text("POSTAL_CODE"));
    // Both sides are trimmed of spaces before the comparison, so the check is whether the six
    // characters at those positions equal POSTAL_CODE.
    if (TrimSpaces(*w.postalCode) != postal)
      Add(w.crimson, "IR8A", empNo, "Postal code (NAD PE 587-592)", *w.postalCode, "postal-code-position",
          "The upload reads a local address's postal code at positions 587 to 592 of the NAD PE segment; "
          "they hold \"" +
              *w.postalCode + "\", not his postal code \"" + postal +
              "\". Correct POSTAL_CODE to six digits, then generate the files again.");
  }

  void CompareFormats(const std::string& empNo, const Ir8aAsWritten& a, const Ir8aAsWritten& b) {
    auto disagree = [&](const std::string& field, const std::string& incomeTax, const std::string& crimson) {
      // a is the Income Tax record and b is the Crimson Logic record, and the value shows both.
      Add(false, "IR8A", empNo, field, "Income Tax " + incomeTax + ", Crimson Logic " + crimson, "formats-agree",
          "The two formats say different things of one employee: both carry what his form shows. Generate both "
          "again from the same prepared figures.");
    };
    // Each common amount is compared in dollars, then the two dates as "YYYYMMDD" text, then the
    // IR8S indicator.
    for (const CommonAmount& amount : CommonAmounts())
      if (a.dollars.at(amount.name) != b.dollars.at(amount.name))
        disagree(amount.name, Dollars(a.dollars.at(amount.name)), Dollars(b.dollars.at(amount.name)));
    if (a.periodTo != b.periodTo) disagree("Period of payment to", a.periodTo, b.periodTo);
    if (a.cessation != b.cessation) disagree("Date of cessation", a.cessation, b.cessation);
    if (a.ir8s != b.ir8s) disagree("Form IR8S", a.ir8s ? "Y" : "N", b.ir8s ? "Y" : "N");
  }

  const WrittenFileSet& files_;
  const SubmissionData& data_;
  const app::Session& session_;
  const WrittenFileChecks& checks_;
  std::vector<WrittenFinding> findings_;
  std::map<OutputFile, std::set<std::string>> incomeTaxIds_, crimsonIds_;
  // Each format's IR8A records by identification, in the file's order (the run's employee order).
  std::map<std::string, std::deque<Ir8aAsWritten>> incomeTaxIr8a_, crimsonIr8a_;
  // Holds the last record per identification, as IncomeTaxFile overwrites earlier ones.
  std::map<std::string, std::int64_t> valueInKind_;  // Appendix 8A total, cents, by ID
  std::map<std::string, std::int64_t> shareGains_;   // Appendix 8B Section E gains, dollars, by ID
};

}  // namespace

void ReadIncomeTaxFiles(const OutputPaths& paths, WrittenFileSet& into) {
  OutputPaths all = paths;
  for (OutputFile kind : kFiles) {
    const fs::path& path = all.of(kind);
    // A missing or unnamed file is skipped rather than reported, so the set holds only the files
    // that exist.
    if (path.empty() || !fs::exists(path)) continue;
    const std::vector<std::string> lines = ReadLines(path);
    // A file that exists must hold at least a header line.
    if (lines.empty()) throw EsubmissionError(path.string() + " is empty: it is not a file the generator wrote.");
    FixedWidthFile file;
    file.header = lines.front();
    const std::size_t end = HasTrailer(kind) && lines.size() > 1 ? lines.size() - 1 : lines.size();
    file.details.assign(lines.begin() + 1, lines.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(end, 1)));
    if (HasTrailer(kind) && lines.size() > 1) file.trailer = lines.back();
    into.incomeTax[kind] = std::move(file);
  }
}

void ReadCrimsonFiles(const OutputPaths& paths, WrittenFileSet& into) {
  OutputPaths all = paths;
  for (OutputFile kind : kFiles) {
    const fs::path& path = all.of(kind);
    if (path.empty() || !fs::exists(path)) continue;
    std::vector<std::string> segments;
    const std::vector<std::string> lines = ReadLines(path);
    // Every physical line must have exactly the segment line width before any segment is joined.
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].size() != kSegmentLineWidth)
        throw EsubmissionError(path.string() + " line " + std::to_string(i + 1) + " has " +
                               std::to_string(lines[i].size()) + " characters, not " +
                               std::to_string(kSegmentLineWidth) + ": the upload refuses it.");
    // Which segments go on over several lines the file's own layouts say, by the file name of its "UNB".
    const ContinuedSegments continued =
        CrimsonContinuedSegments(lines.empty() ? "" : TrimSpaces(lines.front().substr(156, 6)));
    // Joins a segment's continuation lines by plain concatenation. When fewer lines remain than
    // the segment needs, it takes what is left, and the loop then ends.
    for (std::size_t i = 0; i < lines.size();) {
      std::string segment = lines[i];
      const std::size_t taken = PhysicalLinesOf(segment, continued);
      for (std::size_t more = 1; more < taken && i + more < lines.size(); ++more) segment += lines[i + more];
      segments.push_back(std::move(segment));
      i += taken;
    }
    SegmentedFile file;
    // Segments before the first numbered "LIN" belong to the header. Each numbered "LIN" opens a
    // new employee block. "RFF AWJ2" switches to the trailer, and everything after it stays there
    // unless another numbered "LIN" appears.
    enum { Header, Employees, Trailer } part = Header;
    for (std::string& segment : segments) {
      const std::string_view content = Content(segment);
      // An employee's "LIN" numbers him; the IR8S months and totals have "LIN" lines of their own.
      const std::string line = TrimSpaces(content);
      // A "LIN" whose content starts with a digit opens an employee. Other "LIN" segments stay in
      // the current part.
      if (segment.starts_with("LIN") && !line.empty() && std::isdigit(static_cast<unsigned char>(line.front()))) {
        part = Employees;
        file.employees.emplace_back();
      } else if (segment.starts_with("RFF") && content.starts_with("AWJ2")) {
        part = Trailer;
      }
      (part == Header ? file.header : part == Trailer ? file.trailer : file.employees.back())
          .push_back(std::move(segment));
    }
    into.crimson[kind] = std::move(file);
  }
}

std::vector<WrittenFinding> CheckWrittenFiles(const WrittenFileSet& files, const SubmissionData& data,
                                       const app::Session& session, const WrittenFileChecks& checks) {
  // A fresh Checker serves each call, so no identifications or totals carry over from one set of
  // files to another.
  return Checker(files, data, session, checks).Run();
}

}  // namespace yearend::esubmission
