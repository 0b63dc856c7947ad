// The IR8S entries the demo officer has keyed: the overseas-posting employee's twelve months, taken from
// his pay history as the entry form takes them, and a refund of excess contributions.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/Database.h"
#include "demo/DemoStaff.h"

namespace yearend::demo {

// Runs after the pay history is written.
std::vector<std::pair<std::string, long>> WriteIr8sEntries(data::Database& db,
                                                           const std::vector<Employee>& staff);

}  // namespace yearend::demo
