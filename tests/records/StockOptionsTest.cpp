// The stock options without widgets: the gains of each page, the save refusals, "&New" and its group
// limit, "&Recalculate", and the import that reads the whole file before it replaces the year's rows.
#include <gtest/gtest.h>

#include <fstream>

#include "records/RecordsCompany.h"
#include "records/StockOptions.h"
#include "support/CompanyBuilder.h"

namespace yearend::records::testing {
namespace {

struct OptionsCompany : RecordsCompany {
  std::unique_ptr<StockOptionEntry> entry;
  yearend::testing::TempFolder folder;

  OptionsCompany() {
    company.db().execute("UPDATE PAYPARA1 SET CO_REG = '199912345K' WHERE YEAR = '2009'");
    entry = std::make_unique<StockOptionEntry>(company.db(), session, ui);
    entry->RebuildEmployeeList(false);
  }
  std::filesystem::path file(const std::string& text) {
    const std::filesystem::path path = folder.path() / "TAX.CSV";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  OptionRow row(const std::string& empNo, int group, OptionKind kind, size_t n = 0) {
    return entry->Rows(empNo, group, kind).at(n);
  }
};

TEST(StockOptionsTest, CutToCentsKeepsTwoDecimals) {
  EXPECT_DOUBLE_EQ(CutToCents(7.456), 7.45);
  EXPECT_DOUBLE_EQ(CutToCents(3), 3.00);
  EXPECT_DOUBLE_EQ(CutToCents(-7.456), -7.45);
  EXPECT_DOUBLE_EQ(CutToCents(2.99995), 3.00);  // four decimals first, ties to even
  EXPECT_DOUBLE_EQ(CutToCents(2.199949), 2.19);
  EXPECT_DOUBLE_EQ(CutToCents(1e300), 0);  // no conversion: 0
}

TEST(StockOptionsTest, GainsOfEachPage) {
  struct Case {
    OptionKind page;
    double price, grantValue, exerciseValue, shares;
    double exempt, notQualifying, gross;
  };
  const std::vector<Case> cases = {
      {OptionKind::Esop, 1.50, 0, 2.00, 1000, 0, 500.00, 500.00},
      {OptionKind::Esop, 2.00, 0, 1.50, 1000, 0, 0, 0},  // below the price: no gain, not a loss
      {OptionKind::Esop, 1.123456, 0, 2.000004, 1000, 0, 876.54, 876.54},  // prices to five decimals first
      {OptionKind::Eesop, 1.00, 1.20, 2.00, 500, 400.00, 100.00, 500.00},
      {OptionKind::Csop, 1.00, 0.90, 2.00, 500, 550.00, -50.00, 500.00},
      {OptionKind::Eris, 1.00, 1.50, 1.40, 100, 0, 50.00, 50.00},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(PageOf(k.page).type);
    OptionRow row;
    row.price = k.price;
    row.grantValue = k.grantValue;
    row.exerciseValue = k.exerciseValue;
    row.shares = k.shares;
    ComputeGains(row, k.page);
    const double exempt = k.page == OptionKind::Eesop  ? row.eesop
                          : k.page == OptionKind::Csop ? row.csop
                                                       : row.eris;
    EXPECT_NEAR(exempt, k.exempt, 1e-9);
    EXPECT_NEAR(row.grossNotQualifying, k.notQualifying, 1e-9);
    EXPECT_NEAR(row.gross, k.gross, 1e-9);
  }
}

TEST(StockOptionsTest, NewCreatesAGroupItemOnceAndRefusesASixth) {
  OptionsCompany c;
  StockOptionEntry& entry = *c.entry;
  EXPECT_EQ(entry.New("E1", 1), 13);
  EXPECT_EQ(entry.New("E1", 1), 0);
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM APPD8B WHERE EMP_NO = 'E1' AND TYPE = 'D_ERIS'"), 3);
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM APPD8B WHERE EMP_NO = 'E1' AND TYPE = 'REM'"), 1);
  EXPECT_EQ(c.row("E1", 1, OptionKind::Csop).rcbNo, "199912345K");
  EXPECT_EQ(c.row("E1", 1, OptionKind::Csop).companyName, "ABC PTE LTD");
  EXPECT_EQ(entry.New("E1", 2, false), 13);
  EXPECT_EQ(c.row("E1", 2, OptionKind::Esop).rcbNo, "");

  try {
    entry.New("E1", 6);
    ADD_FAILURE() << "a sixth group item was made";
  } catch (const RecordError& e) {
    EXPECT_STREQ(e.what(), StockOptionEntry::kTooManyGroups);
  }
  EXPECT_THROW(entry.New("NOBODY", 1), RecordError);
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM APPD8B"), 26);

  c.ui.answers = {Answer::No, Answer::Yes};
  EXPECT_FALSE(entry.Delete("E1", 1));
  EXPECT_TRUE(entry.Delete("E1", 1));
  EXPECT_EQ(entry.Groups("E1"), std::vector<int>{2});
}

TEST(StockOptionsTest, SaveKeepsFiveDecimalsAndRefusesWhatIRASDoesNotTake) {
  OptionsCompany c;
  StockOptionEntry& entry = *c.entry;
  entry.New("E1", 1);
  OptionRow row = c.row("E1", 1, OptionKind::Esop);
  row.price = 1.123456;
  row.exerciseValue = 2.5;
  row.shares = 1234.56789;
  row.shareType = "ESOP";
  entry.Save(row, OptionKind::Esop);
  const OptionRow stored = c.row("E1", 1, OptionKind::Esop);
  EXPECT_DOUBLE_EQ(stored.price, 1.12346);
  EXPECT_DOUBLE_EQ(stored.shares, 1234.56789);
  EXPECT_DOUBLE_EQ(stored.gross, 1699.43);

  struct Case {
    OptionKind page;
    double price, grantValue, exerciseValue, shares;
    const char* shareType;
    const char* refusal;
  };
  const std::vector<Case> cases = {
      {OptionKind::Esop, 1, 0, 3, 100, "", "Invalid Blank Share Type!"},
      {OptionKind::Esop, 1, 0, 3, 0, "", nullptr},
      // 100 exempt and 200 below the price at grant.
      {OptionKind::Eesop, 3, 1, 2, 100, "ESOW",
       "Negative value of Stock Option Gain is not required to submit to IRAS!"},
      {OptionKind::Eesop, 3, 2.5, 3, 100, "ESOW", nullptr},  // 50 exempt less 50 makes 0
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.refusal ? k.refusal : "saved");
    OptionRow r = c.row("E1", 1, k.page, 1);
    const OptionRow before = r;
    r.price = k.price;
    r.grantValue = k.grantValue;
    r.exerciseValue = k.exerciseValue;
    r.shares = k.shares;
    r.shareType = k.shareType;
    if (!k.refusal) {
      entry.Save(r, k.page);
      EXPECT_DOUBLE_EQ(c.row("E1", 1, k.page, 1).shares, k.shares);
      continue;
    }
    try {
      entry.Save(r, k.page);
      ADD_FAILURE() << "saved";
    } catch (const RecordError& e) {
      EXPECT_STREQ(e.what(), k.refusal);
    }
    EXPECT_DOUBLE_EQ(c.row("E1", 1, k.page, 1).shares, before.shares);
  }
}

TEST(StockOptionsTest, RecalculateCoversEveryGroupItemAndNamesRefusedRows) {
  OptionsCompany c;
  StockOptionEntry& entry = *c.entry;
  entry.New("E1", 1);
  entry.New("E1", 2);
  // Values typed in another program: gains missing, one row whose gain is negative.
  c.company.db().execute(
      "UPDATE APPD8B SET PRICE_SO = 1, MKT_VAL_ESO = 3, NUM_SHARE_ACQ = 10, SHARE_TYPE = 'ESOP' "
      "WHERE EMP_NO = 'E1' AND GRPID = 2 AND TYPE = 'A_ESOP'");
  c.company.db().execute(
      "UPDATE APPD8B SET PRICE_SO = 5, MKT_VAL_SOG = 1, MKT_VAL_ESO = 2, NUM_SHARE_ACQ = 10, SHARE_TYPE = "
      "'ESOP', "
      "GROSS_SOG = 99 WHERE INC_NO = (SELECT MIN(INC_NO) FROM APPD8B WHERE EMP_NO = 'E1' AND TYPE = "
      "'C_CSOP')");
  EXPECT_EQ(entry.Recalculate(), 23);
  EXPECT_DOUBLE_EQ(c.row("E1", 2, OptionKind::Esop, 2).gross, 20.00);
  EXPECT_DOUBLE_EQ(c.row("E1", 1, OptionKind::Csop).gross, 99);
  EXPECT_EQ(
      c.ui.texts("warning"),
      std::vector<std::string>{"Employee# E1 group item 1 C_CSOP row 1: Negative value of Stock Option Gain "
                               "is not required to submit to IRAS!"});
  EXPECT_TRUE(c.ui.saw("Process Recalculation Done !"));
}

TEST(StockOptionsTest, ImportReplacesTheYearsRowsByTheGoodLines) {
  OptionsCompany c;
  c.entry->New("E2", 1);                        // replaced by the file
  c.company.employee("OUTSIDE", "2005-01-01");  // not this user's: his rows stay
  c.company.insert("APPD8B", {{"EMP_NO", "OUTSIDE"}, {"YEAR", "2009"}, {"GRPID", 1}, {"TYPE", "A_ESOP"}});
  const std::string text =
      "E1,x,x,x,01/03/2006,20/08/2009,1.2,1.25,2.05,10000,0,0,\"GRANT 2006, TRANCHE 1\",SECOND\r\n"
      "E1,,,,01/03/2007,21/08/2009,1.5,1.5,2.05,100,,,,\r\n"
      "\r\n"
      "E1,,,,01/03/2008,22/08/2009,1.5,1.5,2.05,200,,,,\r\n"
      "E1,,,,01/03/2008,23/08/2009,\"1,000.5\",1.5,2.05,1,,,,\r\n"
      "E9,,,,01/03/2008,22/08/2009,1.5,1.5,2.05,200,,,,\r\n"
      "E3,,,,,22/08/2009,1.5,1.5,2.05,200,,,,\r\n"
      "E3,,,,31/02/2008,22/08/2009,1.5,1.5,2.05,200,,,,\r\n"
      "E3,,,,01/03/2008,22/08/2009,1.5,abc,2.05,200,,,,\r\n"
      "E3,,,,01/03/2008,22/08/2009,1.5,1.5,2.05,200,0,0,A,B,C\r\n";
  const ImportResult result = ImportSharesCsv(*c.entry, c.file(text));
  EXPECT_EQ(result.lines, 9);
  EXPECT_EQ(result.stored, 4);
  EXPECT_EQ(result.failed, 5);
  EXPECT_EQ(
      c.ui.texts("error"),
      (std::vector<std::string>{
          "Line 6 (E9): no employee E9 in the list of the year", "Line 7 (E3): field 5 (DATE_SOG) is empty",
          "Line 8 (E3): field 5 (DATE_SOG) \"31/02/2008\" is not a date (DD/MM/YYYY)",
          "Line 9 (E3): field 8 (MKT_VAL_SOG) \"abc\" is not a number",
          "Line 10 (E3): line 10 has 15 fields, the others 14: a comma inside a value?"}));

  EXPECT_EQ(c.count("SELECT COUNT(*) FROM APPD8B WHERE EMP_NO = 'E2'"), 0);
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM APPD8B WHERE EMP_NO = 'OUTSIDE'"), 1);
  // Three lines fill group item 1, the fourth starts group item 2; each group is laid out whole.
  EXPECT_EQ(c.entry->Groups("E1"), (std::vector<int>{1, 2}));
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM APPD8B WHERE EMP_NO = 'E1'"), 26);
  const OptionRow first = c.row("E1", 1, OptionKind::Esop);
  EXPECT_EQ(first.granted, Date::FromYmd(2006, 3, 1));
  EXPECT_EQ(first.exercised, Date::FromYmd(2009, 8, 20));
  EXPECT_DOUBLE_EQ(first.gross, 8500.00);
  EXPECT_DOUBLE_EQ(first.grossNotQualifying, 8500.00);
  EXPECT_EQ(first.shareType, "ESOP");
  EXPECT_EQ(first.rcbNo, "199912345K");
  EXPECT_DOUBLE_EQ(c.row("E1", 1, OptionKind::Esop, 2).shares, 200);
  EXPECT_DOUBLE_EQ(c.row("E1", 2, OptionKind::Esop).price, 1000.5);
  EXPECT_EQ(c.row("E1", 1, OptionKind::Remark).remark1, "GRANT 2006, TRANCHE 1");
  EXPECT_EQ(c.row("E1", 1, OptionKind::Remark).remark2, "SECOND");
}

// A comma typed inside a number, or a quote left open, shifts or swallows the fields after it: such a line
// is refused whole, however well its values would read, and its employee keeps his rows.
TEST(StockOptionsTest, ImportRefusesALineItWouldMisread) {
  OptionsCompany c;
  const std::string text =
      "E1,,,,01/03/2008,22/08/2009,1,1.5,2,100\n"
      "E2,,,,01/03/2008,22/08/2009,1,500,2,3,100\n"
      "E3,,,,01/03/2008,22/08/2009,\"1,1.5,2,100\n"
      "E4,,,,01/03/2008,22/08/2009,\"1,500\",2,3,100\n"
      "E3,,,,01/03/2008,\"22/08\n/2009\",1,1.5,2,100\n";
  const ImportResult result = ImportSharesCsv(*c.entry, c.file(text));
  EXPECT_EQ(result.stored, 2);
  EXPECT_EQ(
      c.ui.texts("error"),
      (std::vector<std::string>{
          "Line 2 (E2): line 2 has 11 fields, the others 10: a comma inside a value?",
          "Line 3: a quote is opened and not closed, or a quote stands inside a value: the line is not read",
          "Line 5 (E3): field 6 (DATE_ESO) \"22/08\n/2009\" is not a date (DD/MM/YYYY)"}));
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM APPD8B WHERE EMP_NO IN ('E2', 'E3')"), 0);
  // A quoted number keeps its thousands comma.
  EXPECT_DOUBLE_EQ(c.row("E4", 1, OptionKind::Esop).price, 1500);
  EXPECT_DOUBLE_EQ(c.row("E4", 1, OptionKind::Esop).shares, 100);
}

TEST(StockOptionsTest, ImportChangesNothingWhenItCannotFinish) {
  OptionsCompany c;
  c.entry->New("E1", 1);
  const long long before = c.count("SELECT COUNT(*) FROM APPD8B");
  // Declined, a missing file, a file of bad lines only, a cancel half-way.
  c.ui.answers = {Answer::No};
  EXPECT_TRUE(ImportSharesCsv(*c.entry, c.file("E2,,,,01/03/2008,22/08/2009,1,1,2,1\n")).declined);
  EXPECT_THROW(ImportSharesCsv(*c.entry, c.folder.path() / "MISSING.CSV"), ImportError);
  EXPECT_EQ(ImportSharesCsv(*c.entry, c.file("E9,,,,01/03/2008,22/08/2009,1,1,2,1\n")).stored, 0);
  c.ui.cancelAfterSteps = 2;
  EXPECT_THROW(ImportSharesCsv(*c.entry, c.file("E2,,,,01/03/2008,22/08/2009,1,1,2,1\nE3,,,,01/03/2008,22/"
                                                "08/2009,1,1,2,1\nE4,,,,01/03/2008,22/08/2009,1,1,2,1\n")),
               RunStopped);
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM APPD8B"), before);
  EXPECT_EQ(c.count("SELECT COUNT(*) FROM APPD8B WHERE EMP_NO = 'E1'"), 13);
}

TEST(StockOptionsTest, ImportWarnsOfASixthGroupItem) {
  OptionsCompany c;
  std::string text;
  for (int i = 0; i < 16; ++i) text += "E1,,,,01/03/2008,22/08/2009,1,1,2,1\n";
  EXPECT_EQ(ImportSharesCsv(*c.entry, c.file(text)).stored, 16);
  EXPECT_EQ(c.ui.texts("warning"),
            std::vector<std::string>{std::string("Employee# E1: ") + StockOptionEntry::kTooManyGroups});
  EXPECT_EQ(c.entry->Groups("E1").back(), 6);
}

}  // namespace
}  // namespace yearend::records::testing
