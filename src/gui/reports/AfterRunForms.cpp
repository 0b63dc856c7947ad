// IR8S and Appendix 8A forms of the IR8A Form Dialog.
#include "gui/reports/AfterRunForms.h"

#include <QCheckBox>
#include <QLayout>

#include "reports/Appendix8aForm.h"
#include "reports/EmployeePdfs.h"
#include "reports/Ir8sForm.h"

namespace yearend::gui {

namespace {

// Range, sort and the chosen employees, departments and cost centres of the dialog.
reports::Ir8aSelection SelectionOf(const Ir8aPrintDialog& dialog) { return dialog.ReportRequest().selection; }

// Screen: the preview; Printer: printed, then previewed as well; File: one PDF per employee in the
// E-IRAS store.
void Send(Ui& ui, const app::Session& session, reports::ReportDevice device, const reports::Report& report) {
  if (device == reports::ReportDevice::Printer) ui.PrintReport(report, session.PrinterIndex);
  ui.ShowReport(report);
}

}  // namespace

void AttachAfterRunForms(Ir8aPrintDialog& dialog, data::Database& db, const app::Session& session, Ui& ui) {
  if (dialog.reportMode() == Ir8aPrintDialog::Mode::Ir8s) {
    auto* box = new QCheckBox("Print CPF wages  exceed 76,500 or Voluntary Contribution ?", &dialog);
    box->setObjectName("CheckBoxCpfWages");
    // Left clear, the forms go to the employees the IR8S file holds; ticked, to every employee chosen.
    auto* every = new QCheckBox("Print for every employee, also those who need no IR8S", &dialog);
    every->setObjectName("CheckBoxEveryEmployee");
    if (QLayout* layout = dialog.layout()) {
      layout->addWidget(box);
      layout->addWidget(every);
    }
    dialog.setReportProducer([&dialog, &db, &session, &ui, box, every](reports::ReportDevice device) {
      try {
        reports::Ir8sFormOptions options;
        options.selection = SelectionOf(dialog);
        options.cpfWagesOrVoluntaryOnly = box->isChecked();
        options.everyEmployee = every->isChecked();
        if (device == reports::ReportDevice::File) {
          reports::StoreEmployeePdfs(db, session, ui, "2", reports::ReadIr8sForms(db, session, options));
          ui.Information("Done");
          return;
        }
        Send(ui, session, device, reports::Report{reports::Ir8sForms(db, session, ui, options)});
      } catch (const std::exception& e) {
        ui.Error(FailureText(e));
      }
    });
  } else if (dialog.reportMode() == Ir8aPrintDialog::Mode::Appendix8a) {
    dialog.setReportProducer([&dialog, &db, &session, &ui](reports::ReportDevice device) {
      try {
        reports::Appendix8aFormOptions options;
        options.selection = SelectionOf(dialog);
        options.postalCodeWording = dialog.PostalCodeWording();
        if (device == reports::ReportDevice::File) {
          options.forPdf = true;
          reports::StoreEmployeePdfs(db, session, ui, "3", reports::ReadAppendix8aForms(db, session, options));
          ui.Information("Done");
          return;
        }
        Send(ui, session, device, reports::Report{reports::Appendix8aForms(db, session, ui, options)});
      } catch (const std::exception& e) {
        ui.Error(FailureText(e));
      }
    });
  }
}

}  // namespace yearend::gui
