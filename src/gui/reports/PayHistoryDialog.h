// PayHistoryDialog: the "Reports  Parameter" dialog of the pay history report by employee: period and
// employee ranges, print format and layout choices; "P&rocess" builds the pay history and shows the report.
#pragma once

#include <QDialog>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "reports/PayHistoryReport.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace yearend::gui {

class PayHistoryDialog : public QDialog {
  Q_OBJECT

 public:
  PayHistoryDialog(data::Database& db, app::Session& session, Ui& ui, QWidget* parent = nullptr);

  reports::PayHistoryOptions Options() const;
  // For the E-IRAS pay history: neither the report nor printing; the caller adds its own button.
  void HideReportButtons();

 public slots:
  void BitBtnProcessClick();

 private:
  QComboBox* ComboBoxFrom = nullptr;  // "From Period"
  QComboBox* ComboBoxTo = nullptr;    // "To"
  QComboBox* fromEmployeeCombo = nullptr;
  QComboBox* toEmployeeCombo = nullptr;
  QComboBox* ComboBoxFormat = nullptr;  // "Print Format"
  QComboBox* ComboBoxCycle = nullptr;   // "Select Pay Cycle", kept at "Full Month"
  QCheckBox* CheckBoxSortName = nullptr;
  QCheckBox* CheckBoxNewPage = nullptr;
  QCheckBox* CheckBoxHideHeader = nullptr;
  QPushButton* BitBtnPrinter = nullptr;
  QPushButton* BitBtnProcess = nullptr;
  QPushButton* BitBtnClose = nullptr;

  data::Database& db_;
  app::Session& session_;
  Ui& ui_;
};

}  // namespace yearend::gui
