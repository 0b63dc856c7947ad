// StockOptionForm: the "Stock Option Data Entry" form: an employee's group items of stock-option rows, one
// page per scheme and a remark page; StockOptionImportDialog: the "Import Share option " screen.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "app/Session.h"
#include "common/Ui.h"
#include "records/StockOptions.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace yearend::gui {

class EmployeePickers;

class StockOptionForm : public QDialog {
  Q_OBJECT

 public:
  StockOptionForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

  records::StockOptionEntry& entry() { return entry_; }
  records::OptionKind kind() const;
  QTableWidget* grid(records::OptionKind kind) const { return grids_[static_cast<size_t>(kind)]; }
  // The fields of the page's columns.
  static std::vector<std::string> Columns(records::OptionKind kind);
  bool PickEmployee(const QString& code);
  void Refresh();

 public slots:
  void BitBtnNewClick();
  void BitBtnDeleteClick();
  // Saves the row being edited; false when its save was refused.
  bool BitBtnSaveClick();
  void BitBtnRecalculateClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  EmployeePickers* pickers = nullptr;
  QSpinBox* SpinEditGroup = nullptr;  // "Group item"
  QCheckBox* CheckBoxRCB = nullptr;   // "Populate RCB No"
  QTabWidget* pages = nullptr;
  QPushButton* BitBtnNew = nullptr;
  QPushButton* BitBtnDelete = nullptr;
  QPushButton* BitBtnSave = nullptr;
  QPushButton* BitBtnRecalculate = nullptr;
  QPushButton* BitBtnClose = nullptr;

  void CellEdited(int row, int column);
  // Puts a typed cell into its row; a refused one shows why (naming its column) and keeps the cell for the
  // correction. False when refused.
  bool TakeCell(int row, int column);
  std::string currentEmployee();
  void Guarded(const std::function<void()>& action);
  // Asks about a row being edited before the form closes, recalculates or shows another employee.
  bool SettleEdit();

  records::StockOptionEntry entry_;
  Ui& ui_;
  std::vector<QTableWidget*> grids_;
  std::vector<records::OptionRow> rows_;  // the rows of the page shown
  int editedRow_ = -1;                    // index in rows_ of the row being edited
  int refusedColumn_ = -1;  // a cell of the edited row whose typed text was refused, until corrected
  records::OptionKind editedKind_ = records::OptionKind::Esop;  // the page it was edited on
  bool refreshing_ = false;
  bool shownOnce_ = false;
};

class StockOptionImportDialog : public QDialog {
  Q_OBJECT

 public:
  StockOptionImportDialog(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

  records::ImportResult lastResult;

 public slots:
  void BitBtnImportClick();

 private:
  QLineEdit* EditFileName = nullptr;  // "Import Filename"

  QPushButton* BitBtnImport = nullptr;

  records::StockOptionEntry entry_;
  Ui& ui_;
};

}  // namespace yearend::gui
