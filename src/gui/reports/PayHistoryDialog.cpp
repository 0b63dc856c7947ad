// Pay history report dialog.
#include "gui/reports/PayHistoryDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/reports/ReportDialogs.h"

namespace yearend::gui {

// The session is taken non-const because the Printer button writes session.PrinterIndex.
PayHistoryDialog::PayHistoryDialog(data::Database& db, app::Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), ui_(ui) {
  setObjectName("TQRprnForm");
  setWindowTitle("Reports  Parameter");
  ComboBoxFrom = new QComboBox(this);
  ComboBoxFrom->setObjectName("ComboBoxFrom");
  ComboBoxTo = new QComboBox(this);
  ComboBoxTo->setObjectName("ComboBoxTo");
  // The twelve periods of the year before, then those of the pay year: in the order of time.
  for (const int year : {session.PayYearNumber - 1, session.PayYearNumber})
    for (int m = 1; m <= 12; ++m) {
      // Builds YYYYMM with a zero-padded month: year 2024, m = 3 gives "202403". From and To get
      // the same 24 items.
      const QString period = QString::number(year) + (m < 10 ? "0" : "") + QString::number(m);
      ComboBoxFrom->addItem(period);
      ComboBoxTo->addItem(period);
    }
  // Index 12 is the first month of the pay year and 23 is its last. With PayYearNumber 2024 the
  // default range is 202401 to 202412.
  ComboBoxFrom->setCurrentIndex(12);
  ComboBoxTo->setCurrentIndex(23);
  fromEmployeeCombo = new QComboBox(this);
  fromEmployeeCombo->setObjectName("wwDBLookupComboFrom");
  toEmployeeCombo = new QComboBox(this);
  toEmployeeCombo->setObjectName("wwDBLookupComboTo");
  ComboBoxFormat = new QComboBox(this);
  ComboBoxFormat->setObjectName("ComboBoxFormat");
  ComboBoxFormat->addItems({"Portrait Format", "Landscape Format"});
  // Landscape is preselected; Options maps only index 0 to Portrait.
  ComboBoxFormat->setCurrentIndex(1);
  ComboBoxCycle = new QComboBox(this);
  ComboBoxCycle->setObjectName("ComboBoxCycle");
  ComboBoxCycle->addItem("Full Month");
  // The cycle list holds only "Full Month" and is disabled; Options never reads it.
  ComboBoxCycle->setEnabled(false);
  CheckBoxSortName = new QCheckBox("Sorted by Employee Name ?", this);
  CheckBoxSortName->setObjectName("CheckBoxSortName");
  CheckBoxSortName->setChecked(true);
  CheckBoxNewPage = new QCheckBox("New page for second half ?", this);
  CheckBoxNewPage->setObjectName("CheckBoxNewPage");
  CheckBoxHideHeader = new QCheckBox("Hide Employee Header", this);
  CheckBoxHideHeader->setObjectName("CheckBoxHideHeader");
  BitBtnPrinter = new QPushButton("Printer", this);
  BitBtnPrinter->setObjectName("BitBtnPrinter");
  BitBtnProcess = new QPushButton("P&rocess", this);
  BitBtnProcess->setObjectName("BitBtnProcess");
  BitBtnClose = new QPushButton("Close", this);
  BitBtnClose->setObjectName("BitBtnClose");

  auto* fields = new QFormLayout;
  fields->addRow("From Period", ComboBoxFrom);
  fields->addRow("To", ComboBoxTo);
  fields->addRow("Employee", fromEmployeeCombo);
  fields->addRow("To ", toEmployeeCombo);
  fields->addRow("Print Format", ComboBoxFormat);
  fields->addRow("Select Pay Cycle", ComboBoxCycle);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtnPrinter);
  buttons->addStretch();
  buttons->addWidget(BitBtnProcess);
  buttons->addWidget(BitBtnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  for (QCheckBox* box : {CheckBoxSortName, CheckBoxNewPage, CheckBoxHideHeader}) layout->addWidget(box);
  layout->addLayout(buttons);

  FillEmployeeRange(db_, session_, fromEmployeeCombo, toEmployeeCombo);
  connect(BitBtnProcess, &QPushButton::clicked, this, &PayHistoryDialog::BitBtnProcessClick);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
  // Chooses the printer for later printing. Nothing is stored when no printer is installed or
  // Choose returns a negative index. The index is kept in the session and later looked up by
  // PrintReportOn.
  connect(BitBtnPrinter, &QPushButton::clicked, this, [this] {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
    if (names.empty()) {
      ui_.Information("No printer is installed.");
      return;
    }
    const int chosen = ui_.Choose("Choose the printer of the report.", "Printer", names);
    if (chosen >= 0) session_.PrinterIndex = chosen;
  });
}

// Reads the current state of the widgets; periods go as the YYYYMM text of the combos.
reports::PayHistoryOptions PayHistoryDialog::Options() const {
  reports::PayHistoryOptions options;
  options.request.fromPeriod = ComboBoxFrom->currentText().toStdString();
  options.request.toPeriod = ComboBoxTo->currentText().toStdString();
  options.request.fromEmployee = ChosenEmployee(fromEmployeeCombo);
  options.request.toEmployee = ChosenEmployee(toEmployeeCombo);
  options.request.format = ComboBoxFormat->currentIndex() == 0 ? reports::PayHistoryFormat::Portrait
                                                               : reports::PayHistoryFormat::Landscape;
  options.sortByName = CheckBoxSortName->isChecked();
  options.newPageForSecondHalf = CheckBoxNewPage->isChecked();
  options.hideEmployeeHeader = CheckBoxHideHeader->isChecked();
  return options;
}

// The request is checked before any report is built. A refusal shows its own message and stops.
void PayHistoryDialog::BitBtnProcessClick() {
  const reports::PayHistoryOptions options = Options();
  try {
    reports::CheckPayHistoryRequest(options.request);
  } catch (const reports::PayHistoryError& refused) {
    ui_.Error(refused.what());
    return;
  }
  // Only a request that passed the check reaches PayHistoryReport; any failure there is shown
  // through FailureText, and the dialog stays open.
  try {
    reports::Report report{reports::PayHistoryReport(db_, session_, ui_, options)};
    ui_.ShowReport(report);
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
}

// Close and all the parameter fields stay, so a caller can still read Options.
void PayHistoryDialog::HideReportButtons() {
  BitBtnProcess->setVisible(false);
  BitBtnPrinter->setVisible(false);
}

}  // namespace yearend::gui
