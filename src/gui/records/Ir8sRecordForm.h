// Ir8sRecordForm: the "IR8S FORM": an employee's monthly IR8S rows and refund rows of the year.
#pragma once

#include <QDialog>
#include <QSize>
#include <functional>

#include "app/Session.h"
#include "common/Ui.h"
#include "records/Ir8sEntry.h"

class QPushButton;
class QTabWidget;
class QTableWidget;

namespace yearend::gui {

class EmployeePickers;

class Ir8sRecordForm : public QDialog {
  Q_OBJECT

 public:
  Ir8sRecordForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

  records::Ir8sEntry& entry() { return entry_; }
  // Loads the employee, as picking him does; false with "Invalid Employee#" when he is not listed.
  bool PickEmployee(const QString& code);
  void Refresh();

 public slots:
  void BitBtnNewClick();
  void BitBtnDeleteClick();
  void BitBtnSaveClick();
  void BitBtnCancelClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  EmployeePickers* pickers = nullptr;
  QTabWidget* pages = nullptr;
  QTableWidget* ir8sGrid = nullptr;
  QTableWidget* refundGrid = nullptr;
  QPushButton* BitBtnNew = nullptr;
  QPushButton* BitBtnDelete = nullptr;
  QPushButton* BitBtnSave = nullptr;
  QPushButton* BitBtnCancel = nullptr;
  QPushButton* BitBtnClose = nullptr;

  records::Ir8sEntry::Page page() const;
  void MonthEdited(int row, int column);
  void RefundEdited(int row, int column);
  // Stores a typed cell; a refused one shows why (naming its column) and keeps the cell for the correction.
  void CellEdited(QTableWidget* grid, int row, int column, const std::function<void()>& store);
  // A refused cell is an edit in hand: Save tries it again and stops while it is still refused.
  bool RefusedCellCorrected();
  void Guarded(const std::function<void()>& action);
  // Asks about rows being edited before the form closes or shows another employee; true when it may.
  bool SettleEdit();

  records::Ir8sEntry entry_;
  Ui& ui_;
  QSize designSize_;
  struct Cell {
    QTableWidget* grid = nullptr;
    int row = -1;
    int column = -1;
  };
  Cell refused_;  // the cell whose typed text was refused, until it is corrected or dropped
  bool refreshing_ = false;
  bool shownOnce_ = false;
};

}  // namespace yearend::gui
