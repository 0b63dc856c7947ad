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
  // Picks an IRAS code for the row, as the grid's drop-down does: the row is being edited until it is
  // posted (leaving the row, or Yes to "Save changes ?" on closing).
  void PickIrasCode(int row, const QString& irasCode);
  // Posts the row being edited; false when it was refused (it stays in hand).
  bool PostRow();
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QTableWidget* codeGrid = nullptr;
  QPushButton* BitBtnClose = nullptr;

  // Asks about a row being edited before the screen closes; true when it may.
  bool SettleEdit();

  records::NationalityCodes codes_;
  Ui& ui_;
  std::vector<records::IrasNationality> irasCodes_;
  int editedRow_ = -1;  // the row whose IRAS code was picked and not yet posted
  bool refreshing_ = false;
};

}  // namespace yearend::gui
