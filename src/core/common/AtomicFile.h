// Output files that are never half-written: bytes go to a hidden temporary file beside the target, which
// is synced and renamed over the target only when complete, so a killed run leaves the previous file whole.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include "common/Error.h"

namespace yearend {

// A file that could not be written; the text names the file and the reason.
class FileWriteError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

class AtomicFile {
 public:
  // Creates the temporary file (removing stale ones an earlier killed run left for the same target).
  explicit AtomicFile(std::filesystem::path target);
  // Discards the temporary file unless Commit succeeded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(std::string_view bytes);
  // Flushes, syncs and renames the temporary file over the target; a pending stop refuses it.
  void Commit();
  // Flushes and syncs the temporary file: complete, but not yet in place.
  void Close();
  // Closes and renames over the target whatever is pending: for files that land together, after the
  // set's own stop check.
  void Place();
  // Removes the temporary file; the target stays as it was.
  void Discard();

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporaryPath() const { return temporary_; }
  bool committed() const { return committed_; }

 private:
  void Flush();
  void Fail(const std::string& what) const;

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int descriptor_ = -1;
  std::string buffer_;
  bool committed_ = false;
};

// Writes the whole content atomically.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// The temporary name used for a target: hidden (a leading dot), with the writer's process id and the
// suffix ".partial", so no listing of output files or checker ever takes it for an output.
bool IsTemporaryName(const std::string& fileName);

}  // namespace yearend
