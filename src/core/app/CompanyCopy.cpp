// Company copy across engines: rows are read in stored order and appended in bulk in one transaction.
#include "app/CompanyCopy.h"


#include <cstdlib>
#include <system_error>

#include "common/platform/PrivateFiles.h"
#include "common/platform/Processes.h"
#include "common/RunStop.h"
#include "common/TextUtils.h"
#include "data/Table.h"

namespace yearend::app {

namespace fs = std::filesystem;

CopyTarget ParseCopyTarget(const std::string& text) {
  bool server = text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0 ||
                text.find("dbname=") != std::string::npos;
  if (server) return data::ParseServerAddress(text);
  return fs::absolute(fs::path(text));
}

namespace {

// A value as the target field takes it: the layout's width and type, whatever the source file held.
data::Value ForField(const data::FieldInfo& field, const data::Value& v) {
  if (v.isNull()) return v;
  switch (field.type) {
    case data::FieldType::Character: {
      std::string text = RightTrimSpaces(v.asText());
      if (field.size > 0 && static_cast<int>(text.size()) > field.size) text = RightTrimSpaces(text.substr(0, field.size));
      return data::Value(text);
    }
    case data::FieldType::Money:
    case data::FieldType::Double:
      if (v.isText() && TrimSpaces(v.asText()).empty()) return data::Value();
      return v.isText() ? data::Value(v.asDouble()) : v;
    case data::FieldType::Integer:
    case data::FieldType::ShortInteger:
    case data::FieldType::Autoincrement:
      if (v.isText() && TrimSpaces(v.asText()).empty()) return data::Value();
      return data::Value(static_cast<long long>(v.asInteger()));
    case data::FieldType::Logical: return data::Value(v.asBool());
    case data::FieldType::Date: return data::Value(v.asDate());
    default: return v;
  }
}

long CountRows(data::Database& db, const std::string& table) {
  return static_cast<long>(db.scalar("SELECT COUNT(*) FROM " + data::QuoteIdentifier(table)).asInteger());
}

CopyResult CopyTables(data::Database& source, data::Database& target) {
  CopyResult result;
  data::Transaction transaction(target);
  CreateCompanyTables(target);
  for (const auto& layout : data::CompanyTableLayouts()) {
    const data::TableInfo& from = source.tableInfo(layout.name);
    const data::TableInfo& to = target.tableInfo(layout.name);
    std::vector<std::string> columns;
    std::vector<const data::FieldInfo*> fields;
    std::string select;
    for (const auto& f : to.fields) {
      if (!from.field(f.name)) continue;  // a field the older source lacks keeps its default
      columns.push_back(f.name);
      fields.push_back(&f);
      select += (select.empty() ? "" : ", ") + data::QuoteIdentifier(from.field(f.name)->name);
    }
    // In stored order, so that rows keep their order wherever the system reads "in the order written".
    data::Statement rows = source.prepare("SELECT " + select + " FROM " + data::QuoteIdentifier(from.name) + " ORDER BY rowid");
    data::Appender appender = target.appender(to.name, columns);
    long count = 0;
    std::vector<data::Value> row(columns.size());
    while (rows.step()) {
      for (size_t i = 0; i < columns.size(); ++i) row[i] = ForField(*fields[i], rows.column(static_cast<int>(i)));
      appender.add(row);
      ++count;
    }
    appender.finish();
    target.resetAutoincrement(to.name);
    long copied = CountRows(target, to.name);
    long expected = CountRows(source, from.name);
    if (copied != expected || copied != count)
      throw data::DatabaseError("The copy of table " + layout.name + " holds " + std::to_string(copied) +
                                " rows where the company holds " + std::to_string(expected) +
                                "; nothing was copied.");
    result.rowsByTable[layout.name] = copied;
    result.rows += copied;
  }
  transaction.commit();
  return result;
}

// A copy killed after its commit and before the list named it left the whole company in the database: every
// table with as many rows as the source's, in a database no company of the list uses. A retry recognises
// that copy as its own and replaces it; any other filled database stays refused.
bool UnlistedCopyOf(const InstallationSettings& settings, data::Database& source, data::Database& target,
                    const data::ServerAddress& server) {
  for (const auto& layout : data::CompanyTableLayouts()) {
    if (!target.hasTable(layout.name)) return false;
    if (CountRows(target, target.tableInfo(layout.name).name) !=
        CountRows(source, source.tableInfo(layout.name).name))
      return false;
  }
  const CompanyList list(settings);
  for (const CompanyEntry& listed : list.companies())
    if (listed.onServer() && listed.server.database == server.database && listed.server.host == server.host &&
        listed.server.port == server.port)
      return false;
  return true;
}

void DropCompanyTables(data::Database& target) {
  data::Transaction transaction(target);
  for (const auto& layout : data::CompanyTableLayouts())
    target.execute("DROP TABLE " + data::QuoteIdentifier(target.tableInfo(layout.name).name));
  transaction.commit();
}

}  // namespace

CopyResult CopyCompany(const InstallationSettings& settings, const std::string& code, const std::string& newCode,
                       const CopyTarget& target) {
  CheckCompanyCode(code);
  CheckCompanyCode(newCode);
  std::optional<CompanyEntry> entry = FindCompany(settings, code);
  if (!entry) throw data::DatabaseError("Company " + code + " is not in the company list.");
  if (FindCompany(settings, newCode))
    throw data::DatabaseError("Company " + newCode + " is already in the company list; choose another code.");
  // The source is opened as the program opens it, but a REMOTE installation may still move folder
  // companies onto its server.
  InstallationSettings sourceSettings = settings;
  sourceSettings.RemoteOnly = false;
  data::Database source = OpenCompany(sourceSettings, code);

  CompanyEntry copy{newCode, entry->name, entry->totalStaff, {}, {}};
  CopyResult result;
  if (const auto* server = std::get_if<data::ServerAddress>(&target)) {
    data::Database db = data::Database::Connect(*server, settings.connection);
    if (UnlistedCopyOf(settings, source, db, *server)) {
      DropCompanyTables(db);
      db = data::Database::Connect(*server, settings.connection);  // a catalogue without the dropped tables
    }
    result = CopyTables(source, db);  // one transaction: a failure leaves the database empty
    // The planner sees the filled tables as empty until statistics are taken: the first run on a fresh copy
    // would otherwise take its plans from nothing.
    db.execute("ANALYZE");
    result.target = db.describe();
    copy.server = *server;
    copy.server.user.clear();  // the list never holds a login
  } else {
    fs::path folder = std::get<fs::path>(target);
    if (!folder.has_filename()) folder = folder.parent_path();  // "…/ABC2/"
    std::error_code ec;
    if (fs::exists(folder) && !fs::is_empty(folder, ec))
      throw data::DatabaseError("The folder " + folder.string() + " is not empty; give a new or empty folder.");
    copy.folder = folder;
    const fs::path file = CompanyDbPath(settings, copy);
    // Built in a hidden folder beside the target and renamed into place when complete, so a copy that is
    // killed leaves nothing in the way of the next try.
    const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
    CreatePrivateFolders(parent);
    for (const auto& stale : fs::directory_iterator(parent, ec)) {
      const std::string name = stale.path().filename().string();
      const std::string prefix = "." + folder.filename().string() + ".copying-";
      if (name.rfind(prefix, 0) != 0) continue;
      // A copy another process is still building (another user's too) stays.
      const long builder = std::atol(name.c_str() + prefix.size());
      if (builder > 0 && !platform::ProcessRunning(builder)) fs::remove_all(stale.path(), ec);
    }
    const fs::path building = parent / ("." + folder.filename().string() + ".copying-" + std::to_string(platform::CurrentProcessId()));
    try {
      fs::remove_all(building, ec);
      CreatePrivateFolders(building);
      {
        data::Database db = data::Database::Open(building / file.filename(), data::Database::Mode::Create,
                                                 settings.connection);
        result = CopyTables(source, db);
      }
      ThrowIfStopRequested();
      fs::rename(building, folder);  // replaces an empty folder
      result.target = file.string();
    } catch (...) {
      fs::remove_all(building, ec);
      throw;
    }
  }
  AddToCompanyList(settings, copy);
  return result;
}

}  // namespace yearend::app
