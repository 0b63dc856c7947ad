// SqlSum: a column summed as the engine's SUM sums it, for runs that read an employee's rows in index
// order and total them themselves instead of asking the engine to group the whole year first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/Money.h"
#include "data/Value.h"

namespace yearend::data {

class SqlSum {
 public:
  // Nulls are skipped; whole numbers stay whole until a fraction joins them, then the sum is floating.
  void Add(const Value& value);
  // Null when nothing but nulls was added, as SUM gives.
  Value value() const;
  Money money() const { return value().asMoney(); }

 private:
  bool any_ = false, real_ = false;
  std::int64_t whole_ = 0;
  double total_ = 0;
};

// The totals of `count` columns from `first` over all the rows, as amounts.
std::vector<Money> SumColumns(std::span<const std::vector<Value>> rows, std::size_t first, std::size_t count);

// Rows ordered by their first `groupColumns` columns, one row per group with every other column summed.
std::vector<std::vector<Value>> SumGroups(std::span<const std::vector<Value>> rows, std::size_t groupColumns);

}  // namespace yearend::data
