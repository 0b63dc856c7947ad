// The database layer: one connection to a company (or the company list), an SQLite file or a PostgreSQL
// database, with prepared statements, transactions and the table catalogue read back from the database.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/TableLayout.h"
#include "data/Value.h"
#include "common/Error.h"

namespace yearend::data {

class StatementEngine;
class ConnectionEngine;
class BulkAppender;
class BulkUpdater;

class DatabaseError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

// Another run holds the company's run lock; the text names it, its user and since when.
class RunLockBusy : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

// The server refused the user name or password (the command line exits with status 3).
class ServerLoginRefused : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

using Params = std::vector<std::pair<std::string, Value>>;

// Connection settings the suite's engine needed; SQLite files carry no passwords, but the values stay
// settings so a server backend can use them.
struct ConnectionSettings {
  std::string tablePassword = "PLUMB7358";
  std::string dictionaryUser = "REZOZOZA8";
  std::string dictionaryPassword = "GATEKEYWORD";
  bool useDictionary = false;
  bool remoteOnly = false;
  // How long a run waits for a work table another user is writing before it gives up with a message.
  int workTableWaitSeconds = 120;
  // How long a run waits for the company's run lock (another officer's run) before it says who holds it.
  int runLockWaitSeconds = 10;
  // Asks for the server password when libpq's own sources have none; nullopt when the user declines.
  std::function<std::optional<std::string>(const std::string& server, const std::string& user)> askServerPassword;
};

// Where a server company lives: host (or socket folder), port and database; never a user or password.
struct ServerAddress {
  std::string host;
  int port = 0;  // 0: libpq's default
  std::string database;
  std::string user;  // only when given on the command line (PGUSER otherwise); never stored
  bool empty() const { return database.empty(); }
  std::string describe() const;  // "server HOST:PORT database NAME"
};

// A libpq URL or key=value string; refuses a password in it. Throws DatabaseError.
ServerAddress ParseServerAddress(std::string_view text);

struct FieldInfo {
  std::string name;  // spelling of the layout
  FieldType type = FieldType::Character;
  int size = 0;
};

struct TableInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  std::vector<IndexLayout> indexes;  // includes "PRIMARY" for the unique key
  std::string autoincrementField;    // empty when none
  const FieldInfo* field(std::string_view name) const;  // case-insensitive; nullptr when missing
  const IndexLayout* index(std::string_view nameOrFields) const;  // by name or "F1;F2"
};

class Statement {
 public:
  explicit Statement(std::unique_ptr<StatementEngine> engine, std::string sql = {});
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds every parameter of that name, compared without regard to case; unknown names are ignored so
  // one set of standard parameters can serve many statements.
  Statement& bind(std::string_view name, const Value& value);
  Statement& bind(int position, const Value& value);  // 1-based
  Statement& bindAll(const Params& params);
  bool hasParameter(std::string_view name) const;

  bool step();  // true while a row is available
  void reset();
  int execute(); // runs to the end, returns the rows changed

  int columnCount() const;
  std::string columnName(int column) const;
  Value column(int column) const;
  Value column(std::string_view name) const;  // case-insensitive; throws when missing
  int columnIndex(std::string_view name) const;  // -1 when missing
  // The current row's columns, in place of the values `row` held (their storage reused): for readers of
  // many rows.
  void readRow(std::vector<Value>& row) const;

 private:
  // The parameter names, read from the engine once: runs bind by name hundreds of thousands of times.
  const std::vector<std::string>& parameterNames() const;

  std::unique_ptr<StatementEngine> engine_;
  std::string sql_;
  mutable std::vector<std::string> parameterNames_;
  mutable bool namesRead_ = false;
};

// Rows for one table, sent in bulk (COPY on a server); call finish() before reading the table back.
class Appender {
 public:
  explicit Appender(std::unique_ptr<BulkAppender> engine);
  ~Appender();
  Appender(Appender&&) noexcept;
  void add(const std::vector<Value>& row);
  // Takes the row's values; `row` is left holding earlier storage, for a caller that refills it each row.
  void take(std::vector<Value>& row);
  void finish();

 private:
  std::unique_ptr<BulkAppender> engine_;
};

// New values of some columns for rows found by rowid, sent in bulk on a server (the values of a whole
// pay run in one COPY and one UPDATE); they reach the table before anything reads it or the transaction
// commits, and a rollback drops those not yet sent.
class Updater {
 public:
  explicit Updater(std::unique_ptr<BulkUpdater> engine);
  ~Updater();
  Updater(Updater&&) noexcept;
  // values: one for each column, in their order.
  void set(std::int64_t rowId, const std::vector<Value>& values);
  void finish();

 private:
  std::unique_ptr<BulkUpdater> engine_;
};

class Database {
 public:
  enum class Mode { ReadWrite, ReadOnly, Create };

  Database();
  // Throws DatabaseError with a message a user understands (missing file, locked, not a database).
  static Database Open(const std::filesystem::path& path, Mode mode = Mode::ReadWrite,
                       ConnectionSettings settings = {});
  // A company on a PostgreSQL server; credentials come from libpq's own sources or are asked.
  // Throws ServerLoginRefused when the server refuses the login, DatabaseError otherwise.
  static Database Connect(const ServerAddress& address, ConnectionSettings settings = {});
  ~Database();
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;

  bool isOpen() const { return engine_ != nullptr; }
  bool isServer() const;
  // The file or the server and database, for messages.
  std::string describe() const;
  const std::filesystem::path& path() const { return path_; }
  const ConnectionSettings& settings() const { return settings_; }
  void close();

  // SQL in the suite's dialect is translated before it reaches the engine.
  Statement prepare(std::string_view sql);
  // A statement kept prepared for reuse (reset and unbound on each call); for hot loops.
  Statement& cached(std::string_view sql);
  int execute(std::string_view sql, const Params& params = {});
  // First column of the first row, or null.
  Value scalar(std::string_view sql, const Params& params = {});

  void begin();
  void commit();
  void rollback();
  bool inTransaction() const;

  // Catalogue: names match without regard to case and with or without ".ADT"/".DB".
  bool hasTable(std::string_view name);
  const TableInfo& tableInfo(std::string_view name);  // throws when the table does not exist
  bool hasField(std::string_view table, std::string_view field);
  void createTable(const TableLayout& layout);  // no-op when it exists
  // Adds the layout's fields a table made by an older version lacks.
  void addMissingFields(const TableLayout& layout);
  std::vector<std::string> tableNames();

  // The logged-in user, so that another officer who meets a held work table learns who holds it.
  void setUser(const std::string& userId);
  // Keeps other users from writing a table until the transaction ends; a second user waits a while
  // (on a server), then gets a message naming the table and the user holding it. Call it in a transaction.
  void holdTable(std::string_view table);
  // Deletes every row of a work table, held as holdTable holds it.
  void emptyTable(std::string_view table);
  // The company-wide run lock NAME (RunLock holds it for a run). Runs that only read the year's figures
  // or write their user's own rows share it; a run that rewrites what others read holds it alone. A
  // second hold by this connection nests. Waits up to runLockWaitSeconds, then throws RunLockBusy naming
  // the holders; a stop requested while waiting ends the wait.
  void lockRuns(const std::string& name, bool exclusive, const std::string& run);
  void unlockRuns(const std::string& name);

  // Bulk appends of the given columns (field names of the table).
  Appender appender(std::string_view table, const std::vector<std::string>& columns);
  // Bulk rewrites of the given columns (field names of the table) by rowid.
  Updater updater(std::string_view table, const std::vector<std::string>& columns);
  // After rows were copied in with their own values of the autoincrement field.
  void resetAutoincrement(std::string_view table);

 private:
  std::unique_ptr<ConnectionEngine> engine_;
  std::filesystem::path path_;
  ConnectionSettings settings_;
  std::map<std::string, TableInfo, std::less<>> catalogue_;  // by upper-case name
  std::map<std::string, std::unique_ptr<Statement>, std::less<>> cache_;
  std::string user_;
  struct HeldRunLock {
    bool exclusive = false;
    int depth = 0;
  };
  std::map<std::string, HeldRunLock> runLocks_;
};

// Holds a company-wide run lock for the life of the object.
class RunLock {
 public:
  static constexpr const char* kYearFigures = "runs";  // the year's figures: CPF, records, prepared rows
  static constexpr const char* kMail = "mail";         // one mail run of a company at a time

  enum class Mode { Shared, Exclusive };
  // run: what the holder is doing, as others are told ("CPF recomputation").
  RunLock(Database& db, const char* name, Mode mode, const std::string& run);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

 private:
  Database& db_;
  std::string name_;
};

// Rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  bool done_ = false;
};

// A part of the open transaction that can be undone alone (an import line that is refused); rolled back
// to unless released.
class Savepoint {
 public:
  explicit Savepoint(Database& db);
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  void release();

 private:
  Database& db_;
  bool done_ = false;
};

// Upper-case table name without ".ADT"/".DB".
std::string CanonicalTableName(std::string_view name);
// A field name as an SQL identifier: "AV/RENT_EMPLOYER" in double quotes.
std::string QuoteIdentifier(std::string_view name);

}  // namespace yearend::data
