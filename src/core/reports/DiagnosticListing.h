// The residence-value diagnostic as a listing, the "&Diagnostic" button's print: one text line per line
// the IR8A run left in IRASDIAGNOSTIC.
#pragma once

#include <string>

#include "common/Date.h"
#include "data/Database.h"
#include "reports/Report.h"

namespace yearend::reports {

Listing DiagnosticListing(data::Database& db, const std::string& companyName, const Date& printDate);

}  // namespace yearend::reports
