// Progress window that Esc can stop.
#include "gui/common/StoppableProgressWindow.h"

#include <QKeyEvent>

namespace yearend::gui {

StoppableProgressWindow::StoppableProgressWindow(QWidget* parent) : QDialog(parent) {
  // No border icons: the loop ends by Esc or by itself, never by closing the window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Shown without blocking the caller, yet it must take Esc while the main window runs modally, and
  // the clicks let through while the loop runs must not start a second command in the middle of it.
  setWindowModality(Qt::ApplicationModal);
}

void StoppableProgressWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    ConfirmTerminate();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The window is hidden by its run only; a close request from the window system is refused.
void StoppableProgressWindow::reject() {}

}  // namespace yearend::gui
