// Voluntary contribution form: employee lookups, navigation, the months grid, "Add" and "Delete".
#include "gui/yearend/VoluntaryContributionForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/common/PendingEdit.h"
#include "gui/common/QtText.h"
#include "gui/common/RecordNavigation.h"

namespace yearend::gui {

// Builds the employee lookup, the months grid and the buttons. Data is loaded on each show, not
// here.
VoluntaryContributionForm::VoluntaryContributionForm(data::Database& db, const app::Session& session, Ui& ui,
                                                     QWidget* parent)
    : QDialog(parent), setup_(db, session, ui), ui_(ui) {
  setObjectName("TFormVol");
  setWindowTitle("Employee Voluntary Contribution Setup");
  auto* outer = new QVBoxLayout(this);
  auto* lookup = new QGridLayout;
  ComboEmpNo = new QComboBox(this);
  ComboEmpNo->setObjectName("ComboEmpNo");
  ComboEmpName = new QComboBox(this);
  ComboEmpName->setObjectName("ComboEmpName");
  lookup->addWidget(new QLabel("Employee No", this), 0, 0);
  lookup->addWidget(ComboEmpNo, 0, 1);
  lookup->addWidget(new QLabel("Name", this), 0, 2);
  lookup->addWidget(ComboEmpName, 0, 3);
  lookup->setColumnStretch(3, 1);
  // When ticked, the list holds only the employees that setup_.Employees(true) returns.
  CheckBoxVoluntaryOnly = new QCheckBox("Show  Employees Contribute Voluntary Fund ?", this);
  CheckBoxVoluntaryOnly->setObjectName("CheckBoxVoluntaryOnly");
  lookup->addWidget(CheckBoxVoluntaryOnly, 1, 0, 1, 4);
  outer->addLayout(lookup);

  monthsGrid = new QTableWidget(0, 3, this);
  monthsGrid->setObjectName("wwDBGrid1");
  monthsGrid->setHorizontalHeaderLabels({"Period", "Employee %", "Employer %"});
  monthsGrid->verticalHeader()->hide();
  monthsGrid->horizontalHeader()->setStretchLastSection(true);
  outer->addWidget(monthsGrid, 1);

  auto* buttons = new QHBoxLayout;
  // The First, Prior, Next and Last buttons read the position and count from ComboEmpNo and move
  // through SelectEmployee, which clamps the index.
  const RecordNavigation navigation = AddRecordNavigation(
      buttons, this, [this] { return ComboEmpNo->currentIndex(); }, [this] { return ComboEmpNo->count(); },
      [this](int index) { SelectEmployee(index); });
  BitBtnFirst = navigation.first;
  BitBtnPrior = navigation.prior;
  BitBtnNext = navigation.next;
  BitBtnLast = navigation.last;
  BitBtnAdd = new QPushButton("Add", this);
  BitBtnAdd->setObjectName("BitBtnAdd");
  BitBtnDelete = new QPushButton("Delete", this);
  BitBtnDelete->setObjectName("BitBtnDelete");
  BitBtnClose = new QPushButton("Close", this);
  buttons->addStretch();
  for (QPushButton* b : {BitBtnAdd, BitBtnDelete, BitBtnClose}) buttons->addWidget(b);
  outer->addLayout(buttons);
  resize(560, 560);

  // Both combos list the employees in the same order, so one index selects the same employee in
  // each.
  connect(ComboEmpNo, &QComboBox::activated, this, &VoluntaryContributionForm::SelectEmployee);
  connect(ComboEmpName, &QComboBox::activated, this, &VoluntaryContributionForm::SelectEmployee);
  // Reloading keeps the current employee selected if the new list still contains them.
  connect(CheckBoxVoluntaryOnly, &QCheckBox::clicked, this, [this] { LoadEmployees(); });
  connect(BitBtnAdd, &QPushButton::clicked, this, [this] {
    // With no employee selected, Add and Delete do nothing.
    if (currentEmployee().empty()) return;
    setup_.AddMonths(currentEmployee());
    LoadMonths();
  });
  connect(BitBtnDelete, &QPushButton::clicked, this, [this] {
    if (currentEmployee().empty()) return;
    setup_.DeleteMonths(currentEmployee());
    LoadMonths();
  });
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
  // cellChanged is also raised when code sets a cell, which is why CellChanged checks `loading_`.
  connect(monthsGrid, &QTableWidget::cellChanged, this, &VoluntaryContributionForm::CellChanged);
}

// Every show reloads the employee list and keeps the current employee selected.
void VoluntaryContributionForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  LoadEmployees();
}

// Indexes `employees_` by ComboEmpNo's position, which stays valid because both were filled in the
// same order. No selection (-1) gives an empty string.
std::string VoluntaryContributionForm::currentEmployee() const {
  const int index = ComboEmpNo->currentIndex();
  return index < 0 ? std::string() : employees_[static_cast<size_t>(index)].empNo;
}

void VoluntaryContributionForm::LoadEmployees() {
  const std::string current = currentEmployee();
  employees_ = setup_.Employees(CheckBoxVoluntaryOnly->isChecked());
  loading_ = true;
  ComboEmpNo->clear();
  ComboEmpName->clear();
  // If the employee shown before is at position 3 of the new list, `keep` is 3; if they were
  // filtered out, the first employee is selected.
  int keep = 0;
  for (size_t i = 0; i < employees_.size(); ++i) {
    ComboEmpNo->addItem(Q(employees_[i].empNo));
    ComboEmpName->addItem(Q(employees_[i].name));
    if (employees_[i].empNo == current) keep = static_cast<int>(i);
  }
  loading_ = false;
  SelectEmployee(keep);
}

// With 5 employees, index 7 becomes 4 and -1 becomes 0. An empty list just empties the grid.
void VoluntaryContributionForm::SelectEmployee(int index) {
  if (employees_.empty()) {
    LoadMonths();
    return;
  }
  index = std::clamp(index, 0, static_cast<int>(employees_.size()) - 1);
  ComboEmpNo->setCurrentIndex(index);
  ComboEmpName->setCurrentIndex(index);
  LoadMonths();
}

// Setting items raises cellChanged, so `loading_` is held while the grid is rebuilt. No employee
// selected gives no rows.
void VoluntaryContributionForm::LoadMonths() {
  loading_ = true;
  const std::vector<VoluntaryContributionSetup::Month> months =
      currentEmployee().empty() ? std::vector<VoluntaryContributionSetup::Month>{}
                                : setup_.Months(currentEmployee());
  monthsGrid->setRowCount(static_cast<int>(months.size()));
  for (int r = 0; r < static_cast<int>(months.size()); ++r) {
    const auto& m = months[static_cast<size_t>(r)];
    auto* period = new QTableWidgetItem(Q(m.period));
    period->setFlags(period->flags() & ~Qt::ItemIsEditable);
    monthsGrid->setItem(r, ColPeriod, period);
    monthsGrid->setItem(r, ColEmployee, new QTableWidgetItem(Q(m.employee.toText())));
    monthsGrid->setItem(r, ColEmployer, new QTableWidgetItem(Q(m.employer.toText())));
  }
  loading_ = false;
}

// Edits to the period column are ignored. Any rate edit sends both rates of its row for that row's
// period. After a save, the grid is reloaded so it shows the stored values.
void VoluntaryContributionForm::CellChanged(int row, int column) {
  if (loading_ || column == ColPeriod) return;
  try {
    setup_.SetRates(currentEmployee(), monthsGrid->item(row, ColPeriod)->text().toStdString(),
                    Money::FromText(monthsGrid->item(row, ColEmployee)->text().trimmed().toStdString()),
                    Money::FromText(monthsGrid->item(row, ColEmployer)->text().trimmed().toStdString()));
  } catch (const InvalidValue&) {
    // Read before LoadMonths, which overwrites the cell with the stored rate.
    const QString typed = monthsGrid->item(row, column)->text();
    ui_.Error(ColumnCaption(monthsGrid, column).toStdString() + ": '" + typed.toStdString() +
              "' is not a valid amount");
    LoadMonths();
    // The refused text stays in its cell, selected, for the correction.
    loading_ = true;
    // The cell may be gone if the reload brought back fewer rows, so it is checked before use.
    if (QTableWidgetItem* cell = monthsGrid->item(row, column)) cell->setText(typed);
    loading_ = false;
    KeepRefusedCell(monthsGrid, row, column);
    return;
  }
  LoadMonths();
}

}  // namespace yearend::gui
