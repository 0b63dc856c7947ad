// Translates SQL written for the suite's engine into SQLite's dialect, leaving literals untouched.
#pragma once

#include <string>
#include <string_view>

namespace yearend::data {

// - table files named with their extension, quoted or not ("EMPLOYEE.ADT" EMPLOYEE, ytdempl.ADT,
//   IR8AR.db) lose it;
// - extract (year|month|day from X) becomes an integer strftime;
// Text in single quotes is never changed.
std::string TranslateSql(std::string_view sql);

}  // namespace yearend::data
