// Text, rounding and date helpers shared by every subsystem (byte text, 1-based positions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Date.h"

namespace yearend {

// ---- Text helpers: inputs are never changed; results are new texts.
std::string LeftTrimSpaces(std::string_view s);   // only the blank character is trimmed
std::string RightTrimSpaces(std::string_view s);
std::string TrimSpaces(std::string_view s);
// The same, as views into `s`, for hot loops that compare without copying.
std::string_view RightTrimmedView(std::string_view s);
std::string_view TrimmedView(std::string_view s);
// n characters from position start (1-based); start and n are taken modulo 256; start 0 acts as 1.
std::string MidText(std::string_view s, int start, int n);
std::string PadLeft(std::string_view s, int width, char c);
std::string PadRightKeep(std::string_view s, int width, char c);
std::string CharString(int n, char c);  // empty when c is the zero character
std::string BlankString(int n);
std::string RepeatText(int n, std::string_view s);
std::string RemoveChars(std::string_view s, std::string_view set);
// Left-to-right replacement, continuing after each; the result is cut to the length of s;
// a text of one character or none is returned unchanged.
std::string ReplaceAll(std::string_view s, std::string_view find, std::string_view repl);
std::string UpperCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);  // case-insensitive equality (ASCII)

// Hash and equality of text without regard to ASCII case: maps keyed by field name are looked up with a
// view of any spelling, making no upper-case copy.
struct CaseBlindHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const;
};
struct CaseBlindEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};

// ---- Numeric helpers.
// Halves away from zero, computed as the original does (extended precision, then double):
// RoundDigits(2.345, 2) is 2.35; results below 1e-8 in magnitude are 0.
double RoundDigits(double x, int digits);
inline double RoundToCents(double x) { return RoundDigits(x, 2); }
double RoundWhole(double x);  // as the display picture "##0" rounds
double CeilDollar(double x);  // smallest whole number not below x
std::int64_t PowerOf(std::int64_t a, int n);
bool IsNearZero(double x);

// ---- Date helpers.
bool YearIsLeap(int year);
int MonthDays(int year, int month);
int DateYear(const Date& d);
// (days of later) - (days of earlier) + 1, or 0 when negative.
long DaysInclusive(const Date& later, const Date& earlier);
// Sets target to "January" ... "December" for 1 to 12; any other month leaves target unchanged.
void MonthName(int month, std::string& target);
Date MonthEnd(const Date& d);

}  // namespace yearend
