// Qt Ui service.
#include "gui/common/QtUi.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/LoopProgressWindow.h"
#include "gui/reports/QtReportDevices.h"
#include "reports/Report.h"

namespace yearend::gui {

QString DisplayText(std::string_view text) {
  QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  result.replace("\r\n", "\n");
  return result;
}

QtUi::QtUi(QString title) : title_(std::move(title)) {}

QtUi::~QtUi() = default;

namespace {

// Boxes open over the window the user is working in, so they stay on top of a modal form.
QWidget* Owner() { return QApplication::activeWindow(); }

void ShowMessage(QMessageBox::Icon icon, const QString& title, std::string_view text) {
  QMessageBox box(icon, title, DisplayText(text), QMessageBox::Ok, Owner());
  box.exec();
}

}  // namespace

void QtUi::Information(std::string_view text) { ShowMessage(QMessageBox::Information, title_, text); }

void QtUi::Warning(std::string_view text) { ShowMessage(QMessageBox::Warning, title_, text); }

void QtUi::Error(std::string_view text) { ShowMessage(QMessageBox::Critical, title_, text); }

Answer QtUi::Ask(std::string_view text, std::string_view title, Buttons buttons) {
  return AskWithDefault(text, title, buttons, false);
}

Answer QtUi::AskDestructive(std::string_view text, std::string_view title, Buttons buttons) {
  return AskWithDefault(text, title, buttons, true);
}

Answer QtUi::AskWithDefault(std::string_view text, std::string_view title, Buttons buttons,
                            bool safeDefault) {
  QMessageBox::StandardButtons shown;
  QMessageBox::StandardButton escape = QMessageBox::NoButton;
  switch (buttons) {
    case Buttons::Ok:
      shown = QMessageBox::Ok;
      escape = QMessageBox::Ok;
      break;
    case Buttons::OkCancel:
      shown = QMessageBox::Ok | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
    case Buttons::YesNo:
      shown = QMessageBox::Yes | QMessageBox::No;
      escape = QMessageBox::No;
      break;
    case Buttons::YesNoCancel:
      shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
  }
  QMessageBox box(QMessageBox::Question, title.empty() ? title_ : DisplayText(title), DisplayText(text),
                  shown, Owner());
  box.setEscapeButton(escape);
  // The answer that changes nothing is the one Esc gives.
  if (safeDefault) box.setDefaultButton(escape);
  switch (box.exec()) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

int QtUi::Choose(std::string_view text, std::string_view title, const std::vector<std::string>& choices) {
  QDialog dialog(Owner());
  dialog.setWindowTitle(title.empty() ? title_ : DisplayText(title));
  auto* layout = new QVBoxLayout(&dialog);
  if (!text.empty()) layout->addWidget(new QLabel(DisplayText(text), &dialog));
  auto* list = new QListWidget(&dialog);
  for (const auto& choice : choices) list->addItem(DisplayText(choice));
  if (!choices.empty()) list->setCurrentRow(0);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  if (dialog.exec() != QDialog::Accepted) return -1;
  return list->currentRow();
}

LoopProgressWindow& QtUi::progressWindow() {
  if (!progress_) progress_ = std::make_unique<LoopProgressWindow>();
  return *progress_;
}

void QtUi::ProgressStart(int count, std::string_view caption) {
  progressWindow().ProgressStart(count, DisplayText(caption));
}

bool QtUi::ProgressStep() { return progressWindow().ProgressStep(); }

void QtUi::ProgressReset() { progressWindow().ProgressReset(); }

void QtUi::ProgressClose() {
  if (progress_) progress_->ProgressClose();
}

void QtUi::SetWaitCursor(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void QtUi::ShowReport(const reports::Report& report) { ShowReportPreview(report, Owner()); }

void QtUi::PrintReport(const reports::Report& report, int printerIndex) {
  try {
    PrintReportOn(report, printerIndex);
  } catch (const reports::ReportError& e) {
    Error(e.what());
  }
}

}  // namespace yearend::gui
