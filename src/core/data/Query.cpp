// Materialised query results.
#include "data/Query.h"

#include "common/TextUtils.h"

namespace yearend::data {

Query& Query::param(std::string_view name, const Value& value) {
  for (auto& [n, v] : params_) {
    if (SameText(n, name)) {
      v = value;
      return *this;
    }
  }
  params_.emplace_back(std::string(name), value);
  return *this;
}

void Query::open() {
  close();
  Statement s = db_.prepare(sql_);
  s.bindAll(params_);
  for (int i = 0; i < s.columnCount(); ++i) columns_.push_back(s.columnName(i));
  while (s.step()) {
    std::vector<Value> values;
    values.reserve(columns_.size());
    for (int i = 0; i < s.columnCount(); ++i) values.push_back(s.column(i));
    rows_.push_back(std::move(values));
    if (filter_) {
      // The filter reads the new row through field(); drop it when it fails.
      row_ = rows_.size() - 1;
      if (!filter_(*this)) rows_.pop_back();
    }
  }
  row_ = 0;
  active_ = true;
}

void Query::close() {
  columns_.clear();
  rows_.clear();
  row_ = 0;
  active_ = false;
}

int Query::columnIndex(std::string_view name) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (SameText(columns_[i], name)) return static_cast<int>(i);
  // "EMPLOYEE.EMP_NO" finds the column EMP_NO.
  if (auto dot = name.rfind('.'); dot != std::string_view::npos) return columnIndex(name.substr(dot + 1));
  return -1;
}

Value Query::field(std::string_view name) const {
  int i = columnIndex(name);
  if (i < 0) throw DatabaseError("Field not found: " + std::string(name));
  return row_ < rows_.size() ? rows_[row_][static_cast<size_t>(i)] : Value();
}

}  // namespace yearend::data
