// VoluntaryReportDialog: the "CPF Voluntary Report" dialog: employee range, the month or the whole year
// ("DETAIL"), and whether only contributions are listed; "&Preview" shows the report.
#pragma once

#include <QDialog>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "reports/VoluntaryReport.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace yearend::gui {

class VoluntaryReportDialog : public QDialog {
  Q_OBJECT

 public:
  VoluntaryReportDialog(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

  // The dialog's choices as the report takes them.
  reports::VoluntaryReportOptions Options() const;

 public slots:
  void BitBtnPreviewClick();

 private:
  QComboBox* fromEmployeeCombo = nullptr;
  QComboBox* toEmployeeCombo = nullptr;
  QComboBox* ComboBoxPeriod = nullptr;
  QCheckBox* CheckBoxVoluntary = nullptr;
  QPushButton* BitBtnPreview = nullptr;
  QPushButton* BitBtnClose = nullptr;

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;
};

}  // namespace yearend::gui
