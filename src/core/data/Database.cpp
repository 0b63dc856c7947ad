// SQLite connection, statements, transactions and the catalogue read back from declared column types.
#include "data/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "common/TextUtils.h"
#include "data/SqlDialect.h"

namespace yearend::data {

namespace {

std::string DeclaredType(const FieldLayout& f) {
  switch (f.type) {
    case FieldType::Character: return "CHARACTER(" + std::to_string(f.size) + ") DEFAULT ''";
    case FieldType::Money: return "NUMERIC(19,4) DEFAULT 0";
    case FieldType::Double: return "DOUBLE DEFAULT 0";
    case FieldType::Integer: return "INTEGER DEFAULT 0";
    case FieldType::ShortInteger: return "SMALLINT DEFAULT 0";
    case FieldType::Date: return "DATE";
    case FieldType::Time: return "TIME";
    case FieldType::Logical: return "LOGICAL DEFAULT 0";
    case FieldType::Autoincrement: return "INTEGER PRIMARY KEY AUTOINCREMENT";
    case FieldType::Blob: return "BLOB";
    case FieldType::Memo: return "TEXT";
  }
  return "TEXT";
}

FieldInfo FieldFromDeclared(std::string name, std::string declared, bool primaryKey) {
  FieldInfo info{std::move(name), FieldType::Memo, 0};
  std::string t = UpperCase(declared);
  if (t.rfind("CHARACTER(", 0) == 0) {
    info.type = FieldType::Character;
    info.size = std::atoi(t.c_str() + 10);
  } else if (t.rfind("NUMERIC(19,4)", 0) == 0) {
    info.type = FieldType::Money;
  } else if (t == "DOUBLE") {
    info.type = FieldType::Double;
  } else if (t == "INTEGER") {
    info.type = primaryKey ? FieldType::Autoincrement : FieldType::Integer;
  } else if (t == "SMALLINT") {
    info.type = FieldType::ShortInteger;
  } else if (t == "DATE") {
    info.type = FieldType::Date;
  } else if (t == "TIME") {
    info.type = FieldType::Time;
  } else if (t == "LOGICAL") {
    info.type = FieldType::Logical;
  } else if (t == "BLOB") {
    info.type = FieldType::Blob;
  }
  return info;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return SameText(a, b); }

}  // namespace

std::string CanonicalTableName(std::string_view name) {
  std::string n = UpperCase(TrimSpaces(name));
  for (std::string_view ext : {".ADT", ".DB"}) {
    if (n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0) {
      n.resize(n.size() - ext.size());
      break;
    }
  }
  return n;
}

std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// ---- TableInfo

const FieldInfo* TableInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (EqualsNoCase(f.name, n)) return &f;
  return nullptr;
}

const IndexLayout* TableInfo::index(std::string_view nameOrFields) const {
  for (const auto& i : indexes)
    if (EqualsNoCase(i.name, nameOrFields)) return &i;
  for (const auto& i : indexes) {
    std::string joined;
    for (const auto& f : i.fields) joined += (joined.empty() ? "" : ";") + f;
    if (EqualsNoCase(joined, nameOrFields)) return &i;
  }
  return nullptr;
}

// ---- Statement

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db), sql_(sql) {
  int rc = sqlite3_prepare_v2(db, sql_.data(), static_cast<int>(sql_.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throw DatabaseError(message + "\n" + sql_);
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), sql_(std::move(other.sql_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = std::exchange(other.stmt_, nullptr);
    sql_ = std::move(other.sql_);
  }
  return *this;
}

Statement& Statement::bind(int position, const Value& value) {
  int rc = SQLITE_OK;
  const auto& s = value.storage();
  switch (s.index()) {
    case 0: rc = sqlite3_bind_null(stmt_, position); break;
    case 1: rc = sqlite3_bind_int64(stmt_, position, std::get<std::int64_t>(s)); break;
    case 2: rc = sqlite3_bind_double(stmt_, position, std::get<double>(s)); break;
    case 3: {
      const auto& t = std::get<std::string>(s);
      rc = sqlite3_bind_text(stmt_, position, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      const auto& b = std::get<Blob>(s);
      rc = sqlite3_bind_blob(stmt_, position, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      break;
    }
  }
  if (rc != SQLITE_OK) throw DatabaseError(std::string("Cannot bind a parameter: ") + sqlite3_errmsg(db_));
  return *this;
}

Statement& Statement::bind(std::string_view name, const Value& value) {
  int count = sqlite3_bind_parameter_count(stmt_);
  for (int i = 1; i <= count; ++i) {
    const char* p = sqlite3_bind_parameter_name(stmt_, i);
    if (p && (*p == ':' || *p == '@' || *p == '$') && EqualsNoCase(p + 1, name)) bind(i, value);
  }
  return *this;
}

Statement& Statement::bindAll(const Params& params) {
  for (const auto& [name, value] : params) bind(name, value);
  return *this;
}

bool Statement::hasParameter(std::string_view name) const {
  int count = sqlite3_bind_parameter_count(stmt_);
  for (int i = 1; i <= count; ++i) {
    const char* p = sqlite3_bind_parameter_name(stmt_, i);
    if (p && EqualsNoCase(p + 1, name)) return true;
  }
  return false;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  std::string message = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
    throw DatabaseError("The company database is in use by another user; please try again later.\n" + message);
  throw DatabaseError(message + "\n" + sql_);
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::execute() {
  while (step()) {
  }
  int changed = sqlite3_changes(db_);
  sqlite3_reset(stmt_);
  return changed;
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string Statement::columnName(int column) const {
  const char* n = sqlite3_column_name(stmt_, column);
  return n ? n : "";
}

Value Statement::column(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT: {
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
      return Value(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))));
    }
    case SQLITE_BLOB: {
      auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
      return Value(Blob(data, data + sqlite3_column_bytes(stmt_, column)));
    }
    default: return Value();
  }
}

int Statement::columnIndex(std::string_view name) const {
  int count = columnCount();
  for (int i = 0; i < count; ++i)
    if (EqualsNoCase(columnName(i), name)) return i;
  return -1;
}

Value Statement::column(std::string_view name) const {
  int i = columnIndex(name);
  if (i < 0) throw DatabaseError("Field not found: " + std::string(name));
  return column(i);
}

// ---- Database

Database Database::Open(const std::filesystem::path& path, Mode mode, ConnectionSettings settings) {
  if (mode != Mode::Create && !std::filesystem::exists(path))
    throw DatabaseError("Database not found: " + path.string());
  int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                     : (SQLITE_OPEN_READWRITE | (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0));
  Database db;
  int rc = sqlite3_open_v2(path.string().c_str(), &db.db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db.db_ ? sqlite3_errmsg(db.db_) : "out of memory";
    sqlite3_close(db.db_);
    db.db_ = nullptr;
    throw DatabaseError("Cannot open " + path.string() + ": " + message);
  }
  db.path_ = path;
  db.settings_ = std::move(settings);
  sqlite3_busy_timeout(db.db_, 5000);
  sqlite3_extended_result_codes(db.db_, 0);
  try {
    // Reading the schema proves the file is a database before anything else is done with it.
    db.execute("SELECT count(*) FROM sqlite_master");
    if (mode != Mode::ReadOnly) {
      db.execute("PRAGMA journal_mode=WAL");
      db.execute("PRAGMA synchronous=NORMAL");
    }
  } catch (const DatabaseError& e) {
    throw DatabaseError("Cannot open " + path.string() + ": " + e.what());
  }
  return db;
}

Database::~Database() { close(); }

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      path_(std::move(other.path_)),
      settings_(std::move(other.settings_)),
      catalogue_(std::move(other.catalogue_)),
      cache_(std::move(other.cache_)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
    settings_ = std::move(other.settings_);
    catalogue_ = std::move(other.catalogue_);
    cache_ = std::move(other.cache_);
  }
  return *this;
}

void Database::close() {
  cache_.clear();
  catalogue_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void Database::check(int rc, std::string_view what) const {
  if (rc != SQLITE_OK) throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db_));
}

Statement Database::prepare(std::string_view sql) {
  if (!db_) throw DatabaseError("No company is open.");
  return Statement(db_, TranslateSql(sql));
}

Statement& Database::cached(std::string_view sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end())
    it = cache_.emplace(std::string(sql), std::make_unique<Statement>(prepare(sql))).first;
  it->second->reset();
  return *it->second;
}

int Database::execute(std::string_view sql, const Params& params) {
  Statement s = prepare(sql);
  s.bindAll(params);
  return s.execute();
}

Value Database::scalar(std::string_view sql, const Params& params) {
  Statement s = prepare(sql);
  s.bindAll(params);
  return s.step() ? s.column(0) : Value();
}

std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

void Database::begin() { execute("BEGIN IMMEDIATE"); }
void Database::commit() { execute("COMMIT"); }
void Database::rollback() {
  if (inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}
bool Database::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

std::vector<std::string> Database::tableNames() {
  std::vector<std::string> names;
  Statement s = prepare("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
  while (s.step()) names.push_back(s.column(0).asText());
  return names;
}

bool Database::hasTable(std::string_view name) {
  std::string canonical = CanonicalTableName(name);
  if (catalogue_.count(canonical)) return true;
  Statement s = prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND upper(name)=:NAME");
  s.bind("NAME", canonical);
  return s.step();
}

const TableInfo& Database::tableInfo(std::string_view name) {
  std::string canonical = CanonicalTableName(name);
  if (auto it = catalogue_.find(canonical); it != catalogue_.end()) return it->second;
  TableInfo info;
  {
    Statement s = prepare("SELECT name FROM sqlite_master WHERE type='table' AND upper(name)=:NAME");
    s.bind("NAME", canonical);
    if (!s.step()) throw DatabaseError("Table not found: " + std::string(name));
    info.name = s.column(0).asText();
  }
  {
    Statement s(db_, "SELECT name, type, pk FROM pragma_table_info(?1)");
    s.bind(1, info.name);
    while (s.step()) {
      bool pk = s.column(2).asInteger() != 0;
      info.fields.push_back(FieldFromDeclared(s.column(0).asText(), s.column(1).asText(), pk));
      if (info.fields.back().type == FieldType::Autoincrement) info.autoincrementField = info.fields.back().name;
    }
  }
  {
    // Index names are stored as "TABLE$NAME"; the part after '$' is the name the code uses.
    Statement s(db_, "SELECT name, \"unique\" FROM pragma_index_list(?1)");
    s.bind(1, info.name);
    while (s.step()) {
      std::string stored = s.column(0).asText();
      IndexLayout index;
      auto dollar = stored.find('$');
      index.name = dollar == std::string::npos ? stored : stored.substr(dollar + 1);
      index.unique = s.column(1).asInteger() != 0;
      Statement c(db_, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
      c.bind(1, stored);
      while (c.step()) index.fields.push_back(c.column(0).asText());
      if (!index.fields.empty()) info.indexes.push_back(std::move(index));
    }
  }
  return catalogue_.emplace(canonical, std::move(info)).first->second;
}

bool Database::hasField(std::string_view table, std::string_view field) {
  return hasTable(table) && tableInfo(table).field(field) != nullptr;
}

void Database::createTable(const TableLayout& layout) {
  if (hasTable(layout.name)) return;
  std::string sql = "CREATE TABLE " + QuoteIdentifier(layout.name) + " (";
  bool first = true;
  for (const auto& f : layout.fields) {
    sql += (first ? "" : ", ") + QuoteIdentifier(f.name) + " " + DeclaredType(f);
    first = false;
  }
  sql += ")";
  Transaction transaction(*this);
  execute(sql);
  auto createIndex = [&](const std::string& name, const std::vector<std::string>& fields, bool unique) {
    std::string index = "CREATE " + std::string(unique ? "UNIQUE " : "") + "INDEX " +
                        QuoteIdentifier(layout.name + "$" + name) + " ON " + QuoteIdentifier(layout.name) + " (";
    for (size_t i = 0; i < fields.size(); ++i) index += (i ? ", " : "") + QuoteIdentifier(fields[i]);
    execute(index + ")");
  };
  if (!layout.primaryKey.empty()) createIndex("PRIMARY", layout.primaryKey, true);
  for (const auto& i : layout.indexes) createIndex(i.name, i.fields, i.unique);
  transaction.commit();
  catalogue_.erase(CanonicalTableName(layout.name));
}

// ---- Transaction

Transaction::Transaction(Database& db) : db_(db) {
  // Nested use joins the outer transaction: only the outermost commits.
  if (db_.inTransaction()) {
    done_ = true;
    return;
  }
  db_.begin();
}

Transaction::~Transaction() {
  if (!done_) db_.rollback();
}

void Transaction::commit() {
  if (done_) return;
  db_.commit();
  done_ = true;
}

}  // namespace yearend::data
