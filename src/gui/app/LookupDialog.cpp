// Lookup list dialog.
#include "gui/app/LookupDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/common/QtUi.h"

namespace yearend::gui {

LookupDialog::LookupDialog(const QString& title, std::vector<Column> columns,
                           const std::vector<std::vector<std::string>>& rows, bool chooser, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  Grid = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(columns.size()), this);
  Grid->setObjectName("Grid");
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->verticalHeader()->hide();
  int width = 0;
  const int charWidth = fontMetrics().averageCharWidth();
  for (size_t c = 0; c < columns.size(); ++c) {
    Grid->setHorizontalHeaderItem(static_cast<int>(c), new QTableWidgetItem(columns[c].caption));
    Grid->setColumnWidth(static_cast<int>(c), columns[c].widthChars * charWidth + 12);
    width += columns[c].widthChars * charWidth + 12;
  }
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size() && c < columns.size(); ++c)
      Grid->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(DisplayText(rows[r][c])));
  if (!rows.empty()) Grid->selectRow(0);

  auto* buttons = new QDialogButtonBox(
      chooser ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  if (chooser) connect(Grid, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid);
  layout->addWidget(buttons);
  resize(width + 40, 360);
}

int LookupDialog::chosenRow() const { return Grid->currentRow(); }

}  // namespace yearend::gui
