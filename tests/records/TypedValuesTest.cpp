// Values a tired officer or a broken spreadsheet produces, through each way they are typed: the entry
// form's record, the set commands and the imports. Each is refused with its field named and changes
// nothing; an import with refused lines exits with 1 and leaves the employees they name as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>

#include "app/CompanySession.h"
#include "app/Installation.h"
#include "demo/DemoInstallation.h"
#include "records/AdditionalEmployeeRecord.h"
#include "records/StockOptions.h"
#include "support/CompanyBuilder.h"
#include "support/RunCommand.h"
#include "support/ScriptedUi.h"

namespace yearend::records {
namespace {

using yearend::testing::CommandResult;
using yearend::testing::RunYearend;

class TypedValues : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = app::ReadInstallationSettings(base_.path());
    demo_ = demo::WriteDemoInstallation(settings_, {.employees = 40, .seed = 5});
  }

  CommandResult Run(std::vector<std::string> arguments) {
    std::vector<std::string> all{"--base", base_.path().string(), "--company", demo_.companyCode, "--yes"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunYearend(all, {"YEAREND_PASSWORD=" + demo_.masterPassword});
  }

  // The stock option rows of one employee, as text.
  std::string SharesOf(const std::string& empNo) {
    data::Database db = app::OpenCompany(settings_, demo_.companyCode);
    data::Statement s = db.prepare("SELECT * FROM APPD8B WHERE EMP_NO = :E ORDER BY INC_NO");
    s.bind("E", empNo);
    std::string all;
    while (s.step()) {
      for (int c = 0; c < s.columnCount(); ++c) all += s.column(c).asText() + "|";
      all += "\n";
    }
    return all;
  }

  std::string DatabaseBytes() {
    // The write-ahead log is folded in first, so equal bytes mean equal contents.
    { app::OpenCompany(settings_, demo_.companyCode).execute("PRAGMA wal_checkpoint(TRUNCATE)"); }
    std::ifstream file(demo_.databasePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = (base_.path() / name).string();
    std::ofstream(path) << text;
    return path;
  }

  yearend::testing::TempFolder base_;
  app::InstallationSettings settings_;
  demo::DemoSummary demo_;
};

TEST_F(TypedValues, BadValuesAreRefusedByTheSetCommandsWithTheFieldNamedAndNothingChanged) {
  // The first login prepares the user's service rows; everything after it is compared.
  ASSERT_EQ(Run({"session"}).status, 0);
  const std::string before = DatabaseBytes();
  const std::string longText(10000, 'x');
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"shares", "set", "E00012", "--group", "1", "--type", "A_ESOP", "--row", "1", "PRICE_SO=inf"},
       "PRICE_SO"},
      {{"shares", "set", "E00012", "--group", "1", "--type", "A_ESOP", "--row", "1", "PRICE_SO=nan"},
       "PRICE_SO"},
      {{"shares", "set", "E00012", "--group", "1", "--type", "A_ESOP", "--row", "1", "MKT_VAL_ESO=1e15"},
       "MKT_VAL_ESO"},
      {{"shares", "set", "E00012", "--group", "1", "--type", "A_ESOP", "--row", "1", "PRICE_SO=-1"},
       "PRICE_SO"},
      {{"shares", "set", "E00012", "--group", "1", "--type", "A_ESOP", "--row", "1", "NUM_SHARE_ACQ=-1000"},
       "NUM_SHARE_ACQ"},
      {{"shares", "set", "E00012", "--group", "1", "--type", "REM", "--row", "1", "REMARK1=" + longText},
       "REMARK1"},
      {{"bonus", "set", "E00012", "200912", "BONUSP=1e15"}, "BONUSP"},
      {{"bonus", "set", "E00012", "200912", "BONUSP=nan"}, "BONUSP"},
      {{"ir8s", "set", "E00012", "200912", "CPFOWWAGE=inf"}, "CPFOWWAGE"},
      {{"global-remark", "--field", "REMARK", longText}, "REMARK"},
      {{"profile", "set", "IP=mail.example.com\r\nRCPT TO:<x@y>"}, "IP"},
      {{"profile", "set", "EMAIL=a@b@c"}, "EMAIL"},
      {{"profile", "set", "PROTOCAL=9"}, "PROTOCAL"},
      {{"profile", "set", "SMTP_SECURITY=MAYBE"}, "SMTP_SECURITY"},
      {{"eiras", "generate", "ir8a", "--year", "99999"}, "YEAR"},
      // Longer than the field, never cut; a line break or a control character where one line is stored.
      {{"profile", "set", "IP=" + std::string(300, 'm')}, "IP"},
      {{"profile", "set", "NAME=Pay\\nroll"}, "NAME"},
      {{"profile", "set", "NAME=Pay\troll"}, "NAME"},
      {{"params", "--set", "AUTHORISED_PERSON=" + std::string(200, 'a')}, "AUTHORISED_PERSON"},
      {{"params", "--set", "AUTHORISED_PERSON=Tan\nAh Kow"}, "AUTHORISED_PERSON"},
      {{"params", "--set", "EMAIL_ADDR=pay@example.com\r\nBcc: x@y"}, "EMAIL_ADDR"},
      {{"global-remark", "--field", "REMARK", "one\ntwo"}, "REMARK"},
      {{"global-remark", "--field", "REMARK", "bell\a"}, "REMARK"},
      {{"profile", "set", "SMTP_CONNECT_TIMEOUT=-1"}, "SMTP_CONNECT_TIMEOUT"},
      {{"profile", "set", "SMTP_CONNECT_TIMEOUT=abc"}, "SMTP_CONNECT_TIMEOUT"},
      {{"profile", "set", "SMTP_COMMAND_TIMEOUT=inf"}, "SMTP_COMMAND_TIMEOUT"},
      {{"profile", "set", "SMTP_COMMAND_TIMEOUT=nan"}, "SMTP_COMMAND_TIMEOUT"},
      {{"profile", "set", "SMTP_COMMAND_TIMEOUT=1e15"}, "SMTP_COMMAND_TIMEOUT"},
  };
  for (const auto& [arguments, field] : cases) {
    const CommandResult run = Run(arguments);
    EXPECT_EQ(run.status, 1) << arguments.back().substr(0, 40) << "\n" << run.err;
    EXPECT_NE(run.err.find(field), std::string::npos) << arguments.back().substr(0, 40) << "\n" << run.err;
  }
  EXPECT_TRUE(DatabaseBytes() == before);
}

TEST_F(TypedValues, BadValuesAreRefusedByTheImportsLineByLine) {
  const std::string before = SharesOf("E00012");
  ASSERT_FALSE(before.empty());
  const std::string good = "E00001,,,,01/01/2009,01/06/2009,1.5,1.5,3.25,1000,,,,";
  const std::vector<std::pair<std::string, std::string>> bad{
      {"E00012,,,,31/02/2009,01/06/2009,1,1,2,100,,,,", "DATE_SOG"},
      {"E00012,,,,01/01/2009,01/06/2009,inf,1,2,100,,,,", "PRICE_SO"},
      {"E00012,,,,01/01/2009,01/06/2009,nan,1,2,100,,,,", "PRICE_SO"},
      {"E00012,,,,01/01/2009,01/06/2009,1,1,1e15,100,,,,", "MKT_VAL_ESO"},
      {"E00012,,,,01/01/2009,01/06/2009,-1,1,2,100,,,,", "PRICE_SO"},
      {"E00012,,,,01/01/2009,01/06/2009,1,1,2,-1000,,,,", "NUM_SHARE_ACQ"},
      {"E00012,,,,01/01/2009,01/06/2009,1,1,2,100,,," + std::string(10000, 'r') + ",", "REMARK1"},
  };
  for (const auto& [line, field] : bad) {
    // The bad line of E00012 first, then a good line of his and one of another employee.
    const std::string file =
        WriteFile("shares.csv", line + "\nE00012,,,,01/01/2009,01/06/2009,1,1,2,100,,,,\n" + good + "\n");
    const CommandResult run = Run({"import-shares", file});
    EXPECT_EQ(run.status, 1) << field;
    EXPECT_NE(run.err.find(field), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("Failed: 2"), std::string::npos) << run.out;
    EXPECT_EQ(SharesOf("E00012"), before) << field;
  }
  // The good employee's line was stored.
  EXPECT_NE(SharesOf("E00001").find("3.25"), std::string::npos);

  const std::string benefits =
      WriteFile("benefits.csv", "E00001,,,,,,,,,-5,\nE00002," + std::string(28, ',') + "-2,\n");
  const CommandResult imported = Run({"import-benefits", benefits});
  EXPECT_EQ(imported.status, 1);
  EXPECT_NE(imported.err.find("NO_OF_DAY"), std::string::npos) << imported.err;
  EXPECT_NE(imported.out.find("Failed: 2"), std::string::npos) << imported.out;

  // Bytes of another character set are refused, not stored as they came.
  const std::string latin1 = WriteFile("latin1.csv", "E00001,100,Jalan B\xe9sar\nE00002,100,Jalan Besar\n");
  const CommandResult encoded = Run({"import-benefits", latin1});
  EXPECT_EQ(encoded.status, 1);
  EXPECT_NE(encoded.err.find("Line 1 (E00001): field 3 (ADDR1): ADDR1: the text is not valid UTF-8"),
            std::string::npos)
      << encoded.err;
  EXPECT_NE(encoded.out.find("Stored: 1"), std::string::npos) << encoded.out;
}

TEST_F(TypedValues, TheEntryFormsRecordsRefuseWhatTheCommandsRefuse) {
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company =
      app::CompanySession::Open(settings_, {demo_.companyCode, "MASTER", demo_.masterPassword}, ui, printers);
  const std::string before = SharesOf("E00012");

  StockOptionEntry shares(company.db(), company.session(), ui);
  shares.RebuildEmployeeList(false);
  const std::vector<std::pair<std::function<void(OptionRow&)>, std::string>> optionCases{
      {[](OptionRow& r) { r.price = std::numeric_limits<double>::infinity(); }, "PRICE_SO"},
      {[](OptionRow& r) { r.price = std::numeric_limits<double>::quiet_NaN(); }, "PRICE_SO"},
      {[](OptionRow& r) { r.exerciseValue = 1e15; }, "MKT_VAL_ESO"},
      {[](OptionRow& r) { r.price = -1; }, "PRICE_SO"},
      {[](OptionRow& r) { r.shares = -1000; }, "NUM_SHARE_ACQ"},
      {[](OptionRow& r) { r.companyName = std::string(41, 'c'); }, "COMPY_NAME"},
  };
  for (const auto& [spoil, field] : optionCases) {
    std::vector<OptionRow> rows = shares.Rows("E00012", 1, OptionKind::Esop);
    ASSERT_FALSE(rows.empty());
    spoil(rows[0]);
    try {
      shares.Save(rows[0], OptionKind::Esop);
      ADD_FAILURE() << field << " was stored";
    } catch (const RecordError& refused) {
      EXPECT_NE(std::string(refused.what()).find(field), std::string::npos) << refused.what();
    }
  }
  EXPECT_EQ(SharesOf("E00012"), before);

  AdditionalEmployeeRecord benefits(company.db(), company.session(), ui);
  benefits.RebuildEmployeeList(false);
  ASSERT_TRUE(benefits.LoadEmployee("E00001", false));
  benefits.EnsureAppendix(false);
  for (const auto& [field, value] :
       std::vector<std::pair<std::string, data::Value>>{{"DAYSELF", -3.0},
                                                        {"PERSONSELF", -1.0},
                                                        {"VALUE_SWIMMING", 1e15},
                                                        {"ADDR1", std::string(500, 'a')}}) {
    try {
      benefits.SetAppendixField(field, value);
      ADD_FAILURE() << field << " was taken";
    } catch (const RecordError& refused) {
      EXPECT_NE(std::string(refused.what()).find(field), std::string::npos) << refused.what();
    }
  }
}

}  // namespace
}  // namespace yearend::records
