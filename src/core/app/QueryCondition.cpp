// Saved-query condition builder.
#include "app/QueryCondition.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "common/TextUtils.h"
#include "data/Query.h"

namespace yearend::app {

namespace {

// The field name goes into the SQL text as it stands, so only letters, digits and underscores pass
// and an empty name fails.
bool IsIdentifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// Allows one leading sign and at most one dot and needs at least one digit: "-3", "1." and ".5"
// pass, while "-", "." and "1 000" fail; spaces count only at the ends.
bool IsNumber(std::string_view s) {
  std::string t = TrimSpaces(s);
  if (t.empty()) return false;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  bool digit = false, dot = false;
  for (; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i]))) {
      digit = true;
    } else if (t[i] == '.' && !dot) {
      dot = true;
    } else {
      return false;
    }
  }
  return digit;
}

// An empty string passes, and so do spaces, so "( (" is accepted as an opening bracket text.
bool OnlyOf(std::string_view s, char c) {
  return std::all_of(s.begin(), s.end(), [c](char x) { return x == c || x == ' '; });
}

// Doubles each single quote for an SQL literal: O'Neil becomes O''Neil.
std::string Quoted(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out;
}

constexpr std::array kServiceNumbers{"AGE", "LEN_OF_SVS_MTH", "OLD_SALARY", "INCREMENT_SALARY", "NEW_SALARY",
                                     "LEN_OF_SVS_YRS"};
// These fields are always compared as quoted text on EMPSERV and never get the date checks.
constexpr std::array kServiceCodes{"CATEGORY", "DEPARTMENT", "OCCUPATION", "DIVISION", "SECTION", "COMPANY",
                                   "JOB_GRADE", "COST_CENTRE"};

template <size_t N>
bool OneOf(std::string_view field, const std::array<const char*, N>& list) {
  return std::any_of(list.begin(), list.end(), [&](const char* f) { return SameText(field, f); });
}

// TERM, HIRE and CONF select the dates between the earliest START_DATE and the latest END_DATE of
// the edit period's PGRP_TRX rows; any code other than TERM and HIRE uses CONFIRM_DUE_DATE.
std::string BuiltInCondition(data::Database& db, std::string_view code, std::string_view editPeriod) {
  data::Query q(db, "SELECT MIN(START_DATE) AS EARLIEST, MAX(END_DATE) AS LATEST FROM PGRP_TRX WHERE PERIOD = :PERIOD");
  q.param("PERIOD", std::string(editPeriod));
  q.open();
  std::string earliest = q.field("EARLIEST").asDate().iso();
  std::string latest = q.field("LATEST").asDate().iso();
  std::string field = code == "TERM" ? "EMPLOYEE.TERMINATION_DATE"
                      : code == "HIRE" ? "EMPLOYEE.HIRED_DATE"
                                       : "EMPLOYEE.CONFIRM_DUE_DATE";
  return " and ( (" + field + " >= '" + earliest + "')" + " and (" + field + " <= '" + latest + "' ))";
}

}  // namespace

namespace {

struct DatePart {
  std::string_view word, sqlPart;
  int offset, length;
};
// Each offset is the word's length plus one, so the digits are read from just past one separating
// character: "YEAR 2009" gives "2009" and "MONTH 12" gives "12".
constexpr DatePart kDateParts[] = {{"YEAR", "year", 5, 4}, {"MONTH", "month", 6, 2}, {"DAY", "day", 4, 2}};

bool IsNumberField(std::string_view field, std::string_view type) {
  return type == "N" || type == "I" || OneOf(field, kServiceNumbers);
}

// The part of the date a value such as "YEAR 2009" or "MONTH 12" compares, and its digits.
std::optional<std::pair<DatePart, std::string>> DatePartOf(const std::string& value) {
  // The word is searched anywhere in the upper-cased copy, YEAR first, then MONTH, then DAY, so
  // the first of these found wins; the digits are cut from the original value.
  const std::string upper = UpperCase(value);
  for (const DatePart& part : kDateParts) {
    const size_t at = upper.find(part.word);
    if (at != std::string::npos)
      return std::pair{part, TrimSpaces(MidText(value, static_cast<int>(at) + 1 + part.offset, part.length))};
  }
  return std::nullopt;
}

}  // namespace

void CheckConditionValue(const ConditionLine& line) {
  const std::string field = TrimSpaces(line.field);
  const std::string type = UpperCase(TrimSpaces(line.type));
  const std::string& value = line.value;
  if (IsNumberField(field, type)) {
    if (!IsNumber(value)) throw QueryConditionError("\"" + value + "\" is not a number");
    return;
  }
  // Any type other than D takes any text, and a service code field skips the date checks even
  // under type D.
  if (type != "D" || OneOf(field, kServiceCodes)) return;
  if (const auto part = DatePartOf(value)) {
    if (!IsNumber(part->second))
      throw QueryConditionError("\"" + value + "\" does not give a " + std::string(part->first.sqlPart));
  } else if (!TrimSpaces(value).empty() && !Date::ParseDmy(TrimSpaces(value))) {
    throw QueryConditionError("\"" + value + "\" is not a date DD/MM/YYYY");
  }
}

std::string ConditionPiece(data::Database& db, const ConditionLine& line) {
  const std::string field = TrimSpaces(line.field);
  // A line whose field is blank adds nothing to the condition.
  if (field.empty()) return {};
  std::string op = TrimSpaces(line.op);
  const std::string& value = line.value;
  const std::string type = UpperCase(TrimSpaces(line.type));
  const std::string& status = line.open;
  const std::string& status2 = line.close;
  const std::string relation = TrimSpaces(line.relation);
  auto fail = [](const std::string& problem) { throw QueryConditionError(problem); };

  // "%" is taken as Like; the operator is matched without regard to case and then written into the
  // SQL as typed.
  if (op == "%") op = "Like";
  static const std::array<std::string_view, 7> kOperators{">", ">=", "<", "<=", "<>", "=", "Like"};
  if (std::none_of(kOperators.begin(), kOperators.end(), [&](std::string_view o) { return SameText(o, op); }))
    fail("the operator \"" + op + "\" is not one of > >= < <= <> = Like");
  if (!OnlyOf(status, '(') || !OnlyOf(status2, ')')) fail("the brackets must be \"(\" and \")\"");
  if (!relation.empty() && !SameText(relation, "AND") && !SameText(relation, "OR"))
    fail("the relation \"" + relation + "\" is not AND or OR");
  if (!IsIdentifier(field)) fail("\"" + field + "\" is not a field name");
  CheckConditionValue(line);

  // EMPSERV owns service number and code fields and the EFFECTIVE_DATE and PAYMENT_DATE dates,
  // except under type N or I, which keep EMPLOYEE.
  bool service = (type != "N" && type != "I") &&
                 (OneOf(field, kServiceNumbers) || OneOf(field, kServiceCodes) ||
                  (type == "D" && (SameText(field, "EFFECTIVE_DATE") || SameText(field, "PAYMENT_DATE"))));
  std::string owner = service ? "EMPSERV" : "EMPLOYEE";
  // The column is checked in the chosen table so that a misnamed field fails with its own message
  // rather than when the query runs.
  if (!db.hasField(owner, field)) fail("the field " + field + " is not in " + owner);

  // Numbers go in unquoted: AGE, ">", "40", type A, "(" and AND give "( EMPSERV.AGE > 40 AND";
  // each line's relation joins it to the next line.
  if (IsNumberField(field, type))
    return status + " " + owner + "." + field + " " + op + " " + TrimSpaces(value) + " " + status2 + relation;
  if (OneOf(field, kServiceCodes))
    return status + " EMPSERV." + field + " " + op + " '" + Quoted(value) + "' " + status2 + relation;
  if (type == "D") {
    const std::string prefix = "  " + owner + ".";
    // "YEAR 2009" with "=" on HIRED_DATE gives "extract (year from   EMPLOYEE.HIRED_DATE) = 2009".
    if (const auto part = DatePartOf(value))
      return status + " extract (" + std::string(part->first.sqlPart) + " from " + prefix + field + ") " +
             op + " " + part->second + " " + status2 + relation;
    if (!TrimSpaces(value).empty())
      return status + prefix + field + " " + op + " '" + Date::ParseDmy(TrimSpaces(value))->iso() + "' " +
             status2 + relation;
    // An empty date with "=" tests IS NULL; any other operator, even "<", becomes NOT ... IS NULL.
    if (op == "=") return status + prefix + field + " IS NULL" + status2 + relation;
    return "NOT " + status + prefix + field + " IS NULL" + status2 + relation;
  }
  // Only type A with "=" turns an empty value into a null test; other types and operators compare
  // with ''.
  if (type == "A" && op == "=" && TrimSpaces(value).empty())
    return status + " EMPLOYEE." + field + " is null " + status2 + relation;
  return status + " EMPLOYEE." + field + " " + op + " '" + Quoted(value) + "' " + status2 + relation;
}

std::string BuildQueryCondition(data::Database& db, std::string_view linesTable, std::string_view code,
                                std::string_view editPeriod) {
  // Only the three line tables are accepted, since the table name goes into the SQL text.
  std::string table = data::CanonicalTableName(linesTable);
  if (table != "QUERY" && table != "PQUERY" && table != "CQUERY")
    throw QueryConditionError("Unknown query line table " + std::string(linesTable));
  // The built-in codes are checked before any line table, so saved lines filed under these codes
  // are never read.
  if (code == "TERM" || code == "HIRE" || code == "CONF") return BuiltInCondition(db, code, editPeriod);

  data::Query q(db, "SELECT ID, FIELD, OP, VALUE, TYPE, STATUS, STATUS2, RELATION FROM " + table +
                        " WHERE CODE = :CODE ORDER BY ID");
  q.param("CODE", std::string(code));
  q.open();
  std::string pieces;
  for (; !q.eof(); q.next()) {
    try {
      pieces +=
          ConditionPiece(db, {q.field("ID").asText(), q.field("FIELD").asText(), q.field("OP").asText(),
                              q.field("VALUE").asText(), q.field("TYPE").asText(), q.field("STATUS").asText(),
                              q.field("STATUS2").asText(), q.field("RELATION").asText()});
    } catch (const QueryConditionError& e) {
      // One bad line fails the whole build, and the message names the query code, table and line
      // ID.
      throw QueryConditionError("Saved query " + std::string(code) + " (" + table + " line " +
                                q.field("ID").asText() + "): " + e.what());
    }
  }
  // With no lines the result is a single space rather than an empty string.
  return pieces.empty() ? std::string(" ") : " and (" + pieces + ")";
}

std::string BuildAccessCondition(data::Database& db, std::string_view userId, std::string_view editPeriod) {
  // The built text "and ( X )" becomes "and NOT ( X )" once its first five characters are dropped;
  // unlike query conditions it has no leading space.
  std::string built = TrimSpaces(BuildQueryCondition(db, "CQUERY", userId, editPeriod));
  // No lines: no restriction (a bare "and NOT ( " would break every employee query).
  if (built.empty()) return {};
  // Everything after "and (" goes inside NOT ( ... ); the built text's closing bracket closes it.
  return "and NOT ( " + TrimSpaces(built.substr(5));
}

}  // namespace yearend::app
