/*
 * Wraps POSIX file calls one to one. Each reports failure as false, -1 or an empty optional and
 * leaves errno as the call set it. A replacing write can chain CreateNewFile, WriteAll, SyncFile,
 * CloseFile and RenameFile, then SyncFolder so that the renamed entry itself reaches the disk.
 */
#include "common/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace yearend::platform {
namespace fs = std::filesystem;

std::optional<unsigned> PermissionsOf(const fs::path& file) {
  struct stat existing {};
  if (::stat(file.c_str(), &existing) != 0) return std::nullopt;
  // The mask keeps the permission bits together with the setuid, setgid and sticky bits and drops
  // the file-type bits: a regular file's 0100640 gives 0640.
  return static_cast<unsigned>(existing.st_mode & 07777);
}

int CreateNewFile(const fs::path& file, unsigned permissions) {
  // O_EXCL makes the call fail when the name exists, so no existing file is ever truncated.
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(permissions));
}

bool SetPermissions(int file, unsigned permissions) { return ::fchmod(file, static_cast<mode_t>(permissions)) == 0; }

bool RestrictToOwner(const fs::path& file) { return ::chmod(file.c_str(), S_IRUSR | S_IWUSR) == 0; }

std::optional<bool> OwnedByUserAlone(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  // Any group or other bit, or another owner, gives false.
  return (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 && info.st_uid == ::getuid();
}

bool WriteAll(int file, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(file, data, left);
    // An interrupted write is retried; a write of zero bytes counts as a failure, so the loop
    // cannot spin forever.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

bool SyncFile(int file) { return ::fsync(file) == 0; }

bool CloseFile(int file) { return ::close(file) == 0; }

std::optional<std::string> ReadFileStart(const fs::path& file, std::size_t size) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // A single read is made, and the text is cut to what it returned; a read error gives an empty
  // text, not none.
  std::string bytes(size, '\0');
  const ssize_t got = ::read(fd, bytes.data(), size);
  ::close(fd);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

bool RenameFile(const fs::path& from, const fs::path& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

void SyncFolder(const fs::path& folder) {
  // An empty folder path means the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// mkdtemp rewrites the trailing XXXXXX in place, so afterwards the pattern holds the name that was
// made.
bool CreateUniqueFolder(std::string& pattern) { return ::mkdtemp(pattern.data()) != nullptr; }

}  // namespace yearend::platform
