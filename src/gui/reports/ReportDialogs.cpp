// Shared report dialog pieces.
#include "gui/reports/ReportDialogs.h"

#include "reports/EmployeeRange.h"

namespace yearend::gui {

// With no employees, both lookups stay empty with nothing chosen, and ChosenEmployee returns an
// empty code.
void FillEmployeeRange(data::Database& db, const app::Session& session, QComboBox* from, QComboBox* to) {
  const auto employees = reports::ReportEmployees(db, session);
  for (QComboBox* lookup : {from, to}) {
    lookup->clear();
    for (const auto& e : employees)
      lookup->addItem(QString::fromStdString(e.empNo + "  " + e.name), QString::fromStdString(e.empNo));
  }
  if (!employees.empty()) {
    from->setCurrentIndex(0);
    to->setCurrentIndex(static_cast<int>(employees.size()) - 1);
  }
}

// Returns the empNo kept as item data, not the shown "empNo  name" text.
std::string ChosenEmployee(const QComboBox* lookup) { return lookup->currentData().toString().toStdString(); }

}  // namespace yearend::gui
