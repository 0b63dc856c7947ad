// Report device dispatch.
#include "reports/ReportOutput.h"

#include "reports/ReportRenderer.h"

namespace yearend::reports {

void SendReport(Ui& ui, const Report& report, ReportDevice device, const std::filesystem::path& file,
                int printerIndex) {
  // The file path is checked only for File, and printerIndex is used only for Printer.
  switch (device) {
    case ReportDevice::Screen:
      ui.ShowReport(report);
      return;
    case ReportDevice::Printer:
      ui.PrintReport(report, printerIndex);
      return;
    case ReportDevice::File:
      // An empty path is refused before any PDF is drawn.
      if (file.empty()) throw ReportError("No file name was given for the report.");
      WritePdf(report, file);
      return;
  }
}

}  // namespace yearend::reports
