// Bonus record screen.
#include "gui/records/BonusRecordForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/TextUtils.h"
#include "gui/common/GridColumns.h"
#include "gui/common/PendingEdit.h"
#include "gui/common/QtText.h"

namespace yearend::gui {

// The picker lists the employees of the freshly rebuilt list, each item holding the bare employee
// number as its data. The grid's first two columns are PERIOD and CYCLE, followed by one column
// per entry of BonusRecord::Fields() in that order. CellEdited depends on that offset of two.
BonusRecordForm::BonusRecordForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), bonus_(db, session), ui_(ui) {
  setObjectName("TFormBonus1");
  setWindowTitle("Bonus Record");
  employeeCombo = new QComboBox(this);
  employeeCombo->setObjectName("wwDBLookupCombo1");
  // The list is rebuilt before employees() is read, so the picker shows the employees as they are
  // when the form opens.
  bonus_.RebuildEmployeeList();
  for (const records::PickedEmployee& e : bonus_.employees().employees())
    employeeCombo->addItem(Q(e.empNo + "  " + e.name), Q(e.empNo));
  QStringList titles{"PERIOD", "CYCLE"};
  for (const auto& c : records::BonusRecord::Fields()) titles << c.title;
  monthsGrid = new QTableWidget(0, static_cast<int>(titles.size()), this);
  monthsGrid->setObjectName("wwDBGrid1");
  monthsGrid->setHorizontalHeaderLabels(titles);
  BitBtnClose = new QPushButton("Close", this);
  BitBtnClose->setObjectName("BitBtnClose");
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Employee#", this));
  top->addWidget(employeeCombo, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(monthsGrid, 1);
  layout->addWidget(BitBtnClose, 0, Qt::AlignRight);
  resize(900, 480);
  // activated fires only on a user pick, so filling the combo above does not call ShowEmployee.
  connect(employeeCombo, &QComboBox::activated, this, &BonusRecordForm::ShowEmployee);
  connect(monthsGrid, &QTableWidget::cellChanged, this, &BonusRecordForm::CellEdited);
  FitColumnsToText(monthsGrid);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
  // The form opens with no employee chosen and an empty grid until the first pick.
  employeeCombo->setCurrentIndex(-1);
}

// Returns the employee number kept as item data, not the shown "number  name" text. It is empty
// when no item is current.
std::string BonusRecordForm::currentEmployee() const {
  return employeeCombo->currentData().toString().toStdString();
}

void BonusRecordForm::ShowEmployee(int index) {
  employeeCombo->setCurrentIndex(index);
  // While refreshing_ is true, the cellChanged signals raised by setItem are not taken as user
  // edits in CellEdited.
  refreshing_ = true;
  const std::vector<records::BonusMonth> months =
      currentEmployee().empty() ? std::vector<records::BonusMonth>{} : bonus_.Months(currentEmployee());
  monthsGrid->setRowCount(static_cast<int>(months.size()));
  for (int r = 0; r < static_cast<int>(months.size()); ++r) {
    const records::BonusMonth& m = months[static_cast<size_t>(r)];
    auto* period = new QTableWidgetItem(Q(m.period));
    auto* cycle = new QTableWidgetItem(Q(m.cycle));
    // Period and cycle are read-only because CellEdited reads them back as the key of the row it
    // saves.
    for (QTableWidgetItem* fixed : {period, cycle}) fixed->setFlags(fixed->flags() & ~Qt::ItemIsEditable);
    monthsGrid->setItem(r, 0, period);
    monthsGrid->setItem(r, 1, cycle);
    for (size_t c = 0; c < m.values.size(); ++c)
      monthsGrid->setItem(r, static_cast<int>(c) + 2, new QTableWidgetItem(Q(m.values[c].toText(2))));
  }
  FitColumnsToText(monthsGrid);
  refreshing_ = false;
}

void BonusRecordForm::CellEdited(int row, int column) {
  // Changes made while the grid is being filled are ignored, and the key columns can't be edited
  // in any case.
  if (refreshing_ || column < 2) return;
  const std::string text = TrimSpaces(monthsGrid->item(row, column)->text().toStdString());
  try {
    // Saves one field, keyed by employee, period text and cycle text. The field comes from column
    // minus two, so an edit in column 3 sets Fields()[1]. A blank cell stores a zero amount.
    bonus_.Set(currentEmployee(), monthsGrid->item(row, 0)->text().toStdString(),
               monthsGrid->item(row, 1)->text().toStdString(),
               records::BonusRecord::Fields()[static_cast<size_t>(column - 2)].field,
               text.empty() ? Money() : Money::FromText(text));
  } catch (const InvalidValue&) {
    // Text that Money::FromText refuses is reported as an invalid amount. Any other failure is
    // reported with its own text.
    return Refuse(row, column, "'" + text + "' is not a valid amount");
  } catch (const std::exception& e) {
    return Refuse(row, column, FailureText(e));
  }
  // After a save, the whole grid is reloaded from bonus_, so the cell shows the value in the
  // two-decimal form ShowEmployee uses.
  ShowEmployee(employeeCombo->currentIndex());
}

void BonusRecordForm::Refuse(int row, int column, const std::string& message) {
  // The typed text is captured first, because ShowEmployee replaces every item and would lose it.
  const QString typed = monthsGrid->item(row, column)->text();
  ui_.Error(ColumnCaption(monthsGrid, column).toStdString() + ": " + message);
  ShowEmployee(employeeCombo->currentIndex());
  // The refused text stays in its cell, selected, for the correction.
  refreshing_ = true;
  // The text is put back under refreshing_ so that the setText does not re-enter CellEdited and
  // refuse the same text again.
  if (QTableWidgetItem* cell = monthsGrid->item(row, column)) cell->setText(typed);
  refreshing_ = false;
  KeepRefusedCell(monthsGrid, row, column);
}

}  // namespace yearend::gui
