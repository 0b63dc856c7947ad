// A lock on a file that other processes see (shared or exclusive) and that ends with the process, however
// it ends: the company's run locks.
#pragma once

#include <filesystem>

namespace yearend::platform {

struct FileLockAttempt {
  enum class Outcome {
    Held,    // handle holds the lock until ReleaseFileLock
    Busy,    // another process holds it
    NoFile,  // the lock file cannot be made (a read-only folder)
  };
  Outcome outcome = Outcome::NoFile;
  int handle = -1;
};

// Takes the lock of the file (created when missing) without waiting.
FileLockAttempt TryLockFile(const std::filesystem::path& file, bool exclusive);
void ReleaseFileLock(int handle);

}  // namespace yearend::platform
