// CPF Voluntary Report dialog.
#include "gui/reports/VoluntaryReportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/reports/ReportDialogs.h"

namespace yearend::gui {

// Builds the employee range, period and voluntary-only controls. db_, session_ and ui_ are held by
// reference, so they must outlive the dialog.
VoluntaryReportDialog::VoluntaryReportDialog(data::Database& db, const app::Session& session, Ui& ui,
                                             QWidget* parent)
    : QDialog(parent), db_(db), session_(session), ui_(ui) {
  setObjectName("TFormVolRpt");
  setWindowTitle("CPF Voluntary Report");
  fromEmployeeCombo = new QComboBox(this);
  fromEmployeeCombo->setObjectName("wwDBLookupComboFrom");
  toEmployeeCombo = new QComboBox(this);
  toEmployeeCombo->setObjectName("wwDBLookupComboTo");
  ComboBoxPeriod = new QComboBox(this);
  ComboBoxPeriod->setObjectName("ComboBoxPeriod");
  // Adds twelve periods, each the pay year followed by a two-digit month; month 3, for example,
  // appends "03".
  for (int m = 1; m <= 12; ++m)
    ComboBoxPeriod->addItem(QString::fromStdString(session.PayYear) + (m < 10 ? "0" : "") +
                            QString::number(m));
  ComboBoxPeriod->addItem("DETAIL");
  // Index 12 is the thirteenth item, "DETAIL", which is the default.
  ComboBoxPeriod->setCurrentIndex(12);
  CheckBoxVoluntary = new QCheckBox("Print Employee with Voluntary Contribution ? ", this);
  CheckBoxVoluntary->setObjectName("CheckBoxVoluntary");
  BitBtnPreview = new QPushButton("&Preview", this);
  BitBtnPreview->setObjectName("BitBtnPreview");
  BitBtnClose = new QPushButton("Close", this);
  BitBtnClose->setObjectName("BitBtnClose");

  auto* fields = new QFormLayout;
  fields->addRow("Employee", fromEmployeeCombo);
  fields->addRow("To", toEmployeeCombo);
  fields->addRow("Period", ComboBoxPeriod);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnPreview);
  buttons->addWidget(BitBtnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(CheckBoxVoluntary);
  layout->addLayout(buttons);

  FillEmployeeRange(db_, session_, fromEmployeeCombo, toEmployeeCombo);
  connect(BitBtnPreview, &QPushButton::clicked, this, &VoluntaryReportDialog::BitBtnPreviewClick);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

reports::VoluntaryReportOptions VoluntaryReportDialog::Options() const {
  reports::VoluntaryReportOptions options;
  options.fromEmployee = ChosenEmployee(fromEmployeeCombo);
  options.toEmployee = ChosenEmployee(toEmployeeCombo);
  const QString period = ComboBoxPeriod->currentText();
  // The last two characters of a month period are its month, for example "03". "DETAIL" leaves
  // month as the options' default.
  if (period != "DETAIL") options.month = period.right(2).toStdString();
  options.voluntaryOnly = CheckBoxVoluntary->isChecked();
  return options;
}

// Builds the report from the current options and hands it to ui_ to show. Any failure while
// building or showing goes to ui_.Error.
void VoluntaryReportDialog::BitBtnPreviewClick() {
  try {
    ui_.ShowReport(reports::Report{reports::VoluntaryReport(db_, session_, Options())});
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
}

}  // namespace yearend::gui
