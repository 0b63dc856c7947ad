// The one exception type of E-IRAS: an action that cannot go on, carrying the text the user sees.
#pragma once

#include <stdexcept>
#include "common/Error.h"

namespace yearend::eiras {

class EirasError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

}  // namespace yearend::eiras
