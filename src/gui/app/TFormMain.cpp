// Main window.
#include "gui/app/TFormMain.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/common/QtUi.h"

namespace yearend::gui {

namespace {

QLabel* StatusPanel(QWidget* parent, int width) {
  auto* panel = new QLabel(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setMinimumWidth(width);
  return panel;
}

}  // namespace

TFormMain::TFormMain(Ui& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setObjectName("TFormMain");
  setWindowTitle("Year End Program");

  LabelCompany = new QLabel(this);
  QFont heading = LabelCompany->font();
  heading.setBold(true);
  heading.setPointSizeF(heading.pointSizeF() * 1.3);
  LabelCompany->setFont(heading);
  LabelPrintDate = new QLabel(this);

  StatusUser = StatusPanel(this, 150);
  StatusEmpSize = StatusPanel(this, 120);
  StatusQuery = StatusPanel(this, 50);
  auto* status = new QHBoxLayout;
  status->setSpacing(2);
  status->addWidget(StatusUser);
  status->addWidget(StatusEmpSize);
  status->addWidget(StatusQuery, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelCompany);
  layout->addWidget(LabelPrintDate);
  layout->addStretch();
  layout->addLayout(status);
  resize(640, 400);
}

TFormMain::~TFormMain() = default;

void TFormMain::Prepare(app::CompanySession& company, const Date& printDate) {
  window_ = std::make_unique<app::MainWindow>(company.db(), company.session(), ui_);
  try {
    window_->Show(printDate);
  } catch (const std::exception& e) {
    // The window still opens; the user sees why the count is missing.
    ui_.Error(e.what());
  }
  const app::Session& s = company.session();
  setWindowTitle(DisplayText(window_->Caption()));
  LabelCompany->setText(DisplayText(s.CompanyName));
  LabelPrintDate->setText("Print Date : " + DisplayText(s.PrintDate.dmy()));
  StatusUser->setText(DisplayText(window_->UserPanel()));
  StatusEmpSize->setText(DisplayText(window_->SizePanel()));
  StatusQuery->setText(DisplayText(window_->QueryPanel()));
}

int TFormMain::Run(app::CompanySession& company, const Date& printDate) {
  Prepare(company, printDate);
  return exec();
}

// Closing the window switches company; a stray Esc must not do that.
void TFormMain::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

}  // namespace yearend::gui
