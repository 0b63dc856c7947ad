// Typed value rules.
#include "data/ValueRules.h"

#include <QUtf8StringView>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/TextUtils.h"

namespace yearend::data {

namespace {

constexpr std::array<std::string_view, 4> kShareFields{"PRICE_SO", "MKT_VAL_SOG", "MKT_VAL_ESO",
                                                       "NUM_SHARE_ACQ"};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string Shown(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

int WholeDigits(std::string_view field) {
  const std::string name = UpperCase(field);
  for (std::string_view share : kShareFields)
    if (name == share) return 7;
  return 12;
}

bool MayBeNegative(std::string_view field) {
  const std::string name = UpperCase(field);
  for (std::string_view share : kShareFields)
    if (name == share) return false;
  for (std::string_view prefix : {"DAY", "PERSON", "HOME_PASSAGE", "UNIT", "NO_OF_"})
    if (StartsWith(name, prefix)) return false;
  return !EndsWith(name, "_DAY");
}

void CheckNumber(std::string_view field, double value) {
  const std::string name = UpperCase(field);
  if (!std::isfinite(value))
    throw ValueRefused(name + ": " + Shown(value) + " is not a number that can be stored.");
  const int digits = WholeDigits(name);
  if (std::fabs(value) >= std::pow(10.0, digits))
    throw ValueRefused(name + ": " + Shown(value) + " is too large; the field holds " +
                       std::to_string(digits) + " digits before the point.");
  if (value < 0 && !MayBeNegative(name))
    throw ValueRefused(name + ": " + Shown(value) + " may not be negative.");
}

void CheckText(std::string_view field, std::string_view text, int width) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F)
      throw ValueRefused(UpperCase(field) +
                         ": a line break or control character is not allowed in this field.");
  if (!QUtf8StringView(text).isValidUtf8())
    throw ValueRefused(UpperCase(field) + ": the text is not valid UTF-8 (saved in another character set?).");
  if (width > 0 && static_cast<int>(text.size()) > width)
    throw ValueRefused(UpperCase(field) + " holds at most " + std::to_string(width) + " characters, not " +
                       std::to_string(text.size()) + ".");
}

void CheckValue(Database& db, std::string_view table, std::string_view field, const Value& value) {
  const FieldInfo* info = db.tableInfo(table).field(field);
  if (!info || value.isNull()) return;
  switch (info->type) {
    case FieldType::Money:
    case FieldType::Double:
    case FieldType::Integer:
    case FieldType::ShortInteger:
      if (value.isReal() || value.isInteger()) CheckNumber(info->name, value.asDouble());
      break;
    case FieldType::Character:
      if (value.isText()) CheckText(info->name, value.asText(), info->size);
      break;
    default:
      break;
  }
}

double ReadNumber(std::string_view field, std::string_view text) {
  const std::string t = TrimSpaces(RemoveChars(std::string(text), "$,"));
  if (t.empty()) return 0;
  double value = 0;
  const char* begin = t.data() + (t[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, t.data() + t.size(), value);
  if (error != std::errc() || end != t.data() + t.size())
    throw ValueRefused(UpperCase(field) + ": \"" + t + "\" is not a number");
  CheckNumber(field, value);
  return value;
}

Date ReadDate(std::string_view field, std::string_view text) {
  const std::string t = TrimSpaces(text);
  if (t.empty()) return Date();
  const std::optional<Date> date = Date::ParseDmy(t);
  if (!date) throw ValueRefused(UpperCase(field) + ": \"" + t + "\" is not a date (DD/MM/YYYY)");
  return *date;
}

}  // namespace yearend::data
