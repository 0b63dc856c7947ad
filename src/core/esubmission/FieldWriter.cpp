// Number and text functions of the field writers.
#include "esubmission/FieldWriter.h"

#include <algorithm>
#include <cmath>

#include "common/TextUtils.h"

namespace yearend::esubmission {

namespace {

// Counts the characters after the first point: "0.00" gives 2, and both "0" and "0." give 0.
int PictureDecimals(std::string_view picture) {
  const auto point = picture.find('.');
  return point == std::string_view::npos ? 0 : static_cast<int>(picture.size() - point - 1);
}

// The digits of a non-negative scaled amount, with the leading zero a picture such as "0.00" keeps.
std::string Digits(std::int64_t scaled, int decimals) {
  // Pads to one digit more than the decimals: scaled 5 with 2 decimals gives "005", which is 0.05
  // with the point removed.
  return PadLeft(std::to_string(scaled), decimals + 1, '0');
}

// Only the last digit carries the sign. An empty string is returned as it is.
std::string Signed(std::string digits, bool negative) {
  if (negative && !digits.empty())
    digits.back() = OverpunchDigit(std::string_view(&digits.back(), 1)).front();
  return digits;
}

}  // namespace

// Only a single ASCII digit is mapped, by using its value as an index into the table. Longer
// strings and other characters pass through unchanged.
std::string OverpunchDigit(std::string_view digit) {
  static constexpr char kNegative[] = "}JKLMNOPQR";
  if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9')
    return std::string(1, kNegative[digit[0] - '0']);
  return std::string(digit);
}

// Digits build the number. An overpunch character adds its table index as a digit and makes the
// whole value negative. Every other character, such as a blank, is skipped: "  12" gives 12 and
// "1J" gives -11.
std::int64_t ZonedUnits(std::string_view field) {
  static constexpr std::string_view kNegative = "}JKLMNOPQR";
  std::int64_t units = 0;
  bool negative = false;
  for (char c : field) {
    if (c >= '0' && c <= '9') {
      units = units * 10 + (c - '0');
    } else if (const std::size_t digit = kNegative.find(c); digit != std::string_view::npos) {
      units = units * 10 + static_cast<std::int64_t>(digit);
      negative = true;
    }
  }
  return negative ? -units : units;
}

// The sign goes on the last digit before the width is applied. Zeros are added in front, and a
// longer result keeps its leftmost width characters: -12 at width 5 gives "0001K", and 123456 at
// width 4 gives "1234".
std::string ZonedField(std::int64_t units, int width) {
  std::string digits = std::to_string(units < 0 ? -units : units);
  if (units < 0) digits.back() = OverpunchDigit(std::string_view(&digits.back(), 1)).front();
  const auto w = static_cast<std::size_t>(width);
  return digits.size() < w ? std::string(w - digits.size(), '0') + digits : digits.substr(0, w);
}

// Treats units() as ten-thousandths. At four decimals or fewer it rounds first and then divides:
// 12.345 under "0.00" rounds to 12.35, 123500 units, divided by 100 gives "1235". Beyond four
// decimals it multiplies instead, because no rounding is needed.
std::string ZonedAmount(std::string_view picture, Money amount) {
  const int decimals = PictureDecimals(picture);
  const Money absolute = amount < Money() ? -amount : amount;
  std::int64_t scaled = 0;
  if (decimals <= 4) {
    scaled = absolute.rounded(decimals, RoundType::HalfAwayFromZero).units() / PowerOf(10, 4 - decimals);
  } else {
    scaled = absolute.units() * PowerOf(10, decimals - 4);
  }
  return Signed(Digits(scaled, decimals), amount < Money());
}

// The absolute value is rounded to the picture's decimals before scaling, and llround then absorbs
// the binary error of the multiplication.
std::string ZonedAmount(std::string_view picture, double amount) {
  const int decimals = PictureDecimals(picture);
  const double rounded = RoundDigits(std::fabs(amount), decimals);
  const auto scaled =
      static_cast<std::int64_t>(std::llround(rounded * static_cast<double>(PowerOf(10, decimals))));
  return Signed(Digits(scaled, decimals), amount < 0);
}

// The value is scaled to at most five places. A wider picture is filled by multiplying by the
// remaining power of ten.
std::string ZonedAmount(std::string_view picture, Decimal amount) {
  const int decimals = PictureDecimals(picture);
  const Decimal absolute = amount < Decimal() ? -amount : amount;
  return Signed(Digits(absolute.scaledTo(std::min(decimals, 5)) * PowerOf(10, std::max(decimals - 5, 0)), decimals),
                amount < Decimal());
}

std::int64_t TruncDollars(Money amount) { return amount.wholeDollars(); }

// The value is truncated before the picture is applied, so cents never round up: 12.99 gives "12".
std::string WholeDollars(Money amount) { return ZonedAmount("0", Money::Whole(TruncDollars(amount))); }
std::string DollarsAndCents(Money amount) { return ZonedAmount("0.00", amount); }
// 12.99 gives "1200". As a negative amount, -12.99 gives "120}".
std::string WholeDollarsZeroCents(Money amount) {
  return ZonedAmount("0.00", Money::Whole(TruncDollars(amount)));
}

// A negative count gives an empty string.
std::string LeftText(std::string_view s, int n) {
  return std::string(s.substr(0, static_cast<std::size_t>(std::max(n, 0))));
}

// Returns the whole string when it is no longer than n.
std::string RightText(std::string_view s, int n) {
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  return std::string(s.size() <= count ? s : s.substr(s.size() - count));
}

std::string PadRight(std::string_view s, int width, char c) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  std::string out(s.substr(0, w));
  out.append(w - out.size(), c);
  return out;
}

std::string RemovePoints(std::string_view s) { return ReplaceAll(s, ".", ""); }

// Only one character after the first point is kept. Everything after it is dropped, and a trailing
// point leaves just the prefix.
std::string StripRegDot(std::string_view s) {
  const auto point = s.find('.');
  if (point == std::string_view::npos) return std::string(s);
  return std::string(s.substr(0, point)) + std::string(s.substr(point + 1, 1));
}

// Fills lines greedily and collapses runs of spaces. A word that does not fit flushes the current
// line and is tried again on an empty one, where an overlong word is cut into pieces of width
// characters. At width 10, "AB CDEFGHIJKLMN" gives "AB", "CDEFGHIJKL", "MN".
std::vector<std::string> WrapAddress(std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', i), text.size());
    std::string_view word = text.substr(i, end - i);
    i = end;
    while (!word.empty()) {
      // The room on a started line allows for the separating space. When no character would fit,
      // room is 0, which forces a flush.
      const std::size_t room = line.empty() ? w : (line.size() + 1 < w ? w - line.size() - 1 : 0);
      if (word.size() <= room) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (line.empty()) {  // a word longer than a line
        lines.push_back(std::string(word.substr(0, w)));
        word.remove_prefix(w);
      } else {
        lines.push_back(std::move(line));
        line.clear();
      }
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace yearend::esubmission
