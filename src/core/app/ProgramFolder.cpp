// Program folder resolution.
#include "app/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>
#include <system_error>

#include "app/Installation.h"

namespace yearend::app {

namespace fs = std::filesystem;

bool IsInstalledProgramFolder(const fs::path& executableDir) {
  if (executableDir.filename() == "bin") return true;
  // Root may write anywhere; the bin/ rule above keeps it out of /usr/bin all the same.
  return !QFileInfo(QString::fromStdString(executableDir.string())).isWritable();
}

fs::path ResolveProgramDirectory(const std::string& base, const fs::path& executableDir, const fs::path& userDataDir) {
  if (!base.empty()) return fs::absolute(base);
  return IsInstalledProgramFolder(executableDir) ? userDataDir : executableDir;
}

fs::path ProgramDirectory(const std::string& base) {
  if (!base.empty()) return fs::absolute(base);
  return ResolveProgramDirectory(base, ExecutableDirectory(), UserDataDirectory());
}

fs::path ExecutableDirectory() {
  if (QCoreApplication::instance()) return fs::path(QCoreApplication::applicationDirPath().toStdString());
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

fs::path UserDataDirectory() {
  // Without the name the location would be the bare data folder shared by every program.
  if (QCoreApplication::applicationName().isEmpty()) QCoreApplication::setApplicationName(kApplicationName);
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) throw InstallationError("No user data folder: set HOME or use --base DIR.");
  return fs::path(dir.toStdString());
}

}  // namespace yearend::app
