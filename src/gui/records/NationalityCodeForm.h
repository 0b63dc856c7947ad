// NationalityCodeForm: the "Nationality Code Setup" screen: the IRAS nationality code of each payroll code.
#pragma once

#include <QDialog>

#include "app/Session.h"
#include "common/Ui.h"
#include "records/NationalityCodes.h"

class QPushButton;
class QTableWidget;

namespace yearend::gui {

class NationalityCodeForm : public QDialog {
  Q_OBJECT

 public:
  enum Column { ColPayroll, ColIras, ColDescription };

  NationalityCodeForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

  records::NationalityCodes& codes() { return codes_; }
  // Picks an IRAS code for the row, as the grid's drop-down does.
  void PickIrasCode(int row, const QString& irasCode);
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableWidget* codeGrid = nullptr;
  QPushButton* BitBtnClose = nullptr;

  records::NationalityCodes codes_;
  Ui& ui_;
  bool refreshing_ = false;
};

}  // namespace yearend::gui
