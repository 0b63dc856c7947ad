// Text, rounding and date helpers: byte-wise text work and the legacy rounding rules of the forms.
#include "common/TextUtils.h"

#include <algorithm>
#include <cmath>

namespace yearend {

namespace {

// Positions and counts were single bytes in the original program.
int Mod256(int v) { return ((v % 256) + 256) % 256; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string LeftTrimSpaces(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string_view RightTrimmedView(std::string_view s) {
  const auto last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

std::string_view TrimmedView(std::string_view s) {
  const std::string_view right = RightTrimmedView(s);
  return right.substr(std::min(right.find_first_not_of(' '), right.size()));
}

std::string RightTrimSpaces(std::string_view s) { return std::string(RightTrimmedView(s)); }

std::string TrimSpaces(std::string_view s) { return std::string(TrimmedView(s)); }

std::string MidText(std::string_view s, int start, int n) {
  std::size_t from = static_cast<std::size_t>(Mod256(start));
  if (from == 0) from = 1;
  if (from > s.size()) return "";
  return std::string(s.substr(from - 1, static_cast<std::size_t>(Mod256(n))));
}

std::string PadLeft(std::string_view s, int width, char c) {
  std::string out(s);
  if (width > 0 && out.size() < static_cast<std::size_t>(width)) out.insert(0, width - out.size(), c);
  return out;
}

std::string PadRightKeep(std::string_view s, int width, char c) {
  std::string out(s);
  if (width > 0 && out.size() < static_cast<std::size_t>(width)) out.append(width - out.size(), c);
  return out;
}

std::string CharString(int n, char c) {
  if (n <= 0 || c == '\0') return "";
  return std::string(static_cast<std::size_t>(n), c);
}

std::string BlankString(int n) { return CharString(n, ' '); }

std::string RepeatText(int n, std::string_view s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string RemoveChars(std::string_view s, std::string_view set) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (set.find(c) == std::string_view::npos) out += c;
  }
  return out;
}

std::string ReplaceAll(std::string_view s, std::string_view find, std::string_view repl) {
  if (s.size() <= 1 || find.empty()) return std::string(s);
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s.substr(i, find.size()) == find) {
      out += repl;
      i += find.size();
    } else {
      out += s[i++];
    }
  }
  // The original worked in a buffer the size of the input.
  if (out.size() > s.size()) out.resize(s.size());
  return out;
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::size_t CaseBlindHash::operator()(std::string_view s) const {
  std::size_t h = 14695981039346656037ull;  // FNV-1a over the upper-case letters
  for (const char c : s) {
    h ^= static_cast<unsigned char>(UpperAscii(c));
    h *= 1099511628211ull;
  }
  return h;
}

double RoundDigits(double x, int digits) {
  long double p = 1;
  for (int i = 0; i < digits; ++i) p *= 10;
  for (int i = 0; i > digits; --i) p /= 10;
  // The extended sum is narrowed to double before truncation; that narrowing is what lifts values
  // such as 2.675 (just under 2.675 in binary) to the next cent, and the forms depend on it.
  const long double shifted = static_cast<long double>(x) * p * 10000.0L + (x >= 0 ? 5000.0L : -5000.0L);
  const double q = static_cast<double>(shifted / 10000.0L);
  const double r = std::trunc(q) / static_cast<double>(p);
  return IsNearZero(r) ? 0.0 : r;
}

double RoundWhole(double x) { return std::round(x) + 0.0; }  // + 0.0 turns -0 into 0

double CeilDollar(double x) {
  const double whole = std::trunc(x);
  return (x - whole > 0 ? whole + 1 : whole) + 0.0;
}

std::int64_t PowerOf(std::int64_t a, int n) {
  // Unsigned so that an overflow wraps instead of being undefined.
  std::uint64_t result = 1;
  for (int i = 0; i < n; ++i) result *= static_cast<std::uint64_t>(a);
  return static_cast<std::int64_t>(result);
}

bool IsNearZero(double x) { return x > -1e-8 && x < 1e-8; }

bool YearIsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int MonthDays(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && YearIsLeap(year) ? 29 : kDays[month - 1];
}

int DateYear(const Date& d) { return d.isNull() ? 0 : d.year(); }

long DaysInclusive(const Date& later, const Date& earlier) {
  if (later.isNull() || earlier.isNull()) return 0;
  const long days = later.serial() - earlier.serial() + 1;
  return days < 0 ? 0 : days;
}

void MonthName(int month, std::string& target) {
  static constexpr const char* kNames[] = {"January",   "February", "March",    "April",
                                           "May",       "June",     "July",     "August",
                                           "September", "October",  "November", "December"};
  if (month >= 1 && month <= 12) target = kNames[month - 1];
}

Date MonthEnd(const Date& d) {
  if (d.isNull()) return d;
  return Date::FromYmd(d.year(), d.month(), MonthDays(d.year(), d.month()));
}

}  // namespace yearend
