// LoginDialog: the "Login Dialog" that identifies the payroll user of the company just opened.
#pragma once

#include <QDialog>

#include "app/Login.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace yearend::gui {

class LoginDialog : public QDialog {
  Q_OBJECT

 public:
  LoginDialog(data::Database& db, app::Session& session, Ui& ui, const app::InstallationSettings& settings,
              const app::Printers& printers, QWidget* parent = nullptr);

  // Shows the dialog modally; true when a user logged in.
  bool Run();
  bool loggedIn() const { return loggedIn_; }
  // The date of the picker; the main window takes it as the print date when it is shown.
  Date printDate() const;

 public slots:
  void BitBtnLoginClick();
  void BitBtnLogoutClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  QLineEdit* EditUser = nullptr;
  QLineEdit* EditPwd = nullptr;
  QDateEdit* DateEditPrint = nullptr;
  QPushButton* BitBtnLogin = nullptr;
  QPushButton* BitBtnLogout = nullptr;

  void Finish(app::LoginDialog::Outcome outcome);

  app::LoginDialog login_;
  bool loggedIn_ = false;
};

}  // namespace yearend::gui
