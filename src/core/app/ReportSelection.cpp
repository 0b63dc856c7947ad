// Print-dialog selection helpers.
#include "app/ReportSelection.h"

namespace yearend::app {

std::string PrinterName(int printerIndex, const std::vector<std::string>& printerNames) {
  if (printerIndex < 0) return "Default";
  // An index within the list picks that name; an index past its end, such as 3 with two printers,
  // falls back to "Default" as a negative one does.
  if (printerIndex < static_cast<int>(printerNames.size())) return printerNames[static_cast<size_t>(printerIndex)];
  return "Default";
}

std::string PaperName(std::optional<int> paperSizeCode) {
  // An empty optional compares unequal to any int, so missing settings pass both tests and reach
  // the final name.
  if (paperSizeCode == 9) return "A4";
  if (paperSizeCode == 1) return "Letter";
  return "Letter 8 1/2 x 11 in";
}

std::string WageVisibilityCondition(const Session& session) {
  switch (session.HideWage) {
    case WageHiding::HiddenEmployees: return "and Employee.\"hide_wage\" <> 'T'";
    case WageHiding::AccessCondition: return session.AccessCondition;
    case WageHiding::None: break;
  }
  // WageHiding::None breaks out of the switch and gives empty text, so the caller appends no
  // condition.
  return {};
}

std::string ListCondition(ListKind kind, const std::string& connector, const std::vector<std::string>& values) {
  if (values.empty()) return {};
  const char* column = kind == ListKind::EmployeeNumber ? "EMPLOYEE.EMP_NO"
                       : kind == ListKind::Department   ? "DEPARTMENT_CODE"
                                                        : "COST_CENTRE_CODE";
  std::string text = connector + " " + column + " in (";
  for (size_t i = 0; i < values.size(); ++i) {
    std::string quoted;
    // Each single quote is doubled, so O'Neil becomes 'O''Neil' inside the SQL literal.
    for (char c : values[i]) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    // The last value closes the list with "') ". For example, connector "and" with {"A1","B2"}
    // gives "and DEPARTMENT_CODE in ('A1', 'B2') ".
    text += "'" + quoted + (i + 1 < values.size() ? "', " : "') ");
  }
  return text;
}

}  // namespace yearend::app
