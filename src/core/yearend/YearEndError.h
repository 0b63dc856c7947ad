// YearEndError: an action of the year-end set-up or computation refused; the text is the user's message.
#pragma once

#include <stdexcept>
#include <string>
#include "common/Error.h"

namespace yearend {

class YearEndError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

// A choice of a list control: the text shown and the value stored.
struct Choice {
  std::string text;
  std::string value;
};

}  // namespace yearend
