// ReportOutput: sends a finished report to the device the user chose: the screen preview, a printer or a
// PDF file.
#pragma once

#include <filesystem>

#include "common/Ui.h"
#include "reports/Report.h"

namespace yearend::reports {

enum class ReportDevice { Screen, Printer, File };

// File needs a file name (ReportError otherwise); Printer prints on the printer at printerIndex of the
// system list, -1 for the default printer. Screen and Printer go through the Ui, which says so when it has
// no such device.
void SendReport(Ui& ui, const Report& report, ReportDevice device, const std::filesystem::path& file = {},
                int printerIndex = -1);

}  // namespace yearend::reports
