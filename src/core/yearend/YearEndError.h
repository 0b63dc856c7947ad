// YearEndError: an action of the year-end set-up or computation refused; the text is the user's message.
#pragma once

#include <stdexcept>
#include <string>

namespace yearend {

class YearEndError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A choice of a list control: the text shown and the value stored.
struct Choice {
  std::string text;
  std::string value;
};

}  // namespace yearend
