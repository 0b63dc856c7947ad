// MOSQ adjustment form: the split grid, navigation, regeneration and deletion.
#include "gui/yearend/MosqSplitForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/common/PendingEdit.h"
#include "gui/common/QtText.h"
#include "gui/common/RecordNavigation.h"

namespace yearend::gui {

// Rows are selected whole and one at a time; the event filter on the grid catches F4 for deletion.
MosqSplitForm::MosqSplitForm(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), split_(db, session, ui), ui_(ui) {
  setObjectName("TFormMOSQ");
  setWindowTitle("FUND CONTRIBUTION - ADJUST MOSQ");
  auto* outer = new QVBoxLayout(this);
  splitGrid = new QTableWidget(0, 6, this);
  splitGrid->setObjectName("wwDBGrid1");
  splitGrid->setHorizontalHeaderLabels({"Employee#", "Name", "MOSQ", "MENDAKI", "TOTAL", "Overwrite?"});
  splitGrid->verticalHeader()->hide();
  splitGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  splitGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  splitGrid->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
  // A right-click emits customContextMenuRequested, which is wired straight to DeleteRow, so no
  // menu appears and the current row is the one deleted.
  splitGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  splitGrid->installEventFilter(this);
  outer->addWidget(splitGrid, 1);

  auto* buttons = new QHBoxLayout;
  // The navigation setter clamps the target row into range and does nothing on an empty grid; for
  // example, row 7 with 5 rows selects row 4.
  const RecordNavigation navigation = AddRecordNavigation(
      buttons, this, [this] { return splitGrid->currentRow(); }, [this] { return splitGrid->rowCount(); },
      [this](int row) {
        if (splitGrid->rowCount() > 0)
          splitGrid->setCurrentCell(std::clamp(row, 0, splitGrid->rowCount() - 1), ColEmpNo);
      });
  BitBtnFirst = navigation.first;
  BitBtnPrior = navigation.prior;
  BitBtnNext = navigation.next;
  BitBtnLast = navigation.last;
  BitBtnGenerate = new QPushButton("Generate", this);
  BitBtnGenerate->setObjectName("BitBtnGenerate");
  BitBtnClose = new QPushButton("Close", this);
  buttons->addStretch();
  buttons->addWidget(BitBtnGenerate);
  buttons->addWidget(BitBtnClose);
  outer->addLayout(buttons);
  resize(760, 480);

  connect(BitBtnGenerate, &QPushButton::clicked, this, &MosqSplitForm::Generate);
  // Close accepts the dialog; changes have already gone to split_ cell by cell.
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(splitGrid, &QWidget::customContextMenuRequested, this, &MosqSplitForm::DeleteRow);
  connect(splitGrid, &QTableWidget::cellChanged, this, &MosqSplitForm::CellChanged);
}

void MosqSplitForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The grid is rebuilt each time the form is shown.
  Load();
}

// Load keeps the current row index across the rebuild and clamps it; -1 before the first load
// becomes 0, and row 9 after a deletion leaves 9 rows becomes 8.
void MosqSplitForm::Load() {
  loading_ = true;
  const int current = splitGrid->currentRow();
  const std::vector<MosqSplit::Row> rows = split_.rows();
  splitGrid->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const MosqSplit::Row& row = rows[static_cast<size_t>(r)];
    const QString texts[] = {Q(row.empNo), Q(row.name), Q(row.mosque.toText()), Q(row.mendaki.toText()),
                             Q(row.total.toText())};
    for (int c = ColEmpNo; c <= ColTotal; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      // Only the MOSQ and MENDAKI cells can be typed in; the other text cells, including the
      // total, are read-only.
      if (c != ColMosque && c != ColMendaki) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      if (c >= ColMosque) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      splitGrid->setItem(r, c, item);
    }
    // The Overwrite column is a checkbox only; toggling it fires cellChanged with ColAdjust.
    auto* adjust = new QTableWidgetItem;
    adjust->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    adjust->setCheckState(row.adjust ? Qt::Checked : Qt::Unchecked);
    splitGrid->setItem(r, ColAdjust, adjust);
  }
  if (!rows.empty())
    splitGrid->setCurrentCell(std::clamp(current, 0, static_cast<int>(rows.size()) - 1), ColEmpNo);
  loading_ = false;
}

void MosqSplitForm::CellChanged(int row, int column) {
  if (loading_) return;
  // The record is found by the employee number in the row, not by the row index.
  const std::string empNo = splitGrid->item(row, ColEmpNo)->text().toStdString();
  try {
    if (column == ColAdjust) {
      split_.SetAdjust(empNo, splitGrid->item(row, column)->checkState() == Qt::Checked);
    } else if (column == ColMosque || column == ColMendaki) {
      // The text is trimmed before parsing; text that does not parse raises InvalidValue, handled
      // below.
      const Money amount = Money::FromText(splitGrid->item(row, column)->text().trimmed().toStdString());
      if (column == ColMosque) {
        split_.SetMosque(empNo, amount);
      } else {
        split_.SetMendaki(empNo, amount);
      }
    }
  } catch (const InvalidValue&) {
    // The typed text is saved first because Load replaces every item in the row.
    const QString typed = splitGrid->item(row, column)->text();
    ui_.Error(ColumnCaption(splitGrid, column).toStdString() + ": '" + typed.toStdString() +
              "' is not a valid amount");
    Load();
    // The refused text stays in its cell, selected, for the correction.
    loading_ = true;
    if (QTableWidgetItem* cell = splitGrid->item(row, column)) cell->setText(typed);
    loading_ = false;
    KeepRefusedCell(splitGrid, row, column);
    return;
  }
  // Reloading after a good change shows the amounts split_ now holds, the total included.
  Load();
}

void MosqSplitForm::Generate() {
  try {
    // An error is reported, and the grid is still reloaded to show whatever split_ now holds.
    split_.Regenerate();
  } catch (const YearEndError& e) {
    ui_.Error(e.what());
  }
  Load();
}

void MosqSplitForm::DeleteRow() {
  const int row = splitGrid->currentRow();
  // With no current row there is nothing to delete.
  if (row < 0) return;
  split_.Delete(splitGrid->item(row, ColEmpNo)->text().toStdString());
  Load();
}

bool MosqSplitForm::eventFilter(QObject* watched, QEvent* event) {
  // Only F4 on the grid is taken, and returning true keeps the grid from also handling it; other
  // events pass to the default filter.
  if (watched == splitGrid && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4) {
    DeleteRow();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace yearend::gui
