// Typed reads and ordering of database values.
#include "data/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/TextUtils.h"

namespace yearend::data {

Value::Value(const Date& d) {
  if (!d.isNull()) v_ = d.iso();
}

std::string Value::asText() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&v_)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v_)) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", *d);
    return buffer;
  }
  if (auto* b = std::get_if<Blob>(&v_)) return std::string(b->begin(), b->end());
  return {};
}

std::int64_t Value::asInteger() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) return static_cast<std::int64_t>(std::llround(*d));
  if (auto* s = std::get_if<std::string>(&v_)) {
    std::string t = TrimSpaces(*s);
    std::int64_t out = 0;
    std::from_chars(t.data(), t.data() + t.size(), out);
    return out;
  }
  return 0;
}

double Value::asDouble() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  if (auto* s = std::get_if<std::string>(&v_)) {
    std::string t = TrimSpaces(*s);
    double out = 0;
    std::from_chars(t.data(), t.data() + t.size(), out);
    return out;
  }
  return 0;
}

Money Value::asMoney() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return Money::Whole(*i);
  if (auto* s = std::get_if<std::string>(&v_)) {
    if (TrimSpaces(*s).empty()) return Money();
    return Money::FromText(*s);
  }
  return Money::FromDouble(asDouble());
}

Decimal Value::asDecimal() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return Decimal::FromUnits(*i * Decimal::Scale);
  if (auto* s = std::get_if<std::string>(&v_)) {
    if (TrimSpaces(*s).empty()) return Decimal();
    return Decimal::FromText(*s);
  }
  return Decimal::FromDouble(asDouble());
}

Date Value::asDate() const {
  if (auto* s = std::get_if<std::string>(&v_)) {
    // A time part ("2009-01-01 00:00:00") may come back from date arithmetic in SQL.
    auto parsed = Date::ParseIso(std::string_view(*s).substr(0, 10));
    if (parsed) return *parsed;
  }
  return Date();
}

bool Value::asBool() const {
  if (auto* s = std::get_if<std::string>(&v_)) {
    std::string t = UpperCase(TrimSpaces(*s));
    return t == "T" || t == "Y" || t == "TRUE" || t == "1";
  }
  if (isNull()) return false;
  return asDouble() != 0;
}

const Blob& Value::asBlob() const {
  static const Blob empty;
  if (auto* b = std::get_if<Blob>(&v_)) return *b;
  return empty;
}

namespace {
int Rank(const Value::Storage& v) {
  switch (v.index()) {
    case 0: return 0;
    case 1:
    case 2: return 1;
    case 3: return 2;
    default: return 3;
  }
}
}  // namespace

int Value::compare(const Value& other) const {
  int a = Rank(v_), b = Rank(other.v_);
  if (a != b) return a < b ? -1 : 1;
  switch (a) {
    case 0: return 0;
    case 1: {
      if (isInteger() && other.isInteger()) {
        auto x = std::get<std::int64_t>(v_), y = std::get<std::int64_t>(other.v_);
        return x < y ? -1 : (x > y ? 1 : 0);
      }
      double x = asDouble(), y = other.asDouble();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 2: {
      int c = std::get<std::string>(v_).compare(std::get<std::string>(other.v_));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default: {
      const Blob& x = std::get<Blob>(v_);
      const Blob& y = std::get<Blob>(other.v_);
      if (x < y) return -1;
      return y < x ? 1 : 0;
    }
  }
}

}  // namespace yearend::data
