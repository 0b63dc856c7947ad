#include "gui/common/PendingEdit.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <exception>

namespace yearend::gui {

bool SettlePendingEdit(Ui& ui, const std::string& record, const std::function<bool()>& save,
                       const std::function<void()>& drop) {
  switch (ui.Ask("Save changes to " + record + "?", "Confirm", Buttons::YesNoCancel)) {
    case Answer::Yes:
      try {
        return save();
      } catch (const std::exception& refused) {
        ui.Error(FailureText(refused));
        return false;
      }
    case Answer::No:
      drop();
      return true;
    case Answer::Ok:
    case Answer::Cancel:
      return false;
  }
  return false;
}

void KeepRefusedText(QLineEdit* edit, const QString& refused) {
  edit->setText(refused);
  edit->setModified(true);
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  // The focus change that reported the refusal may still be under way: take the focus back after it.
  QTimer::singleShot(0, edit, [field = QPointer<QLineEdit>(edit)] {
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
  });
}

namespace {

void EditCell(QTableWidget* grid, int row, int column) {
  QTableWidgetItem* item = grid->item(row, column);
  if (!item) return;
  grid->setFocus(Qt::OtherFocusReason);
  grid->setCurrentCell(row, column);
  if (!grid->isPersistentEditorOpen(item)) grid->editItem(item);
  for (QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>())
    if (editor->isVisible()) {
      editor->setFocus(Qt::OtherFocusReason);
      editor->selectAll();
    }
}

}  // namespace

void KeepRefusedCell(QTableWidget* grid, int row, int column) {
  // The refusal is reported while the grid commits the editor; the grid then moves on to the next cell,
  // so the cell is taken back after that move.
  QTimer::singleShot(0, grid, [view = QPointer<QTableWidget>(grid), row, column] {
    if (view) EditCell(view, row, column);
  });
}

QString ColumnCaption(const QTableWidget* grid, int column) {
  const QTableWidgetItem* header = grid->horizontalHeaderItem(column);
  return header ? header->text().simplified() : QString();
}

}  // namespace yearend::gui
