// Grid row deletion by F4.
#include "gui/common/GridRowDeletion.h"

#include <QKeyEvent>
#include <QTableWidget>

namespace yearend::gui {

bool DeleteRowOnF4(QObject* watched, QEvent* event, QTableWidget* grid, int keyColumn, Ui& ui,
                   const std::function<void(const std::string& key)>& removeKey,
                   const std::function<void()>& refresh) {
  if (watched != grid || event->type() != QEvent::KeyPress ||
      static_cast<QKeyEvent*>(event)->key() != Qt::Key_F4)
    return false;
  const int row = grid->currentRow();
  if (row >= 0) {
    try {
      removeKey(grid->item(row, keyColumn)->text().toStdString());
    } catch (const std::exception& e) {
      ui.Error(FailureText(e));
    }
    refresh();
  }
  return true;
}

}  // namespace yearend::gui
