// One PDF per employee for the E-IRAS store: each document is drawn in memory and stored as a whole; a run
// stores every employee's document or none, and names the employee whose document could not be stored.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "reports/Report.h"

namespace yearend::reports {

// The report as the bytes of a PDF file; throws ReportError when it cannot be drawn.
std::string RenderPdf(const Report& report);

struct EmployeePdfRun {
  int stored = 0;
};

// For each employee: builds his report, draws it and stores it in E_IRAS (employee, pay year, kind, user),
// replacing the document of the same employee, year and kind. kind: "1" IR8A, "2" IR8S, "3" Appendix 8A,
// "4" pay history, "5" Appendix 8B. Throws ReportError naming the first employee whose document could not
// be drawn or stored; nothing is stored then.
EmployeePdfRun StoreEmployeePdfs(data::Database& db, const app::Session& session, Ui& ui, const std::string& kind,
                                 const std::vector<std::string>& employees,
                                 const std::function<Report(const std::string& empNo)>& build);
// The same for forms read once: what the year lacks is told first (when anyone gets a form), then each
// employee's form is made from memory and stored.
EmployeePdfRun StoreEmployeePdfs(data::Database& db, const app::Session& session, Ui& ui, const std::string& kind,
                                 const EmployeeForms& forms);

}  // namespace yearend::reports
