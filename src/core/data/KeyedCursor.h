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

  enum class Reading {
    // The query is read forward once, for keys asked in order: for sources most employees have rows in.
    Forward,
    // The query is run for each key asked, with :KEY bound to the key and :KEYEND just above every key
    // that differs from it by trailing blanks only ("EMPCODE >= :KEY AND EMPCODE < :KEYEND" finds them
    // through the index): for sources few employees have rows in, where reading forward would read
    // every row to serve a few.
    PerKey,
  };

  // The query must order its rows by the key column first. Text columns sort byte by byte on every
  // engine, as std::string compares.
  KeyedCursor(Database& db, std::string sql, Params params, std::string_view keyColumn,
              Reading reading = Reading::Forward);

  // The rows whose key is `key`, both without trailing blanks; valid until another key is asked. Keys asked in
  // ascending order read the query once; a key before the previous one reads it again from the start.
  std::span<const Values> rowsOf(const std::string& key);

  // Just above every key that differs from `key` by trailing blanks only (blanks sort below "!"), so
  // "EMPCODE < KeyEnd(last)" keeps the last employee's rows inside a range.
  static std::string KeyEnd(std::string_view key);

  // The query's columns; asked before any key, it starts the reading.
  const std::vector<std::string>& columns();
  // Changes whenever rowsOf reads rows anew: what was built on the previous rows is stale.
  std::uint64_t generation() const { return generation_; }

 private:
  void restart();
  void readNext();
  void readKey();
  void learnColumns();

  Database& db_;
  std::string sql_;
  Params params_;
  std::string keyName_;
  Reading reading_;
  std::optional<Statement> statement_;
  std::vector<std::string> columns_;
  int keyColumn_ = -1;
  bool asked_ = false;
  bool served_ = false;  // the rows held are key_'s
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
