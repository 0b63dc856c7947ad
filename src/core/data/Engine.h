// The two database engines behind Database and Statement: what each must do, so that the rest of the
// program never knows whether a company is an SQLite file or a PostgreSQL database.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/TableLayout.h"
#include "data/Value.h"

namespace yearend::data {

struct TableInfo;

class StatementEngine {
 public:
  virtual ~StatementEngine() = default;
  virtual int parameterCount() const = 0;
  // The name of a parameter without its ':' (empty for '?'), 1-based.
  virtual std::string parameterName(int position) const = 0;
  virtual void bind(int position, const Value& value) = 0;
  virtual bool step() = 0;
  virtual void reset() = 0;  // ready to run again, bindings cleared
  virtual int changes() const = 0;
  virtual int columnCount() const = 0;
  virtual std::string columnName(int column) const = 0;
  virtual Value column(int column) const = 0;
  // Every column of the current row into `row`, reusing its values' storage.
  virtual void readRow(std::vector<Value>& row) const = 0;
};

// Appends rows to one table faster than a statement per row; rows may reach the table only at flush().
class BulkAppender {
 public:
  virtual ~BulkAppender() = default;
  virtual void add(const std::vector<Value>& row) = 0;
  // The same, leaving in `row` storage of the engine's to fill with the next row (no copy of the values).
  virtual void take(std::vector<Value>& row) { add(row); }
  virtual void flush() = 0;
};

// Rewrites some columns of rows found by their rowid, faster than a statement per row; the new values may
// reach the table only at flush(), which runs before any statement that names the table and before a
// commit. A row given twice gets its later values, as two statements in turn would leave it.
class BulkUpdater {
 public:
  virtual ~BulkUpdater() = default;
  virtual void set(std::int64_t rowId, const std::vector<Value>& values) = 0;
  virtual void flush() = 0;
};

class ConnectionEngine {
 public:
  virtual ~ConnectionEngine() = default;
  virtual bool isServer() const = 0;
  // For messages: the file, or "server HOST:PORT database NAME".
  virtual std::string describe() const = 0;
  // SQL in the suite's dialect; the engine translates it.
  virtual std::unique_ptr<StatementEngine> prepare(std::string_view sql) = 0;
  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual bool inTransaction() const = 0;
  virtual std::vector<std::string> tableNames() = 0;
  // The stored table of that upper-case name, without the engine's own columns.
  virtual std::optional<TableInfo> readTableInfo(const std::string& canonicalName) = 0;
  virtual void createTable(const TableLayout& layout) = 0;
  virtual void addField(const std::string& table, const FieldLayout& field) = 0;
  // Keeps other users from writing the table until the transaction ends (they wait, then are told who
  // holds it); starts a transaction when none is open.
  virtual void holdTable(const std::string& table) = 0;
  virtual std::unique_ptr<BulkAppender> appender(const std::string& table, const std::vector<std::string>& columns) = 0;
  virtual std::unique_ptr<BulkUpdater> updater(const std::string& table, const std::vector<std::string>& columns) = 0;
  // After rows were copied in with their own autoincrement values.
  virtual void resetAutoincrement(const std::string& table, const std::string& field) = 0;
  virtual void setUser(const std::string& userId) = 0;
  // The company-wide run lock NAME for this connection: shared holders exclude only an exclusive one,
  // and the lock ends with the connection at the latest. False at once when another connection holds it
  // in a mode that conflicts; holder is the text others are shown while this one has it.
  virtual bool tryLockRuns(const std::string& name, bool exclusive, const std::string& holder) = 0;
  virtual void unlockRuns(const std::string& name) = 0;
  // The holder texts of the connections that have the lock now.
  virtual std::vector<std::string> runLockHolders(const std::string& name) = 0;
};

}  // namespace yearend::data
