// BonusRecordForm: the "Bonus Record" screen: an employee's bonus and voluntary-contribution columns of the
// year-to-date rows of the year.
#pragma once

#include <QDialog>

#include "app/Session.h"
#include "common/Ui.h"
#include "records/BonusRecord.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace yearend::gui {

class BonusRecordForm : public QDialog {
  Q_OBJECT

 public:
  BonusRecordForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

  void ShowEmployee(int index);

 private:
  QComboBox* employeeCombo = nullptr;  // "Employee#"

  QTableWidget* monthsGrid = nullptr;
  QPushButton* BitBtnClose = nullptr;

  void CellEdited(int row, int column);
  // Shows why the cell's text was refused, naming its column, and keeps the text there for the correction.
  void Refuse(int row, int column, const std::string& message);
  std::string currentEmployee() const;

  records::BonusRecord bonus_;
  Ui& ui_;
  bool refreshing_ = false;
};

}  // namespace yearend::gui
