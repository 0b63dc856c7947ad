// Query: SQL with named parameters whose result rows are read into memory for walking, counting and
// field access by name; a record filter may drop rows as they are read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Database.h"

namespace yearend::data {

class Query {
 public:
  using Filter = std::function<bool(const Query&)>;

  explicit Query(Database& db, std::string sql = {}) : db_(db), sql_(std::move(sql)) {}

  const std::string& sql() const { return sql_; }
  Query& param(std::string_view name, const Value& value);
  void setFilter(Filter filter) { filter_ = std::move(filter); }

  void open();
  void close();
  bool active() const { return active_; }

  void first() { row_ = 0; }
  void next() {
    if (row_ < rows_.size()) ++row_;
  }
  bool eof() const { return row_ >= rows_.size(); }
  int recordCount() const { return static_cast<int>(rows_.size()); }

  Value field(std::string_view name) const;
  bool hasField(std::string_view name) const { return columnIndex(name) >= 0; }
  const std::vector<std::string>& columns() const { return columns_; }
  const std::vector<Value>& row(size_t i) const { return rows_[i]; }

 private:
  int columnIndex(std::string_view name) const;

  Database& db_;
  std::string sql_;
  Params params_;
  Filter filter_;
  bool active_ = false;
  std::vector<std::string> columns_;
  std::vector<std::vector<Value>> rows_;
  size_t row_ = 0;
};

}  // namespace yearend::data
