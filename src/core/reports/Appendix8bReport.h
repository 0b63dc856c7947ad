// The Appendix 8B report ("Report Printing"): per employee the gains from stock options and share plans
// of the pay year kept in APPD8B, in the four sections of the IRAS Appendix 8B, with the section totals
// and the employee's total for item d8 of the IR8A.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "data/Database.h"
#include "reports/Report.h"

namespace yearend::reports {

struct Appendix8bOptions {
  std::string fromEmployee;
  std::string toEmployee;
  bool form8e = false;   // "Print FORM8E Heading"
  bool revised = false;  // "Print Revised Copy"
  bool byName = false;   // "Order By Name?"
};

// One page per employee and group item, and more when the rows do not fit. Throws ReportError
// "Invalid Employee code Range !" when the range is the wrong way round.
FormDocument Appendix8bReport(data::Database& db, const app::Session& session, const Appendix8bOptions& options);

// The same pages read once, for one PDF each employee, built when painted.
EmployeeForms ReadAppendix8bForms(data::Database& db, const app::Session& session,
                                  const Appendix8bOptions& options);

}  // namespace yearend::reports
