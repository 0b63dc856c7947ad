// The reports of the IR8A Form Dialog.
#include "reports/Ir8aReports.h"

#include <QTime>
#include <memory>

#include "reports/DosPrint.h"
#include "reports/Ir8aDisplay.h"
#include "reports/Ir8aListings.h"

namespace yearend::reports {

namespace {

// The columns of IRDX8A the IR8A-type forms read.
const char* const kAppendixColumns =
    "DIRECTOR_APPROVAL, LUMPSUM_DESC1, LUMPSUM_DESC2, GRATUITY_REMARK, FUND_DESC, ACCRUED_1, ACCRUED_2, "
    "FUND_PAID_EMPLOYER, REMARK, INCOME_TAX, TAX_REMARK, OVERSEA_CONT_EE, RETRENCH_APPROVED, "
    "RETRENCH_APPR_DATE, EXEMPT_IND, EXEMPT_INCOME";

bool UsesTheFormModule(Ir8aReportMode mode) {
  return mode == Ir8aReportMode::Form || mode == Ir8aReportMode::Medisave || mode == Ir8aReportMode::FormE ||
         mode == Ir8aReportMode::Remuneration;
}

// The form module says once, when it is made, which parameter rows of the year are missing.
}  // namespace

std::shared_ptr<const Ir8aReportData> LoadIr8aReportData(data::Database& db, const app::Session& session,
                                                         Ui& ui, Ir8aReportMode mode) {
  auto data = std::make_shared<const Ir8aReportData>(db, session, kAppendixColumns);
  if (UsesTheFormModule(mode)) {
    if (!data->hasCompanyYear()) ui.Warning("Company Year not found!");
    if (!data->hasParameterYear()) ui.Warning("IRPARA Year not found!");
  }
  return data;
}

Ir8aSelection SelectionForMode(const Ir8aReportRequest& request) {
  Ir8aSelection selection = request.selection;
  switch (request.mode) {
    case Ir8aReportMode::FormE:
      selection.rowTypes = Ir8aRowTypes::FormE;
      break;
    case Ir8aReportMode::Medisave:
    case Ir8aReportMode::Remuneration:
    case Ir8aReportMode::GrandTotal:
      // Neither supplementary box is shown in these modes: every row type prints.
      selection.rowTypes = Ir8aRowTypes::All;
      break;
    case Ir8aReportMode::Form:
    case Ir8aReportMode::Checking:
      if (selection.rowTypes == Ir8aRowTypes::FormE) selection.rowTypes = Ir8aRowTypes::All;
      break;
    case Ir8aReportMode::Ir8s:  // the modes with forms of their own take the selection as it stands
    case Ir8aReportMode::Appendix8a:
    case Ir8aReportMode::EirasIr8s:
    case Ir8aReportMode::EirasAppendix8a:
    case Ir8aReportMode::EirasAppendix8b:
    case Ir8aReportMode::EirasIr8a:
      break;
  }
  return selection;
}

Report BuildIr8aReport(data::Database& db, const app::Session& session, Ui& ui,
                       const Ir8aReportRequest& request) {
  const Ir8aSelection selection = SelectionForMode(request);
  if (request.mode == Ir8aReportMode::GrandTotal) return Report{GrandTotalListing(db, session, selection)};

  SelectionOptions options;
  options.useLists = request.mode != Ir8aReportMode::Checking;  // the checking report ignores the grids
  auto rows = std::make_shared<ReportRows>(RunIr8aEmployeeQuery(db, session, selection, options));
  auto data = request.yearData ? request.yearData : LoadIr8aReportData(db, session, ui, request.mode);
  switch (request.mode) {
    case Ir8aReportMode::Checking: {
      // Made on the session the data keeps, which lives as long as the pages are built.
      return Ir8aFormReport(rows, data, request.form, Ir8aFormKind::Checking,
                            std::make_shared<const Ir8sCpfComparison>(db, data->session()));
    }
    case Ir8aReportMode::Medisave:
      return Report{MedisaveListing(*rows, session)};
    case Ir8aReportMode::FormE: {
      const std::string time = request.printTime.empty()
                                   ? QTime::currentTime().toString("HH:mm").toStdString()
                                   : request.printTime;
      return Report{FormEListing(db, *rows, *data, time)};
    }
    case Ir8aReportMode::Remuneration:
      return Report{RemunerationListing(*rows, session)};
    case Ir8aReportMode::Form:  // the IR8A form; the other modes' forms are not built here
    case Ir8aReportMode::Ir8s:
    case Ir8aReportMode::Appendix8a:
    case Ir8aReportMode::GrandTotal:
    case Ir8aReportMode::EirasIr8s:
    case Ir8aReportMode::EirasAppendix8a:
    case Ir8aReportMode::EirasAppendix8b:
    case Ir8aReportMode::EirasIr8a:
      break;
  }
  return Ir8aFormReport(rows, data, request.form,
                        request.presealed ? Ir8aFormKind::Presealed : Ir8aFormKind::Form);
}

std::string BuildDosPrint(data::Database& db, const app::Session& session, Ui& ui,
                          const Ir8aReportRequest& request) {
  // The same employees in the same order as the graphical print.
  const ReportRows rows = RunIr8aEmployeeQuery(db, session, SelectionForMode(request));
  const auto data = LoadIr8aReportData(db, session, ui, request.mode);
  return DosPrintBytes(rows, *data, request.form, request.ibm12, ui);
}

void SendIr8aReport(Ui& ui, const Report& report, ReportDevice device, int printerIndex,
                    const std::filesystem::path& file) {
  switch (device) {
    case ReportDevice::Printer:
      ui.PrintReport(report, printerIndex);
      ui.ShowReport(report);
      return;
    case ReportDevice::Screen:
      ui.ShowReport(report);
      return;
    case ReportDevice::File:
      SendReport(ui, report, ReportDevice::File, file);
      return;
  }
}

}  // namespace yearend::reports
