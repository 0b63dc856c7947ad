// The CPF voluntary report ("CPF Voluntary Report"): per employee and month the CPF wages, the CPF paid
// and the voluntary contributions the CPF recomputation stored in YTDEMPL.
#pragma once

#include <stdexcept>
#include <string>

#include "app/Session.h"
#include "data/Database.h"
#include "reports/Report.h"

namespace yearend::reports {

struct VoluntaryReportOptions {
  std::string fromEmployee;
  std::string toEmployee;
  std::string month;            // "01" to "12" for that period alone; empty: "DETAIL", the whole year
  bool voluntaryOnly = false;   // "Print Employee with Voluntary Contribution ? "
};

// Throws ReportError "Invalid Employee code Range !" when the range is the wrong way round.
Listing VoluntaryReport(data::Database& db, const app::Session& session, const VoluntaryReportOptions& options);

}  // namespace yearend::reports
