// The XML documents as written, checked against their schemas, as findings of the validator.
#pragma once

#include <vector>

#include "esubmission/OutputPaths.h"
#include "esubmission/Validation.h"

namespace yearend::esubmission {

// Each document found at the paths, read as written: every fault its schema finds is an error of the
// document's file naming the record and the element; a missing IR8A document is an error too.
std::vector<Finding> ValidateXmlDocuments(const OutputPaths& paths);

}  // namespace yearend::esubmission
