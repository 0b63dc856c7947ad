// Appendix 8B report dialog.
#include "gui/reports/Appendix8bReportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/reports/ReportDialogs.h"
#include "reports/EmployeePdfs.h"

namespace yearend::gui {

Appendix8bReportDialog::Appendix8bReportDialog(data::Database& db, const app::Session& session, Ui& ui,
                                               QWidget* parent)
    : QDialog(parent), db_(db), session_(session), ui_(ui) {
  // Same object name as the other "Report Printing" forms.
  setObjectName("TFormRPT");
  setWindowTitle("Report Printing");
  fromEmployeeCombo = new QComboBox(this);
  fromEmployeeCombo->setObjectName("wwDBLookupComboFrom");
  toEmployeeCombo = new QComboBox(this);
  toEmployeeCombo->setObjectName("wwDBLookupComboTo");
  CheckBoxForm8e = new QCheckBox("Print FORM8E Heading", this);
  CheckBoxForm8e->setObjectName("CheckBoxForm8e");
  CheckBoxRevised = new QCheckBox("Print Revised Copy", this);
  CheckBoxRevised->setObjectName("CheckBoxRevised");
  CheckBoxByName = new QCheckBox("Order By Name?", this);
  CheckBoxByName->setObjectName("CheckBoxByName");
  BitBtnPreview = new QPushButton("&Preview", this);
  BitBtnPreview->setObjectName("BitBtnPreview");
  BitBtnPdf = new QPushButton("PDF", this);
  BitBtnPdf->setObjectName("BitBtnPdf");
  BitBtnClose = new QPushButton("Close", this);
  BitBtnClose->setObjectName("BitBtnClose");

  auto* fields = new QFormLayout;
  fields->addRow("From Employee :", fromEmployeeCombo);
  fields->addRow("To  Employee", toEmployeeCombo);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {BitBtnPreview, BitBtnPdf, BitBtnClose}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  for (QCheckBox* box : {CheckBoxForm8e, CheckBoxRevised, CheckBoxByName}) layout->addWidget(box);
  layout->addLayout(buttons);

  // Both lookups get the same employee list, with the first and last entries chosen, so the
  // default range covers every listed employee.
  FillEmployeeRange(db_, session_, fromEmployeeCombo, toEmployeeCombo);
  connect(BitBtnPreview, &QPushButton::clicked, this, &Appendix8bReportDialog::BitBtnPreviewClick);
  connect(BitBtnPdf, &QPushButton::clicked, this, &Appendix8bReportDialog::BitBtnPdfClick);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Reads the widgets each time it is called, so Preview and PDF use the same choices. An employee
// lookup with no current item gives an empty code.
reports::Appendix8bOptions Appendix8bReportDialog::Options() const {
  reports::Appendix8bOptions options;
  options.fromEmployee = ChosenEmployee(fromEmployeeCombo);
  options.toEmployee = ChosenEmployee(toEmployeeCombo);
  options.form8e = CheckBoxForm8e->isChecked();
  options.revised = CheckBoxRevised->isChecked();
  options.byName = CheckBoxByName->isChecked();
  return options;
}

// Failures are shown as a message and the dialog stays open, so the choices can be changed and the
// report tried again.
void Appendix8bReportDialog::BitBtnPreviewClick() {
  try {
    ui_.ShowReport(reports::Report{reports::Appendix8bReport(db_, session_, Options())});
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
}

void Appendix8bReportDialog::BitBtnPdfClick() {
  try {
    // The forms are read with the same options as the preview and handed to StoreEmployeePdfs.
    // "Done" appears only if nothing threw.
    reports::StoreEmployeePdfs(db_, session_, ui_, "5", reports::ReadAppendix8bForms(db_, session_, Options()));
    ui_.Information("Done");
  } catch (const std::exception& e) {
    // Any std::exception from reading or storing is shown through FailureText.
    ui_.Error(FailureText(e));
  }
}

}  // namespace yearend::gui
