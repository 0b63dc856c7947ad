// Sums in the engine's manner.
#include "data/SqlSum.h"

namespace yearend::data {

void SqlSum::Add(const Value& value) {
  if (value.isNull()) return;
  any_ = true;
  if (value.isInteger() && !real_) {
    whole_ += value.asInteger();
    return;
  }
  if (!real_) {
    real_ = true;
    total_ = static_cast<double>(whole_);
  }
  total_ += value.asDouble();
}

Value SqlSum::value() const {
  if (!any_) return Value();
  if (!real_) return Value(static_cast<long long>(whole_));
  return Value(total_);
}

std::vector<Money> SumColumns(std::span<const std::vector<Value>> rows, std::size_t first, std::size_t count) {
  std::vector<SqlSum> sums(count);
  for (const std::vector<Value>& row : rows) {
    for (std::size_t c = 0; c < count; ++c) sums[c].Add(row[first + c]);
  }
  std::vector<Money> totals;
  totals.reserve(count);
  for (const SqlSum& sum : sums) totals.push_back(sum.money());
  return totals;
}

std::vector<std::vector<Value>> SumGroups(std::span<const std::vector<Value>> rows, std::size_t groupColumns) {
  std::vector<std::vector<Value>> groups;
  std::vector<SqlSum> sums;
  auto close = [&] {
    if (groups.empty()) return;
    std::vector<Value>& group = groups.back();
    for (std::size_t c = 0; c < sums.size(); ++c) group[groupColumns + c] = sums[c].value();
  };
  for (const std::vector<Value>& row : rows) {
    bool same = !groups.empty();
    for (std::size_t c = 0; same && c < groupColumns; ++c) same = groups.back()[c] == row[c];
    if (!same) {
      close();
      groups.push_back(row);
      sums.assign(row.size() - groupColumns, SqlSum());
    }
    for (std::size_t c = groupColumns; c < row.size(); ++c) sums[c - groupColumns].Add(row[c]);
  }
  close();
  return groups;
}

}  // namespace yearend::data
