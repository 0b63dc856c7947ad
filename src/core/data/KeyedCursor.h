// KeyedCursor: the rows of a query ordered by one key column, read forward one key at a time, so a run
// that walks its employees in number order holds one employee's rows instead of the whole table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/Database.h"

namespace yearend::data {

class KeyedCursor {
 public:
  using Values = std::vector<Value>;

  // The query must order its rows by the key column first. Text columns sort byte by byte on every
  // engine, as std::string compares.
  KeyedCursor(Database& db, std::string sql, Params params, std::string_view keyColumn);

  // The rows whose key is `key`, both without trailing blanks; valid until another key is asked. Keys asked in
  // ascending order read the query once; a key before the previous one reads it again from the start.
  std::span<const Values> rowsOf(const std::string& key);

  const std::vector<std::string>& columns() const { return columns_; }
  // Changes whenever rowsOf reads rows anew: what was built on the previous rows is stale.
  std::uint64_t generation() const { return generation_; }

 private:
  void restart();
  void readNext();

  Database& db_;
  std::string sql_;
  Params params_;
  std::optional<Statement> statement_;
  std::vector<std::string> columns_;
  int keyColumn_ = -1;
  bool asked_ = false;
  std::uint64_t generation_ = 0;
  std::string key_;
  // The current key's rows are the first count_; the storage is reused from key to key, so reading a
  // large table allocates little.
  std::vector<Values> rows_;
  std::size_t count_ = 0;
  // The first row after the current key, read ahead.
  bool pending_ = false;
  std::string pendingKey_;
  Values pendingValues_;
};

}  // namespace yearend::data
