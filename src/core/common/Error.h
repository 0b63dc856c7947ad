// The base of every error this program throws on purpose, so that the command line's main and the
// desktop program's forms catch one type; what each subsystem throws is listed in the README.
#pragma once

#include <stdexcept>

namespace yearend {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace yearend
