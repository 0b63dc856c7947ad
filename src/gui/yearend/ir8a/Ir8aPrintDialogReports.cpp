// IR8A Form Dialog: the selection grids, the dialog's choices as the reports take them, and the IR8A-type
// reports on the chosen device (printer then preview, preview, or the DOS print).
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>

#include "app/ReportSelection.h"
#include "gui/reports/TextReportViewer.h"
#include "gui/yearend/ir8a/Ir8aPrintDialog.h"
#include "reports/DosPrint.h"
#include "reports/RawPrint.h"

namespace yearend::gui {

namespace {

// Returns the codes of the selected rows in list order. The list is empty when nothing is
// selected, and the request passes that on as it is.
std::vector<std::string> ChosenCodes(const QListWidget* grid) {
  std::vector<std::string> codes;
  for (int i = 0; i < grid->count(); ++i)
    if (grid->item(i)->isSelected())
      codes.push_back(grid->item(i)->data(Qt::UserRole).toString().toStdString());
  return codes;
}

// The grid is cleared first, so refilling does not add duplicates. Each row shows "code
// description" and keeps the bare code under Qt::UserRole for ChosenCodes.
void Fill(QListWidget* grid, const std::vector<std::pair<std::string, std::string>>& rows) {
  grid->clear();
  for (const auto& [code, description] : rows) {
    auto* item = new QListWidgetItem(QString::fromStdString(code + "  " + description), grid);
    item->setData(Qt::UserRole, QString::fromStdString(code));
  }
}

// The printer at the session's index, else the system's default printer.
std::string CurrentPrinterName(int printerIndex) {
  // PrinterName gets the installed printer names along with the session's index. Any name it
  // returns other than the literal "Default" is used as it is.
  std::vector<std::string> names;
  for (const QPrinterInfo& printer : QPrinterInfo::availablePrinters())
    names.push_back(printer.printerName().toStdString());
  const std::string name = app::PrinterName(printerIndex, names);
  if (name != "Default") return name;
  return QPrinterInfo::defaultPrinterName().toStdString();
}

}  // namespace

// The employee grid uses the unsorted employee list. Departments and cost centres come from
// CodeChoices with the codes "DEP" and "CST".
void Ir8aPrintDialog::FillSelectionGrids() {
  std::vector<std::pair<std::string, std::string>> employees;
  for (const auto& e : ir8a::DialogEmployees(db_, session_, false)) employees.emplace_back(e.empNo, e.name);
  Fill(employeeGrid, employees);
  Fill(departmentGrid, reports::CodeChoices(db_, "DEP"));
  Fill(costCentreGrid, reports::CodeChoices(db_, "CST"));
}

bool Ir8aPrintDialog::SupplementaryOnly() const {
  // isVisible here is true only while the dialog is on screen and the box is shown, unlike the
  // isVisibleTo checks in ReportRequest.
  return CheckBoxSupplementaryOnly->isVisible() && CheckBoxSupplementaryOnly->isChecked();
}

// Reads the tick whether or not the box is shown.
bool Ir8aPrintDialog::PostalCodeWording() const { return CheckBoxPostal->isChecked(); }

reports::Ir8aReportRequest Ir8aPrintDialog::ReportRequest() const {
  reports::Ir8aReportRequest request;
  request.mode = reportMode_;
  reports::Ir8aSelection& selection = request.selection;
  selection.employeeFrom = LookupCode(fromEmployeeCombo);
  selection.employeeTo = LookupCode(toEmployeeCombo);
  // std::max guards against -1 when the sort combo has no current item; that case falls to the
  // first sort order.
  selection.sort = static_cast<reports::Ir8aSort>(std::max(0, ComboBoxSort->currentIndex()));
  selection.employees = ChosenCodes(employeeGrid);
  selection.departments = ChosenCodes(departmentGrid);
  selection.costCentres = ChosenCodes(costCentreGrid);
  // Whether a box counts depends on whether the mode shows it, not on whether the dialog is on screen.
  selection.rowTypes = reports::RowTypesOf(
      CheckBoxSupplementary->isVisibleTo(this), CheckBoxSupplementary->isChecked(),
      CheckBoxSupplementaryOnly->isVisibleTo(this), CheckBoxSupplementaryOnly->isChecked());
  // Every form flag also needs its box visible to the dialog, so in modes that hide a box the flag
  // is false even if the box is ticked. designatedFund is true only for the second fund entry.
  request.form.ir8e = CheckBoxIr8e->isVisibleTo(this) && CheckBoxIr8e->isChecked();
  request.form.employeeNumber = CheckBoxEmpNo->isVisibleTo(this) && CheckBoxEmpNo->isChecked();
  request.form.postalCode = CheckBoxPostal->isVisibleTo(this) && CheckBoxPostal->isChecked();
  request.form.designatedFund = ComboBoxFund->isVisibleTo(this) && ComboBoxFund->currentIndex() == 1;
  request.form.hideServiceYears =
      CheckBoxServiceYears->isVisibleTo(this) && CheckBoxServiceYears->isChecked();
  request.presealed = presealedBox->isVisibleTo(this) && presealedBox->isChecked();
  request.dos = CheckBoxDos->isVisibleTo(this) && CheckBoxDos->isChecked();
  request.ibm12 = CheckBox12Cpi->isVisibleTo(this) && CheckBox12Cpi->isChecked();
  request.direct = CheckBoxDirect->isVisibleTo(this) && CheckBoxDirect->isChecked();
  return request;
}

void Ir8aPrintDialog::ProduceIr8aReport(reports::ReportDevice device) {
  const reports::Ir8aReportRequest request = ReportRequest();
  try {
    // The DOS print is built as bytes under the wait cursor. For Printer it is sent and then
    // shown; for the other devices it is only shown.
    if (request.dosPrint()) {
      std::string bytes;
      {
        WaitCursor wait(ui_);
        bytes = reports::BuildDosPrint(db_, session_, ui_, request);
      }
      if (device == reports::ReportDevice::Printer) {
        const std::string printer = CurrentPrinterName(session_.PrinterIndex);
        // A direct print writes the bytes to the printer's device port. A printer with no such
        // port raises a ReportError, which the handler below reports, and nothing is shown.
        if (request.direct) {
          const std::filesystem::path port = reports::PrinterDevice(printer);
          if (port.empty())
            throw reports::ReportError("The printer " + printer +
                                       " has no port that can be written to directly.");
          reports::WriteToDevice(port, bytes);
        } else {
          // Otherwise the bytes go to the printer as a raw job named "IR8A.txt".
          reports::PrintRaw("", printer, "IR8A.txt", bytes);
        }
      }
      // The text is shown for every device, after printing when there is printing. showTextPrint
      // replaces the viewer when set; otherwise a modal viewer opens with its printing hidden.
      const QString shown = QString::fromStdString(reports::DosPrintShownText(bytes));
      if (showTextPrint) {
        showTextPrint(shown);
      } else {
        TextReportViewer viewer(shown, this);
        viewer.HidePrinting();
        viewer.exec();
      }
      return;
    }
    reports::Report report;
    {
      WaitCursor wait(ui_);
      report = reports::BuildIr8aReport(db_, session_, ui_, request);
    }
    // The IR8A form prints on the default printer; the grand total on the session's printer.
    const int printer = request.mode == reports::Ir8aReportMode::GrandTotal ? session_.PrinterIndex : -1;
    reports::SendIr8aReport(ui_, report, device, printer);
  } catch (const reports::ReportError& error) {
    ui_.Error(error.what());
  }
}

}  // namespace yearend::gui
