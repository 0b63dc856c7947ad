// The "CPF Adjustment Listing" (the report form `TFormVariance`): each employee's wages, CPF and the CPF excess or
// shortfall on additional wages, from the CPF check.
#pragma once

#include <string>

#include "app/Session.h"
#include "reports/Report.h"
#include "yearend/CpfExcess.h"

namespace yearend::reports {

Listing CpfAdjustmentListing(const CpfExcess& module, const app::Session& session);

}  // namespace yearend::reports
