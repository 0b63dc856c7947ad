// The pay history the payroll suite would have left for the demo staff: every pay run of the pay year
// and of the January after, its detail lines, the year-to-date CPF rows and the bonus rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Database.h"
#include "demo/DemoCompany.h"
#include "demo/DemoStaff.h"

namespace yearend::demo {

// Monthly self-help group contribution (CDAC, SINDA, MOSQ, EUCF) on a month's total wages.
Money SelfHelpContribution(std::string_view fund, Money wages, std::string_view period);
// Skills development levy on a month's total wages.
Money SkillsDevelopmentLevy(Money wages);

std::vector<std::pair<std::string, long>> WritePayHistory(data::Database& db,
                                                          const std::vector<Employee>& staff,
                                                          const CompanyProfile& company, std::uint64_t seed);

}  // namespace yearend::demo
