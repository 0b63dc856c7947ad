// Table: a navigational dataset over one table (index order, key lookups, ranges, filters, edit and post),
// the way the year-end code walks and updates rows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Database.h"

namespace yearend::data {

class Table {
 public:
  enum class State { Browse, Edit, Insert };
  using Filter = std::function<bool(const Table&)>;

  // Opens the table (name in any case, with or without ".ADT"/".DB") positioned on its first row.
  Table(Database& db, std::string_view name);

  const TableInfo& info() const { return *info_; }
  const std::string& name() const { return info_->name; }

  // Index by name ("NEW_IC", "PRIMARY") or by field list ("EMPCODE;PERIOD"); empty means stored order.
  void setIndex(std::string_view nameOrFields);
  // Limits rows to keys between from and to, compared on as many leading index fields as given.
  void setRange(const std::vector<Value>& from, const std::vector<Value>& to);
  void cancelRange();
  // An SQL condition on the table's own fields, with its parameters.
  void setWhere(std::string condition, Params params = {});
  // A record filter evaluated on each row while walking.
  void setFilter(Filter filter);
  void refresh();

  void first();
  void last();
  void next();
  void prior();
  bool eof() const { return eof_; }
  bool isEmpty() const;
  int recordCount() const;  // rows in the range, before the record filter

  // Exact lookup on the leading fields of the current index; stays put and returns false when missing.
  bool findKey(const std::vector<Value>& key);
  // Positions on the first row whose key is at or after the given one (eof when none).
  void findNearest(const std::vector<Value>& key);

  Value field(std::string_view name) const;
  bool hasField(std::string_view name) const { return info_->field(name) != nullptr; }
  void set(std::string_view name, const Value& value);

  void append();
  void edit();
  void post();
  void cancel();
  void remove();
  State state() const { return state_; }
  std::int64_t rowId() const { return current_; }

  // Deletes every row of the table (a work table emptied before a run).
  void emptyTable();

 private:
  std::vector<Value> keyOf(std::int64_t rowid) const;
  int compareKeys(const std::vector<Value>& a, const std::vector<Value>& b, size_t count) const;
  // The first position whose row is not `before` the one sought, tried at `hint` first.
  size_t firstNotBefore(const std::function<bool(size_t)>& before, std::optional<size_t> hint) const;
  size_t lowerBound(const std::vector<Value>& key, std::optional<size_t> hint = std::nullopt) const;
  void load(size_t position);
  void moveTo(size_t position, int direction);
  bool passesFilter();
  std::string orderBy() const;
  bool matchesRange(std::int64_t rowid) const;

  Database& db_;
  const TableInfo* info_;
  std::vector<std::string> indexFields_;
  // The statements reading a row and a row's key, built once: forms and runs read rows by the thousand.
  mutable std::string rowSql_, keySql_;
  std::vector<Value> rangeFrom_, rangeTo_;
  std::string where_;
  Params whereParams_;
  Filter filter_;

  std::vector<std::int64_t> rows_;  // rowids in index order
  size_t position_ = 0;
  bool eof_ = true, bof_ = true;
  std::int64_t current_ = 0;
  std::vector<Value> values_;               // current row (or the buffer being edited)
  std::map<size_t, bool> changed_;          // fields changed in the buffer
  State state_ = State::Browse;
};

// One row of a table built as Table::append and set build it (each value converted to its field, the
// fields not set at their defaults), for runs that write many rows through an Appender or an UPDATE.
class RowBuffer {
 public:
  explicit RowBuffer(const TableInfo& info);
  // Every field back at its default, none set.
  void clear();
  void set(std::string_view field, const Value& value);
  const Value& field(std::string_view field) const;
  const std::vector<Value>& values() const { return values_; }
  // The names of all fields, and of the fields set since clear(), in the table's order.
  std::vector<std::string> columns() const;
  std::vector<std::string> setColumns() const;
  std::vector<Value> setValues() const;

 private:
  std::size_t index(std::string_view field) const;
  const TableInfo& info_;
  std::vector<Value> values_;
  std::vector<bool> set_;
};

}  // namespace yearend::data
