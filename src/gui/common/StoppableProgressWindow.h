// StoppableProgressWindow: a progress window that only its run hides. It has no close button, refuses
// the window system's close, and Esc asks whether to stop the run.
#pragma once

#include <QDialog>

class QKeyEvent;

namespace yearend::gui {

class StoppableProgressWindow : public QDialog {
  Q_OBJECT

 public slots:
  // What Esc does: ask, and on Yes mark the running loop for stopping.
  virtual void ConfirmTerminate() = 0;

 protected:
  explicit StoppableProgressWindow(QWidget* parent);
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
};

}  // namespace yearend::gui
