// The Appendix 8B file: the layout pinned, slots and groups, section and file totals, the ERIS check.
#include <gtest/gtest.h>

#include "esubmission/Appendix8bFile.h"
#include "esubmission/EsubmissionCompany.h"

namespace yearend::esubmission {
namespace {

using testing::CompanyHeader;
using testing::EmployeeIdentity;
using testing::EsubmissionCompany;
using testing::ExpectedRecord;
using testing::Lines;
using yearend::testing::Fields;
using yearend::testing::IsoDate;

// Works like the Appendix 8A lookup but takes the record kind, since this file also has a trailer
// layout. A name that is not in the layout throws.
std::string Field(const std::string& line, RecordKind kind, const std::string& name) {
  for (const auto& f : Appendix8bPositions(kind))
    if (f.name == name)
      return line.substr(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.width));
  throw std::logic_error(name);
}

// E1 as the detail record identifies him: what the fixture's employee() gives.
ExpectedRecord& E1Identity(ExpectedRecord& detail) {
  return EmployeeIdentity(detail, "E1")
      .text("Nationality code", "301")
      .text("Sex", "M")
      .text("Date of birth", "19700506");
}

TEST(Appendix8bLayouts, FillTheirRecordsWithoutGaps) {
  // All three layouts, the trailer included, must fill kAppendix8bRecordLength without gaps.
  CheckLayout(Appendix8bHeaderLayout(), kAppendix8bRecordLength);
  CheckLayout(Appendix8bDetailLayout(), kAppendix8bRecordLength);
  CheckLayout(Appendix8bTrailerLayout(), kAppendix8bRecordLength);
}

class Appendix8bFileOnEngine : public yearend::testing::EngineTest {};

// The whole file, written from a company on either engine.
TEST_P(Appendix8bFileOnEngine, WritesHeaderDetailAndTrailerAsLaidOut) {
  // The company's ERIS_DATE comes back in the header as the ERIS incorporation date, 20080701.
  EsubmissionCompany c(yearend::testing::Fields{{"ERIS_DATE", IsoDate("2008-07-01")}}, GetParam());
  c.employee("E1");
  // The option has no share count. The expected 1000 shares equals the 500 gross gain divided by
  // the 0.5 spread between market value 2.0 and price 1.5.
  c.shareOption("E1", "A_ESOP",
                {{"RCB_NO", "19871234.K"},
                 {"COMPY_NAME", "ABC Pte Ltd"},
                 {"SHARE_TYPE", "ESOP"},
                 {"DATE_SOG", IsoDate("2002-06-15")},
                 {"DATE_ESO", IsoDate("2009-03-02")},
                 {"PRICE_SO", 1.5},
                 {"MKT_VAL_ESO", 2.0},
                 {"GROSS_NQTE", 500.0},
                 {"GROSS_SOG", 500.0}});
  c.Run();
  const std::vector<std::string> lines = Lines(c.options.paths.appendix8b);
  ASSERT_EQ(lines.size(), 3u);
  // set checks the whole field text, so the tag is expected right-aligned in its ten characters.
  EXPECT_EQ(CompanyHeader(Appendix8bPositions(RecordKind::Header), kAppendix8bRecordLength)
                .text("Fixed code", "13")
                .text("ERIS incorporation date", "20080701")
                .set("File tag", "       A8B")
                .Differences(lines[0]),
            std::vector<std::string>{});

  ExpectedRecord detail(Appendix8bPositions(RecordKind::Detail), kAppendix8bRecordLength);
  // Names matching these patterns hold text. Everything else is declared numeric first, so the
  // unset amounts of every plan are compared as zeros or defaults.
  for (const auto& f : Appendix8bPositions(RecordKind::Detail)) {
    const std::string& n = f.name;
    const bool text = n.ends_with("Blank") || n.ends_with("RCB No") || n.ends_with("Company name") ||
                      n.ends_with("Plan type") || n.ends_with("Date of grant") ||
                      n.ends_with("Date of exercise") || n.starts_with("Record") || n.starts_with("ID") ||
                      n.starts_with("Name") || n.starts_with("Nationality") || n == "Sex" ||
                      n.starts_with("Date of birth") || n.starts_with("Filler");
    if (!text) detail.number(n);
  }
  // The RCB number loses its dot. Prices carry five decimals, so 1.5 becomes 150000. Shares carry
  // five as well, so 1000 becomes 100000000. Gains are in cents, so 500 becomes 50000. Because the
  // option was granted in 2002 under ESOP, its amounts land in totals 2 and 4 and in the
  // before-2003 employee sums.
  E1Identity(detail)
      .text("ESOP 1 RCB No", "19871234K")
      .text("ESOP 1 Company name", "ABC Pte Ltd")
      .text("ESOP 1 Plan type", "ESOP")
      .text("ESOP 1 Date of grant", "20020615")
      .text("ESOP 1 Date of exercise", "20090302")
      .number("ESOP 1 Exercise price", "150000")
      .number("ESOP 1 Market value at exercise", "200000")
      .number("ESOP 1 Shares acquired", "100000000")
      .number("ESOP 1 Gross not qualifying", "50000")
      .number("ESOP 1 Gross gain", "50000")
      .number("ESOP total 2", "50000")  // granted before 2003
      .number("ESOP total 4", "50000")
      .number("Not qualifying, before 2003", "50000")
      .number("Gains, before 2003", "50000");
  EXPECT_EQ(detail.Differences(lines[1]), std::vector<std::string>{});

  // Trailer fields with total in their name default to numeric. Record type 2 marks the trailer,
  // and its count is the number of detail records.
  ExpectedRecord trailer(Appendix8bPositions(RecordKind::Trailer), kAppendix8bRecordLength);
  for (const auto& f : Appendix8bPositions(RecordKind::Trailer))
    if (f.name.find("total") != std::string::npos) trailer.number(f.name);
  EXPECT_EQ(trailer.text("Record type", "2")
                .text("Number of detail records", "1")
                .number("ESOP file total 2", "50000")
                .number("ESOP file total 4", "50000")
                .number("Grand file total 2", "50000")
                .number("Grand file total 4", "50000")
                .Differences(lines[2]),
            std::vector<std::string>{});
  EXPECT_EQ(c.monitor.counts[OutputFile::Appendix8b], "Total IR8AB Employee Count : 1");
}

TEST(Appendix8bFile, SectionTotalsClampAsEachPlanDoes) {
  // ERIS_DATE is present but empty, so any ERIS row that needs the incorporation date gets logged.
  EsubmissionCompany c(yearend::testing::Fields{{"ERIS_DATE", data::Value()}});
  c.employee("E1");
  c.employee("E2");
  // E1: an EESOP total below 0 shows 0 and stays out of the file totals; ERIS shows no gains.
  c.shareOption("E1", "B_EESOP",
                {{"SHARE_TYPE", "EESOP"},
                 {"DATE_SOG", IsoDate("2002-06-15")},
                 {"EESOP", 100.0},
                 {"GROSS_NQTE", -300.0},
                 {"GROSS_SOG", -200.0}});
  // E1's two ERIS rows give ERIS total 3 as 10 + 5 = 15.00. Their gains of 50 + 5 reach the
  // employee's later-gains field as 55.00, even though ERIS total 5 shows 0.
  c.shareOption("E1", "D_ERIS",
                {{"SHARE_TYPE", "ESOP"},
                 {"ERIS", 40.0},
                 {"GROSS_NQTE", 10.0},
                 {"GROSS_SOG", 50.0},
                 {"DATE_SOG", IsoDate("2004-01-01")}});
  c.shareOption("E1", "D_ERIS",
                {{"SHARE_TYPE", "ESOP"},
                 {"ERIS", 0.0},
                 {"GROSS_NQTE", 5.0},
                 {"GROSS_SOG", 5.0},
                 {"DATE_SOG", IsoDate("2004-01-01")},
                 {"GRPID", 2}});
  // E2: a CSOP total below 0 is written as it is; its ERIS row with an amount needs the incorporation date.
  c.shareOption("E2", "C_CSOP", {{"GROSS_NQTE", -80.0}, {"GROSS_SOG", -80.0}});
  c.shareOption("E2", "D_ERIS", {{"ERIS", 25.0}, {"GROSS_SOG", 25.0}});
  c.Run();
  const std::vector<std::string> lines = Lines(c.options.paths.appendix8b);
  ASSERT_EQ(lines.size(), 4u);
  const std::string& e1 = lines[1];
  // Not an ESOP plan type: 2003 and later, although granted in 2002.
  EXPECT_EQ(Field(e1, RecordKind::Detail, "EESOP total 1"), "0000010000");
  EXPECT_EQ(Field(e1, RecordKind::Detail, "EESOP total 3"), "0000000000");  // -300 shown as 0
  EXPECT_EQ(Field(e1, RecordKind::Detail, "ERIS total 3"), "0000001500");
  EXPECT_EQ(Field(e1, RecordKind::Detail, "ERIS total 5"), "0000000000");  // gains never shown for ERIS
  // 55.00 is the two ERIS gains. The clamped EESOP gain of -200 adds nothing.
  EXPECT_EQ(Field(e1, RecordKind::Detail, "Gains, 2003 and later or other plans"), "00000005500");
  const std::string& e2 = lines[2];
  // The minus sign of -80.00 is carried in the last character, over its final digit.
  EXPECT_EQ(Field(e2, RecordKind::Detail, "CSOP total 3"), "000000800}");
  // No SHARE_TYPE was given, so the plan type stays four spaces.
  EXPECT_EQ(Field(e2, RecordKind::Detail, "CSOP 1 Plan type"), "    ");
  const std::string& trailer = lines[3];
  EXPECT_EQ(Field(trailer, RecordKind::Trailer, "EESOP file total 1"), "00000000010000");
  // Sections below zero add nothing to the file totals. EESOP's -300 and CSOP's -80 both leave 0
  // here, even though CSOP's own detail field shows -80.
  EXPECT_EQ(Field(trailer, RecordKind::Trailer, "EESOP file total 3"), "00000000000000");
  EXPECT_EQ(Field(trailer, RecordKind::Trailer, "CSOP file total 3"), "00000000000000");
  EXPECT_EQ(Field(trailer, RecordKind::Trailer, "ERIS file total 5"),
            "00000000008000");  // 55 + 25, real values
  EXPECT_EQ(Field(trailer, RecordKind::Trailer, "Grand file total 3"), "00000000008000");
  // E1's last ERIS row has no amount: only E2 lacks the incorporation date.
  EXPECT_EQ(c.Errors(), std::vector<std::string>{"Employee E2ERIS Incorporation Date cannot be blank !"});
}

// Prices, market values and share counts reach their fields exactly as stored, to the fifth decimal.
TEST(Appendix8bFile, FiveDecimalValuesAreWrittenExactly) {
  // Each row pairs the stored values of one EESOP option with the exact field text each value
  // should produce.
  struct Case {
    double price, marketAtGrant, marketAtExercise, shares, gain;
    const char *priceField, *grantField, *exerciseField, *sharesField, *gainField;
  };
  // Prices, market values and shares fill twelve digits with five decimals, so 0.03125 becomes
  // 3125 and 1000.5 shares become 100050000. The gain fills nine characters in cents, so 99999.99
  // becomes 9999999.
  const Case cases[] = {
      {0.03125, 0.04375, 0.12345, 1000.5, 0.0,  // sub-dollar prices with five significant decimals
       "000000003125", "000000004375", "000000012345", "000100050000", "000000000"},
      {9999999.99999, 9999999.99999, 1234567.89012, 9999999.99999, 99999.99,  // the largest each holds
       "999999999999", "999999999999", "123456789012", "999999999999", "009999999"},
      {1.00001, 0.00001, 2.99999, 0.00001, -1234.56,  // a negative gain, overpunched
       "000000100001", "000000000001", "000000299999", "000000000001", "00012345O"},
  };
  for (const Case& k : cases) {
    EsubmissionCompany c;
    c.employee("E1");
    // The plan type EESO is written exactly as stored.
    c.shareOption("E1", "B_EESOP",
                  {{"SHARE_TYPE", "EESO"},
                   {"PRICE_SO", k.price},
                   {"MKT_VAL_SOG", k.marketAtGrant},
                   {"MKT_VAL_ESO", k.marketAtExercise},
                   {"NUM_SHARE_ACQ", k.shares},
                   {"GROSS_SOG", k.gain}});
    c.Run();
    const std::vector<std::string> lines = Lines(c.options.paths.appendix8b);
    ASSERT_EQ(lines.size(), 3u);
    ExpectedRecord detail(Appendix8bPositions(RecordKind::Detail), kAppendix8bRecordLength);
    for (const auto& f : Appendix8bPositions(RecordKind::Detail)) {
      const std::string& n = f.name;
      if (n.ends_with("price") || n.find("Market value") != std::string::npos || n.ends_with("acquired") ||
          n.find("total") != std::string::npos || n.starts_with("Gross") ||
          n.find(" Gross") != std::string::npos || n.ends_with("Exempt amount") ||
          n.starts_with("Not qualifying") || n.starts_with("Gains"))
        detail.number(n);
    }
    const bool negative = k.gain < 0;
    E1Identity(detail)
        .text("EESOP 1 Plan type", "EESO")
        .set("EESOP 1 Exercise price", k.priceField)
        .set("EESOP 1 Market value at grant", k.grantField)
        .set("EESOP 1 Market value at exercise", k.exerciseField)
        .set("EESOP 1 Shares acquired", k.sharesField)
        .set("EESOP 1 Gross gain", k.gainField);
    // A negative EESOP total shows 0; a positive one is the gain.
    if (!negative && k.gain != 0) {
      // The section total is one digit wider than the gain field, and the employee gains field is
      // two wider. The same digits therefore gain leading zeros: 99999.99 shows as 0009999999 and
      // as 00009999999.
      detail.set("EESOP total 5", std::string("0") + k.gainField)
          .set("Gains, 2003 and later or other plans", std::string("00") + k.gainField);
    }
    // The price names the failing case.
    EXPECT_EQ(detail.Differences(lines[1]), std::vector<std::string>{}) << k.price;
  }
}

TEST(Appendix8bFile, AYearWithoutSharesLeavesTheFileAlone) {
  EsubmissionCompany c;
  c.employee("E1");
  // Unlike Appendix 8A, a run with no share options leaves an existing file exactly as it was.
  std::ofstream(c.options.paths.appendix8b) << "kept";
  const RunResult result = c.Run();
  std::ifstream kept(c.options.paths.appendix8b);
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(result.counts.count(OutputFile::Appendix8b), 0u);
}

TEST(Appendix8bFile, OnlyFifteenOptionsOfAPlanAreWrittenAndSummed) {
  EsubmissionCompany c;
  c.employee("E1");
  // The sixteen rows spread over groups 1 to 6, three to a group, with the last row alone. Each
  // row is worth 1.00 not qualifying.
  for (int i = 0; i < 16; ++i)
    c.shareOption("E1", "A_ESOP", {{"SHARE_TYPE", "ESOW"}, {"GROSS_NQTE", 1.0}, {"GRPID", 1 + i / 3}});
  c.Run();
  const std::string detail = Lines(c.options.paths.appendix8b)[1];
  // Only fifteen rows are summed, giving 15.00 rather than 16.00.
  EXPECT_EQ(Field(detail, RecordKind::Detail, "ESOP total 1"), "0000001500");
  // The dropped row takes no space either, so the detail record keeps its fixed length.
  EXPECT_EQ(detail.size(), static_cast<std::size_t>(kAppendix8bRecordLength));
}

// Runs the whole-file check once for each engine.
INSTANTIATE_TEST_SUITE_P(BothEngines, Appendix8bFileOnEngine, yearend::testing::BothEngines(),
                         yearend::testing::EngineLabel);

}  // namespace
}  // namespace yearend::esubmission
