// FundClassForm: the "Employee Fund Class" form: each employee's actual CPF/levy class beside the class
// the payroll used; changes are kept until the form closes.
#pragma once

#include <QDialog>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "yearend/FundClassSetup.h"

class QPushButton;
class QTableWidget;

namespace yearend::gui {

class FundClassForm : public QDialog {
  Q_OBJECT

 public:
  enum Column { ColEmpNo, ColName, ColFundLevy, ColCategory };

  FundClassForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

  FundClassSetup& funds() { return funds_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QTableWidget* fundGrid = nullptr;
  QPushButton* BitBtnClose = nullptr;

  void Load();
  void CellChanged(int row, int column);

  FundClassSetup funds_;
  Ui& ui_;
  bool loading_ = false;
};

}  // namespace yearend::gui
