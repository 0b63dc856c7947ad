// The Appendix 8A form ("APPENDIX 8A"), laid out like the IRAS Appendix 8A of the year of assessment 2010:
// the value of each employee's benefits-in-kind from his IRDX8A record and furniture lines, with the
// totals that item d9 of the IR8A carries.
#pragma once

#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "reports/Ir8aReportQuery.h"
#include "reports/Report.h"

namespace yearend::reports {

struct Appendix8aFormOptions {
  Ir8aSelection selection;
  bool postalCodeWording = false;  // "Print (POSTAL CODE )  ?"
  bool forPdf = false;             // the E-IRAS document: its own wording of the title
};

// One page per employee of the selection with a benefit in kind in the IR8A run or a residence value,
// after the IR8A run. The notices of a missing company or parameter year go to the Ui.
FormDocument Appendix8aForms(data::Database& db, const app::Session& session, Ui& ui,
                             const Appendix8aFormOptions& options);

// Whether a furniture item code falls in one of the printed lines a. to g. of item 2; the items of other
// codes are listed together under "Others".
bool OnPrintedFurnitureLine(const std::string& code);

// The same forms read once, for one PDF each: a page per employee, built when painted, and the notices of a
// missing company or parameter year.
EmployeeForms ReadAppendix8aForms(data::Database& db, const app::Session& session,
                                  const Appendix8aFormOptions& options);

}  // namespace yearend::reports
