// Display pictures of the reports.
#include "reports/Formats.h"

namespace yearend::reports {

std::string FormatDecimal(Decimal value, int decimals) {
  const std::string text = value.toText(decimals);
  const bool negative = text.front() == '-';
  const std::size_t point = text.find('.');
  const std::size_t start = negative ? 1 : 0;
  const std::string digits = text.substr(start, (point == std::string::npos ? text.size() : point) - start);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  // "-0.00" reads as a negative amount where there is none.
  const bool zero = digits.find_first_not_of("0") == std::string::npos &&
                    (point == std::string::npos || text.find_first_not_of("0", point + 1) == std::string::npos);
  return (negative && !zero ? "-" : "") + grouped + (point == std::string::npos ? "" : text.substr(point));
}

std::string FormatAmount(Money amount) { return FormatDecimal(Decimal::FromMoney(amount), 2); }

std::string FormatDate(const Date& date) { return date.isNull() ? std::string() : date.dmy(); }

}  // namespace yearend::reports
