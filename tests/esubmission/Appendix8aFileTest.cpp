// The Appendix 8A file: the layout pinned, furniture ranges and units, totals and when the file exists.
#include <gtest/gtest.h>

#include "esubmission/Appendix8aFile.h"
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

// Reads one detail-record field from a written line by name, turning the layout's 1-based position
// into a substring offset. A name that is not in the layout throws, so a mistyped case name fails
// loudly instead of checking the wrong columns.
std::string Field(const std::string& line, const std::string& name) {
  for (const auto& f : Appendix8aPositions(RecordKind::Detail))
    if (f.name == name)
      return line.substr(static_cast<std::size_t>(f.position - 1), static_cast<std::size_t>(f.width));
  throw std::logic_error(name);
}

TEST(Appendix8aLayouts, FillTheirRecordsWithoutGaps) {
  // The header and detail layouts must each cover kAppendix8aRecordLength exactly, with no gaps
  // between fields.
  CheckLayout(Appendix8aHeaderLayout(), kAppendix8aRecordLength);
  CheckLayout(Appendix8aDetailLayout(), kAppendix8aRecordLength);
  // Pins the detail layout at 83 fields, so adding or dropping one fails here as well as in the
  // positional checks.
  EXPECT_EQ(Appendix8aDetailLayout().size(), 83u);
}

// The suite instantiated at the end of the file gives each TEST_P body one run per engine.
class Appendix8aFileOnEngine : public yearend::testing::EngineTest {};

// The whole file, written from a company on either engine.
TEST_P(Appendix8aFileOnEngine, WritesHeaderAndDetailAsLaidOut) {
  EsubmissionCompany c({}, GetParam());
  // VALUEINKIND gives E1 benefits in kind. Without it no Appendix 8A file is left behind, as the
  // last test shows.
  c.employee("E1", {}, {{"VALUEINKIND", 1.0}});
  c.appendix("E1", {{"RESIDENCE_VALUE", 12000.0},
                    {"ADDR1", "10 Nassim Road"},
                    {"POSTAL", "258370"},
                    {"OCCP_FROM", IsoDate("2009-01-01")},
                    {"OCCP_TO", IsoDate("2009-12-31")},
                    {"NO_OF_DAY", 365.0},
                    {"AV/RENT_EMPLOYER", 36000.0},
                    {"AV/RENT_EMPLOYEE", 100.0},
                    {"AVRENT_EMPLOYEE1", 20.5},
                    {"TEL", 50.0},
                    {"PERSONSELF", 2},
                    {"DAYSELF", 5},
                    {"VALUESELF", 300.0},
                    {"2%BASE_SALARY", 10.0},
                    {"COST_OF_HOME", 800.0},
                    {"HOME_PASSAGE_SELF", 1.0},
                    {"QHQ_STATUS", "Y"},
                    {"CLUD_FEE", 100.0},
                    {"CLUD_FEE1", 5.0},
                    {"NO_OF_EMP_SHARE", 2}});
  // Two units of B-1 worth 480 fill the refrigerator value and unit fields. Together with the
  // telephone's 50, they also fill the furniture value of 530.
  c.furniture("E1", "B-1", 2, 480);
  c.Run();
  const std::vector<std::string> lines = Lines(c.options.paths.appendix8a);
  // The file holds one header and one detail record and no trailer.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(CompanyHeader(Appendix8aPositions(RecordKind::Header), kAppendix8aRecordLength)
                .text("File tag", "A8A")
                .Differences(lines[0]),
            std::vector<std::string>{});
  ExpectedRecord detail(Appendix8aPositions(RecordKind::Detail), kAppendix8aRecordLength);
  // Every field outside these text prefixes is declared numeric before any value is set. The many
  // fields this test never sets are then still compared, in the form number() gives them.
  for (const auto& f : Appendix8aPositions(RecordKind::Detail)) {
    const bool text = f.name.starts_with("Record") || f.name.starts_with("ID") ||
                      f.name.starts_with("Name") || f.name.starts_with("Address") ||
                      f.name.starts_with("Period") || f.name.starts_with("Filler") ||
                      f.name.starts_with("QHQ");
    if (!text) detail.number(f.name);
  }
  // Amounts are written in cents and dates as YYYYMMDD. Residence 12000 becomes 1200000. Employee
  // rent is 100 + 20.5 = 12050. Hotel value is VALUESELF 300 plus the 2% base of 10, giving 31000.
  // Club fees are 100 + 5. The address line joins ADDR1 and the postal code with one space. The
  // AV/Rent amounts do not count toward the benefits total.
  EmployeeIdentity(detail, "E1")
      .number("Value of place of residence", "1200000")
      .text("Address line 1", "10 Nassim Road 258370")
      .text("Period of occupation from", "20090101")
      .text("Period of occupation to", "20091231")
      .number("Number of days", "365")
      .number("AV/Rent paid by employer", "3600000")
      .number("Rent Paid by employee", "12050")
      .number("Value of Furniture/fitting/driver/gardener", "53000")  // 480 + 50
      .number("Value for refrigerator", "48000")
      .number("Unit: refrigerator", "2")
      .number("Telephone", "5000")
      .number("Value of hotel accommodation provided", "31000")
      .number("Self/wife/child > 20 years old: persons", "2")
      .number("Self/wife/child > 20 years old: days", "5")
      .number("Self/wife/child > 20 years old: value", "30000")
      .number("2% of basic salary", "1000")
      .number("Cost of home leave passage and incidental benefits", "80000")
      .number("Home leave passages: self", "1")
      .text("QHQ status", "Y")
      .number("Entrance/transfer fees and annual subscription to social or recreational clubs", "10500")
      .number("Total value of benefits in kind", "1374500")  // 12000 + 310 + 530 + 800 + 105
      .number("Number of employees sharing", "2");
  EXPECT_EQ(detail.Differences(lines[1]), std::vector<std::string>{});
  // The monitor's summary line for this file counts the one employee written.
  EXPECT_EQ(c.monitor.counts[OutputFile::Appendix8a], "Total AP8A Employee Count : 1");
}

// Each row holds the furniture lines to add as code, unit and total, any extra appendix fields,
// and the raw text expected in named detail fields.
struct FurnitureCase {
  const char* title;
  std::vector<std::tuple<const char*, double, double>> lines;  // code, unit, total
  Fields appendix;
  std::vector<std::pair<const char*, std::string>> fields;
};

TEST(Appendix8aFile, FurnitureRangesUnitsAndSharing) {
  // In the second case, D-1, D-3 and D-5 sum to 100 + 50 + 25 = 175.00, written as 0017500. E-1's
  // 99 falls outside the D range. In the last case, the persons field holds one digit, so 12 is
  // cut to 1, while days keep three digits.
  const FurnitureCase cases[] = {
      {"a range without its first code is 0, its units still written",
       {{"C-2", 1, 100}, {"C-3", 3, 50}},
       {},
       {{"Value for washing machine/dryer/dish washer", "0000000"},
        {"Unit: C-1", "0"},
        {"Unit: C-2", "1"},
        {"Unit: C-3", "3"}}},
      {"a range runs from its first code to its last",
       {{"D-1", 2, 100}, {"D-3", 1, 50}, {"D-5", 1, 25}, {"E-1", 1, 99}},
       {},
       {{"Value for air conditioner", "0017500"}, {"Unit: D-1", "3"}, {"Unit: D-3", "1"}}},
      {"a unit of 12 is cut to its first digit", {{"G-1", 12, 10}}, {}, {{"Unit: G-1", "1"}}},
      {"no furniture: nobody shares", {}, {{"NO_OF_EMP_SHARE", 3}}, {{"Number of employees sharing", "00"}}},
      {"hotel persons and days as stored",
       {},
       {{"PERSON8TO20YEAROLD", 12}, {"DAY8TO20YEAROLD", 5}},
       {{"Child age 8 - 20: persons", "1"}, {"Child age 8 - 20: days", "005"}}},
  };
  // Each case builds its own company, so no rows carry over between cases.
  for (const FurnitureCase& fc : cases) {
    EsubmissionCompany c;
    c.employee("E1", {}, {{"VALUEINKIND", 1.0}});
    c.appendix("E1", fc.appendix);
    for (const auto& [code, unit, total] : fc.lines) c.furniture("E1", code, unit, total);
    c.Run();
    const std::vector<std::string> lines = Lines(c.options.paths.appendix8a);
    // The title goes into every failure message so the failing case is named.
    ASSERT_EQ(lines.size(), 2u) << fc.title;
    for (const auto& [name, value] : fc.fields)
      EXPECT_EQ(Field(lines[1], name), value) << fc.title << ": " << name;
  }
}

TEST(Appendix8aFile, NumbersCutToTheirFieldAreLogged) {
  EsubmissionCompany c;
  c.employee("E1", {}, {{"VALUEINKIND", 1.0}});
  // 12 overflows the one-digit persons field, so it is written as its first digit and reported.
  c.appendix("E1", {{"PERSONSELF", 12}});
  const RunResult result = c.Run();
  EXPECT_EQ(c.Errors(),
            std::vector<std::string>{"Employee E1 Self/wife/child > 20 years old: persons 12 is too long "
                                     "for its field, written as 1 !"});
  EXPECT_TRUE(result.errorListing);
}

TEST(Appendix8aFile, ExistsOnlyWithBenefitsInKind) {
  EsubmissionCompany c;
  c.employee("E1");
  // A stale file is planted first, so the test shows that the run removes an existing file rather
  // than leaving it.
  std::ofstream(c.options.paths.appendix8a) << "last year's file";
  const RunResult result = c.Run();
  EXPECT_FALSE(std::filesystem::exists(c.options.paths.appendix8a));
  // With no file written, neither the run's counts nor the monitor gets an entry for it.
  EXPECT_EQ(result.counts.count(OutputFile::Appendix8a), 0u);
  EXPECT_EQ(c.monitor.counts.count(OutputFile::Appendix8a), 0u);

  // A benefit on a prior-year row opens the file; no current-year employee has one, so it goes again.
  EsubmissionCompany d;
  d.employee("E1").ir8ar("E1", "L", {{"VALUEINKIND", 5.0}});
  const RunResult other = d.Run();
  EXPECT_FALSE(std::filesystem::exists(d.options.paths.appendix8a));
  // Unlike the first company, an entry exists here and reads 0, because the file was opened before
  // it was removed.
  EXPECT_EQ(other.counts.at(OutputFile::Appendix8a), 0);
  EXPECT_EQ(d.monitor.counts[OutputFile::Appendix8a], "Total AP8A Employee Count : 0");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, Appendix8aFileOnEngine, yearend::testing::BothEngines(),
                         yearend::testing::EngineLabel);

}  // namespace
}  // namespace yearend::esubmission
