// The employees a report dialog offers in its "From" and "To" lookups: the user's employees under the
// main window's query and access conditions, in number order.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "data/Database.h"

namespace yearend::reports {

struct RangeEmployee {
  std::string empNo;
  std::string name;
};

std::vector<RangeEmployee> ReportEmployees(data::Database& db, const app::Session& session);

}  // namespace yearend::reports
