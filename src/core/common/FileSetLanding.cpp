// Landing journals of file sets.
#include "common/FileSetLanding.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/AtomicFile.h"
#include "common/platform/Files.h"
#include "common/platform/Processes.h"

namespace yearend {
namespace fs = std::filesystem;

namespace {

constexpr const char* kJournalPrefix = ".yearend-landing-";
constexpr const char* kJournalSuffix = ".journal";
constexpr const char* kJournalHeader = "yearend file set landing 1";

// The fault-injection switch of the tests: YEAREND_KILL_AT_RENAME=N kills the program just before the
// set's Nth rename, as a power cut or a kill -9 would.
void KillHereWhenAsked(int rename) {
  static const int at = [] {
    const char* text = std::getenv("YEAREND_KILL_AT_RENAME");
    return text ? std::atoi(text) : 0;
  }();
  if (at == rename) platform::EndThisProcessAbruptly();
}

// A journal of a program still running is its own business: it lands or abandons its set itself.
bool WriterAlive(const std::string& journalName) {
  const long pid =
      std::strtol(journalName.c_str() + std::char_traits<char>::length(kJournalPrefix), nullptr, 10);
  return pid != platform::CurrentProcessId() && platform::ProcessRunning(pid);
}

bool SafeInJournal(const fs::path& path) {
  return path.string().find_first_of("\t\n\r") == std::string::npos;
}

struct Journal {
  std::string key;
  std::vector<std::pair<fs::path, fs::path>> renames;
  std::vector<fs::path> removals;
  bool complete = false;
};

Journal ReadJournal(const fs::path& file) {
  Journal journal;
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line) || line != kJournalHeader) return journal;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, first, second;
    std::getline(fields, kind, '\t');
    std::getline(fields, first, '\t');
    std::getline(fields, second, '\t');
    if (kind == "key") journal.key = first;
    if (kind == "rename") journal.renames.emplace_back(first, second);
    if (kind == "remove") journal.removals.emplace_back(first);
    if (kind == "end") journal.complete = true;
  }
  return journal;
}

// The renames first, then the removals: a kill between them leaves the new set whole beside an old file
// that the recovery then removes. False when a step failed (the journal then stays for another try).
bool Complete(const Journal& journal) {
  bool whole = true;
  for (const auto& [temporary, target] : journal.renames) {
    std::error_code missing;
    if (!fs::exists(temporary, missing)) continue;  // renamed before the kill
    if (!platform::RenameFile(temporary, target)) whole = false;
  }
  for (const fs::path& path : journal.removals) {
    std::error_code ignored;
    fs::remove(path, ignored);
    if (fs::exists(path, ignored)) whole = false;
  }
  return whole;
}

void RollBack(const Journal& journal) {
  for (const auto& [temporary, target] : journal.renames) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  }
}

}  // namespace

FileSetLanding::FileSetLanding(fs::path folder, std::string key) : key_(std::move(key)) {
  static std::atomic<unsigned> counter{0};
  journal_ = std::move(folder) / (std::string(kJournalPrefix) + std::to_string(platform::CurrentProcessId()) + "-" +
                                  std::to_string(counter++) + kJournalSuffix);
}

void FileSetLanding::Rename(const fs::path& temporary, const fs::path& target) {
  if (!SafeInJournal(temporary) || !SafeInJournal(target))
    throw FileWriteError("Cannot write " + target.string() + ": a tab or a line break in a file name.");
  renames_.emplace_back(temporary, target);
}

void FileSetLanding::Remove(const fs::path& path) {
  if (!SafeInJournal(path))
    throw FileWriteError("Cannot remove " + path.string() + ": a tab or a line break in its name.");
  removals_.push_back(path);
}

void FileSetLanding::Prepare() {
  // A file the set puts in place is replaced by its rename, never removed.
  std::erase_if(removals_, [this](const fs::path& path) {
    return std::any_of(renames_.begin(), renames_.end(),
                       [&](const auto& rename) { return rename.second == path; });
  });
  WriteJournal();
}

void FileSetLanding::WriteJournal() {
  std::string text = std::string(kJournalHeader) + "\nkey\t" + key_ + "\n";
  for (const auto& [temporary, target] : renames_)
    text += "rename\t" + temporary.string() + "\t" + target.string() + "\n";
  for (const fs::path& path : removals_) text += "remove\t" + path.string() + "\n";
  text += "end\n";
  WriteFileAtomically(journal_, text);
  prepared_ = true;
}

void FileSetLanding::Land() {
  int renamed = 0;
  std::string failure;
  for (const auto& [temporary, target] : renames_) {
    KillHereWhenAsked(++renamed);
    if (!platform::RenameFile(temporary, target) && failure.empty())
      failure = "Cannot put " + target.string() + " in place";
  }
  for (const fs::path& path : removals_) {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
  if (!renames_.empty()) platform::SyncFolder(renames_.front().second.parent_path());
  // A set that did not land whole keeps its journal: the next program to open the company completes it.
  if (!failure.empty())
    throw FileWriteError(failure + "; it is put in place when the company is next opened.");
  std::error_code ignored;
  if (prepared_) fs::remove(journal_, ignored);
  prepared_ = false;
}

void FileSetLanding::Abandon() {
  for (const auto& [temporary, target] : renames_) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  }
  std::error_code ignored;
  if (prepared_) fs::remove(journal_, ignored);
  prepared_ = false;
}

int RecoverFileSetLandings(const fs::path& folder,
                           const std::function<bool(const std::string& key)>& landed) {
  int handled = 0;
  std::error_code error;
  std::vector<fs::path> journals;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kJournalPrefix, 0) == 0 && name.ends_with(kJournalSuffix) && !WriterAlive(name))
      journals.push_back(it->path());
  }
  for (const fs::path& file : journals) {
    const Journal journal = ReadJournal(file);
    // A journal cut short was never acted on: its set had not begun to land.
    const bool forward = journal.complete && landed(journal.key);
    if (forward) {
      if (!Complete(journal)) continue;
    } else {
      RollBack(journal);
    }
    std::error_code ignored;
    fs::remove(file, ignored);
    platform::SyncFolder(folder);
    ++handled;
  }
  return handled;
}

}  // namespace yearend
