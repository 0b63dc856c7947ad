// Plain amount text.
#include "yearend/ir8a/Ir8aAmounts.h"

#include "common/TextUtils.h"

namespace yearend::ir8a {

Money CentsOf(double value) { return Money::FromDouble(yearend::RoundToCents(value)); }

std::string PlainAmount(Money amount) {
  // "1234.5000" trims to "1234.5" and "1200.0000" to "1200".
  std::string text = amount.toText(4);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  // A negative amount whose text is "-0" prints as "0".
  return text == "-0" ? "0" : text;
}

}  // namespace yearend::ir8a
