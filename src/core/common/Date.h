// Date: a calendar date without time, or the empty date that the database stores as NULL.
#pragma once

#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "common/Error.h"

namespace yearend {

class Date {
 public:
  Date() = default;  // the empty date
  // Throws InvalidValue for an impossible date.
  static Date FromYmd(int year, int month, int day);
  // "YYYY-MM-DD" (the database form); empty text gives the empty date; nullopt when malformed.
  static std::optional<Date> ParseIso(std::string_view text);
  // "DD/MM/YYYY" (the short date format shown to users); two-digit years are read as 1950 to 2049.
  static std::optional<Date> ParseDmy(std::string_view text);
  // "YYYYMMDD" as the e-Submission files write dates.
  static std::optional<Date> ParseCompact(std::string_view text);
  static Date Today();

  bool isNull() const { return !set_; }
  int year() const;
  // A set date of that calendar year.
  bool isInYear(int year) const { return set_ && this->year() == year; }
  int month() const;
  int day() const;
  // Days since 1970-01-01; only for set dates.
  long serial() const { return days_; }
  Date addDays(long days) const;

  std::string iso() const;      // "YYYY-MM-DD", empty text for the empty date
  std::string dmy() const;      // "DD/MM/YYYY"
  std::string compact() const;  // "YYYYMMDD"

  // The empty date sorts before every set date.
  std::strong_ordering operator<=>(const Date& other) const;
  bool operator==(const Date& other) const = default;

 private:
  bool set_ = false;
  long days_ = 0;
};

}  // namespace yearend
