// Installation layout, settings and the company list.
#include "app/Installation.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "common/IniFile.h"
#include "common/TextUtils.h"
#include "data/Table.h"

namespace yearend::app {

namespace fs = std::filesystem;

InstallationSettings ReadInstallationSettings(const fs::path& programDir) {
  InstallationSettings s;
  IniFile ini = IniFile::Load(programDir / "KAVOS.ini");
  s.UseDictionary = ini.value("PATH", "DICTIONARY") == "YES";
  s.RemoteOnly = ini.value("SETTING", "SERVERTYPE") == "REMOTE";
  std::string dir = ini.value("PATH", "DIR");
  // A DIR without its closing separator is taken as meant: paths are joined, not concatenated.
  s.BaseDir = dir.empty() ? programDir : fs::path(dir);
  auto setting = [&](std::string_view key, std::string& target) {
    if (ini.has("SETTING", key)) target = ini.value("SETTING", key);
  };
  setting("TABLEPASSWORD", s.connection.tablePassword);
  setting("DICTIONARYUSER", s.connection.dictionaryUser);
  setting("DICTIONARYPASSWORD", s.connection.dictionaryPassword);
  setting("SUPERMASPASSWORD", s.supervisorPassword);
  s.connection.useDictionary = s.UseDictionary;
  s.connection.remoteOnly = s.RemoteOnly;
  return s;
}

fs::path CompanyListPath(const fs::path& baseDir) { return baseDir / "mcompany.db"; }

fs::path CompanyDbPath(const fs::path& baseDir, const std::string& code, bool useDictionary) {
  fs::path folder = baseDir / "COMPANY" / code;
  return useDictionary ? folder / (code + ".ADD") : folder / "company.db";
}

fs::path ResolveTempDir() {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  if (!ec && fs::is_directory(temp)) return temp;
  fs::path fallback = fs::current_path() / "REVADOVI";
  fs::create_directories(fallback, ec);
  return fallback;
}

void CheckCompanyCode(const std::string& code) {
  bool plain = !code.empty() && code.size() <= 8 && std::all_of(code.begin(), code.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
  if (!plain)
    throw std::invalid_argument("Invalid company code \"" + code +
                                "\": use up to 8 letters, digits, '-' or '_'.");
}

data::Database OpenCompanyList(const InstallationSettings& settings, bool create) {
  fs::path path = CompanyListPath(settings.BaseDir);
  if (create) fs::create_directories(settings.BaseDir);
  data::Database db = data::Database::Open(path, create ? data::Database::Mode::Create : data::Database::Mode::ReadOnly,
                                           settings.connection);
  if (create) db.createTable(data::CompanyListLayout());
  return db;
}

CompanyList::CompanyList(const InstallationSettings& settings) {
  if (!fs::exists(CompanyListPath(settings.BaseDir))) return;  // an empty installation lists nothing
  data::Database db = OpenCompanyList(settings, false);
  data::Statement s = db.prepare("SELECT COMPANY_CODE, COMPANY_NAME, TOTAL_STAFF FROM MCOMPANY ORDER BY COMPANY_CODE");
  while (s.step())
    companies_.push_back({s.column(0).asText(), s.column(1).asText(), static_cast<long>(s.column(2).asInteger())});
}

long CompanyList::totalStaff() const {
  long total = 0;
  for (const auto& c : companies_) total += c.totalStaff;
  return total;
}

int CompanyList::search(const std::string& prefix) const {
  std::string p = UpperCase(prefix);
  for (size_t i = 0; i < companies_.size(); ++i)
    if (UpperCase(companies_[i].code).rfind(p, 0) == 0) return static_cast<int>(i);
  return -1;
}

data::Database OpenCompany(const InstallationSettings& settings, const std::string& code) {
  CheckCompanyCode(code);
  fs::path path = CompanyDbPath(settings.BaseDir, code, settings.UseDictionary);
  if (!fs::exists(path)) throw data::DatabaseError("Company database not found: " + path.string());
  data::Database db = data::Database::Open(path, data::Database::Mode::ReadWrite, settings.connection);
  for (const auto& layout : data::CompanyTableLayouts()) db.createTable(layout);
  return db;
}

void InitCompany(const InstallationSettings& settings, const std::string& code, const std::string& name) {
  CheckCompanyCode(code);
  fs::path path = CompanyDbPath(settings.BaseDir, code, settings.UseDictionary);
  fs::create_directories(path.parent_path());
  {
    data::Database company = data::Database::Open(path, data::Database::Mode::Create, settings.connection);
    data::Transaction transaction(company);
    for (const auto& layout : data::CompanyTableLayouts()) company.createTable(layout);
    transaction.commit();
  }
  data::Database list = OpenCompanyList(settings, true);
  data::Table companies(list, "mcompany");
  companies.setIndex("PRIMARY");
  if (companies.findKey({code})) {
    companies.edit();
  } else {
    companies.append();
    companies.set("COMPANY_CODE", code);
    companies.set("TOTAL_STAFF", 0);
  }
  companies.set("COMPANY_NAME", name);
  companies.post();
}

}  // namespace yearend::app
