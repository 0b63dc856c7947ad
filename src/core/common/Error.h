// The base of every error this program throws on purpose, so that the command line's main and the
// desktop program's forms catch one type; what each subsystem throws is listed in the README.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace yearend {

// A refusal: of what the user typed or chose, of the data he keeps, or of the machine the program runs on.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not the amount, number or date its field wants (common/Money, Decimal, Date).
class InvalidValue : public Error {
 public:
  using Error::Error;
};

// A fault of the program itself: a layout naming a field it lacks, a call its object does not allow. It is
// never a refusal, so the command line and the desktop program report it as an internal error.
class InternalFault : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A refusal of the machine the library reports itself (std::filesystem and std::thread calls: no right, no
// room, no such folder) is no fault of the program either.
inline bool IsRefusal(const std::exception& failure) {
  return dynamic_cast<const Error*>(&failure) || dynamic_cast<const std::system_error*>(&failure);
}

// What the user reads for an exception that reached a command or a form: a refusal's own text, or for
// anything else a line saying that the program failed.
inline std::string FailureText(const std::exception& failure) {
  if (IsRefusal(failure)) return failure.what();
  std::string what = failure.what();
  if (what.empty() || (what.back() != '.' && what.back() != '!' && what.back() != '?')) what += '.';
  return "Internal error: " + what + " Please report it with the log.";
}

}  // namespace yearend
