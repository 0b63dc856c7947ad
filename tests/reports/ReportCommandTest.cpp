// The report command as a user runs it: text to standard output, a PDF and a text file, the DOS print's
// bytes, the user's IR8AR rows removed afterwards, and a failing selection that writes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/CompanyBuilder.h"
#include "support/RunCommand.h"

namespace yearend::testing {
namespace {

// Builds the options every run shares (the company's base folder and code and a fixed print date),
// then appends the caller's arguments after them.
std::vector<std::string> Command(const CompanyBuilder& company, std::vector<std::string> arguments) {
  std::vector<std::string> line{"--base", company.base().string(), "--company", company.code(), "--print-date",
                                "26/02/2010"};
  line.insert(line.end(), arguments.begin(), arguments.end());
  return line;
}

// Reads the file in binary mode so escape bytes come back unchanged. A file that cannot be opened
// reads as an empty string.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Two employees with a year of pay; E2 was paid last year's bonus in this year.
void Payroll(CompanyBuilder& company) {
  company.insert("IR8APARA", {{"YEAR", "2009"}, {"PAID_1997_1998", "T"}, {"BONUS_PERIOD", "200901"}});
  company.insert("IR8APARA", {{"YEAR", "9999"}, {"INCLUDE2", "T"}});
  company.insert("CODE", {{"CODE", "ADM"}, {"CATEGORY", "DEP"}, {"DESC", "ADMIN"}});
  company.employee("E1", "2005-01-01", {{"EMP_NAME", "LIM AH HUAT"}, {"DEPARTMENT_CODE", "ADM"}});
  company.employee("E2", "2005-01-01", {{"EMP_NAME", "SITI BINTE ALI"}, {"DEPARTMENT_CODE", "OPS"}});
  // Both employees get the same June pay: basic 3,000.00 and employee CPF -600.00. So the
  // company's basic adds up to 6,000.00, the figure the grand total must show.
  for (const char* emp : {"E1", "E2"})
    company.insert("P_HTRX", {{"PERIOD", "200906"}, {"CYCLE", "E"}, {"EMPCODE", emp}, {"BASIC", 3000.0},
                              {"CPFEMPEE", -600.0}});
  // The period 200901 matches the BONUS_PERIOD of the 2009 parameter row, so this row is E2's
  // bonus of 800.00.
  company.insert("YTDEMPL", {{"EMPCODE", "E2"}, {"PERIOD", "200901"}, {"BONUSP", 800.0}, {"BONUSPEE", -80.0}});
}

long long Ir8arRows(CompanyBuilder& company) {
  // Counts the rows kept in IR8AR for the user MASTER. Every report run must leave zero, whether
  // it succeeds or fails.
  return company.db().scalar("SELECT COUNT(*) FROM IR8AR WHERE USERID = 'MASTER'").asInteger();
}

TEST(ReportCommand, FormsAndListingsAsTextAndPdf) {
  CompanyBuilder company;
  Payroll(company);
  // Each run gets the password as a NAME=value entry.
  const std::vector<std::string> password{"YEAREND_PASSWORD=master"};

  const CommandResult text = RunYearend(Command(company, {"report", "ir8a", "--emp-no"}), password);
  ASSERT_EQ(text.status, 0) << text.err;
  // The text output marks pages with "-- Page n of m --"; this run of two employees takes three
  // pages.
  for (const char* expected : {"FORM IR8A", "LIM AH HUAT", "SITI BINTE ALI", "Employee No : E1", "3,000.00",
                               "Supplementary", "-- Page 1 of 3 --"})
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
  EXPECT_EQ(Ir8arRows(company), 0) << "the user's IR8AR rows are removed, as when the dialog closes";

  // E1 is the only employee in department ADM; E2's department OPS is filtered out here.
  const CommandResult listed =
      RunYearend(Command(company, {"report", "ir8a", "--departments", "ADM", "--no-supplement"}), password);
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("LIM AH HUAT"), std::string::npos);
  EXPECT_EQ(listed.out.find("SITI BINTE ALI"), std::string::npos);

  const std::filesystem::path pdf = company.base() / "IR8A.pdf";
  const CommandResult written =
      RunYearend(Command(company, {"report", "ir8a-check", "--out", pdf.string()}), password);
  ASSERT_EQ(written.status, 0) << written.err;
  // A PDF file begins with the five-byte header "%PDF-".
  EXPECT_EQ(Read(pdf).substr(0, 5), "%PDF-");

  const std::filesystem::path total = company.base() / "total.txt";
  const CommandResult grand = RunYearend(Command(company, {"report", "grand-total", "--out", total.string()}), password);
  ASSERT_EQ(grand.status, 0) << grand.err;
  EXPECT_NE(Read(total).find("GRAND TOTAL FOR THE COMPANY"), std::string::npos);
  EXPECT_NE(Read(total).find("6,000.00"), std::string::npos) << Read(total);

  const CommandResult formE = RunYearend(Command(company, {"report", "form-e"}), password);
  ASSERT_EQ(formE.status, 0) << formE.err;
  EXPECT_NE(formE.out.find("NON SINGAPOREAN CITIZEN"), std::string::npos) << formE.out;
  EXPECT_NE(formE.out.find("FORM E"), std::string::npos) << formE.out;

  const std::filesystem::path dos = company.base() / "IR8A.txt";
  const CommandResult raw = RunYearend(
      Command(company, {"report", "ir8a", "--presealed", "--dos", "--ibm12", "--out", dos.string()}), password);
  ASSERT_EQ(raw.status, 0) << raw.err;
  // Exactly the first seven bytes are compared: ESC @ and a newline make three, then ESC "2" and
  // ESC ":" add two each.
  EXPECT_EQ(Read(dos).substr(0, 7), std::string("\x1b@\n") + "\x1b" "2" "\x1b:");
  // The DOS print run must also leave no IR8AR rows behind.
  EXPECT_EQ(Ir8arRows(company), 0);
}

TEST(ReportCommand, RefusalsAndFailuresWriteNothing) {
  CompanyBuilder company;
  Payroll(company);
  const std::vector<std::string> password{"YEAREND_PASSWORD=master"};
  // Status 2 marks a request refused before any report runs: an unknown report name here, an
  // unknown sort key and DOS output for ir8a-check below.
  EXPECT_EQ(RunYearend(Command(company, {"report", "ir8s-draft"}), password).status, 2);
  EXPECT_EQ(RunYearend(Command(company, {"report", "ir8a", "--sort", "height"}), password).status, 2);
  EXPECT_EQ(RunYearend(Command(company, {"report", "ir8a-check", "--dos"}), password).status, 2);

  // A range whose start (E2) sorts after its end (E1) is rejected with status 1 and the message
  // checked below.
  const CommandResult range = RunYearend(Command(company, {"report", "ir8a", "--from", "E2", "--to", "E1"}), password);
  EXPECT_EQ(range.status, 1);
  EXPECT_NE(range.err.find("Invalid Employee No# range !"), std::string::npos) << range.err;

  // An employee query the engine cannot run (an old database without a field the form prints): the report
  // says why, writes no file and exits 1, rather than printing whatever the query holds.
  company.db().execute("ALTER TABLE EMPLOYEE RENAME COLUMN COMPANY_CODE TO COMPANY_CODE_OLD");
  // This file must not exist after the failed run, which shows that nothing is written when the
  // selection fails.
  const std::filesystem::path pdf = company.base() / "broken.pdf";
  const CommandResult broken = RunYearend(Command(company, {"report", "ir8a", "--out", pdf.string()}), password);
  EXPECT_EQ(broken.status, 1) << broken.out;
  EXPECT_NE(broken.err.find("could not be selected"), std::string::npos) << broken.err;
  EXPECT_FALSE(std::filesystem::exists(pdf));
  // The IR8AR rows are still removed when the report fails.
  EXPECT_EQ(Ir8arRows(company), 0);
}

}  // namespace
}  // namespace yearend::testing
