#include "data/FileRunLocks.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/platform/FileLocks.h"
#include "common/platform/Processes.h"

namespace yearend::data {
namespace fs = std::filesystem;

namespace {

// "<host>-<pid>-<n>": a process may hold the lock through more than one connection.
std::string NoteName() {
  static std::atomic<unsigned> counter{0};
  return platform::HostName() + "-" + std::to_string(platform::CurrentProcessId()) + "-" + std::to_string(counter++);
}

// A note of this machine whose process is gone; a note of another machine is trusted as it is.
bool LeftByEndedProcess(const std::string& note) {
  const std::string host = platform::HostName() + "-";
  if (note.compare(0, host.size(), host) != 0) return false;
  const long pid = std::strtol(note.c_str() + host.size(), nullptr, 10);
  return pid > 0 && !platform::ProcessRunning(pid);
}

}  // namespace

FileRunLocks::~FileRunLocks() {
  while (!held_.empty()) Unlock(held_.begin()->first);
}

fs::path FileRunLocks::LockFile(const std::string& name) const {
  return database_.parent_path() / ("." + database_.filename().string() + "." + name + ".lock");
}

fs::path FileRunLocks::NotesFolder(const std::string& name) const {
  return database_.parent_path() / ("." + database_.filename().string() + "." + name + ".holders");
}

bool FileRunLocks::TryLock(const std::string& name, bool exclusive, const std::string& holder) {
  if (database_.empty() || database_ == ":memory:" || held_.count(name)) return true;
  const platform::FileLockAttempt lock = platform::TryLockFile(LockFile(name), exclusive);
  // A read-only folder: nobody can write the company there either.
  if (lock.outcome == platform::FileLockAttempt::Outcome::NoFile) return true;
  if (lock.outcome == platform::FileLockAttempt::Outcome::Busy) return false;
  Held held{lock.handle, {}};
  std::error_code ignored;
  fs::create_directories(NotesFolder(name), ignored);
  held.note = NotesFolder(name) / NoteName();
  std::ofstream(held.note) << holder;
  held_.emplace(name, std::move(held));
  return true;
}

void FileRunLocks::Unlock(const std::string& name) {
  auto it = held_.find(name);
  if (it == held_.end()) return;
  std::error_code ignored;
  fs::remove(it->second.note, ignored);
  platform::ReleaseFileLock(it->second.descriptor);
  held_.erase(it);
}

std::vector<std::string> FileRunLocks::Holders(const std::string& name) const {
  std::vector<std::string> holders;
  std::error_code error;
  for (fs::directory_iterator it(NotesFolder(name), error), end; !error && it != end; it.increment(error)) {
    if (LeftByEndedProcess(it->path().filename().string())) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
      continue;
    }
    std::ifstream in(it->path());
    std::stringstream text;
    text << in.rdbuf();
    if (!text.str().empty()) holders.push_back(text.str());
  }
  return holders;
}

}  // namespace yearend::data
