// Progress window that Esc can stop.
#include "gui/common/StoppableProgressWindow.h"

#include <QKeyEvent>
#include <QPushButton>

namespace yearend::gui {

StoppableProgressWindow::StoppableProgressWindow(QWidget* parent) : QDialog(parent) {
  // The close box asks to stop the run, as Stop and Esc do; the loop itself hides the window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Shown without blocking the caller, yet it must take Esc while the main window runs modally, and
  // the clicks let through while the loop runs must not start a second command in the middle of it.
  setWindowModality(Qt::ApplicationModal);
  stopButton_ = new QPushButton("&Stop", this);
  stopButton_->setObjectName("BitBtnStop");
  stopButton_->setAutoDefault(false);
  connect(stopButton_, &QPushButton::clicked, this, &StoppableProgressWindow::ConfirmTerminate);
}

void StoppableProgressWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    ConfirmTerminate();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The window is hidden by its run only; a close request from the window system asks to stop the run.
void StoppableProgressWindow::reject() { ConfirmTerminate(); }

}  // namespace yearend::gui
