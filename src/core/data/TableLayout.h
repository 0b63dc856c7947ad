// Table layouts: every table, field, key and secondary index of a company database, as data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yearend::data {

enum class FieldType { Character, Money, Double, Integer, ShortInteger, Date, Time, Logical, Autoincrement, Blob, Memo };

struct FieldLayout {
  std::string name;  // exact spelling, e.g. "AV/RENT_EMPLOYER", "2%BASE_SALARY"
  FieldType type;
  int size = 0;  // width of Character fields
};

struct IndexLayout {
  std::string name;                 // e.g. "NEW_IC", "HTRX1"
  std::vector<std::string> fields;  // in key order
  bool unique = false;
};

struct TableLayout {
  std::string name;                     // upper-case table name without extension
  std::vector<FieldLayout> fields;      // stored order
  std::vector<std::string> primaryKey;  // unique key fields; empty when the table has none
  std::vector<IndexLayout> indexes;     // secondary (and non-unique key) indexes
};

// Every table of a company database: the year-end tables and the payroll tables.
const std::vector<TableLayout>& CompanyTableLayouts();
// The installation's company list (mcompany).
const TableLayout& CompanyListLayout();
// Case-insensitive; ".ADT"/".DB" endings are ignored. nullptr when unknown.
const TableLayout* FindTableLayout(std::string_view name);

}  // namespace yearend::data
