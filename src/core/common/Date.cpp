// Date: calendar arithmetic on std::chrono days, the three text forms and the empty date.
#include "common/Date.h"

#include <ctime>
#include <stdexcept>

namespace yearend {

namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

// Four-digit years keep every text form fixed-width.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole of text as a non-negative number; -1 unless it is one to four digits.
int Digits(std::string_view text) {
  // Longer texts are refused before accumulating, so the value stays at most 9999 and cannot
  // overflow int.
  if (text.empty() || text.size() > 4) return -1;
  int value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

year_month_day MakeYmd(int y, int m, int d) {
  return year_month_day(year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d)));
}

bool Valid(int y, int m, int d) {
  // The range checks keep the unsigned casts in MakeYmd meaningful. ok() then rejects days past
  // the month's end, such as 2009-02-29 or 2009-04-31.
  if (y < kFirstYear || y > kLastYear || m < 1 || m > 12 || d < 1 || d > 31) return false;
  return MakeYmd(y, m, d).ok();
}

std::optional<Date> Make(int y, int m, int d) {
  if (!Valid(y, m, d)) return std::nullopt;
  return Date::FromYmd(y, m, d);
}

// A serial counts days from 1970-01-01; the sys_days conversion turns it back into a civil date.
year_month_day Ymd(long serial) { return year_month_day(sys_days(days(serial))); }

std::string Zeros(int value, int width) {
  std::string text = std::to_string(value);
  // Zeros are only added on the left up to the width; longer text is left as is.
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

}  // namespace

Date Date::FromYmd(int y, int m, int d) {
  if (!Valid(y, m, d)) {
    throw InvalidValue("Impossible date: " + std::to_string(y) + "-" + std::to_string(m) + "-" +
                                std::to_string(d));
  }
  Date date;
  date.set_ = true;
  // The stored serial is days since the epoch, so 1970-01-02 gives 1.
  date.days_ = static_cast<long>(sys_days(MakeYmd(y, m, d)).time_since_epoch().count());
  return date;
}

std::optional<Date> Date::ParseIso(std::string_view text) {
  // Empty text is the empty date rather than a failure, since the database stores the empty date
  // as NULL.
  if (text.empty()) return Date();
  // The positions are fixed, so "2009-1-5" is refused by its length.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int y = Digits(text.substr(0, 4));
  const int m = Digits(text.substr(5, 2));
  const int d = Digits(text.substr(8, 2));
  if (y < 0 || m < 0 || d < 0) return std::nullopt;
  return Make(y, m, d);
}

std::optional<Date> Date::ParseDmy(std::string_view text) {
  const auto first = text.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = text.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view dayText = text.substr(0, first);
  // Day and month may each be one or two digits, so "5/1/2009" is accepted. An empty part fails in
  // Digits below.
  const std::string_view monthText = text.substr(first + 1, second - first - 1);
  const std::string_view yearText = text.substr(second + 1);
  if (dayText.size() > 2 || monthText.size() > 2 || (yearText.size() != 2 && yearText.size() != 4)) {
    return std::nullopt;
  }
  const int d = Digits(dayText);
  const int m = Digits(monthText);
  int y = Digits(yearText);
  if (y < 0 || m < 0 || d < 0) return std::nullopt;
  // A two-digit year 00–49 becomes 2000–2049 and 50–99 becomes 1950–1999. So "31/12/09" gives
  // 2009-12-31 and "01/01/75" gives 1975-01-01.
  if (yearText.size() == 2) y += y < 50 ? 2000 : 1900;
  return Make(y, m, d);
}

std::optional<Date> Date::ParseCompact(std::string_view text) {
  // Only eight digits with no separators are accepted, for example "20091231".
  if (text.size() != 8) return std::nullopt;
  const int y = Digits(text.substr(0, 4));
  const int m = Digits(text.substr(4, 2));
  const int d = Digits(text.substr(6, 2));
  if (y < 0 || m < 0 || d < 0) return std::nullopt;
  return Make(y, m, d);
}

Date Date::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  return FromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int Date::year() const {
  // Asking a part of the empty date throws, instead of quietly giving 1970 from the zero serial.
  if (!set_) throw InternalFault("Year of an empty date");
  return static_cast<int>(Ymd(days_).year());
}

int Date::month() const {
  if (!set_) throw InternalFault("Month of an empty date");
  return static_cast<int>(static_cast<unsigned>(Ymd(days_).month()));
}

int Date::day() const {
  if (!set_) throw InternalFault("Day of an empty date");
  return static_cast<int>(static_cast<unsigned>(Ymd(days_).day()));
}

Date Date::addDays(long days) const {
  if (!set_) throw InternalFault("Adding days to an empty date");
  Date date = *this;
  // Adding to the serial lets the conversion handle month and year boundaries, so 2009-12-31 plus
  // 1 is 2010-01-01. The result is not range-checked.
  date.days_ += days;
  return date;
}

std::string Date::iso() const {
  // The empty date prints as empty text in each of the three forms.
  if (!set_) return "";
  return Zeros(year(), 4) + "-" + Zeros(month(), 2) + "-" + Zeros(day(), 2);
}

std::string Date::dmy() const {
  if (!set_) return "";
  return Zeros(day(), 2) + "/" + Zeros(month(), 2) + "/" + Zeros(year(), 4);
}

std::string Date::compact() const {
  if (!set_) return "";
  return Zeros(year(), 4) + Zeros(month(), 2) + Zeros(day(), 2);
}

std::strong_ordering Date::operator<=>(const Date& other) const {
  // A set date compares greater than the empty date, and two empty dates compare equal.
  if (set_ != other.set_) return set_ ? std::strong_ordering::greater : std::strong_ordering::less;
  if (!set_) return std::strong_ordering::equal;
  return days_ <=> other.days_;
}

}  // namespace yearend
