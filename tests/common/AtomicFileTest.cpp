// Output files appear complete or not at all, whatever happens to the writer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "common/AtomicFile.h"

namespace yearend {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so the "\r\n" record ends are compared byte for byte, with no newline
// translation.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sorted so the checks don't depend on directory order; the kill test relies on the leftover
// temporary name sorting before the target's name.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test an empty folder of its own, named by process id and test name so concurrent runs
// don't share one; it is cleared before use in case an earlier crashed run left it behind, and
// removed afterwards.
struct Folder {
  Folder() : path(fs::temp_directory_path() / ("atomic-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  fs::path path;
};

TEST(AtomicFile, TheTargetChangesOnlyWhenTheWholeFileIsCommitted) {
  Folder folder;
  const fs::path target = folder.path / "ABC_IR8A.txt";
  // Writes a committed earlier version first, so each check can tell the old content from a
  // half-written new one.
  WriteFileAtomically(target, "previous\r\n");
  {
    AtomicFile file(target);
    file.Write("new first record\r\n");
    // Until Commit the bytes go only to the temporary file beside the target, whose name
    // IsTemporaryName recognises.
    EXPECT_EQ(Read(target), "previous\r\n");
    EXPECT_TRUE(IsTemporaryName(file.temporaryPath().filename().string()));
  }  // dropped without a commit
  // Dropping the writer without a commit removes its temporary file as well, so the folder holds
  // the target alone.
  EXPECT_EQ(Read(target), "previous\r\n");
  EXPECT_EQ(Names(folder.path), std::vector<std::string>{"ABC_IR8A.txt"});

  AtomicFile file(target);
  file.Write(std::string(200000, 'x'));  // more than one buffer
  file.Commit();
  EXPECT_EQ(Read(target), std::string(200000, 'x'));
  EXPECT_EQ(Names(folder.path), std::vector<std::string>{"ABC_IR8A.txt"});
}

TEST(AtomicFile, AWriterKilledMidFileLeavesThePreviousFileAndTheNextRunClearsItsLeftovers) {
  Folder folder;
  const fs::path target = folder.path / "ABC_IR8A.txt";
  WriteFileAtomically(target, "previous good file\r\n");
  // The writer runs in a child process so it can die by SIGKILL, which no destructor or handler
  // can intercept, while the parent checks what is left on disk.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicFile file(target);
    file.Write(std::string(300000, 'y'));  // flushed to the temporary file, then killed mid-file
    ::raise(SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Confirms the child died from the signal rather than reaching _exit, so the temporary file
  // really was abandoned.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Read(target), "previous good file\r\n");
  std::vector<std::string> names = Names(folder.path);
  // The untouched target plus the abandoned temporary file.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(IsTemporaryName(names[0])) << names[0];
  // The target's own name must not look temporary, or a later sweep of leftovers could delete the
  // real output.
  EXPECT_FALSE(IsTemporaryName("ABC_IR8A.txt"));

  // The next atomic write to the same target sweeps up the leftover, as the folder listing after
  // it shows.
  WriteFileAtomically(target, "next run\r\n");
  EXPECT_EQ(Read(target), "next run\r\n");
  EXPECT_EQ(Names(folder.path), std::vector<std::string>{"ABC_IR8A.txt"});
}

// Outputs hold pay and identity numbers: a new one is the owner's alone whatever the umask; one the
// office made readable to others keeps the mode it was given.
TEST(AtomicFile, ANewOutputIsPrivateAndAReplacedOneKeepsItsMode) {
  Folder folder;
  // With umask 022 a plain create would give 0644, so a 0600 result shows the writer sets the mode
  // itself; the old mask is restored at the end.
  const mode_t previous = ::umask(022);
  auto mode = [](const fs::path& path) {
    struct stat s {};
    EXPECT_EQ(::stat(path.c_str(), &s), 0) << path;
    // Keeps only the permission bits, dropping the file-type bits of st_mode.
    return s.st_mode & 07777;
  };
  WriteFileAtomically(folder.path / "new.txt", "pay");
  EXPECT_EQ(mode(folder.path / "new.txt"), 0600u);
  std::ofstream(folder.path / "shared.txt") << "old";
  fs::permissions(folder.path / "shared.txt", fs::perms(0644));
  WriteFileAtomically(folder.path / "shared.txt", "pay");
  EXPECT_EQ(mode(folder.path / "shared.txt"), 0644u);
  ::umask(previous);
}

TEST(AtomicFile, AFolderThatCannotBeWrittenIsNamedInTheError) {
  try {
    // The folder doesn't exist, so the write fails with a FileWriteError whose message holds the
    // full target path.
    WriteFileAtomically("/nonexistent-folder/ABC_IR8A.txt", "x");
    FAIL() << "no error";
  } catch (const FileWriteError& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/ABC_IR8A.txt"), std::string::npos);
  }
}

}  // namespace
}  // namespace yearend
