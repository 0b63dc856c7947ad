// Installation layout, settings and the company list.
#include "app/Installation.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "common/IniFile.h"
#include "common/platform/PrivateFiles.h"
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
  // Every company file this process creates is shared with the office's group, if it names one.
  if (ini.has("SETTING", "SHAREGROUP")) SetCompanyFileGroup(ini.value("SETTING", "SHAREGROUP"));
  if (ini.has("SETTING", "WORKTABLEWAIT")) {
    int seconds = std::atoi(ini.value("SETTING", "WORKTABLEWAIT").c_str());
    if (seconds >= 0) s.connection.workTableWaitSeconds = seconds;
  }
  if (ini.has("SETTING", "RUNLOCKWAIT")) {
    int seconds = std::atoi(ini.value("SETTING", "RUNLOCKWAIT").c_str());
    if (seconds >= 0) s.connection.runLockWaitSeconds = seconds;
  }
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
    throw InstallationError("Invalid company code \"" + code +
                           "\": use up to 8 letters, digits, '-' or '_'.");
}

data::Database OpenCompanyList(const InstallationSettings& settings, bool create) {
  fs::path path = CompanyListPath(settings.BaseDir);
  if (create) fs::create_directories(settings.BaseDir);
  data::Database db = data::Database::Open(path, create ? data::Database::Mode::Create : data::Database::Mode::ReadOnly,
                                           settings.connection);
  // A list made before companies could live on a server gains the fields that say where each one lives.
  if (create) db.addMissingFields(data::CompanyListLayout());
  return db;
}

namespace {

std::vector<CompanyEntry> ReadCompanyList(const InstallationSettings& settings, const std::string& onlyCode = {}) {
  std::vector<CompanyEntry> entries;
  if (!fs::exists(CompanyListPath(settings.BaseDir))) return entries;  // an empty installation lists nothing
  data::Database db = OpenCompanyList(settings, false);
  bool located = db.hasField("MCOMPANY", "SERVER_DATABASE") && db.hasField("MCOMPANY", "DATA_FOLDER");
  std::string sql = "SELECT COMPANY_CODE, COMPANY_NAME, TOTAL_STAFF" +
                    std::string(located ? ", DATA_FOLDER, SERVER_HOST, SERVER_PORT, SERVER_DATABASE" : "") +
                    " FROM MCOMPANY" + (onlyCode.empty() ? "" : " WHERE COMPANY_CODE = :CODE") +
                    " ORDER BY COMPANY_CODE";
  data::Statement s = db.prepare(sql);
  if (!onlyCode.empty()) s.bind("CODE", onlyCode);
  while (s.step()) {
    CompanyEntry entry;
    entry.code = RightTrimSpaces(s.column(0).asText());
    entry.name = s.column(1).asText();
    entry.totalStaff = static_cast<long>(s.column(2).asInteger());
    if (located) {
      entry.folder = RightTrimSpaces(s.column(3).asText());
      entry.server.host = RightTrimSpaces(s.column(4).asText());
      entry.server.port = static_cast<int>(s.column(5).asInteger());
      entry.server.database = RightTrimSpaces(s.column(6).asText());
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

CompanyList::CompanyList(const InstallationSettings& settings) : companies_(ReadCompanyList(settings)) {}

std::optional<CompanyEntry> FindCompany(const InstallationSettings& settings, const std::string& code) {
  auto entries = ReadCompanyList(settings, code);
  if (entries.empty()) return std::nullopt;
  return entries.front();
}

fs::path CompanyDbPath(const InstallationSettings& settings, const CompanyEntry& entry) {
  if (entry.folder.empty()) return CompanyDbPath(settings.BaseDir, entry.code, settings.UseDictionary);
  return settings.UseDictionary ? entry.folder / (entry.code + ".ADD") : entry.folder / "company.db";
}

void AddToCompanyList(const InstallationSettings& settings, const CompanyEntry& entry) {
  data::Database list = OpenCompanyList(settings, true);
  data::Table companies(list, "mcompany");
  companies.setIndex("PRIMARY");
  if (companies.findKey({entry.code})) {
    companies.edit();
  } else {
    companies.append();
    companies.set("COMPANY_CODE", entry.code);
  }
  companies.set("COMPANY_NAME", entry.name);
  companies.set("TOTAL_STAFF", static_cast<long long>(entry.totalStaff));
  companies.set("DATA_FOLDER", entry.folder.string());
  companies.set("SERVER_HOST", entry.server.host);
  companies.set("SERVER_PORT", entry.server.port);
  companies.set("SERVER_DATABASE", entry.server.database);
  companies.post();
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

namespace {

// Server credentials never come from the list: libpq's own sources (PGUSER, ~/.pgpass) or the question.
data::Database OpenServerCompany(const InstallationSettings& settings, const CompanyEntry& entry) {
  data::Database db = data::Database::Connect(entry.server, settings.connection);
  if (!db.hasTable("PAYPARA1"))
    throw data::DatabaseError("The " + db.describe() + " holds no tables of company " + entry.code +
                              ". Create them with: yearend init " + entry.code +
                              " NAME --server URL, or correct the company list.");
  for (const auto& layout : data::CompanyTableLayouts()) db.createTable(layout);
  return db;
}

}  // namespace

data::Database OpenCompany(const InstallationSettings& settings, const std::string& code) {
  CheckCompanyCode(code);
  std::optional<CompanyEntry> entry = FindCompany(settings, code);
  if (entry && entry->onServer()) return OpenServerCompany(settings, *entry);
  fs::path path = entry ? CompanyDbPath(settings, *entry) : CompanyDbPath(settings.BaseDir, code, settings.UseDictionary);
  if (settings.RemoteOnly)
    throw data::DatabaseError("Company " + code + " is kept in a folder (" + path.string() +
                              "), but KAVOS.ini sets SERVERTYPE=REMOTE: only companies on a database server open "
                              "here. Move it with: yearend copy-company " + code + " NEWCODE --to URL");
  if (!fs::exists(path)) throw data::DatabaseError("Company database not found: " + path.string());
  // An empty file is no company: writing the tables into it would make one out of a truncated copy.
  std::error_code unreadable;
  if (fs::file_size(path, unreadable) == 0 && !unreadable)
    throw data::DatabaseError(
        "The company database " + path.string() +
        " is an empty file: it holds no company (a copy cut short?). Nothing was written to it.");
  data::Database db = data::Database::Open(path, data::Database::Mode::ReadWrite, settings.connection);
  for (const auto& layout : data::CompanyTableLayouts()) db.createTable(layout);
  return db;
}

void InitCompany(const InstallationSettings& settings, const std::string& code, const std::string& name) {
  CheckCompanyCode(code);
  fs::path path = CompanyDbPath(settings.BaseDir, code, settings.UseDictionary);
  CreatePrivateFolders(path.parent_path());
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

void InitServerCompany(const InstallationSettings& settings, const std::string& code, const std::string& name,
                       const data::ServerAddress& server) {
  CheckCompanyCode(code);
  if (FindCompany(settings, code))
    throw data::DatabaseError("Company " + code + " is already in the company list; choose another code.");
  data::Database company = data::Database::Connect(server, settings.connection);
  CreateCompanyTables(company);
  CompanyEntry entry{code, name, 0, {}, server};
  entry.server.user.clear();  // the list never holds a login
  AddToCompanyList(settings, entry);
}

void CreateCompanyTables(data::Database& company) {
  for (const auto& layout : data::CompanyTableLayouts())
    if (company.hasTable(layout.name))
      throw data::DatabaseError("The " + company.describe() + " already holds the table " + layout.name +
                                ": a company needs a database of its own. Create an empty one (createdb) and "
                                "give its name.");
  // One transaction: a failure part way leaves the database as empty as it was.
  data::Transaction transaction(company);
  for (const auto& layout : data::CompanyTableLayouts()) company.createTable(layout);
  transaction.commit();
}

}  // namespace yearend::app
