// The findings grid.
#include "gui/esubmission/ValidationFindingsForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace yearend::gui {

namespace {
constexpr int kEmployeeColumn = 2;
}

ValidationFindingsForm::ValidationFindingsForm(const std::vector<esubmission::Finding>& findings,
                                               QWidget* parent)
    : QDialog(parent) {
  setObjectName("TFormValidation");
  setWindowTitle("Validation");
  resize(1100, 500);

  GridFindings = new QTableWidget(static_cast<int>(findings.size()), 7, this);
  GridFindings->setObjectName("GridFindings");
  GridFindings->setHorizontalHeaderLabels({"Severity", "File", "Employee", "Field", "Value", "Rule", "Fix"});
  GridFindings->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridFindings->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridFindings->verticalHeader()->setVisible(false);
  GridFindings->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < static_cast<int>(findings.size()); ++row) {
    const esubmission::Finding& f = findings[static_cast<std::size_t>(row)];
    const std::string cells[] = {
        esubmission::SeverityText(f.severity), f.file, f.employee, f.field, f.value, f.rule, f.fix};
    for (int column = 0; column < 7; ++column) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cells[column]));
      item->setToolTip(item->text());
      GridFindings->setItem(row, column, item);
    }
  }
  // Long values and rules wrap in their cells rather than push the fix out of sight; the fix takes the
  // rest of the width and wraps too, so every text shows whole.
  GridFindings->setWordWrap(true);
  GridFindings->setTextElideMode(Qt::ElideNone);
  GridFindings->setSortingEnabled(true);  // before the widths: the sort arrow takes room in the headers
  GridFindings->resizeColumnsToContents();
  // Rule names are one word and never wrap: their column keeps its width.
  const int widest[] = {120, 120, 120, 160, 240};
  for (int column = 0; column < 5; ++column)
    GridFindings->setColumnWidth(column, std::min(GridFindings->columnWidth(column), widest[column]));
  connect(GridFindings->horizontalHeader(), &QHeaderView::sectionResized, GridFindings,
          &QTableView::resizeRowsToContents);
  GridFindings->resizeRowsToContents();

  LabelSummary = new QLabel(QString::fromStdString(esubmission::SummaryLine(findings)), this);
  LabelSummary->setObjectName("LabelSummary");
  BitBtnClose = new QPushButton("&Close", this);
  BitBtnClose->setObjectName("BitBtnClose");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(LabelSummary);
  bottom->addStretch();
  bottom->addWidget(BitBtnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GridFindings);
  layout->addLayout(bottom);

  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(GridFindings, &QTableWidget::cellDoubleClicked, this,
          &ValidationFindingsForm::GridFindingsDblClick);
}

void ValidationFindingsForm::GridFindingsDblClick(int row, int) {
  const QTableWidgetItem* item = GridFindings->item(row, kEmployeeColumn);
  if (item && !item->text().isEmpty() && openEmployee) openEmployee(item->text());
}

}  // namespace yearend::gui
