// MailPasswordsDialog: "Change Password", the mail passwords of the listed employees, edited in a grid; an
// edit is kept as soon as it is made.
#pragma once

#include <QDialog>

#include "eiras/MailRun.h"

class QPushButton;
class QTableWidget;

namespace yearend::gui {

class MailPasswordsDialog : public QDialog {
  Q_OBJECT

 public:
  MailPasswordsDialog(eiras::EirasMailer& mailer, const std::vector<eiras::Recipient>& listed,
                      QWidget* parent = nullptr);

 private:
  QTableWidget* passwordGrid = nullptr;
  QPushButton* BtnReport = nullptr;
  QPushButton* BtnReset = nullptr;
  QPushButton* closeButton = nullptr;

  eiras::EirasMailer& mailer_;
};

}  // namespace yearend::gui
