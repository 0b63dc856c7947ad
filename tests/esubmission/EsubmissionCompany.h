// A company scenario for the e-Submission files: the year's parameters, employees of user MASTER with
// their IR8A figures and year-end records filled in directly, and a run whose preparation leaves them be.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Session.h"
#include "common/TextUtils.h"
#include "esubmission/CrimsonRun.h"
#include "esubmission/IncomeTaxRun.h"
#include "esubmission/SubmissionFile.h"
#include "support/CompanyBuilder.h"
#include "support/EngineTest.h"
#include "support/ScriptedUi.h"

namespace yearend::esubmission::testing {

using yearend::testing::Fields;
using yearend::testing::IsoDate;

// Records what the progress form would show; can press Cancel at a given step (1-based, counted per run).
class RecordingMonitor : public RunMonitor {
 public:
  std::vector<std::string> statuses;
  std::map<OutputFile, std::string> counts;
  std::vector<int> cancelAtSteps;
  GenerationRun* run = nullptr;
  int steps = 0;

  void Status(std::string_view text) override { statuses.emplace_back(text); }
  void ProgressStart(int) override {}
  void ProgressStep() override {
    ++steps;
    for (int at : cancelAtSteps)
      if (at == steps && run) run->RequestCancel();
  }
  void Count(OutputFile file, std::string_view text) override { counts[file] = std::string(text); }
};

// base with more put in: a field of the same name replaced, another added.
inline Fields WithFields(Fields base, const Fields& more) {
  for (const auto& [name, value] : more) {
    bool replaced = false;
    for (auto& field : base)
      if (field.first == name) field.second = value, replaced = true;
    if (!replaced) base.emplace_back(name, value);
  }
  return base;
}

struct EsubmissionCompany : yearend::testing::UserCompany {
  RecordingMonitor monitor;
  IncomeTaxOptions options;

  explicit EsubmissionCompany(const Fields& parameters = {},
                              yearend::testing::Engine engine = yearend::testing::Engine::Sqlite)
      : UserCompany(engine) {
    session.CompanyCode = "ABC";
    session.BaseDir = company.base();
    company.db().execute(
        "UPDATE PAYPARA1 SET CO_REG = '19871234.K', COMPANY = 'ABC Pte Ltd', CTEL_NO = '6123 4567' WHERE "
        "YEAR = '2009'");
    Fields year{{"YEAR", "2009"},
                {"COMPANY_TYPE", "6"},
                {"PAYER_ID", "7"},
                {"AUTHORISED_PERSON", "Lim Mei Ling"},
                {"DESIGNATION", "Finance Manager"},
                {"EMAIL_ADDR", "payroll@abc.com.sg"},
                {"COMM_PERIOD1", "200901"},
                {"COMM_PERIOD2", "200902"},
                {"COMM_PAYMENT", "M"},
                {"INCOME_TAX", "T"},
                {"1998_BONUS_DECLARED", IsoDate("2009-11-30")},
                {"DIRECTOR_APPROVAL", IsoDate("2009-04-30")}};
    company.insert("IR8APARA", WithFields(year, parameters));
    company.insert("IR8ACODE", {{"NATIONAL_CODE", "SG"}, {"CODE", "301"}, {"DESC", "SINGAPORE"}});
    company.insert("IR8ACODE", {{"NATIONAL_CODE", "MY"}, {"CODE", "304"}, {"DESC", "MALAYSIA"}});
    company.insert("CODE", {{"CODE", "ENG"}, {"CATEGORY", "OCU"}, {"DESC", "Engineer"}});
    const std::filesystem::path out = company.base() / "out";
    std::filesystem::create_directories(out);
    options.paths = ChosenFolderPaths("INCOMETAX", out, "ABC");
    options.today = Date::FromYmd(2010, 2, 15);
  }

  // An employee of the user with a current-year IR8A row (unless figures is null) and the given fields.
  EsubmissionCompany& employee(const std::string& empNo, const Fields& master = {},
                               const Fields& figures = {}, const std::string& hired = "2005-01-01") {
    Fields fields{{"EMP_NAME", "Employee " + empNo},
                  {"NEW_IC", "S1234567D"},
                  {"SEX", "M"},
                  {"NATIONAL_CODE", "SG"},
                  {"DOB", IsoDate("1970-05-06")}};
    company.servedEmployee(session.UserId, empNo, hired, WithFields(fields, master), {{"OCCUPATION", "ENG"}});
    ir8ar(empNo, "C", figures);
    return *this;
  }
  // A share option of the group 1 exercised in 2009 by empNo: 1,000 shares unless more says otherwise.
  EsubmissionCompany& shareOption(const std::string& empNo, const std::string& type,
                                  const Fields& more = {}) {
    company.insert(
        "APPD8B",
        WithFields(
            {{"EMP_NO", empNo}, {"YEAR", "2009"}, {"GRPID", 1}, {"TYPE", type}, {"NUM_SHARE_ACQ", 1000.0}},
            more));
    return *this;
  }
  EsubmissionCompany& ir8ar(const std::string& empNo, const std::string& type, const Fields& figures = {}) {
    Fields fields{{"USERID", session.UserId}, {"EMPCODE", empNo}, {"TYPE", type}};
    fields.insert(fields.end(), figures.begin(), figures.end());
    company.insert("IR8AR", fields);
    return *this;
  }
  EsubmissionCompany& appendix(const std::string& empNo, const Fields& values) {
    company.appendix8a(empNo, "2009", values);
    return *this;
  }
  // A furniture and fittings line of the employee's Appendix 8A.
  EsubmissionCompany& furniture(const std::string& empNo, const std::string& code, double unit,
                                double total) {
    company.insert("IR8AREC", {{"EMPCODE", empNo},
                               {"YEAR", "2009"},
                               {"REC_ID", "O"},
                               {"CODE", code},
                               {"UNIT", unit},
                               {"TOTAL", total}});
    return *this;
  }
  // Employees "E00001" onwards with bare current-year IR8A rows, in one statement each table.
  EsubmissionCompany& staff(int count) {
    data::Database& db = company.db();
    db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(count) +
               ") INSERT INTO EMPLOYEE (EMP_NO, HIRED_DATE) SELECT printf('E%05d', i), '2005-01-01' FROM n");
    db.execute("INSERT INTO EMPSERV (EMP_NO, USERID) SELECT EMP_NO, 'MASTER' FROM EMPLOYEE");
    db.execute("INSERT INTO IR8AR (USERID, EMPCODE, TYPE) SELECT 'MASTER', EMP_NO, 'C' FROM EMPLOYEE");
    return *this;
  }

  // A batch of the year marked submitted with nobody in it: an amendment then writes every employee whole.
  EsubmissionCompany& submittedBefore(const std::string& format = "INCOMETAX") {
    company.insert("SUBMISSION",
                   {{"YEAR", "2009"}, {"FORMAT", format}, {"BATCH", "O"}, {"STATUS", "submitted"}});
    return *this;
  }

  // Creates the generator and runs it with the rows as they are (no IR8A preparation).
  RunResult Run() {
    IncomeTaxRun run(company.db(), session, ui, monitor, Preparation());
    monitor.run = &run;
    RunResult result = run.Run(options);
    monitor.run = nullptr;
    return result;
  }

  // The same with the Crimson Logic generator, into the names its path dialog gives the folder.
  RunResult RunCrimson() {
    GenerationOptions crimson = options;
    crimson.paths = ChosenFolderPaths("CRIMSON", options.paths.ir8a.parent_path(), "ABC");
    CrimsonRun run(company.db(), session, ui, monitor, Preparation());
    monitor.run = &run;
    RunResult result = run.Run(crimson);
    monitor.run = nullptr;
    return result;
  }
  OutputPaths crimsonPaths() const {
    return ChosenFolderPaths("CRIMSON", options.paths.ir8a.parent_path(), "ABC");
  }

  std::vector<std::string> Errors() { return ErrorLog(company.db(), session.UserId).Messages(); }
};

// The lines of a file without their CR LF; throws when a line does not end with CR LF.
inline std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("no file " + file.string());
  std::stringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) throw std::runtime_error("a record without CR LF in " + file.string());
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A Crimson Logic file read as the upload reads it: every line 255 characters and CR LF (a failure names
// the line), the lines of one segment joined. Here a continuation line is one that begins with a blank:
// the test names are short, so every part of a long segment after the first begins inside blanks.
inline std::vector<std::string> Segments(const std::filesystem::path& file) {
  std::vector<std::string> segments;
  const std::vector<std::string> lines = Lines(file);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() != 255) ADD_FAILURE() << file << " line " << i + 1 << " has " << lines[i].size();
    if (!segments.empty() && lines[i].starts_with(' '))
      segments.back() += lines[i];
    else
      segments.push_back(lines[i]);
  }
  return segments;
}

// A segment as its lines hold it: blank-padded to the end of its last line of 255.
inline std::string Padded(std::string segment) {
  segment.resize(std::max<std::size_t>(1, (segment.size() + 254) / 255) * 255, ' ');
  return segment;
}

// The record a layout should give: blanks, with the values put at the positions of the named fields.
// The amount fields of the IR8A detail record, written out here rather than taken from the layout.
inline constexpr const char* kIr8aAmountFields[] = {
    "Amount",
    "MBF",
    "Donation",
    "CPF",
    "Insurance",
    "Salary",
    "Bonus",
    "Director Fee",
    "Others",
    "Gains & Profit from share options for S10(1)(g)",
    "Exempt Income/ Income subject to Tax Remission",
    "Amount of employment income for which tax is borne by employer",
    "Fixed Amount of income tax liability for which tax borne by employee",
    "Gross Commission",
    "Pension",
    "Transport Allowance",
    "Entertainment Allowance",
    "Others Allowance",
    "Gratuity/Notice In Lieu/Ex-gratia",
    "Compensation/Retrenchment Benefits",
    "Retirement benefits accrued up to 31.12.92",
    "Retirement benefits accrued from 1993",
    "Contributions made by employer to any pension / provident fund constituted outside singapore",
    "Excess/Voluntary contribution to CPF by employer",
    "Gains and profits from share options for S10(1)(b)",
    "Value of benefits in kind",
    "Employee voluntary contribution to CPF obligatory by contract of employment (overseas posting)"};

class ExpectedRecord {
 public:
  ExpectedRecord(std::vector<FieldPosition> positions, int length)
      : positions_(std::move(positions)), text_(static_cast<std::size_t>(length), ' ') {}

  ExpectedRecord& set(const std::string& name, const std::string& value) {
    const FieldPosition& field = find(name);
    if (static_cast<int>(value.size()) != field.width)
      throw std::logic_error(name + " is " + std::to_string(field.width) + " wide, not " +
                             std::to_string(value.size()));
    text_.replace(static_cast<std::size_t>(field.position - 1), value.size(), value);
    return *this;
  }
  // Right-justified in zeros, as the number fields are written.
  ExpectedRecord& number(const std::string& name, const std::string& digits = "") {
    return set(name, PadLeft(digits, find(name).width, '0'));
  }
  ExpectedRecord& text(const std::string& name, const std::string& value) {
    return set(name, PadRightKeep(value, find(name).width, ' '));
  }
  std::string str() const { return UpperCase(text_); }
  // "name: expected [..] written [..]" for each field that differs; a wrong length is one difference.
  std::vector<std::string> Differences(const std::string& written) const {
    std::vector<std::string> out;
    const std::string expected = str();
    if (written.size() != expected.size())
      out.push_back("length " + std::to_string(written.size()) + " instead of " +
                    std::to_string(expected.size()));
    for (const FieldPosition& f : positions_) {
      const auto at = static_cast<std::size_t>(f.position - 1);
      const auto w = static_cast<std::size_t>(f.width);
      const std::string want = expected.substr(at, w);
      const std::string got = at < written.size() ? written.substr(at, w) : "";
      if (want != got) out.push_back(f.name + ": expected [" + want + "] written [" + got + "]");
    }
    return out;
  }

 private:
  const FieldPosition& find(const std::string& name) const {
    for (const FieldPosition& f : positions_)
      if (f.name == name) return f;
    throw std::logic_error("no field " + name);
  }
  std::vector<FieldPosition> positions_;
  std::string text_;
};

// The header record the fixture company's particulars give: pay year 2009, batch "O", written on
// 15 February 2010. A test adds what its file has of its own (fixed code, file tag, ...).
inline ExpectedRecord CompanyHeader(std::vector<FieldPosition> positions, int length) {
  ExpectedRecord header(std::move(positions), length);
  header.text("Record type", "0")
      .text("Company type", "6")
      .text("Pay year", "2009")
      .text("Payer ID type", "7")
      .text("Company registration number", "19871234K")
      .text("Authorised person", "Lim Mei Ling")
      .text("Designation", "Finance Manager")
      .text("Company name", "ABC Pte Ltd")
      .text("Telephone", "6123 4567")
      .text("E-mail", "payroll@abc.com.sg")
      .text("Batch Indicator", "O")
      .text("Date of file", "20100215");
  return header;
}

// The detail fields employee() gives every employee: record type, NRIC and name.
inline ExpectedRecord& EmployeeIdentity(ExpectedRecord& detail, const std::string& empNo) {
  return detail.text("Record type", "1")
      .text("ID Type", "1")
      .text("ID Nos.", "S1234567D")
      .text("Name", "Employee " + empNo);
}

}  // namespace yearend::esubmission::testing
