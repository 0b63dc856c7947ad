// The database layer: one SQLite connection to a company (or the company list), prepared statements,
// transactions and the table catalogue read back from the database itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/TableLayout.h"
#include "data/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace yearend::data {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
};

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
  Statement(sqlite3* db, std::string_view sql);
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

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
};

class Database {
 public:
  enum class Mode { ReadWrite, ReadOnly, Create };

  Database() = default;
  // Throws DatabaseError with a message a user understands (missing file, locked, not a database).
  static Database Open(const std::filesystem::path& path, Mode mode = Mode::ReadWrite,
                       ConnectionSettings settings = {});
  ~Database();
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;

  bool isOpen() const { return db_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }
  const ConnectionSettings& settings() const { return settings_; }
  void close();

  // SQL in the suite's dialect is translated before it reaches SQLite.
  Statement prepare(std::string_view sql);
  // A statement kept prepared for reuse (reset and unbound on each call); for hot loops.
  Statement& cached(std::string_view sql);
  int execute(std::string_view sql, const Params& params = {});
  // First column of the first row, or null.
  Value scalar(std::string_view sql, const Params& params = {});
  std::int64_t lastInsertRowId() const;

  void begin();
  void commit();
  void rollback();
  bool inTransaction() const;

  // Catalogue: names match without regard to case and with or without ".ADT"/".DB".
  bool hasTable(std::string_view name);
  const TableInfo& tableInfo(std::string_view name);  // throws when the table does not exist
  bool hasField(std::string_view table, std::string_view field);
  void createTable(const TableLayout& layout);  // no-op when it exists
  std::vector<std::string> tableNames();

  sqlite3* handle() const { return db_; }

 private:
  void check(int rc, std::string_view what) const;
  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
  ConnectionSettings settings_;
  std::map<std::string, TableInfo, std::less<>> catalogue_;  // by upper-case name
  std::map<std::string, std::unique_ptr<Statement>, std::less<>> cache_;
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

// Upper-case table name without ".ADT"/".DB".
std::string CanonicalTableName(std::string_view name);
// A field name as an SQL identifier: "AV/RENT_EMPLOYER" in double quotes.
std::string QuoteIdentifier(std::string_view name);

}  // namespace yearend::data
