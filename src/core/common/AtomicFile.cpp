/*
 * Writes an output file through a temporary beside the target. Write buffers the bytes, Close
 * flushes, syncs and closes the temporary, and Place renames it over the target and syncs the
 * folder. Commit runs Place after the stop check, and the destructor calls Discard unless the
 * rename succeeded. Before creating its own temporary, the constructor clears temporaries of the
 * same target left by processes that no longer run. Temporary names carry the process id and a
 * per-process counter, so writers seldom clash.
 */
#include "common/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/RunStop.h"
#include "common/platform/Files.h"
#include "common/platform/PrivateFiles.h"
#include "common/platform/Processes.h"

namespace yearend {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".partial";
constexpr std::size_t kBufferSize = 1 << 16;

std::string Prefix(const fs::path& target) { return "." + target.filename().string() + "."; }

// ".<name>.<pid>-<n>.partial"
fs::path TemporaryFor(const fs::path& target) {
  // The counter is atomic, so two AtomicFiles for one target in the same process, even on
  // different threads, get different names.
  static std::atomic<unsigned> counter{0};
  return target.parent_path() / (Prefix(target) + std::to_string(platform::CurrentProcessId()) + "-" +
                                 std::to_string(counter++) + std::string(kSuffix));
}

// Removes temporaries of this target left by writers that no longer run; a live writer's file stays.
void RemoveStale(const fs::path& target) {
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string prefix = Prefix(target);
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Names are skipped when too short to hold anything between prefix and suffix, or when they
    // don't match. For example, with target report.txt the file ".report.txt.4120-3.partial"
    // leaves the middle "4120-3".
    if (name.size() <= prefix.size() + kSuffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        !name.ends_with(kSuffix))
      continue;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
    // strtol stops at the '-', giving pid 4120 from "4120-3".
    const long pid = std::strtol(middle.c_str(), nullptr, 10);
    // A file is removed when its pid is this process's own or its process is no longer running.
    if (pid == platform::CurrentProcessId() || !platform::ProcessRunning(pid)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace

bool IsTemporaryName(const std::string& fileName) {
  return fileName.size() > kSuffix.size() && fileName.front() == '.' && fileName.ends_with(kSuffix);
}

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {
  RemoveStale(target_);
  temporary_ = TemporaryFor(target_);
  // Keep the mode an existing output has; a new one is private as the company files are (its pay and
  // identity numbers are theirs).
  const std::optional<unsigned> existing = platform::PermissionsOf(target_);
  // An existing target's mode is passed at creation and set again on the descriptor below; a new
  // file starts at 0600 and then goes through MakeFilePrivate.
  descriptor_ = platform::CreateNewFile(temporary_, existing.value_or(0600));
  if (descriptor_ < 0) Fail("cannot create it");
  if (existing) {
    platform::SetPermissions(descriptor_, *existing);
  } else {
    try {
      MakeFilePrivate(temporary_);
    } catch (const PrivateFileError& refused) {
      // errno is cleared so Fail adds no unrelated system error to the refusal's own text.
      errno = 0;
      Fail(refused.what());
    }
  }
  buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
  if (!committed_) Discard();
}

void AtomicFile::Fail(const std::string& what) const {
  // Fail appends the system message only when errno is non-zero at the time it is called.
  const std::string reason = errno ? std::string(": ") + std::strerror(errno) : std::string();
  throw FileWriteError("Cannot write " + target_.string() + ": " + what + reason);
}

void AtomicFile::Write(std::string_view bytes) {
  if (descriptor_ < 0) {
    errno = 0;
    Fail("the file is closed");
  }
  buffer_.append(bytes);
  // The buffer is written only once it reaches 64 KiB; smaller writes stay in memory until Close.
  if (buffer_.size() >= kBufferSize) Flush();
}

void AtomicFile::Flush() {
  if (!platform::WriteAll(descriptor_, buffer_)) Fail("the disk refused the data");
  buffer_.clear();
}

void AtomicFile::Commit() {
  if (committed_) return;
  ThrowIfStopRequested();
  Place();
}

void AtomicFile::Close() {
  if (descriptor_ < 0) return;
  Flush();
  // Syncing before close and rename puts the data on disk before the target name points at them.
  if (!platform::SyncFile(descriptor_)) Fail("the data could not be synced");
  if (!platform::CloseFile(descriptor_)) {
    // The descriptor is marked closed before throwing, so a later Discard does not close it again.
    descriptor_ = -1;
    Fail("the file could not be closed");
  }
  descriptor_ = -1;
}

void AtomicFile::Place() {
  Close();
  if (!platform::RenameFile(temporary_, target_)) Fail("the file could not be put in place");
  // committed_ is set right after the rename, before the folder sync, whose result is not checked.
  committed_ = true;
  platform::SyncFolder(target_.parent_path());
}

void AtomicFile::Discard() {
  if (descriptor_ >= 0) {
    // Close failures are ignored here, since the temporary is removed anyway.
    platform::CloseFile(descriptor_);
    descriptor_ = -1;
  }
  buffer_.clear();
  std::error_code ignored;
  fs::remove(temporary_, ignored);
}

void WriteFileAtomically(const fs::path& target, std::string_view bytes) {
  AtomicFile file(target);
  file.Write(bytes);
  // If Write or Commit throws, the destructor discards the temporary and the target stays as it
  // was.
  file.Commit();
}

}  // namespace yearend
