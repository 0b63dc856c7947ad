// The progress form of the generation runs.
#include "gui/esubmission/GeneratorProgressForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/QtUi.h"

namespace yearend::gui {

GeneratorProgressForm::GeneratorProgressForm(const char* objectName, CountSink counts, QWidget* parent)
    : QDialog(parent), counts_(std::move(counts)) {
  setObjectName(objectName);
  setWindowTitle("Progress Indicator");
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setMinimumWidth(420);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 1);
  ProgressBar1->setValue(0);
  Button1 = new QPushButton("&Cancel", this);
  Button1->setObjectName("Button1");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(ProgressBar1);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &GeneratorProgressForm::Button1Click);
}

GeneratorProgressForm::~GeneratorProgressForm() = default;

esubmission::RunResult GeneratorProgressForm::Generate(const esubmission::GenerationOptions& options) {
  esubmission::RunResult result = run_->Run(options);
  Button1->setText("&Close");
  return result;
}

void GeneratorProgressForm::Status(std::string_view text) { Label1->setText(DisplayText(text)); }

void GeneratorProgressForm::ProgressStart(int maximum) {
  ProgressBar1->setRange(0, std::max(maximum, 1));
  ProgressBar1->setValue(0);
}

void GeneratorProgressForm::ProgressStep() {
  ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
  // The one place the window stays responsive during a run, and where a Cancel press is noticed.
  QCoreApplication::processEvents();
}

void GeneratorProgressForm::Count(esubmission::OutputFile file, std::string_view text) {
  if (counts_) counts_(file, DisplayText(text));
}

void GeneratorProgressForm::Button1Click() {
  if (Button1->text() != "&Close") {
    run_->RequestCancel();
  } else {
    close();
  }
}

}  // namespace yearend::gui
