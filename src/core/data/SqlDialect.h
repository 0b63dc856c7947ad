// Translates SQL written for the suite's engine into SQLite's or PostgreSQL's dialect, leaving literals
// untouched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yearend::data {

// For SQLite:
// - table files named with their extension, quoted or not ("EMPLOYEE.ADT" EMPLOYEE, ytdempl.ADT,
//   IR8AR.db) lose it;
// - extract (year|month|day from X) becomes an integer strftime;
// Text in single quotes is never changed.
std::string TranslateSql(std::string_view sql);

struct ServerSql {
  std::string text;
  // The name behind each $n (index n-1), without ':'; empty for '?' parameters.
  std::vector<std::string> parameters;
};

// For PostgreSQL, where every table and field is stored under its lower-case name:
// - table files lose their extension and quoted names ("AV/RENT_EMPLOYER") are lower-cased;
// - :NAME, ? and ?N parameters become $n, one number per name;
// - extract(...) gives an integer, as on SQLite; IFNULL is COALESCE; LIKE ignores case as on SQLite;
// - ORDER BY puts nulls first, and last when descending, as SQLite sorts them.
ServerSql TranslateSqlForServer(std::string_view sql);

}  // namespace yearend::data
