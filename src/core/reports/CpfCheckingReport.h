// The CPF recomputation's "Checking report": the warnings its last run left, one a line.
#pragma once

#include <vector>

#include "app/Session.h"
#include "reports/Report.h"
#include "yearend/cpf/PeriodInitialize.h"

namespace yearend::reports {

Listing CpfCheckingReport(const std::vector<cpf::MemoLine>& memo, const app::Session& session);

}  // namespace yearend::reports
