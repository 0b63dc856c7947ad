// The CPF recomputation's progress window.
#include "gui/yearend/cpf/CpfProgressWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace yearend::gui {

namespace {

// A string_view need not end in a null character, so its size is passed explicitly.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The window stays hidden until the first StepCaption shows it.
CpfProgressWindow::CpfProgressWindow(Ui& ui, QWidget* parent) : StoppableProgressWindow(parent), ui_(ui) {
  setObjectName("TFormInit");
  setWindowTitle("Payroll Initialization");

  LabelStep = new QLabel(this);
  LabelStep->setObjectName("LabelStep");
  // A new caption every step must not resize the window each time.
  LabelStep->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  progressBar = new QProgressBar(this);
  progressBar->setObjectName("ProgressBar1");
  progressBar->setTextVisible(false);
  processLog = new QPlainTextEdit(this);
  processLog->setObjectName("Memo1");
  processLog->setReadOnly(true);
  // Ten thousand employees a step: the memo keeps the latest lines only, so it never slows the run.
  processLog->setMaximumBlockCount(500);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelStep);
  layout->addWidget(progressBar);
  layout->addWidget(processLog);
  // The stop button comes from the base class.
  layout->addWidget(stopButton(), 0, Qt::AlignRight);
  resize(420, 320);
}

// Shows the window on the first step and resets the bar to run from 0 to `employees`. repaint
// draws the caption at once rather than waiting for the event loop.
void CpfProgressWindow::StepCaption(std::string_view caption, int employees) {
  if (!isVisible()) show();
  LabelStep->setText(FromUtf8(caption));
  progressBar->setRange(0, employees);
  progressBar->setValue(0);
  LabelStep->repaint();
}

void CpfProgressWindow::MemoClear() { processLog->clear(); }

void CpfProgressWindow::MemoAdd(std::string_view line) { processLog->appendPlainText(FromUtf8(line)); }

// Processes pending events, so a Stop press or Esc is handled during the run. The bar then
// advances by one, held at its maximum: on a 0 to 3 bar, a value of 3 stays 3. Returns false once
// after a confirmed stop.
bool CpfProgressWindow::Step() {
  QCoreApplication::processEvents();
  progressBar->setValue(std::min(progressBar->value() + 1, progressBar->maximum()));
  const bool goOn = !cancelled_;
  // The flag is cleared so that only one Step reports the stop.
  cancelled_ = false;
  return goOn;
}

// Only a Yes answer sets the flag; the run's next Step then returns false.
void CpfProgressWindow::ConfirmTerminate() {
  if (ui_.Ask("Terminate processing ?", windowTitle().toStdString(), Buttons::YesNo) == Answer::Yes)
    cancelled_ = true;
}

}  // namespace yearend::gui
