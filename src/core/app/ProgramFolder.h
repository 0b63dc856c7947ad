// Which folder plays the program folder (the one whose KAVOS.ini is read and that holds the installation
// unless [PATH] DIR names another), for both programs alike.
#pragma once

#include <filesystem>
#include <string>

namespace yearend::app {

// The name both programs give themselves, so that they find the same user data folder.
inline constexpr const char* kApplicationName = "yearend";

// True when the executable sits among other programs (the bin/ folder of an installation prefix) or in a
// folder this user cannot write: an installation cannot be kept beside it.
bool IsInstalledProgramFolder(const std::filesystem::path& executableDir);

// --base when given; else the executable's own folder when the program runs from a folder of its own (a
// build tree, a program folder an office copied); else, for an installed program, the user's data folder.
std::filesystem::path ResolveProgramDirectory(const std::string& base, const std::filesystem::path& executableDir,
                                              const std::filesystem::path& userDataDir);

// The same for this process: its executable's folder and the user data folder below.
std::filesystem::path ProgramDirectory(const std::string& base);

// The folder of the running executable.
std::filesystem::path ExecutableDirectory();
// QStandardPaths::AppDataLocation under the shared application name (e.g. ~/.local/share/yearend).
std::filesystem::path UserDataDirectory();

}  // namespace yearend::app
