// Owner-only (or one group's) files and folders.
#include "common/platform/PrivateFiles.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace yearend {

namespace fs = std::filesystem;

namespace {

// This function-local static is the process-wide group that Share reads; while it is empty, files
// stay owner-only.
std::string& Group() {
  static std::string group;
  return group;
}

// The group is looked up by name on each Share; an unknown name throws.
gid_t GroupId(const std::string& group) {
  const struct group* found = getgrnam(group.c_str());
  if (!found)
    throw PrivateFileError("The group " + group + " named by SHAREGROUP does not exist on this machine.");
  return found->gr_gid;
}

// The mode and group given to what was just made; chmod after chown, as chown may clear the set-group bit.
void Share(const fs::path& path, mode_t ownerMode, mode_t groupMode) {
  const std::string& group = Group();
  // Passing -1 as the owner leaves the owner unchanged and changes only the group.
  if (!group.empty() && chown(path.c_str(), static_cast<uid_t>(-1), GroupId(group)) != 0)
    throw PrivateFileError("Cannot give " + path.string() + " to the group " + group + ": " +
                             std::strerror(errno));
  // The set-group bit in 02770 makes entries later made in the folder take its group.
  if (chmod(path.c_str(), group.empty() ? ownerMode : groupMode) != 0)
    throw PrivateFileError("Cannot set the mode of " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

void SetCompanyFileGroup(std::string group) { Group() = std::move(group); }

// Walks up from the folder, collecting each missing path until it reaches one that exists or the
// root, then creates them outermost first. Example: with /a present, /a/b/c creates /a/b and then
// /a/b/c. A folder made meanwhile by someone else (EEXIST) is still shared.
void CreatePrivateFolders(const fs::path& folder) {
  std::vector<fs::path> missing;
  for (fs::path p = folder; !p.empty() && !fs::exists(p); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
      throw PrivateFileError("Cannot create the folder " + it->string() + ": " + std::strerror(errno));
    Share(*it, 0700, 02770);
  }
}

void MakeFilePrivate(const fs::path& file) { Share(file, 0600, 0660); }

void CreatePrivateFile(const fs::path& file) {
  // Creating with O_EXCL and mode 0600 leaves an existing file untouched. A new file is never open
  // to others before Share widens it.
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return;
    throw PrivateFileError("Cannot create " + file.string() + ": " + std::strerror(errno));
  }
  close(fd);
  Share(file, 0600, 0660);
}

}  // namespace yearend
