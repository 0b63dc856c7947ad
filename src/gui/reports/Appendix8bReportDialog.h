// Appendix8bReportDialog: the "Report Printing" dialog of the Appendix 8B report: employee range, the FORM8E
// heading, the revised copy and the order by name; "&Preview" shows the report, "PDF" stores each employee's
// copy in the E-IRAS store.
#pragma once

#include <QDialog>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "reports/Appendix8bReport.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace yearend::gui {

class Appendix8bReportDialog : public QDialog {
  Q_OBJECT

 public:
  Appendix8bReportDialog(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

  reports::Appendix8bOptions Options() const;

 public slots:
  void BitBtnPreviewClick();
  void BitBtnPdfClick();

 private:
  QComboBox* fromEmployeeCombo = nullptr;  // "From Employee :"
  QComboBox* toEmployeeCombo = nullptr;    // "To  Employee"

  QCheckBox* CheckBoxForm8e = nullptr;
  QCheckBox* CheckBoxRevised = nullptr;
  QCheckBox* CheckBoxByName = nullptr;
  QPushButton* BitBtnPreview = nullptr;
  QPushButton* BitBtnPdf = nullptr;
  QPushButton* BitBtnClose = nullptr;

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
};

}  // namespace yearend::gui
