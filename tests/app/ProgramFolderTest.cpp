// Which folder plays the program folder: --base, the program's own folder, or the user's data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "app/Installation.h"
#include "app/ProgramFolder.h"
#include "support/CompanyBuilder.h"

namespace yearend::app {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// buildTree stands for a program in a folder of its own, and prefixBin for an installed one under
// usr/bin. userData is never created here, so the result is only a path.
TEST(ProgramFolderTest, InstalledProgramsKeepTheirInstallationInTheUserDataFolder) {
  TempFolder folder;
  const fs::path buildTree = folder.path() / "build" / "src";
  const fs::path prefixBin = folder.path() / "usr" / "bin";
  const fs::path userData = folder.path() / "home" / ".local" / "share" / "yearend";
  fs::create_directories(buildTree);
  fs::create_directories(prefixBin);

  struct Case {
    const char* what;
    std::string base;
    fs::path executableDir;
    fs::path expected;
  } cases[] = {
      {"a program in a folder of its own keeps it", "", buildTree, buildTree},
      {"an installed program uses the user data folder", "", prefixBin, userData},
      {"--base wins over an installed program", (folder.path() / "office").string(), prefixBin,
       folder.path() / "office"},
      {"--base wins over the program's own folder", (folder.path() / "office").string(), buildTree,
       folder.path() / "office"},
  };
  // Each case's description is streamed so a failure names its rule.
  for (const auto& c : cases)
    EXPECT_EQ(ResolveProgramDirectory(c.base, c.executableDir, userData), c.expected) << c.what;

  // A relative --base is taken from the current folder, as the user typed it.
  EXPECT_EQ(ResolveProgramDirectory("demo", buildTree, userData), fs::current_path() / "demo");
  // A folder ending in usr/bin counts as installed, while build/src does not.
  EXPECT_TRUE(IsInstalledProgramFolder(prefixBin));
  EXPECT_FALSE(IsInstalledProgramFolder(buildTree));
  if (geteuid() != 0) {  // root may write anywhere
    const fs::path locked = folder.path() / "opt" / "payroll";
    fs::create_directories(locked);
    // With only read and execute rights the owner cannot write the folder, so it is treated like
    // an installed one.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ResolveProgramDirectory("", locked, userData), userData) << "a folder the user cannot write";
    // Full rights come back so that TempFolder can remove the tree afterwards.
    fs::permissions(locked, fs::perms::owner_all);
  }
}

// An installed program's folder resolves to the user data folder, so the settings file is read
// there.
TEST(ProgramFolderTest, SettingsFileInTheUserDataFolderStillMovesTheBaseFolder) {
  TempFolder folder;
  const fs::path prefixBin = folder.path() / "usr" / "bin";
  const fs::path userData = folder.path() / "data";
  fs::create_directories(prefixBin);
  fs::create_directories(userData);

  // Without a settings file, the base folder is the resolved folder itself.
  InstallationSettings plain = ReadInstallationSettings(ResolveProgramDirectory("", prefixBin, userData));
  EXPECT_EQ(plain.BaseDir, userData);

  // A DIR key in that folder's settings file moves the base folder away from it.
  std::ofstream(userData / "KAVOS.ini") << "[PATH]\nDIR=/srv/payroll\n";
  InstallationSettings moved = ReadInstallationSettings(ResolveProgramDirectory("", prefixBin, userData));
  EXPECT_EQ(moved.BaseDir, fs::path("/srv/payroll"));
}

}  // namespace
}  // namespace yearend::app
