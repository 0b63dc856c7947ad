// GlobalUpdateForm: the "Global Employee Update " screen: the year's global allowance and a remark for every
// employee.
#pragma once

#include <QDialog>

#include "app/Session.h"
#include "common/Ui.h"
#include "records/GlobalUpdate.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace yearend::gui {

class GlobalUpdateForm : public QDialog {
  Q_OBJECT

 public:
  GlobalUpdateForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

 public slots:
  bool SaveAllowance();
  void Process();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLineEdit* EditDesc = nullptr;          // "Description "
  QLineEdit* EditAllw = nullptr;          // "Yearly Amount"
  QComboBox* ComboMethod = nullptr;       // "Method"
  QComboBox* ComboGroup = nullptr;        // "Type payment"
  QComboBox* ComboRemarkField = nullptr;  // "Remark Field"

  QTabWidget* pages = nullptr;
  QPushButton* BitBtnSave = nullptr;
  QLineEdit* EditLine1 = nullptr;
  QLineEdit* EditLine2 = nullptr;
  QLineEdit* EditLine3 = nullptr;
  QPushButton* BitBtnProcess = nullptr;
  QPushButton* BitBtnClose = nullptr;

  void ShowAllowance();

  records::GlobalUpdate update_;
  Ui& ui_;
  bool hasYear_ = false;
  bool dirty_ = false;
};

}  // namespace yearend::gui
