// Files as the operating system keeps them: permissions, an open file's descriptor written, synced and
// closed, a rename that replaces its target, and the folder synced after it. Calls that fail return false
// (or -1, or none) with errno saying why.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace yearend::platform {

// The permission bits of a file (as 0640 is written); none when it cannot be read (no such file).
std::optional<unsigned> PermissionsOf(const std::filesystem::path& file);
// Creates a file that must not exist yet, for writing, with the permissions (the umask applies); -1 when
// it cannot.
int CreateNewFile(const std::filesystem::path& file, unsigned permissions);
// Sets the permissions of an open file exactly, whatever the umask.
bool SetPermissions(int file, unsigned permissions);
// Readable and writable by its owner alone.
bool RestrictToOwner(const std::filesystem::path& file);
// Whether the file belongs to the user running the program and nobody else may use it; none when it
// cannot be read.
std::optional<bool> OwnedByUserAlone(const std::filesystem::path& file);

// Writes every byte, retrying interrupted writes; false when the system refused some.
bool WriteAll(int file, std::string_view bytes);
// The file's data on the disk.
bool SyncFile(int file);
bool CloseFile(int file);
// The first bytes of a file, at most size of them; none when it cannot be opened.
std::optional<std::string> ReadFileStart(const std::filesystem::path& file, std::size_t size);

// Renames over an existing target in one step: a reader sees the old file or the new one, never neither.
bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
// The folder's entries (a rename just made in it) on the disk.
void SyncFolder(const std::filesystem::path& folder);
// Creates a new folder from a pattern ending in "XXXXXX", which becomes a name nobody else has; false
// when it cannot.
bool CreateUniqueFolder(std::string& pattern);

}  // namespace yearend::platform
