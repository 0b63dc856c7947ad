#include "common/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/PrivateFiles.h"
#include "common/RunStop.h"

namespace yearend {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".partial";
constexpr std::size_t kBufferSize = 1 << 16;

std::string Prefix(const fs::path& target) { return "." + target.filename().string() + "."; }

// ".<name>.<pid>-<n>.partial"
fs::path TemporaryFor(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  return target.parent_path() / (Prefix(target) + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++) + std::string(kSuffix));
}

bool ProcessAlive(long pid) {
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes temporaries of this target left by writers that no longer run; a live writer's file stays.
void RemoveStale(const fs::path& target) {
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string prefix = Prefix(target);
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + kSuffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        !name.ends_with(kSuffix))
      continue;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
    const long pid = std::strtol(middle.c_str(), nullptr, 10);
    if (pid == ::getpid() || !ProcessAlive(pid)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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
  mode_t mode = 0600;
  struct stat existing {};
  const bool replaces = ::stat(target_.c_str(), &existing) == 0;
  if (replaces) mode = existing.st_mode & 07777;
  descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor_ < 0) Fail("cannot create it");
  if (replaces) {
    ::fchmod(descriptor_, mode);
  } else {
    try {
      MakeFilePrivate(temporary_);
    } catch (const PrivateFileError& refused) {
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
  const std::string reason = errno ? std::string(": ") + std::strerror(errno) : std::string();
  throw FileWriteError("Cannot write " + target_.string() + ": " + what + reason);
}

void AtomicFile::Write(std::string_view bytes) {
  if (descriptor_ < 0) {
    errno = 0;
    Fail("the file is closed");
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
}

void AtomicFile::Flush() {
  const char* data = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t written = ::write(descriptor_, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("the disk refused the data");
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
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
  if (::fsync(descriptor_) != 0) Fail("the data could not be synced");
  if (::close(descriptor_) != 0) {
    descriptor_ = -1;
    Fail("the file could not be closed");
  }
  descriptor_ = -1;
}

void AtomicFile::Place() {
  Close();
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail("the file could not be put in place");
  committed_ = true;
  SyncFolder(target_.parent_path());
}

void AtomicFile::Discard() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  buffer_.clear();
  std::error_code ignored;
  fs::remove(temporary_, ignored);
}

void WriteFileAtomically(const fs::path& target, std::string_view bytes) {
  AtomicFile file(target);
  file.Write(bytes);
  file.Commit();
}

}  // namespace yearend
