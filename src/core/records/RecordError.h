// The errors of the employee year-end records: a value or action refused, and a whole import file refused;
// the text is the user's message.
#pragma once

#include <stdexcept>
#include <string_view>

#include "data/ValueRules.h"
#include "common/Error.h"

namespace yearend::records {

class RecordError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

// A file that cannot be read or is not the expected kind; nothing was changed.
class ImportError : public RecordError {
 public:
  using RecordError::RecordError;
};

// A typed value by the rules every entry path shares (form, set command, import); a refusal is a
// RecordError naming the field, thrown before anything is set.
inline void CheckTypedValue(data::Database& db, std::string_view table, std::string_view field,
                            const data::Value& value) {
  try {
    data::CheckValue(db, table, field, value);
  } catch (const data::ValueRefused& refused) {
    throw RecordError(refused.what());
  }
}

}  // namespace yearend::records
