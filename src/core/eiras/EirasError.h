// The one exception type of E-IRAS: an action that cannot go on, carrying the text the user sees.
#pragma once

#include <stdexcept>

namespace yearend::eiras {

class EirasError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace yearend::eiras
