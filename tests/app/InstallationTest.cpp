// Installation settings, paths, the company list and creating a company.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Installation.h"
#include "data/Table.h"
#include "support/CompanyBuilder.h"

namespace yearend::app {
namespace {

using testing::TempFolder;

// Writes the text as the settings file, replacing any earlier one, then reads the settings back.
// The stream is a temporary, so it is flushed and closed at the end of its statement, before
// ReadInstallationSettings opens the file.
InstallationSettings WithIni(const TempFolder& folder, const std::string& text) {
  std::ofstream(folder.path() / "KAVOS.ini") << text;
  return ReadInstallationSettings(folder.path());
}

// With no settings file, the base folder is the folder itself, both modes are off and the built-in
// passwords apply. A file can switch both modes on, move the base folder and replace the
// supervisor password.
TEST(InstallationTest, SettingsFileDecidesBaseFolderAndModes) {
  TempFolder folder;
  InstallationSettings none = ReadInstallationSettings(folder.path());
  EXPECT_EQ(none.BaseDir, folder.path());
  EXPECT_FALSE(none.UseDictionary);
  EXPECT_FALSE(none.RemoteOnly);
  EXPECT_EQ(none.connection.tablePassword, "PLUMB7358");
  EXPECT_EQ(none.supervisorPassword, "4721qmwx63");

  // The first section ends its lines with CRLF and the second with LF, and both are read. Section
  // and key names match in any case ("path", "Dictionary"), while the values must be exact.
  InstallationSettings set = WithIni(folder,
                                     "[path]\r\nDictionary=YES\r\nDIR=/srv/payroll\\data\r\n"
                                     "[SETTING]\nSERVERTYPE=REMOTE\nSUPERMASPASSWORD=changed\n");
  EXPECT_TRUE(set.UseDictionary);
  EXPECT_TRUE(set.RemoteOnly);
  // The backslash in DIR is kept as an ordinary character, not turned into a separator.
  EXPECT_EQ(set.BaseDir, std::filesystem::path("/srv/payroll\\data"));
  EXPECT_EQ(set.supervisorPassword, "changed");

  EXPECT_FALSE(WithIni(folder, "[PATH]\nDICTIONARY=Yes\n").UseDictionary);  // exact "YES" only
  // "remote" in lower case likewise leaves RemoteOnly off, as "Yes" did for the dictionary.
  EXPECT_FALSE(WithIni(folder, "[SETTING]\nSERVERTYPE=remote\n").RemoteOnly);
}

// Both file names sit under COMPANY/<code>. With the dictionary flag on, the file is named after
// the code with .ADD; with it off, it is company.db.
TEST(InstallationTest, CompanyPaths) {
  std::filesystem::path base = "/base";
  EXPECT_EQ(CompanyDbPath(base, "ABC", true), std::filesystem::path("/base/COMPANY/ABC/ABC.ADD"));
  EXPECT_EQ(CompanyDbPath(base, "ABC", false), std::filesystem::path("/base/COMPANY/ABC/company.db"));
  // CheckCompanyCode refuses each of these with InstallationError: the empty code, ones holding a
  // parent reference, a slash or a space, and an 11-character code. Streaming the code names the
  // case that failed.
  for (const char* bad : {"", "../X", "A/B", "TOOLONGCODE", "A B"})
    EXPECT_THROW(CheckCompanyCode(bad), InstallationError) << bad;
}

TEST(InstallationTest, InitCreatesEveryTableAndListsTheCompany) {
  TempFolder folder;
  InstallationSettings settings = ReadInstallationSettings(folder.path());
  // Before any InitCompany the list holds nothing and the staff total is zero, not an error.
  EXPECT_EQ(CompanyList(settings).companies().size(), 0u);
  EXPECT_EQ(CompanyList(settings).totalStaff(), 0);

  InitCompany(settings, "ABC", "ABC PTE LTD");
  InitCompany(settings, "XYZ", "XYZ PTE LTD");
  InitCompany(settings, "ABC", "ABC (S) PTE LTD");  // again: renames, keeps one entry
  {
    // The list database lives only in this block, so it is gone before CompanyList reads the list
    // below. The staff counts are set straight into MCOMPANY because InitCompany gives none.
    data::Database list = data::Database::Open(CompanyListPath(settings.BaseDir));
    list.execute("UPDATE MCOMPANY SET TOTAL_STAFF = 12 WHERE COMPANY_CODE = 'ABC'");
    list.execute("UPDATE MCOMPANY SET TOTAL_STAFF = 30 WHERE COMPANY_CODE = 'XYZ'");
  }
  CompanyList list(settings);
  ASSERT_EQ(list.companies().size(), 2u);
  EXPECT_EQ(list.companies()[0].name, "ABC (S) PTE LTD");
  // The total is the sum over both rows: 12 + 30 = 42.
  EXPECT_EQ(list.totalStaff(), 42);
  // search gives a position: a lower-case "x" finds the XYZ entry at index 1. A text that matches
  // nothing gives -1.
  EXPECT_EQ(list.search("x"), 1);
  EXPECT_EQ(list.search("Q"), -1);

  data::Database company = OpenCompany(settings, "ABC");
  // Every layout must exist as a table with its full field count, and the two named indexes must
  // be made as well.
  for (const auto& layout : data::CompanyTableLayouts()) {
    ASSERT_TRUE(company.hasTable(layout.name)) << layout.name;
    EXPECT_EQ(company.tableInfo(layout.name).fields.size(), layout.fields.size()) << layout.name;
  }
  EXPECT_TRUE(company.tableInfo("EMPLOYEE").index("NEW_IC"));
  EXPECT_TRUE(company.tableInfo("P_HTRX").index("HTRX1"));
  // Opening a code that was never initialised throws instead of creating an empty company.
  EXPECT_THROW(OpenCompany(settings, "NOPE"), data::DatabaseError);
}

}  // namespace
}  // namespace yearend::app
