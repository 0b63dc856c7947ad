// The errors of the employee year-end records: a value or action refused, and a whole import file refused;
// the text is the user's message.
#pragma once

#include <stdexcept>

namespace yearend::records {

class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be read or is not the expected kind; nothing was changed.
class ImportError : public RecordError {
 public:
  using RecordError::RecordError;
};

}  // namespace yearend::records
