// Progress window.
#include "gui/common/LoopProgressWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace yearend::gui {

LoopProgressWindow::LoopProgressWindow(QWidget* parent) : StoppableProgressWindow(parent) {
  setObjectName("TFormMsg");
  setWindowTitle("Progress Bar");

  captionLabel = new QLabel(this);
  captionLabel->setObjectName("StaticText1");
  progressBar = new QProgressBar(this);
  progressBar->setObjectName("ProgressBar1");
  progressBar->setRange(0, 0);
  progressBar->setTextVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(captionLabel);
  layout->addWidget(progressBar);
  setMinimumWidth(360);
  layout->addWidget(stopButton(), 0, Qt::AlignRight);

  confirm_ = [this] {
    return QMessageBox::question(this, windowTitle(), "Terminate processing ?",
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  };
}

void LoopProgressWindow::ProgressStart(int count, const QString& caption) {
  setWindowTitle("Progress Bar");
  count_ = count;
  if (!isVisible()) {
    // A loop that starts while another is still showing keeps the range of the outer one.
    progressBar->setRange(0, count_);
    progressBar->setValue(0);
    CentreOnScreen();
    show();
  }
  captionLabel->setText(caption);
  captionLabel->repaint();
}

bool LoopProgressWindow::ProgressStep() {
  cancelled_ = false;
  QCoreApplication::processEvents();
  int next = progressBar->value() + 1;
  // Like the system progress bar, a step past the end starts the bar over.
  progressBar->setValue(next > progressBar->maximum() ? progressBar->minimum() : next);
  return !cancelled_;
}

void LoopProgressWindow::ProgressReset() { progressBar->setValue(0); }

void LoopProgressWindow::ProgressClose() { hide(); }

void LoopProgressWindow::ConfirmTerminate() {
  if (confirm_()) cancelled_ = true;
}

void LoopProgressWindow::CentreOnScreen() {
  adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

}  // namespace yearend::gui
