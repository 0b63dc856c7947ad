// The imports of the additional employee record on files made by a spreadsheet program (see
// tests/data/fixtures): each line stored whole or not at all, faults named with their line, and files
// that are not what they should be refused without a change.
#include <gtest/gtest.h>

#include <fstream>

#include "records/RecordImports.h"
#include "records/RecordsCompany.h"
#include "support/CompanyBuilder.h"

namespace yearend::records::testing {
namespace {

std::filesystem::path Fixture(const char* name) {
  return std::filesystem::path(YEAREND_SOURCE_DIR) / "tests" / "data" / "fixtures" / name;
}

TEST(RecordImportsTest, BenefitsCsvStoresGoodLinesAndNamesTheBadOnes) {
  RecordsCompany company;
  AdditionalEmployeeRecord& record = company.open();
  const ImportResult result = ImportBenefitsCsv(record, Fixture("benefits.csv"));
  EXPECT_EQ(result.lines, 6);
  EXPECT_EQ(result.stored, 3);
  EXPECT_EQ(result.failed, 3);

  EXPECT_EQ(company.ui.texts("error"),
            (std::vector<std::string>{"Line 3 (E3): field 11 (AV/RENT_EMPLOYER): \"12,00x\" is not an amount",
                                      "Line 4 (E9): no employee E9 in the list of the year",
                                      "Line 6 (E1): field 10 (NO_OF_DAY): No of Day cannot exceed 365"}));
  // The last line of E1 failed: the first one stands as it was stored.
  EXPECT_EQ(company.appendix("E1", "RESIDENCE_VALUE").asMoney(), M(1500.5));
  EXPECT_EQ(company.appendix("E1", "ADDR1").asText(), "1 Orchard Road");
  EXPECT_EQ(company.appendix("E1", "ADDR3").asText(), "");
  EXPECT_EQ(company.appendix("E1", "POSTAL").asText(), "238801");
  EXPECT_EQ(company.appendix("E1", "OCCP_FROM").asDate(), Date::FromYmd(2009, 3, 1));
  EXPECT_EQ(company.appendix("E1", "NO_OF_DAY").asMoney(), M(306));
  EXPECT_EQ(company.appendix("E1", "AV/RENT_EMPLOYER").asMoney(), M(24000));
  EXPECT_EQ(company.appendix("E1", "TEL").asMoney(), M(120.4));
  EXPECT_EQ(company.appendix("E1", "PERSONSELF").asInteger(), 1);
  EXPECT_EQ(company.appendix("E1", "VALUESELF").asMoney(), M(246.58));
  EXPECT_EQ(company.appendix("E1", "QHQ_STATUS").asText(), "Y");
  EXPECT_EQ(company.appendix("E1", "CLUD_FEE1").asMoney(), M(350));
  EXPECT_EQ(company.appendix("E1", "BENEFIT_REMARK").asText(), "Club membership");
  EXPECT_EQ(company.appendix("E1", "TOTAL_BENEFIT").asMoney(), M(100));
  EXPECT_EQ(company.line("E1", "B-1", "DAY").asMoney(), M(306));  // the days of residence reach the lines
  // An empty address field takes the master's address; a quoted comma stays inside its field.
  EXPECT_EQ(company.appendix("E2", "ADDR1").asText(), "2 Bishan Street");
  EXPECT_EQ(company.appendix("E2", "POSTAL").asText(), "570002");
  EXPECT_EQ(company.appendix("E4", "ADDR1").asText(), "Blk 5, Jalan Besar");
  EXPECT_EQ(company.appendix("E4", "ADDR2").asText(), "#02-11");
  EXPECT_EQ(company.appendix("E4", "AV/RENT_EMPLOYER").asMoney(), M(6000));
  // A failed line leaves its employee untouched.
  EXPECT_EQ(company.count("SELECT COUNT(*) FROM IRDX8A WHERE EMPCODE = 'E3'"), 0);
  EXPECT_EQ(company.count("SELECT COUNT(*) FROM IR8AREC WHERE EMPCODE = 'E3'"), 0);
  EXPECT_EQ(company.ui.texts("warning"),
            (std::vector<std::string>{"Occp From & Occp To & Day & Employer AV rent cannot be zero !",
                                      "Occp From & Occp To & Day & Employer AV rent cannot be zero !"}));
  EXPECT_EQ(company.ui.progressCaptions[1], "Update Value In Kind record :E1");
}

// A comma typed inside a value, a quote left open or a line break inside quotes would put values into the
// wrong fields or cut one short: each such line is refused whole and the others are read as they stand.
TEST(RecordImportsTest, BenefitsCsvRefusesALineItWouldMisread) {
  RecordsCompany company;
  AdditionalEmployeeRecord& record = company.open();
  const yearend::testing::TempFolder folder;
  const std::filesystem::path file = folder.path() / "benefits.csv";
  std::ofstream(file, std::ios::binary) << "E1,1500,1 Orchard Road\n"
                                           "E2,1,500,2 Bishan Street\n"
                                           "E3,\"450,Blk 5\n"
                                           "E4,\"1,200\",\"Blk 5, Jalan Besar\"\n"
                                           "E3,100,\"2 Bishan\nStreet\"\n"
                                           "E2,abc,2 Bishan Street\n";
  const ImportResult result = ImportBenefitsCsv(record, file);
  EXPECT_EQ(result.lines, 6);
  EXPECT_EQ(result.stored, 2);
  EXPECT_EQ(
      company.ui.texts("error"),
      (std::vector<std::string>{
          "Line 2 (E2): line 2 has 4 fields, the others 3: a comma inside a value?",
          "Line 3: a quote is opened and not closed, or a quote stands inside a value: the line is not read",
          "Line 5 (E3): field 3 (ADDR1): ADDR1: a line break or control character is not allowed in this "
          "field.",
          "Line 7 (E2): field 2 (RESIDENCE_VALUE): \"abc\" is not an amount"}));
  EXPECT_EQ(company.appendix("E1", "RESIDENCE_VALUE").asMoney(), M(1500));
  EXPECT_EQ(company.appendix("E4", "RESIDENCE_VALUE").asMoney(), M(1200));
  EXPECT_EQ(company.appendix("E4", "ADDR1").asText(), "Blk 5, Jalan Besar");
  EXPECT_EQ(company.count("SELECT COUNT(*) FROM IRDX8A WHERE EMPCODE IN ('E2', 'E3')"), 0);
}

TEST(RecordImportsTest, FurnitureWorkbookOfEitherKind) {
  for (const char* file : {"furniture.xls", "furniture.xlsx"}) {
    SCOPED_TRACE(file);
    RecordsCompany company;
    AdditionalEmployeeRecord& record = company.open();
    const ImportResult result = ImportFurnitureWorkbook(record, Fixture(file));
    EXPECT_EQ(result.stored, 3);
    EXPECT_EQ(result.failed, 3);
    EXPECT_EQ(company.line("E1", "A-1", "UNIT").asMoney(), M(2));
    EXPECT_EQ(company.line("E1", "A-1", "TOTAL").asMoney(), M(240));
    EXPECT_EQ(company.line("E1", "B-1", "UNIT").asMoney(), M(0));
    EXPECT_EQ(company.line("E2", "B-1", "DAY").asMoney(), M(73));
    EXPECT_EQ(company.line("E2", "B-1", "TOTAL").asMoney(), M(48));
    EXPECT_EQ(company.line("E3", "A-1", "DAY").asMoney(), M(0));
    EXPECT_EQ(company.line("E3", "B-1", "UNIT").asMoney(), M(0));  // after the first empty code
    EXPECT_EQ(company.ui.texts("error"),
              (std::vector<std::string>{"Row 4 (E1, B-1): days \"abc\" is not a number",
                                        "Row 5 (E9, A-1): no employee E9 in the list of the year",
                                        "Row 6 (E2, Z-9): the employee has no furniture line Z-9"}));
    EXPECT_EQ(company.ui.texts("information"), std::vector<std::string>{"Total records processed : 3"});
    EXPECT_TRUE(company.ui.texts("warning").empty());
  }
}

TEST(RecordImportsTest, FilesOfTheWrongKindAreRefusedWithoutChange) {
  struct Case {
    const char* name;
    bool workbook;
    std::filesystem::path file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"truncated workbook", true, Fixture("furniture-truncated.xlsx"),
       "The file " + Fixture("furniture-truncated.xlsx").string() +
           " is not an Excel workbook (its zip archive cannot be opened)."},
      {"text file as a workbook", true, Fixture("benefits.csv"),
       "The file " + Fixture("benefits.csv").string() +
           " is not an Excel workbook (neither an .xls nor an .xlsx file)."},
      {"workbook as a text file", false, Fixture("furniture.xls"),
       "The file " + Fixture("furniture.xls").string() + " is not a comma-separated text file."},
      {"missing file", false, Fixture("none.csv"),
       "The file " + Fixture("none.csv").string() + " cannot be opened."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordsCompany company;
    AdditionalEmployeeRecord& record = company.open();
    try {
      if (c.workbook) {
        ImportFurnitureWorkbook(record, c.file);
      } else {
        ImportBenefitsCsv(record, c.file);
      }
      ADD_FAILURE() << "the file was taken";
    } catch (const ImportError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_EQ(company.count("SELECT COUNT(*) FROM IRDX8A"), 0);
    EXPECT_EQ(company.count("SELECT COUNT(*) FROM IR8AREC"), 0);
    EXPECT_TRUE(company.ui.messages.empty());
  }
}

TEST(RecordImportsTest, FileNameLosesItsQuotes) {
  EXPECT_EQ(ImportFileName("\"C:\\data\\benefits.csv\""), std::filesystem::path("C:\\data\\benefits.csv"));
}

}  // namespace
}  // namespace yearend::records::testing
