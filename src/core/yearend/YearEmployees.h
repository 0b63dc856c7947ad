// The employees the voluntary-contribution and fund-class screens list: those active in the pay year,
// judged against their pay group's first and last period of the year.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "data/Database.h"

namespace yearend {

struct YearEmployee {
  std::string empNo;
  std::string name;
  std::string fundLevy;
  std::string category;
  double employeeVoluntary = 0;  // EE_VOLNTRY_FUND
  double employerVoluntary = 0;  // ER_VOLNTRY_FUND
};

// Employees in number order; hidden when last paid before the window or hired after it, and, with
// hideTerminated, when terminated before it.
std::vector<YearEmployee> ActiveEmployees(data::Database& db, const app::Session& session,
                                          bool hideTerminated);

}  // namespace yearend
