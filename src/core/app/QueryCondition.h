// Turns the condition lines of a saved query (QUERY, PQUERY or CQUERY) into the SQL condition that
// employee queries append; values are escaped and fields and operators checked, so a line can never
// change the statement's shape.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/Database.h"
#include "common/Error.h"

namespace yearend::app {

class QueryConditionError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

// One condition line as the QUERY, PQUERY and CQUERY tables keep it.
struct ConditionLine {
  std::string id, field, op, value, type, open, close, relation;
};

// The value of a line read as its field's type (a number, a date DD/MM/YYYY, "YEAR 2009"); throws
// QueryConditionError naming the value it refuses.
void CheckConditionValue(const ConditionLine& line);

// The SQL piece of one line (empty for a line without a field); throws QueryConditionError saying what is
// wrong with the line, naming the value it refuses.
std::string ConditionPiece(data::Database& db, const ConditionLine& line);

// " and (...)" when any line gave a piece, else a single blank. editPeriod ("200912") serves the
// built-in codes TERM, HIRE and CONF.
std::string BuildQueryCondition(data::Database& db, std::string_view linesTable, std::string_view code,
                                std::string_view editPeriod);

// The data-access condition of a user from his CQUERY lines: "and NOT ( ... )", or empty when the user
// has no such lines.
std::string BuildAccessCondition(data::Database& db, std::string_view userId, std::string_view editPeriod);

}  // namespace yearend::app
