// The progress form of the Income Tax Format run.
#include "gui/esubmission/TFormGenIRASTxt.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/QtUi.h"

namespace yearend::gui {

TFormGenIRASTxt::TFormGenIRASTxt(data::Database& db, const app::Session& session, Ui& ui,
                                 esubmission::Preparation preparation, CountSink counts, QWidget* parent)
    : QDialog(parent), counts_(std::move(counts)) {
  setObjectName("TFormGenIRASTxt");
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
  connect(Button1, &QPushButton::clicked, this, &TFormGenIRASTxt::Button1Click);
  run_ = std::make_unique<esubmission::IncomeTaxRun>(db, session, ui, *this, std::move(preparation));
}

TFormGenIRASTxt::~TFormGenIRASTxt() = default;

esubmission::RunResult TFormGenIRASTxt::Generate(const esubmission::IncomeTaxOptions& options) {
  esubmission::RunResult result = run_->Run(options);
  Button1->setText("&Close");
  return result;
}

void TFormGenIRASTxt::Status(std::string_view text) { Label1->setText(DisplayText(text)); }

void TFormGenIRASTxt::ProgressStart(int maximum) {
  ProgressBar1->setRange(0, std::max(maximum, 1));
  ProgressBar1->setValue(0);
}

void TFormGenIRASTxt::ProgressStep() {
  ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
  // The one place the window stays responsive during a run, and where a Cancel press is noticed.
  QCoreApplication::processEvents();
}

void TFormGenIRASTxt::Count(esubmission::OutputFile file, std::string_view text) {
  if (counts_) counts_(file, DisplayText(text));
}

void TFormGenIRASTxt::Button1Click() {
  if (Button1->text() != "&Close") {
    run_->RequestCancel();
  } else {
    close();
  }
}

}  // namespace yearend::gui
