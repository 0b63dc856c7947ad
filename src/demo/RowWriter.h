// Appends rows to one table through a single prepared INSERT: the demo writes about a hundred rows per
// employee, far too many for the navigational Table.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "data/Database.h"

namespace yearend::demo {

class RowWriter {
 public:
  // Fields in the order insert() receives their values; unknown fields are a programming error.
  RowWriter(data::Database& db, std::string_view table, const std::vector<std::string>& fields);

  // Texts are cut to the field's width as the engine would store them.
  void insert(std::initializer_list<data::Value> values);

  const std::string& table() const { return table_; }
  long rows() const { return rows_; }

 private:
  std::string table_;
  std::vector<int> widths_;  // Character widths; 0 for other types
  data::Statement statement_;
  long rows_ = 0;
};

}  // namespace yearend::demo
