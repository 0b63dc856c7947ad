// Value: one field value as the database holds it (null, integer, real, text or blob), with typed reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/Date.h"
#include "common/Decimal.h"
#include "common/Money.h"

namespace yearend::data {

using Blob = std::vector<unsigned char>;

class Value {
 public:
  Value() = default;  // null
  Value(std::nullptr_t) {}
  Value(int v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(bool v) : v_(static_cast<std::int64_t>(v ? 1 : 0)) {}
  Value(double v) : v_(v) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}
  Value(Money m) : v_(m.toDouble()) {}
  Value(Decimal d) : v_(d.toDouble()) {}
  Value(const Date& d);  // the empty date is null
  Value(Blob b) : v_(std::move(b)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isInteger() const { return std::holds_alternative<std::int64_t>(v_); }
  bool isReal() const { return std::holds_alternative<double>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  bool isBlob() const { return std::holds_alternative<Blob>(v_); }

  // Reads in the engine's manner: null reads as "", 0, the empty date, false.
  std::string asText() const;
  std::int64_t asInteger() const;
  double asDouble() const;
  Money asMoney() const;      // nearest 1/10000
  Decimal asDecimal() const;  // nearest 1/100000: prices and numbers of shares
  Date asDate() const;    // text "YYYY-MM-DD"; anything else is the empty date
  bool asBool() const;    // 1, "T", "Y", "TRUE" are true
  const Blob& asBlob() const;

  // The engine's ordering: null < numbers < text < blob; text compared byte by byte.
  int compare(const Value& other) const;
  bool operator==(const Value& other) const { return compare(other) == 0; }

  using Storage = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;
  const Storage& storage() const { return v_; }

  // In place, for readers that fill the same values row after row: a text keeps the storage of the text
  // it replaces.
  void setNull() { v_ = std::monostate(); }
  void setInteger(std::int64_t v) { v_ = v; }
  void setReal(double v) { v_ = v; }
  void setText(std::string_view text) {
    if (auto* held = std::get_if<std::string>(&v_)) {
      held->assign(text);
    } else {
      v_.emplace<std::string>(text);
    }
  }

 private:
  Storage v_;
};

}  // namespace yearend::data
