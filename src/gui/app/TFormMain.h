// TFormMain: the main window of an open company (caption, print date, status panels); the command
// buttons come later.
#pragma once

#include <QDialog>
#include <memory>

#include "app/CompanySession.h"
#include "app/MainWindow.h"

class QLabel;

namespace yearend::gui {

class TFormMain : public QDialog {
  Q_OBJECT

 public:
  explicit TFormMain(Ui& ui, QWidget* parent = nullptr);
  ~TFormMain() override;

  // Shows the window modally for the company; the print date comes from the login dialog.
  int Run(app::CompanySession& company, const Date& printDate);
  // The show steps without showing the window: session values, caption and panels.
  void Prepare(app::CompanySession& company, const Date& printDate);

  QLabel* LabelCompany = nullptr;
  QLabel* LabelPrintDate = nullptr;
  QLabel* StatusUser = nullptr;
  QLabel* StatusEmpSize = nullptr;
  QLabel* StatusQuery = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Ui& ui_;
  // The window lives for the process; its behaviour is bound to the company now open.
  std::unique_ptr<app::MainWindow> window_;
};

}  // namespace yearend::gui
