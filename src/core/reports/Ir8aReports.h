// The reports of the IR8A Form Dialog built from the user's IR8AR rows after the IR8A run: the IR8A form (or
// the presealed print), the checking report, the grand total, the Medisave report, FORM E and the
// remuneration listing; and the device rule the dialog and the command line share.
#pragma once

#include <string>

#include "app/Ir8aReportMode.h"
#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "reports/Ir8aForm.h"
#include "reports/Ir8aReportQuery.h"
#include "reports/Report.h"
#include "reports/ReportOutput.h"

namespace yearend::reports {

using app::Ir8aReportMode;

struct Ir8aReportRequest {
  Ir8aReportMode mode = Ir8aReportMode::Form;
  Ir8aSelection selection;
  Ir8aFormOptions form;
  bool presealed = false;  // mode 1: "Print on presealed envelop form ?"
  bool dos = false;        // with presealed: "Print in DOS mode ?"
  bool ibm12 = false;      // "12 cpi in IBM mode ?"
  bool direct = false;     // "Print directly to printer ?"
  std::string printTime;   // "HH:MM" printed on FORM E; now when empty
  // The year's figures every form reads (company, parameters, appendices), when the caller builds one
  // report an employee and loaded them once; else they are loaded for this report.
  std::shared_ptr<const Ir8aReportData> yearData;

  bool dosPrint() const { return mode == Ir8aReportMode::Form && presealed && dos; }
};

// The row types and lists the mode applies to the dialog's selection.
Ir8aSelection SelectionForMode(const Ir8aReportRequest& request);

// The year's figures every form of a report reads, as a report of the mode loads them (telling missing
// company-year and parameter-year rows through the Ui).
std::shared_ptr<const Ir8aReportData> LoadIr8aReportData(data::Database& db, const app::Session& session,
                                                         Ui& ui, Ir8aReportMode mode);

// The report of the request's mode. Missing company-year or parameter-year rows are told through the Ui
// ("Company Year not found!", "IRPARA Year not found!") and the report goes on with empty employer fields.
// Throws ReportError when the employees cannot be selected: nothing is produced then.
Report BuildIr8aReport(data::Database& db, const app::Session& session, Ui& ui,
                       const Ir8aReportRequest& request);

// The DOS text print's bytes for the request (mode 1 with presealed and DOS ticked).
std::string BuildDosPrint(data::Database& db, const app::Session& session, Ui& ui,
                          const Ir8aReportRequest& request);

// The device rule: Printer prints on the printer and then, in every case, the report is previewed; Screen
// previews; File writes the PDF.
void SendIr8aReport(Ui& ui, const Report& report, ReportDevice device, int printerIndex = -1,
                    const std::filesystem::path& file = {});

}  // namespace yearend::reports
