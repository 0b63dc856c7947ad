// Copying a company, every table and row, into a new server database or folder, so that an office moves
// its companies to a server (or back) with one command.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "app/Installation.h"
#include "data/Database.h"

namespace yearend::app {

using CopyTarget = std::variant<data::ServerAddress, std::filesystem::path>;

// "postgresql://..." or "host=... dbname=..." is a server; anything else a folder.
CopyTarget ParseCopyTarget(const std::string& text);

struct CopyResult {
  std::map<std::string, long> rowsByTable;
  long rows = 0;
  std::string target;  // described for the user
};

// Copies the company CODE into the target, checks that every table holds as many rows as its source, and
// adds it to the list as NEWCODE. A server database must exist and be empty; a folder must not exist or be
// empty. On any failure nothing is left behind: no tables, no file, no list entry. Throws DatabaseError.
CopyResult CopyCompany(const InstallationSettings& settings, const std::string& code, const std::string& newCode,
                       const CopyTarget& target);

}  // namespace yearend::app
