// StoppableProgressWindow: a progress window that only its run hides. Its "&Stop" button, Esc and the
// window's close box all ask whether to stop the run; none of them closes it.
#pragma once

#include <QDialog>

class QKeyEvent;
class QPushButton;

namespace yearend::gui {

class StoppableProgressWindow : public QDialog {
  Q_OBJECT

 public:
  QPushButton* stopButton() const { return stopButton_; }

 public slots:
  // What Stop and Esc do: ask, and on Yes mark the running loop for stopping.
  virtual void ConfirmTerminate() = 0;

 protected:
  explicit StoppableProgressWindow(QWidget* parent);
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  QPushButton* stopButton_ = nullptr;  // laid out by each window under its bar
};

}  // namespace yearend::gui
