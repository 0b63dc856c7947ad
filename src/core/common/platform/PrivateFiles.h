// Company files hold pay, identity numbers and the payroll suite's logins: they are created readable and
// writable by their owner only (files 0600, folders 0700), or also by one group when an office shares
// the installation folder among its payroll officers (files 0660, folders 2770, that group).
#pragma once

#include <filesystem>
#include <string>

#include "common/Error.h"

namespace yearend {

// A private file or folder the machine does not let the program make: no such group, no right, no room.
class PrivateFileError : public Error {
 public:
  using Error::Error;
};

// The group of KAVOS.ini [SETTING] SHAREGROUP, for every file the process creates from then on, as a
// umask is; empty: owner only.
void SetCompanyFileGroup(std::string group);

// Creates the folder and any missing parent folders under the mode; folders that exist keep theirs.
// Throws PrivateFileError when a folder cannot be made or the group is unknown.
void CreatePrivateFolders(const std::filesystem::path& folder);

// Creates an empty file when none is there, under the mode; an existing file keeps its mode.
void CreatePrivateFile(const std::filesystem::path& file);
// Gives a file just made the mode (and group) of the company files: outputs hold pay and identity numbers
// as the company files do, whatever the umask.
void MakeFilePrivate(const std::filesystem::path& file);

}  // namespace yearend
