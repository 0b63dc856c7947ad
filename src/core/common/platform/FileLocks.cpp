/*
 * Takes a flock lock, shared or exclusive, without blocking. The descriptor is opened read-write,
 * and the file is created when missing. The descriptor becomes the handle, and ReleaseFileLock
 * unlocks it and closes it.
 */
#include "common/platform/FileLocks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace yearend::platform {

FileLockAttempt TryLockFile(const std::filesystem::path& file, bool exclusive) {
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) return {FileLockAttempt::Outcome::NoFile, -1};
  if (::flock(descriptor, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    ::close(descriptor);
    return {FileLockAttempt::Outcome::Busy, -1};
  }
  return {FileLockAttempt::Outcome::Held, descriptor};
}

void ReleaseFileLock(int handle) {
  ::flock(handle, LOCK_UN);
  ::close(handle);
}

}  // namespace yearend::platform
