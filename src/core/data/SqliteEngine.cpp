// SQLite connection, statements, transactions and the catalogue read back from declared column types.
#include "data/SqliteEngine.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "common/platform/PrivateFiles.h"
#include "common/TextUtils.h"
#include "data/FileRunLocks.h"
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

class SqliteAppender;

constexpr std::string_view kInUse =
    "The company database is in use by another user; please try again later.\n";

// The connection's appenders: the rows they hold are inserted before any other statement of the
// connection runs, so whatever is read or committed next sees them, and a rollback drops them.
class PendingAppends {
 public:
  void Register(SqliteAppender* appender) { appenders_.insert(appender); }
  void Unregister(SqliteAppender* appender) { appenders_.erase(appender); }
  bool empty() const { return appenders_.empty(); }
  void Flush();
  void Drop();

 private:
  std::set<SqliteAppender*> appenders_;
  bool flushing_ = false;
};

class SqliteStatement : public StatementEngine {
 public:
  SqliteStatement(sqlite3* db, const std::string& sql, PendingAppends* pending = nullptr)
      : db_(db), pending_(pending), sql_(sql) {
    int rc = sqlite3_prepare_v2(db, sql_.data(), static_cast<int>(sql_.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
      std::string message = sqlite3_errmsg(db);
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      throw DatabaseError(message + "\n" + sql_);
    }
  }
  ~SqliteStatement() override { sqlite3_finalize(stmt_); }

  int parameterCount() const override { return sqlite3_bind_parameter_count(stmt_); }
  std::string parameterName(int position) const override {
    const char* p = sqlite3_bind_parameter_name(stmt_, position);
    if (!p || !(*p == ':' || *p == '@' || *p == '$')) return {};
    return p + 1;
  }

  void bind(int position, const Value& value) override { bindValue(position, value, SQLITE_TRANSIENT); }

  // Binds text and blobs without copying them: the value must outlive the statement's next step.
  void bindInPlace(int position, const Value& value) { bindValue(position, value, SQLITE_STATIC); }

  // Ready for the next step with the bindings kept, for a caller that binds every parameter anew.
  void rewind() { sqlite3_reset(stmt_); }

  void bindValue(int position, const Value& value, sqlite3_destructor_type lifetime) {
    int rc = SQLITE_OK;
    const auto& s = value.storage();
    switch (s.index()) {
      case 0: rc = sqlite3_bind_null(stmt_, position); break;
      case 1: rc = sqlite3_bind_int64(stmt_, position, std::get<std::int64_t>(s)); break;
      case 2: rc = sqlite3_bind_double(stmt_, position, std::get<double>(s)); break;
      case 3: {
        const auto& t = std::get<std::string>(s);
        rc = sqlite3_bind_text(stmt_, position, t.data(), static_cast<int>(t.size()), lifetime);
        break;
      }
      default: {
        const auto& b = std::get<Blob>(s);
        rc = sqlite3_bind_blob(stmt_, position, b.data(), static_cast<int>(b.size()), lifetime);
        break;
      }
    }
    if (rc != SQLITE_OK) throw DatabaseError(std::string("Cannot bind a parameter: ") + sqlite3_errmsg(db_));
  }

  bool step() override {
    if (pending_ && !pending_->empty()) pending_->Flush();
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
      changes_ = sqlite3_changes(db_);
      return false;
    }
    std::string message = sqlite3_errmsg(db_);
    sqlite3_reset(stmt_);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw DatabaseError(std::string(kInUse) + message);
    throw DatabaseError(message + "\n" + sql_);
  }

  void reset() override {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  int changes() const override { return changes_; }

  int columnCount() const override { return sqlite3_column_count(stmt_); }
  std::string columnName(int column) const override {
    const char* n = sqlite3_column_name(stmt_, column);
    return n ? n : "";
  }
  Value column(int column) const override {
    Value value;
    Read(column, value);
    return value;
  }
  void readRow(std::vector<Value>& row) const override {
    row.resize(static_cast<std::size_t>(sqlite3_column_count(stmt_)));
    for (std::size_t i = 0; i < row.size(); ++i) Read(static_cast<int>(i), row[i]);
  }

 private:
  // One column of the current row into `out`, in place. The column's value is fetched once and read
  // through the value interfaces: each sqlite3_column_* call fetches it anew, and runs read millions of
  // columns. The connection is used by one thread at a time (SQLITE_OPEN_NOMUTEX), so the value needs no
  // protection of its own.
  void Read(int column, Value& out) const {
    sqlite3_value* value = sqlite3_column_value(stmt_, column);
    switch (sqlite3_value_type(value)) {
      case SQLITE_INTEGER: return out.setInteger(sqlite3_value_int64(value));
      case SQLITE_FLOAT: return out.setReal(sqlite3_value_double(value));
      case SQLITE_TEXT: {
        auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return out.setText({text, static_cast<size_t>(sqlite3_value_bytes(value))});
      }
      case SQLITE_BLOB: {
        auto* data = static_cast<const unsigned char*>(sqlite3_value_blob(value));
        out = Value(Blob(data, data + sqlite3_value_bytes(value)));
        return;
      }
      default: return out.setNull();
    }
  }

  sqlite3* db_;
  PendingAppends* pending_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
  int changes_ = 0;
};

// Rows go in by the batch, one statement inserting many rows in their order: SQLite runs it much faster
// than a statement per row, which counts when a run logs several hundred rows per employee.
class SqliteAppender : public BulkAppender {
 public:
  SqliteAppender(sqlite3* db, PendingAppends& pending, const std::string& table,
                 const std::vector<std::string>& columns)
      : db_(db), pending_(pending), columns_(columns.size()) {
    std::string names, marks;
    for (size_t i = 0; i < columns.size(); ++i) {
      names += (i ? ", " : "") + QuoteIdentifier(columns[i]);
      marks += i ? ", ?" : "?";
    }
    insert_ = "INSERT INTO " + QuoteIdentifier(table) + " (" + names + ") VALUES ";
    marks_ = "(" + marks + ")";
    const std::size_t parameters = static_cast<std::size_t>(sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
    batch_ = std::max<std::size_t>(1, std::min(kBatch, parameters / std::max<std::size_t>(1, columns_)));
    rows_.resize(batch_);
    byCount_.resize(batch_ + 1);
    pending_.Register(this);
  }
  ~SqliteAppender() override { pending_.Unregister(this); }
  SqliteAppender(const SqliteAppender&) = delete;
  SqliteAppender& operator=(const SqliteAppender&) = delete;

  void add(const std::vector<Value>& row) override {
    rows_[count_].assign(row.begin(), row.end());  // into the slot's own storage, reused row after row
    if (++count_ == batch_) flush();
  }
  void take(std::vector<Value>& row) override {
    std::swap(rows_[count_], row);
    if (++count_ == batch_) flush();
  }

  // The held rows in one statement, in their order. They live until it has run, so their text is bound
  // in place, and every parameter is bound anew each time, so the bindings need no clearing.
  void flush() override {
    const std::size_t count = count_;
    if (count == 0) return;
    count_ = 0;
    SqliteStatement& insert = InsertOf(count);
    int position = 1;
    for (std::size_t r = 0; r < count; ++r)
      for (const Value& value : rows_[r]) insert.bindInPlace(position++, value);
    while (insert.step()) {
    }
    insert.rewind();
  }
  void drop() { count_ = 0; }

 private:
  static constexpr std::size_t kBatch = 128;

  SqliteStatement& InsertOf(std::size_t count) {
    std::unique_ptr<SqliteStatement>& insert = byCount_[count];
    if (!insert) {
      std::string sql = insert_;
      for (std::size_t r = 0; r < count; ++r) sql += (r ? ", " : "") + marks_;
      insert = std::make_unique<SqliteStatement>(db_, sql);
    }
    return *insert;
  }

  sqlite3* db_;
  PendingAppends& pending_;
  std::size_t columns_, batch_ = 1, count_ = 0;
  std::string insert_, marks_;
  std::vector<std::vector<Value>> rows_;
  std::vector<std::unique_ptr<SqliteStatement>> byCount_;  // the insert of n rows, made when first needed
};

// SQLite writes a row as fast as it would copy it elsewhere first: each row's update runs at once.
class SqliteUpdater : public BulkUpdater {
 public:
  SqliteUpdater(sqlite3* db, PendingAppends& pending, const std::string& table,
                const std::vector<std::string>& columns)
      : columns_(static_cast<int>(columns.size())), update_(db, UpdateOf(table, columns), &pending) {}

  void set(std::int64_t rowId, const std::vector<Value>& values) override {
    for (int i = 0; i < columns_; ++i) update_.bindInPlace(i + 1, values[static_cast<std::size_t>(i)]);
    update_.bind(columns_ + 1, Value(static_cast<long long>(rowId)));
    while (update_.step()) {
    }
    update_.rewind();
  }
  void flush() override {}

 private:
  static std::string UpdateOf(const std::string& table, const std::vector<std::string>& columns) {
    std::string sql = "UPDATE " + QuoteIdentifier(table) + " SET ";
    for (std::size_t i = 0; i < columns.size(); ++i)
      sql += (i ? ", " : "") + QuoteIdentifier(columns[i]) + " = ?" + std::to_string(i + 1);
    return sql + " WHERE rowid = ?" + std::to_string(columns.size() + 1);
  }

  int columns_;
  SqliteStatement update_;
};

void PendingAppends::Flush() {
  if (flushing_) return;
  flushing_ = true;
  try {
    for (SqliteAppender* appender : appenders_) appender->flush();
  } catch (...) {
    flushing_ = false;
    throw;
  }
  flushing_ = false;
}

void PendingAppends::Drop() {
  for (SqliteAppender* appender : appenders_) appender->drop();
}

class SqliteConnection : public ConnectionEngine {
 public:
  SqliteConnection(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}
  ~SqliteConnection() override { sqlite3_close_v2(db_); }

  bool isServer() const override { return false; }
  std::string describe() const override { return path_.string(); }

  std::unique_ptr<StatementEngine> prepare(std::string_view sql) override {
    return std::make_unique<SqliteStatement>(db_, TranslateSql(sql), &pending_);
  }
  void run(const std::string& sql) {
    SqliteStatement s(db_, sql, &pending_);
    while (s.step()) {
    }
  }

  void begin() override {
    try {
      run("BEGIN IMMEDIATE");
    } catch (const DatabaseError& busy) {
      // Busy past the wait: the writer is almost always a run, and the user is told whose.
      if (std::string_view(busy.what()).rfind(kInUse, 0) != 0) throw;
      std::string holders;
      for (const char* lock : {"runs", "mail"})
        for (const std::string& holder : runLocks_.Holders(lock))
          holders += (holders.empty() ? "" : "; ") + holder;
      if (holders.empty()) throw;
      throw DatabaseError("The company is busy: " + holders + ". Please try again when it has finished.");
    }
  }
  void commit() override { run("COMMIT"); }
  void rollback() override {
    pending_.Drop();
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool inTransaction() const override { return !sqlite3_get_autocommit(db_); }

  std::vector<std::string> tableNames() override {
    std::vector<std::string> names;
    SqliteStatement s(db_, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    while (s.step()) names.push_back(s.column(0).asText());
    return names;
  }

  std::optional<TableInfo> readTableInfo(const std::string& canonical) override {
    TableInfo info;
    {
      SqliteStatement s(db_, "SELECT name FROM sqlite_master WHERE type='table' AND upper(name)=?1");
      s.bind(1, canonical);
      if (!s.step()) return std::nullopt;
      info.name = s.column(0).asText();
    }
    {
      SqliteStatement s(db_, "SELECT name, type, pk FROM pragma_table_info(?1)");
      s.bind(1, info.name);
      while (s.step()) {
        bool pk = s.column(2).asInteger() != 0;
        info.fields.push_back(FieldFromDeclared(s.column(0).asText(), s.column(1).asText(), pk));
        if (info.fields.back().type == FieldType::Autoincrement) info.autoincrementField = info.fields.back().name;
      }
    }
    {
      // Index names are stored as "TABLE$NAME"; the part after '$' is the name the code uses.
      SqliteStatement s(db_, "SELECT name, \"unique\" FROM pragma_index_list(?1)");
      s.bind(1, info.name);
      while (s.step()) {
        std::string stored = s.column(0).asText();
        IndexLayout index;
        auto dollar = stored.find('$');
        index.name = dollar == std::string::npos ? stored : stored.substr(dollar + 1);
        index.unique = s.column(1).asInteger() != 0;
        SqliteStatement c(db_, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
        c.bind(1, stored);
        while (c.step()) index.fields.push_back(c.column(0).asText());
        if (!index.fields.empty()) info.indexes.push_back(std::move(index));
      }
    }
    return info;
  }

  void createTable(const TableLayout& layout) override {
    std::string sql = "CREATE TABLE " + QuoteIdentifier(layout.name) + " (";
    bool first = true;
    for (const auto& f : layout.fields) {
      sql += (first ? "" : ", ") + QuoteIdentifier(f.name) + " " + DeclaredType(f);
      first = false;
    }
    run(sql + ")");
    auto createIndex = [&](const std::string& name, const std::vector<std::string>& fields, bool unique) {
      std::string index = "CREATE " + std::string(unique ? "UNIQUE " : "") + "INDEX " +
                          QuoteIdentifier(layout.name + "$" + name) + " ON " + QuoteIdentifier(layout.name) + " (";
      for (size_t i = 0; i < fields.size(); ++i) index += (i ? ", " : "") + QuoteIdentifier(fields[i]);
      run(index + ")");
    };
    if (!layout.primaryKey.empty()) createIndex("PRIMARY", layout.primaryKey, true);
    for (const auto& i : layout.indexes) createIndex(i.name, i.fields, i.unique);
  }

  void addField(const std::string& table, const FieldLayout& field) override {
    run("ALTER TABLE " + QuoteIdentifier(table) + " ADD COLUMN " + QuoteIdentifier(field.name) + " " +
        DeclaredType(field));
  }

  // A transaction holds the whole file from its start (BEGIN IMMEDIATE): no table needs a lock of its own.
  void holdTable(const std::string&) override {}

  std::unique_ptr<BulkAppender> appender(const std::string& table, const std::vector<std::string>& columns) override {
    return std::make_unique<SqliteAppender>(db_, pending_, table, columns);
  }
  std::unique_ptr<BulkUpdater> updater(const std::string& table, const std::vector<std::string>& columns) override {
    return std::make_unique<SqliteUpdater>(db_, pending_, table, columns);
  }

  void resetAutoincrement(const std::string&, const std::string&) override {}  // AUTOINCREMENT follows max
  void setUser(const std::string&) override {}

  bool tryLockRuns(const std::string& name, bool exclusive, const std::string& holder) override {
    return runLocks_.TryLock(name, exclusive, holder);
  }
  void unlockRuns(const std::string& name) override { runLocks_.Unlock(name); }
  std::vector<std::string> runLockHolders(const std::string& name) override { return runLocks_.Holders(name); }

 private:
  sqlite3* db_;
  std::filesystem::path path_;
  PendingAppends pending_;
  FileRunLocks runLocks_{path_};
};

}  // namespace

std::unique_ptr<ConnectionEngine> OpenSqlite(const std::filesystem::path& path, Database::Mode mode) {
  // SQLite counts every allocation under a global lock unless told not to; nothing here reads the counts.
  // It must be said before the library starts; once started it refuses, which changes nothing.
  static const int memoryCountsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  static_cast<void>(memoryCountsOff);
  if (mode != Database::Mode::Create && !std::filesystem::exists(path))
    throw DatabaseError("Database not found: " + path.string());
  // SQLite would create the file under the umask; it then gives the journals the mode of the file.
  if (mode == Database::Mode::Create) {
    try {
      CreatePrivateFile(path);
    } catch (const PrivateFileError& e) {
      throw DatabaseError(e.what());
    }
  }
  int flags = mode == Database::Mode::ReadOnly
                  ? SQLITE_OPEN_READONLY
                  : (SQLITE_OPEN_READWRITE | (mode == Database::Mode::Create ? SQLITE_OPEN_CREATE : 0));
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.string().c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw DatabaseError("Cannot open " + path.string() + ": " + message);
  }
  auto connection = std::make_unique<SqliteConnection>(db, path);
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 0);
  try {
    // Reading the schema proves the file is a database before anything else is done with it.
    connection->run("SELECT count(*) FROM sqlite_master");
    if (mode != Database::Mode::ReadOnly) {
      connection->run("PRAGMA journal_mode=WAL");
      connection->run("PRAGMA synchronous=NORMAL");
    }
  } catch (const DatabaseError& e) {
    throw DatabaseError("Cannot open " + path.string() + ": " + e.what());
  }
  return connection;
}

}  // namespace yearend::data
