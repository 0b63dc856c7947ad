// The IR8S file: the layout pinned, the employees it selects, the monthly values and the refund slots.
#include <gtest/gtest.h>

#include "esubmission/EsubmissionCompany.h"
#include "esubmission/Ir8sFile.h"

namespace yearend::esubmission {
namespace {

using testing::CompanyHeader;
using testing::EmployeeIdentity;
using testing::EsubmissionCompany;
using testing::ExpectedRecord;
using testing::Lines;
using yearend::testing::IsoDate;

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Searches only the detail layout, so a header field name is not found here, and cuts the field
// from a written line. Positions count from 1, so one is taken off for substr.
std::string Ir8sField(const std::string& line, const std::string& name) {
  for (const auto& f : Ir8sPositions(RecordKind::Detail))
    if (f.name == name)
      return line.substr(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.width));
  // Reached when no detail field has the name, so a misspelt name fails the test rather than
  // reading some other slice of the line.
  throw std::logic_error(name);
}

void Ytd(EsubmissionCompany& c, const std::string& emp, const std::string& period, double ow, double aw) {
  c.company.insert("YTDEMPL", {{"EMPCODE", emp},
                               {"PERIOD", period},
                               {"CYCLE", "E"},
                               {"CPFOWWAGE", ow},
                               {"OWCPFEMPER", ow * 0.145},
                               {"OWCPFEMPEE", ow * 0.2},
                               {"CPFAWWAGE", aw}});
}

// Both layouts are held to the one record length kIr8sRecordLength.
TEST(Ir8sLayouts, FillTheirRecordsWithoutGaps) {
  CheckLayout(Ir8sHeaderLayout(), kIr8sRecordLength);
  CheckLayout(Ir8sDetailLayout(), kIr8sRecordLength);
}

class Ir8sFileOnEngine : public yearend::testing::EngineTest {};

// The whole file, written from a company on either engine.
TEST_P(Ir8sFileOnEngine, WritesHeaderAndDetailAsLaidOut) {
  EsubmissionCompany c({}, GetParam());
  c.options.batchIndicator = "A";  // an amendment's IR8S header says so
  c.submittedBefore();
  c.employee("E1", {{"PR_APPROVE_DATE", IsoDate("2008-03-01")}, {"FUND_LEVY", "PR_ER"}},
             {{"VARIANCE", 50.0}, {"VOLEMPEE", 120.7}, {"PAYMENT_IN_LIEU", 300.5}});
  c.appendix("E1", {{"OVERSEA_FROM", IsoDate("2009-02-01")},
                    {"OVERSEA_TO", IsoDate("2009-05-31")},
                    {"OVERSEA_CONTRIBUTE", "T"},
                    {"IS_CAPPING", "F"}});
  c.company.insert("P_HTRX", {{"PERIOD", "200901"}, {"CYCLE", "E"}, {"EMPCODE", "E1"}});
  Ytd(c, "E1", "200901", 3000.0, 0);
  Ytd(c, "E1", "200912", -350.75, 1000.0);
  c.company.insert("IRREFUND", {{"EMPCODE", "E1"},
                                {"YEAR1", "2009"},
                                {"ADD_WAGES", 1000.5},
                                {"ER_REFUND", 80.4},
                                {"ER_INT", 1.5},
                                {"ADD_FROM_DATE", IsoDate("2009-01-01")},
                                {"REFUND_ER_DATE", IsoDate("2009-12-31")}});
  c.Run();
  const std::vector<std::string> lines = Lines(c.options.paths.ir8s);
  // Expects the header line and E1's detail line.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(CompanyHeader(Ir8sPositions(RecordKind::Header), kIr8sRecordLength)
                .text("File tag", "IR8S")
                .text("Batch Indicator", "A")
                .Differences(lines[0]),
            std::vector<std::string>{});

  ExpectedRecord detail(Ir8sPositions(RecordKind::Detail), kIr8sRecordLength);
  for (const auto& f : Ir8sPositions(RecordKind::Detail)) {
    const bool number = f.name.starts_with("Total") || f.name.ends_with("refund") ||
                        f.name.ends_with("interest") || f.name.ends_with("Additional wages") ||
                        f.name.starts_with("Voluntary");
    bool month = false;
    // Once any prefix matches, the || keeps the flag true.
    for (const char* m : kMonths) month = month || f.name.starts_with(m);
    if (number || month) detail.number(f.name);
  }
  // Totals add the December magnitudes: 3000 + 350.75 = 3350.75 is written as 3350, and 435 +
  // 50.86 is written as 485. Refund figures round to the nearest dollar (1000.5 to 1001, 1.5 to 2,
  // 80.4 to 80). Payment in lieu (300.5) and voluntary CPF (120.7) keep only the whole dollars.
  // The appendix's T and F are written as Y and N.
  EmployeeIdentity(detail, "E1")
      .number("Jan Ordinary wages", "300000")
      .number("Jan Employer CPF on ordinary wages", "43500")
      .number("Jan Employee CPF on ordinary wages", "60000")
      .number("Dec Ordinary wages", "35000")
      .number("Dec Employer CPF on ordinary wages", "5000")  // |-50.86| dropped to 50
      .number("Dec Employee CPF on ordinary wages", "7000")  // |-70.15| dropped to 70
      .number("Dec Additional wages", "100000")
      .number("Total ordinary wages", "3350")
      .number("Total employer CPF on ordinary wages", "485")
      .number("Total employee CPF on ordinary wages", "670")
      .number("Total additional wages", "1000")
      .text("Overseas posting from", "20090201")
      .text("Overseas posting to", "20090531")
      .text("Overseas contribution obligatory", "Y")
      .text("CPF capping applied", "N")
      .text("PR approval indicator", "Y")
      .text("PR full contribution status", "Y")
      .number("Payment in lieu", "300")
      .number("Voluntary employee CPF", "120")
      .number("Refund 1 Additional wages", "1001")
      .text("Refund 1 Additional wages from", "20090101")
      .number("Refund 1 Employer refund", "80")
      .number("Refund 1 Employer refund interest", "2")
      .text("Refund 1 Employer refund date", "20091231");
  // An empty vector means every field of the line matched.
  EXPECT_EQ(detail.Differences(lines[1]), std::vector<std::string>{});
  // One employee was written, so the monitor counts 1.
  EXPECT_EQ(c.monitor.counts[OutputFile::Ir8s], "Total IR8S Employee Count : 1");
}

TEST(Ir8sFile, MonthlyValuesComeFromEnteredFiguresOrThePayHistoryWithBonuses) {
  EsubmissionCompany c(yearend::testing::Fields{{"BONUS_PAID_1999", "T"}});
  c.employee("E1", {}, {{"VARIANCE", 10.0}});
  c.employee("E2", {}, {{"VARIANCE", 10.0}});
  for (const char* emp : {"E1", "E2"}) {
    c.company.insert("P_HTRX", {{"PERIOD", "200903"}, {"CYCLE", "E"}, {"EMPCODE", emp}});
    // Twelve 1000 rows per employee, for periods 200901 to 200912. Months below 10 get a leading
    // zero so that each period keeps the YYYYMM form.
    for (int m = 1; m <= 12; ++m)
      Ytd(c, emp, "2009" + std::string(m < 10 ? "0" : "") + std::to_string(m), 1000, 0);
  }
  // E1's figures were keyed in for January only: the pay history is not read at all.
  c.company.insert("IR8S", {{"EMPCODE", "E1"}, {"PERIOD", "200901"}, {"CPFOWWAGE", 2500.9}});
  // E2's December bonus is added to the additional wages.
  c.company.insert("EMPBONUS", {{"EMPCODE", "E2"}, {"PERIOD", "200912"}, {"CYCLE", "E"}, {"BONUS", 1000.0}});
  c.Run();
  const std::vector<std::string> lines = Lines(c.options.paths.ir8s);
  // Expects the header line, then E1 and E2.
  ASSERT_EQ(lines.size(), 3u);
  // E1's keyed 2500.9 is written as 2500 with zero cents. February stays zero because E1's pay
  // history is not read.
  EXPECT_EQ(Ir8sField(lines[1], "Jan Ordinary wages"), "000250000");
  EXPECT_EQ(Ir8sField(lines[1], "Feb Ordinary wages"), "000000000");
  EXPECT_EQ(Ir8sField(lines[1], "Total ordinary wages"), "0002500");
  EXPECT_EQ(Ir8sField(lines[2], "Feb Ordinary wages"), "000100000");
  EXPECT_EQ(Ir8sField(lines[2], "Dec Additional wages"), "000100000");
  // E2 totals 12 × 1000 = 12000 from the pay history.
  EXPECT_EQ(Ir8sField(lines[2], "Total ordinary wages"), "0012000");
}

TEST(Ir8sFile, SelectsRefundsThenExcessOrVoluntaryThenOverseasPosting) {
  EsubmissionCompany c;
  c.employee("A1", {}, {});                   // nothing: no record
  c.employee("A2", {}, {});                   // a refund
  c.employee("A3", {}, {{"VOLEMPEE", 5.0}});  // voluntary, with pay history
  c.employee("A4", {}, {});                   // overseas, no pay history
  c.employee("A5", {}, {});                   // overseas, but pay history without excess
  // Two refunds fill the slots in order: 10 in slot 1 and 20 in slot 2. Slot 3 stays as zeros with
  // a blank date.
  c.company.insert("IRREFUND", {{"EMPCODE", "A2"}, {"YEAR1", "2009"}, {"EE_REFUND", 10.0}});
  c.company.insert("IRREFUND", {{"EMPCODE", "A2"}, {"YEAR1", "2009"}, {"EE_REFUND", 20.0}});
  // A3 has pay history and voluntary CPF, so it is written. A5 has pay history but no excess, so
  // it is left out despite its overseas posting.
  for (const char* emp : {"A3", "A5"})
    c.company.insert("P_HTRX", {{"PERIOD", "200905"}, {"CYCLE", "E"}, {"EMPCODE", emp}});
  for (const char* emp : {"A4", "A5"}) c.appendix(emp, {{"OVERSEA_FROM", IsoDate("2009-03-01")}});
  c.Run();
  const std::vector<std::string> lines = Lines(c.options.paths.ir8s);
  // Expects the header, then A2, A3 and A4 in employee order; A1 and A5 get no record.
  ASSERT_EQ(lines.size(), 4u);
  // Names are padded with blanks to the field's 40 characters.
  EXPECT_EQ(Ir8sField(lines[1], "Name"), PadRightKeep("EMPLOYEE A2", 40, ' '));
  EXPECT_EQ(Ir8sField(lines[1], "Refund 2 Employee refund"), "0000020");
  EXPECT_EQ(Ir8sField(lines[1], "Refund 3 Employee refund"), "0000000");
  EXPECT_EQ(Ir8sField(lines[1], "Refund 3 Employee refund date"), std::string(8, ' '));
  EXPECT_EQ(Ir8sField(lines[1], "Payment in lieu"), std::string(7, ' '));
  EXPECT_EQ(Ir8sField(lines[2], "Name"), PadRightKeep("EMPLOYEE A3", 40, ' '));
  EXPECT_EQ(Ir8sField(lines[3], "Name"), PadRightKeep("EMPLOYEE A4", 40, ' '));
}

TEST(Ir8sFile, WithoutEmployeesTheFileIsRemoved) {
  EsubmissionCompany c;
  c.employee("E1");
  // A stale file from an earlier run. E1 has no figures, so this run writes no employee and must
  // remove the file.
  std::ofstream(c.options.paths.ir8s) << "an old file";
  const RunResult result = c.Run();
  EXPECT_FALSE(std::filesystem::exists(c.options.paths.ir8s));
  EXPECT_EQ(result.counts.at(OutputFile::Ir8s), 0);
  EXPECT_EQ(c.monitor.counts[OutputFile::Ir8s], "Total IR8S Employee Count : 0");
}

TEST(Ir8sFile, HeaderChecksAndMissingIdentification) {
  EsubmissionCompany c(yearend::testing::Fields{{"PAYER_ID", ""}});
  c.employee("E1", {{"NEW_IC", ""}}, {{"VARIANCE", 5.0}});
  c.company.insert("P_HTRX", {{"PERIOD", "200905"}, {"CYCLE", "E"}, {"EMPCODE", "E1"}});
  c.Run();
  const std::vector<std::string> errors = c.Errors();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "Organization ID TYPE cannot be blank !"), 1);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "Employee E1 ID NOS cannot be blank !"),
            2);  // IR8A and IR8S
}

// EngineLabel names each instance after its engine.
INSTANTIATE_TEST_SUITE_P(BothEngines, Ir8sFileOnEngine, yearend::testing::BothEngines(),
                         yearend::testing::EngineLabel);

}  // namespace
}  // namespace yearend::esubmission
