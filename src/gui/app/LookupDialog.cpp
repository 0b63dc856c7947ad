// Lookup list dialog.
#include "gui/app/LookupDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/common/GridColumns.h"
#include "gui/common/QtUi.h"

namespace yearend::gui {

// Rows may be shorter or longer than columns: cells beyond the last column are dropped, and
// missing cells get no item.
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
  // Initial column width is the character count times the average character width, plus 12 pixels;
  // with a 7-pixel average, CODE (8) starts at 68.
  const int charWidth = fontMetrics().averageCharWidth();
  for (size_t c = 0; c < columns.size(); ++c) {
    Grid->setHorizontalHeaderItem(static_cast<int>(c), new QTableWidgetItem(columns[c].caption));
    Grid->setColumnWidth(static_cast<int>(c), columns[c].widthChars * charWidth + 12);
  }
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size() && c < columns.size(); ++c)
      Grid->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(DisplayText(rows[r][c])));
  // Wide enough for every caption, code and date the list holds.
  FitColumnsToText(Grid);
  // The dialog's width is the sum of the columns after fitting to the text, plus 40 pixels.
  int width = 0;
  for (int c = 0; c < Grid->columnCount(); ++c) width += Grid->columnWidth(c);
  // The first row is selected so that OK chooses it straight away.
  if (!rows.empty()) Grid->selectRow(0);

  // Typing narrows the list to the rows holding the text (an NRIC, a code, part of a name).
  EditSearch = new QLineEdit(this);
  EditSearch->setObjectName("EditSearch");
  EditSearch->setPlaceholderText("Search");
  EditSearch->setClearButtonEnabled(true);
  // textChanged also fires for the clear button, which shows every row again.
  connect(EditSearch, &QLineEdit::textChanged, this, &LookupDialog::Search);
  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel("Search", this));
  search->addWidget(EditSearch, 1);

  auto* buttons = new QDialogButtonBox(
      chooser ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double-click accepts only in chooser mode; a view-only list ignores it.
  if (chooser) connect(Grid, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(search);
  layout->addWidget(Grid);
  layout->addWidget(buttons);
  resize(width + 40, 360);
}

int LookupDialog::chosenRow() const {
  const int row = Grid->currentRow();
  // A current row hidden by the search counts as no choice.
  return row >= 0 && !Grid->isRowHidden(row) ? row : -1;
}

void LookupDialog::Search(const QString& text) {
  // Leading and trailing spaces are ignored, and empty text shows every row.
  const QString wanted = text.trimmed();
  int first = -1;
  for (int r = 0; r < Grid->rowCount(); ++r) {
    bool holds = wanted.isEmpty();
    for (int c = 0; c < Grid->columnCount() && !holds; ++c)
      if (const QTableWidgetItem* cell = Grid->item(r, c))
        holds = cell->text().contains(wanted, Qt::CaseInsensitive);
    Grid->setRowHidden(r, !holds);
    if (holds && first < 0) first = r;
  }
  // The first visible row becomes current; when nothing matches, the current row stays on a hidden
  // row, so chosenRow returns -1.
  if (first >= 0) Grid->selectRow(first);
}

}  // namespace yearend::gui
