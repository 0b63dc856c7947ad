// The installation on disk: settings file, base folder, company list and company databases.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Error.h"
#include "data/Database.h"

namespace yearend::app {

// An installation the program cannot use: a company code that is no name, no folder for the user's data.
class InstallationError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

// What "KAVOS.ini" in the program folder says, with the engine credentials kept as settings.
struct InstallationSettings {
  std::filesystem::path BaseDir;
  bool UseDictionary = false;  // [PATH] DICTIONARY is exactly "YES"
  bool RemoteOnly = false;     // [SETTING] SERVERTYPE is exactly "REMOTE"
  data::ConnectionSettings connection;
  std::string supervisorPassword = "4721qmwx63";  // the built-in SUPERMAS password
};

// programDir: the folder of the executable (or --base); the INI file there may move BaseDir elsewhere.
InstallationSettings ReadInstallationSettings(const std::filesystem::path& programDir);

std::filesystem::path CompanyListPath(const std::filesystem::path& baseDir);
// BaseDir/COMPANY/<code>/company.db, or BaseDir/COMPANY/<code>/<code>.ADD in dictionary mode.
std::filesystem::path CompanyDbPath(const std::filesystem::path& baseDir, const std::string& code, bool useDictionary);
// The scratch folder: the system temporary folder, else REVADOVI under it (created).
std::filesystem::path ResolveTempDir();

// Where a company lives: its folder (SQLite file) or a database on a server, never both.
struct CompanyEntry {
  std::string code;
  std::string name;
  long totalStaff = 0;
  std::filesystem::path folder;  // empty: BaseDir/COMPANY/<code>
  data::ServerAddress server;    // empty unless the company is on a server
  bool onServer() const { return !server.empty(); }
};

// The company list (mcompany), ordered by code.
class CompanyList {
 public:
  explicit CompanyList(const InstallationSettings& settings);
  const std::vector<CompanyEntry>& companies() const { return companies_; }
  long totalStaff() const;
  // First company whose code starts with the text typed (incremental search); -1 when none.
  int search(const std::string& prefix) const;

 private:
  std::vector<CompanyEntry> companies_;
};

// Creates the installation files when missing, adds the company to the list and creates every table of
// the company database, empty. Refuses a code that is not a plain folder name.
void InitCompany(const InstallationSettings& settings, const std::string& code, const std::string& name);
// The same on an existing empty server database (one database per company); refuses a database that
// already holds tables of a company or a code already in the list. Nothing is left half-created.
void InitServerCompany(const InstallationSettings& settings, const std::string& code, const std::string& name,
                       const data::ServerAddress& server);
// Creates every table of a company in an empty database (one transaction on a server); refuses a database
// that already holds one of them.
void CreateCompanyTables(data::Database& company);
// The list's entry of a code; nullopt when the list lacks it.
std::optional<CompanyEntry> FindCompany(const InstallationSettings& settings, const std::string& code);
// Adds (or replaces) a company's row in the list, creating the list when missing.
void AddToCompanyList(const InstallationSettings& settings, const CompanyEntry& entry);
// The company file of an entry: its folder's company.db (or <code>.ADD in dictionary mode).
std::filesystem::path CompanyDbPath(const InstallationSettings& settings, const CompanyEntry& entry);
// Opens (creating when asked) the company list database with its table.
data::Database OpenCompanyList(const InstallationSettings& settings, bool create);
// Opens the company database of a code; creates missing tables of the layout (older files stay usable).
data::Database OpenCompany(const InstallationSettings& settings, const std::string& code);

// Refuses codes that could leave the COMPANY folder or are not valid names; throws InstallationError.
void CheckCompanyCode(const std::string& code);

}  // namespace yearend::app
