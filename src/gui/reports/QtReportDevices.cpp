// Report preview and printing for the desktop program.
#include "gui/reports/QtReportDevices.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "gui/reports/ReportPreview.h"
#include "reports/ReportRenderer.h"

namespace yearend::gui {

// exec blocks until the preview is closed; the preview lives on the stack and ends when this
// returns.
void ShowReportPreview(const reports::Report& report, QWidget* parent) {
  ReportPreview form(report, parent);
  form.setWindowState(form.windowState() | Qt::WindowMaximized);
  form.exec();
}

void PrintReportOn(const reports::Report& report, int printerIndex) {
  const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
  // An index outside the list, such as -1, falls back to the default printer. If there is no
  // default, the first installed printer is used; with none at all, it throws.
  QPrinterInfo chosen = printerIndex >= 0 && printerIndex < printers.size() ? printers[printerIndex]
                                                                            : QPrinterInfo::defaultPrinter();
  if (chosen.isNull() && !printers.isEmpty()) chosen = printers.front();
  if (chosen.isNull()) throw reports::ReportError("No printer is installed; the report was not printed.");
  QPrinter printer(chosen, QPrinter::HighResolution);
  // The report keeps its own margins, measured from the paper's edge.
  printer.setFullPage(true);
  // Every kind of report content carries a title, which becomes the print job's name.
  const auto& title =
      std::visit([](const auto& content) -> const std::string& { return content.title; }, report.content);
  printer.setDocName(QString::fromStdString(title));
  // Checked after setup, so an unusable printer throws before anything is painted.
  if (!printer.isValid())
    throw reports::ReportError("The printer " + chosen.printerName().toStdString() + " cannot be used.");
  reports::Paint(report, printer);
}

}  // namespace yearend::gui
