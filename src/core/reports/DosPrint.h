// The DOS text print of the IR8A forms for the presealed envelope stationery: the values of each form as
// plain text at fixed columns, with the printer control bytes of a dot-matrix printer.
#pragma once

#include <string>

#include "common/Ui.h"
#include "reports/Ir8aDisplay.h"
#include "reports/Ir8aForm.h"
#include "reports/Ir8aReportQuery.h"

namespace yearend::reports {

// One block per row, in query order: the reset bytes 1B 40 0A, the line-spacing and pitch bytes (1B 32 1B 3A
// in 12 cpi IBM mode, else 1B 32 1B 4D), "     Supplementary" on a supplementary row, the lines (ending
// LF CR) and a form feed. The progress window ("Printing in progress !") can stop it between employees.
std::string DosPrintBytes(const ReportRows& rows, const Ir8aReportData& data, const Ir8aFormOptions& options,
                          bool ibm12, Ui& ui);

// The print as the "Report Viewer" shows it: the lines without the printer's control bytes, a blank line
// where a form feed starts the next form.
std::string DosPrintShownText(const std::string& bytes);

// The text lines of one form page as they fall on a 12 cpi, 6 lines-per-inch grid.
std::vector<std::string> TextGridLines(const FormPage& page);

}  // namespace yearend::reports
