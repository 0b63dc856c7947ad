// Ir8aPrintDialog: the "IR8A Form Dialog": the employee range, sort order and options of the IR8A-type
// reports, the IR8A preparation run before each report, and the residence diagnostic listing.
#pragma once

#include <QDialog>
#include <functional>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "reports/Ir8aReports.h"
#include "reports/ReportOutput.h"
#include "yearend/ir8a/Ir8aPreparation.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace yearend::gui {

class Ir8aPrintDialog : public QDialog {
  Q_OBJECT

 public:
  // The report modes, as the main window's menu numbers them.
  using Mode = reports::Ir8aReportMode;
  // Produces the report of the mode on the chosen device after the preparation run.
  using ReportProducer = std::function<void(reports::ReportDevice device)>;

  Ir8aPrintDialog(data::Database& db, const app::Session& session, Ui& ui, Mode reportMode,
                  QWidget* parent = nullptr);

  Mode reportMode() const { return reportMode_; }
  // The report of this mode; until it is set the report buttons stay disabled.
  void setReportProducer(ReportProducer producer);
  // The options of the dialog as the run takes them.
  ir8a::Ir8aRunOptions RunOptions() const;
  // The dialog's choices as the IR8A-type reports take them.
  reports::Ir8aReportRequest ReportRequest() const;
  // "Supplementary only", where the mode offers it.
  bool SupplementaryOnly() const;
  // The postal code box, which the Appendix 8A form also reads.
  bool PostalCodeWording() const;
  // Shows a text print (the DOS print) in the "Report Viewer"; tests replace it.
  std::function<void(const QString& text)> showTextPrint;

 public slots:
  void BitBtnPreviewClick();
  void BitBtnPrintClick();
  void BitBtnGenerateClick();
  void BitBtnDiagnosticClick();
  // Refills both lookups in the order of the sort choice, with its first and last employee.
  void FillEmployeeLookups();

 protected:
  void done(int result) override;

 private:
  QComboBox* fromEmployeeCombo = nullptr;  // "Employee"
  QComboBox* toEmployeeCombo = nullptr;    // "To"
  QComboBox* ComboBoxSort = nullptr;       // "Sorted  By"
  QCheckBox* CheckBoxResidence = nullptr;  // "Auto Compute Residence Value"
  QCheckBox* CheckBoxFund = nullptr;       // "Do not round the CDAC/SINDA/MOSQ/EUCF Fund?"
  QCheckBox* CheckBoxZero = nullptr;       // "Global update IRAS submission to zero values?"
  QCheckBox* presealedBox = nullptr;       // print on the presealed envelope form (IR8A mode only)
  QCheckBox* CheckBoxSupplementary = nullptr;
  QCheckBox* CheckBoxSupplementaryOnly = nullptr;
  QCheckBox* CheckBoxPostal = nullptr;
  QCheckBox* CheckBoxIr8e = nullptr;
  QCheckBox* CheckBoxEmpNo = nullptr;
  QCheckBox* CheckBoxServiceYears = nullptr;
  QCheckBox* CheckBoxDos = nullptr;
  QCheckBox* CheckBox12Cpi = nullptr;
  QCheckBox* CheckBoxDirect = nullptr;
  QComboBox* ComboBoxFund = nullptr;  // "Name of CPF Fund"
  // Pages "EMPLOYEE", "DEPARTMENT", "COST CENTRE": the rows chosen narrow the reports that use them.
  QTabWidget* PageControlSelect = nullptr;
  QListWidget* employeeGrid = nullptr;
  QListWidget* departmentGrid = nullptr;
  QListWidget* costCentreGrid = nullptr;
  QPushButton* BitBtnPreview = nullptr;
  QPushButton* BitBtnPrint = nullptr;
  QPushButton* BitBtnGenerate = nullptr;
  QPushButton* BitBtnDiagnostic = nullptr;
  QPushButton* BitBtnClose = nullptr;

  // Range check, preparation, then the report; false when refused or stopped.
  bool Prepare();
  void Produce(reports::ReportDevice device);
  void UpdateButtons();
  std::string LookupCode(const QComboBox* lookup) const;
  void FillSelectionGrids();
  // The IR8A-type reports of modes 1, 4, 5, 50, 99 and 100.
  void ProduceIr8aReport(reports::ReportDevice device);

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
  Mode reportMode_;
  ReportProducer producer_;
  bool residenceAtOpen_ = true;
};

}  // namespace yearend::gui
