// The "Query Listing" the query generator's "Preview" prints: the employees a saved query selects.
#pragma once

#include <vector>

#include "app/QueryGenerator.h"
#include "app/Session.h"
#include "reports/Report.h"

namespace yearend::reports {

// Company name and user in the heading, the title "Query Listing : " and the query's description.
Listing QueryListing(const app::Session& session, const std::string& description,
                     const std::vector<app::SelectedEmployee>& employees);

}  // namespace yearend::reports
