// Helpers the print dialogs share: printer and paper names, the wage-visibility condition and the
// condition of the rows chosen in a multi-select grid.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"

namespace yearend::app {

// "Default" below 0, else the name of the system printer at that index.
std::string PrinterName(int printerIndex, const std::vector<std::string>& printerNames);
// Paper of the printer's device settings: code 9 "A4", code 1 "Letter", anything else (or unreadable
// settings) "Letter 8 1/2 x 11 in".
std::string PaperName(std::optional<int> paperSizeCode);

// The employees whose wages the user may not see, left out: those with hidden wages, or those outside his
// access condition; nothing for a user who sees every wage.
std::string WageVisibilityCondition(const Session& session);

enum class ListKind { EmployeeNumber, Department, CostCentre };
// connector + " " + column + " in ('a', 'b') " over the chosen values, quotes doubled; nothing when no row
// is chosen (an empty list would break the query).
std::string ListCondition(ListKind kind, const std::string& connector, const std::vector<std::string>& values);

}  // namespace yearend::app
