// The pay history report by employee ("Reports  Parameter", printed as "PAY HISTORY BY EMPLOYEE"): per
// employee a month-by-month grid of every pay item, from the user's P_HIST1 rows.
#pragma once

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "reports/PayHistoryBuild.h"
#include "reports/Report.h"

namespace yearend::reports {

struct PayHistoryOptions {
  reports::PayHistoryRequest request;
  bool sortByName = true;             // "Sorted by Employee Name ?"
  bool newPageForSecondHalf = false;  // "New page for second half ?" (portrait)
  bool hideEmployeeHeader = false;    // "Hide Employee Header"
};

// Checks the request, rebuilds the user's P_HIST1 rows and lists them. Throws reports::PayHistoryError with
// the dialog's message for a refused range or unreadable employee conditions.
Listing PayHistoryReport(data::Database& db, const app::Session& session, Ui& ui, const PayHistoryOptions& options);

// The listing of the P_HIST1 rows already built for the request's range.
Listing PayHistoryListing(data::Database& db, const app::Session& session, const PayHistoryOptions& options);

}  // namespace yearend::reports
