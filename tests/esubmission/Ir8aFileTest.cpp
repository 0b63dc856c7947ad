// The IR8A file: header, detail and trailer pinned field by field, and the rules of its fields.
#include <gtest/gtest.h>

#include <fstream>

#include "common/AtomicFile.h"

#include "esubmission/EsubmissionCompany.h"
#include "esubmission/Ir8aFile.h"

namespace yearend::esubmission {
namespace {

using testing::CompanyHeader;
using testing::EsubmissionCompany;
using testing::ExpectedRecord;
using testing::Lines;
using yearend::testing::IsoDate;

ExpectedRecord Header() { return CompanyHeader(Ir8aPositions(RecordKind::Header), kIr8aRecordLength); }
ExpectedRecord Detail() { return ExpectedRecord(Ir8aPositions(RecordKind::Detail), kIr8aRecordLength); }
ExpectedRecord Trailer() { return ExpectedRecord(Ir8aPositions(RecordKind::Trailer), kIr8aRecordLength); }

ExpectedRecord ZeroDetail() {
  ExpectedRecord r = Detail();
  for (const char* name : testing::kIr8aAmountFields) r.number(name);
  return r;
}

TEST(Ir8aLayouts, FillTheirRecordsWithoutGaps) {
  CheckLayout(Ir8aHeaderLayout(), kIr8aRecordLength);
  CheckLayout(Ir8aDetailLayout(), kIr8aRecordLength);
  CheckLayout(Ir8aTrailerLayout(), kIr8aRecordLength);
  CheckLayout(SupplementHeaderLayout(), kIr8aRecordLength);
  CheckLayout(SupplementDetailLayout(), kIr8aRecordLength);
  EXPECT_EQ(Ir8aDetailLayout().size(), 73u);
}

// The supplement changes fields by name: a name that is not in the year's layout, or is there twice, is a
// fault of the layouts, found when the supplement is laid out rather than by a shifted record.
TEST(Ir8aLayouts, DerivedLayoutsChangeFieldsByAnUnambiguousName) {
  Layout<Ir8aDetailSource> layout = Ir8aDetailLayout();
  EXPECT_THROW(Override<Ir8aDetailSource>(layout, "Bonus amount", Constant<Ir8aDetailSource>("")),
               InternalFault);
  layout.push_back(layout.back());
  EXPECT_THROW(Override<Ir8aDetailSource>(layout, layout.back().name, Constant<Ir8aDetailSource>("")),
               InternalFault);
  EXPECT_NO_THROW(Override<Ir8aDetailSource>(layout, "Bonus", Constant<Ir8aDetailSource>("")));
}

class Ir8aFileOnEngine : public yearend::testing::EngineTest {};

// The whole file, written from a company on either engine.
TEST_P(Ir8aFileOnEngine, WritesHeaderDetailAndTrailerAsLaidOut) {
  EsubmissionCompany c({}, GetParam());
  c.employee("E1",
             {{"EMP_NAME", "Tan Ah Kow"},
              {"NEW_IC", "S1234567/D"},
              {"ADDR1", "Blk 1 Ang Mo Kio Ave 1"},
              {"ADDR2", "#01-01"},
              {"POSTAL_CODE", "560001"},
              {"BANK_ID", "7375"}},
             {{"GROSSWAGE", 35000.99},
              {"BONUS", -200.0},
              {"TOTAL", 1000.5},
              {"MOSQ", 12.5},
              {"FUNDAMT", 24.0},
              {"CPFEE", 7000.0},
              {"COMMISSIONAMT", 1234.56},
              {"TRANSAMT", 1200.0},
              {"OTHERAMT", 300.25},
              {"PROFIT", 999.99}},
             "2009-03-01");
  const RunResult result = c.Run();
  ASSERT_TRUE(result.completed);
  const std::vector<std::string> lines = Lines(c.options.paths.ir8a);
  ASSERT_EQ(lines.size(), 3u);

  EXPECT_EQ(Header().text("Fixed code", "08").text("File tag", "IR8A").Differences(lines[0]),
            std::vector<std::string>{});
  EXPECT_EQ(
      ZeroDetail()
          .text("Record type", "1")
          .text("ID Type", "1")
          .text("ID Nos.", "S1234567D")
          .text("Name", "Tan Ah Kow")
          .text("Address indicator", "F")
          .text("Address line 1", "Blk 1 Ang Mo Kio Ave 1 #01-01")
          .text("Address line 2", "560001")
          .text("Address line 3", "NA")
          .text("Country code", "999")
          .text("Nationality code", "301")
          .text("Sex", "M")
          .text("Date of birth", "19700506")
          .number("Amount", "35800")
          .text("Period of payment from", "20090301")
          .text("Period of payment to", "20091231")
          .number("MBF", "12")
          .number("Donation", "24")
          .number("CPF", "7000")
          .number("Salary", "35000")
          .number("Bonus", "20}")
          .number("Others", "1000")
          .text("Benefit in kind", "N")
          .text("Employee's Income Tax Borne by Employer", "F")
          .text("Gratuity/payment in lieu of notice/ex-gratia", "N")
          .text("Compensation/Retrenchment benefits", "N")
          .text("Cessation provisions", "N")
          .text("Form IR8S", "N")
          .number("Gross Commission", "123456")
          .text("Period of Gross Commission payment", "20090101")
          .text("(SPECIAL) Period of Gross Commission payment", "20090228")
          .text("Gross Commission Indicator", "M")
          .number("Transport Allowance", "120000")
          .number("Others Allowance", "30025")
          .number("Gains and profits from share options for S10(1)(b)", "99900")
          .text("Designation", "Engineer")
          .text("Date of commencement", "20090301")
          .text(
              "Name of Designated Pension or Provident Fund for which employee made compulsory contribution",
              "CENTRAL PROVIDENT FUND")
          .text("Name of Bank", "2")
          .Differences(lines[1]),
      std::vector<std::string>{});
  ExpectedRecord trailer = Trailer();
  for (const auto& f : Ir8aPositions(RecordKind::Trailer))
    if (f.name.starts_with("Total")) trailer.number(f.name);
  EXPECT_EQ(trailer.text("Record type", "2")
                .text("Number of detail records", "1")
                .number("Total amount of payment", "35800")
                .number("Total amount of Salary", "35000")
                .number("Total amount of Bonus", "20}")
                .number("Total amount of Others", "1000")
                .number("Total amount of donation", "24")
                .number("Total amount of CPF", "7000")
                .number("Total amount of MBF", "12")
                .Differences(lines[2]),
            std::vector<std::string>{});
  EXPECT_EQ(c.Errors(), std::vector<std::string>{});
  EXPECT_EQ(c.monitor.counts[OutputFile::Ir8a], "Total IR8A Employee Count : 1");
}

// One field of the only detail record, for the rules below.
std::string DetailField(const std::string& line, const std::string& name) {
  for (const auto& f : Ir8aPositions(RecordKind::Detail))
    if (f.name == name)
      return line.substr(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.width));
  throw std::logic_error(name);
}

struct RuleCase {
  const char* title;
  yearend::testing::Fields master;
  yearend::testing::Fields figures;
  yearend::testing::Fields appendix;
  const char* field;
  std::string written;
  std::vector<std::string> errors;
};

TEST(Ir8aFile, FieldRulesAndTheirMessages) {
  const RuleCase cases[] = {
      {"FIN not beginning with F or G",
       {{"NEW_IC", ""}, {"INCOME_TAX_AC_NO", "M1234567X"}},
       {},
       {},
       "ID Type",
       "2",
       {"Invalid Fin Number# Employee ID: E1"}},
      {"work permit",
       {{"NEW_IC", ""}, {"EMP_PASS_AC_NO", "W 1234567"}},
       {},
       {},
       "ID Nos.",
       "W 1234567   ",
       {}},
      {"work permit without its blank",
       {{"NEW_IC", ""}, {"EMP_PASS_AC_NO", "W1234567"}},
       {},
       {},
       "ID Type",
       "4",
       {"Invalid WP Number# Employee ID: E1"}},
      {"passport", {{"NEW_IC", "X"}, {"PASSPORT_NO", "E1234567"}}, {}, {}, "ID Type", "6", {}},
      {"no identification",
       {{"NEW_IC", ""}},
       {},
       {},
       "ID Nos.",
       std::string(12, ' '),
       {"Employee E1 ID NOS cannot be blank !"}},
      {"no name",
       {{"EMP_NAME", ""}},
       {},
       {},
       "Name",
       std::string(40, ' '),
       {"Employee E1 Name cannot be blank !"}},
      {"long address",
       {{"ADDR1", "BLK 123 ANG MO KIO AVENUE 3"},
        {"ADDR2", "#12-345 SINGAPORE 560123"},
        {"ADDR3", "BUILDING"},
        {"POSTAL_CODE", "560123"}},
       {},
       {},
       "Address line 3",
       PadRightKeep("BUILDING 560123", 30, ' '),
       {}},
      {"short address",
       {{"ADDR1", "12 Orchard Road"}},
       {},
       {},
       "Address line 2",
       PadRightKeep("NA", 30, ' '),
       {}},
      {"no address", {}, {}, {}, "Address indicator", "N", {}},
      {"PR without category", {{"FUND_LEVY", "PR"}}, {}, {}, "Nationality code", "300", {}},
      {"unknown nationality",
       {{"NATIONAL_CODE", "XX"}},
       {},
       {},
       "Nationality code",
       "   ",
       {"Employee No E1  Invalid Nationality Code!"}},
      {"appendix tax borne",
       {},
       {},
       {{"INCOME_TAX", "P"}},
       "Employee's Income Tax Borne by Employer",
       "P",
       {}},
      {"compensation without approval",
       {},
       {{"GRATUITY2", 500.0}},
       {},
       "Compensation/Retrenchment benefits",
       "Y",
       {"Employee # E1 Approval obtained from IRAS, must not be blank if compensation/retrenchment is not "
        "blank",
        "Employee # E1 Approval date from IRAS, must not be blank if compensation/retrenchment is not "
        "blank"}},
      {"commission without indicator",
       {},
       {{"COMMISSIONAMT", 10.0}},
       {},
       "Gross Commission Indicator",
       " ",
       {"Invalid blank commission indicator!"}},
      {"long service leaver",
       {{"TERMINATION_DATE", IsoDate("2009-06-30")}},
       {},
       {},
       "Cessation provisions",
       "N",
       {"Employee E1 CESSATION PROVISION is default to N !"}},
      {"director fee", {}, {{"DIRECTORFEE", 100.0}}, {}, "Date of approval of director fee", "20090430", {}},
      {"bank 7171", {{"BANK_ID", "7171"}}, {}, {}, "Name of Bank", "1", {}},
      {"benefit in kind", {}, {{"VALUEINKIND", 1.0}}, {}, "Benefit in kind", "Y", {}},
  };
  for (const RuleCase& rule : cases) {
    EsubmissionCompany c(yearend::testing::Fields{{"COMM_PAYMENT", ""}});
    const bool longService = std::string(rule.title) == "long service leaver";
    c.employee("E1", rule.master, rule.figures, longService ? "1965-01-01" : "2005-01-01");
    if (!rule.appendix.empty()) c.appendix("E1", rule.appendix);
    c.Run();
    const std::vector<std::string> lines = Lines(c.options.paths.ir8a);
    ASSERT_EQ(lines.size(), 3u) << rule.title;
    EXPECT_EQ(DetailField(lines[1], rule.field), UpperCase(rule.written)) << rule.title;
    EXPECT_EQ(c.Errors(), rule.errors) << rule.title;
  }
}

TEST(Ir8aFile, LongServiceLeaverGetsCommencementCessationAndProvisions) {
  EsubmissionCompany c;
  c.employee("E1", {{"TERMINATION_DATE", IsoDate("2009-06-30")}}, {}, "1965-01-01");
  c.appendix("E1", {{"CESSATION_PROVISIONS", "Y"}});
  c.Run();
  const std::string detail = Lines(c.options.paths.ir8a)[1];
  EXPECT_EQ(DetailField(detail, "Date of commencement"), "19650101");
  EXPECT_EQ(DetailField(detail, "Date of cessation"), "20090630");
  EXPECT_EQ(DetailField(detail, "Cessation provisions"), "Y");
  EXPECT_EQ(DetailField(detail, "Period of payment from"), "20090101");
}

TEST(Ir8aFile, ZeroSubmissionReadsNoAppendix) {
  EsubmissionCompany c;
  c.options.zeroSubmission = true;
  c.employee("E1", {{"TERMINATION_DATE", IsoDate("2009-06-30")}}, {}, "1960-01-01");
  c.appendix("E1", {{"LIFE_INSURANCE", 900.0}, {"CESSATION_PROVISIONS", "Y"}, {"S45", "Y"}});
  c.Run();
  const std::string detail = Lines(c.options.paths.ir8a)[1];
  EXPECT_EQ(DetailField(detail, "Insurance"), "00000");
  EXPECT_EQ(DetailField(detail, "Section 45 Applicable"), " ");
  EXPECT_EQ(DetailField(detail, "Cessation provisions"), "N");
  EXPECT_EQ(c.Errors(), std::vector<std::string>{"Employee E1 CESSATION PROVISION is default to N !"});
}

TEST(Ir8aFile, HeaderChecksLogTheirMessages) {
  EsubmissionCompany c(
      yearend::testing::Fields{{"COMPANY_TYPE", "3"}, {"PAYER_ID", ""}, {"AUTHORISED_PERSON", ""}});
  c.company.db().execute("UPDATE PAYPARA1 SET COMPANY = ''");
  c.Run();
  const std::string header = Lines(c.options.paths.ir8a)[0];
  EXPECT_EQ(header.substr(1, 1), "9");
  EXPECT_EQ(
      c.Errors(),
      (std::vector<std::string>{
          "Undefined Company Type!",
          "Payer ID Type cannot be blank ! Please select Payer ID Type in Parameter Setup. ",
          "Authorised person cannot be blank ! Please specify authorised person in Parameter Setup. ",
          "Company name cannot be blank!. Please specify company in Parameter Setup. ",
          // The IR8S header has checks of its own.
          "Organization ID TYPE cannot be blank !",
          "Authorised person cannot be blank ! Please specify authorised person in Parameter Setup. "}));
}

TEST(Ir8aFile, TrailerSumsTheWrittenWholeDollarsAndCountsLeftJustified) {
  EsubmissionCompany c;
  for (int i = 1; i <= 5; ++i)
    c.employee("E" + std::to_string(i), {}, {{"GROSSWAGE", 100.99}, {"BONUS", -200.0}});
  c.employee("E6", {}, {}).company.db().execute("DELETE FROM IR8AR WHERE EMPCODE = 'E6' AND TYPE = 'C'");
  c.ir8ar("E6", "L", {{"BONUS", 5.0}});
  const RunResult result = c.Run();
  const std::vector<std::string> lines = Lines(c.options.paths.ir8a);
  ASSERT_EQ(lines.size(), 7u);  // the employee without a current-year row is skipped
  EXPECT_EQ(result.counts.at(OutputFile::Ir8a), 5);
  EXPECT_EQ(lines.back().substr(0, 7), "25     ");
  EXPECT_EQ(lines.back().substr(19, 12), "000000000500");  // salary: 5 x 100
  EXPECT_EQ(lines.back().substr(31, 12), "00000000100}");  // bonus: 5 x -200
}

TEST(Ir8aFile, EmptyParameterDatesAreWrittenBlankAndLogged) {
  EsubmissionCompany c(yearend::testing::Fields{{"1998_BONUS_DECLARED", data::Value()}});
  c.employee("E1", {}, {{"BONUS", 1000.0}});
  c.employee("E2", {}, {{"BONUS", 2000.0}});
  const RunResult result = c.Run();
  const std::vector<std::string> lines = Lines(c.options.paths.ir8a);
  EXPECT_EQ(DetailField(lines[1], "Date of declaration of bonus"), std::string(8, ' '));
  EXPECT_EQ(DetailField(lines[2], "Date of declaration of bonus"), std::string(8, ' '));
  EXPECT_EQ(c.Errors(),
            std::vector<std::string>{
                "Date of declaration of bonus cannot be blank ! Please specify it in Parameter Setup. "});
  EXPECT_TRUE(result.errorListing);
}

TEST(Ir8aFile, AmountsTooLongForTheirFieldAreLogged) {
  EsubmissionCompany c;
  c.employee("E1", {}, {{"GROSSWAGE", 1234567890.0}});
  const RunResult result = c.Run();
  const std::string detail = Lines(c.options.paths.ir8a)[1];
  EXPECT_EQ(DetailField(detail, "Salary"), "123456789");
  const std::vector<std::string> errors = c.Errors();
  ASSERT_GE(errors.size(), 1u);
  EXPECT_EQ(errors.front(),
            "Employee E1 Amount 1234567890 is too long for its field, written as 123456789 !");
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "Employee E1 Salary 1234567890 is too long for its field, written as 123456789 !"),
            errors.end());
  EXPECT_TRUE(result.errorListing);
}

TEST(Ir8aFile, AnUnreadableCommissionPeriodEndsTheRunAndLeavesThePreviousFileWhole) {
  EsubmissionCompany c(yearend::testing::Fields{{"COMM_PERIOD2", "2009XX"}});
  c.employee("E0");
  c.employee("E1", {}, {{"COMMISSIONAMT", 10.0}});
  WriteFileAtomically(c.options.paths.ir8a, "previous run\r\n");
  EXPECT_THROW(c.Run(), EsubmissionError);  // fails at E1, after the header and E0's record
  std::ifstream in(c.options.paths.ir8a, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous run\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(c.options.paths.ir8a.parent_path()))
    EXPECT_FALSE(IsTemporaryName(entry.path().filename().string())) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(BothEngines, Ir8aFileOnEngine, yearend::testing::BothEngines(),
                         yearend::testing::EngineLabel);

}  // namespace
}  // namespace yearend::esubmission
