// QtReportDevices: the screen preview and printer output of reports, as the desktop Ui service offers them.
#pragma once

#include "reports/Report.h"

class QWidget;

namespace yearend::gui {

// Shows the report in the preview window, maximised, until the user closes it.
void ShowReportPreview(const reports::Report& report, QWidget* parent);

// Prints the report on the printer at printerIndex of the system list; -1 or an index past the list means
// the default printer. Throws reports::ReportError when there is no printer or it refuses the job.
void PrintReportOn(const reports::Report& report, int printerIndex);

}  // namespace yearend::gui
