// Login dialog.
#include "gui/app/LoginDialog.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace yearend::gui {

namespace {

// The user IDs of the suite are stored in upper case; the edit turns what is typed into it.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

QDate ToQDate(const Date& date) { return QDate(date.year(), date.month(), date.day()); }

}  // namespace

LoginDialog::LoginDialog(data::Database& db, app::Session& session, Ui& ui,
                         const app::InstallationSettings& settings, const app::Printers& printers,
                         QWidget* parent)
    : QDialog(parent), login_(db, session, ui, settings, printers) {
  setObjectName("TFormLogin");
  setWindowTitle("Login Dialog");
  // No close box: the dialog ends through its two buttons only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  EditUser = new QLineEdit("MASTER", this);
  EditUser->setObjectName("EditUser");
  EditUser->setMaxLength(8);
  EditUser->setValidator(new UpperCaseValidator(EditUser));

  EditPwd = new QLineEdit(this);
  EditPwd->setObjectName("EditPwd");
  EditPwd->setMaxLength(12);
  EditPwd->setEchoMode(QLineEdit::Password);
  EditPwd->setStyleSheet("lineedit-password-character: 42");  // shown as "*"

  DateEditPrint = new QDateEdit(this);
  DateEditPrint->setObjectName("DateEditPrint");
  DateEditPrint->setDisplayFormat("dd/MM/yyyy");
  DateEditPrint->setCalendarPopup(true);
  DateEditPrint->setDate(QDate::currentDate());

  BitBtnLogin = new QPushButton("&Login", this);
  BitBtnLogin->setObjectName("BitBtnLogin");
  BitBtnLogin->setDefault(true);
  BitBtnLogout = new QPushButton("&Logout", this);
  BitBtnLogout->setObjectName("BitBtnLogout");
  BitBtnLogout->setAutoDefault(false);

  auto* fields = new QFormLayout;
  fields->addRow("ID :", EditUser);
  fields->addRow("Password : ", EditPwd);
  fields->addRow("Print Date :", DateEditPrint);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnLogin);
  buttons->addWidget(BitBtnLogout);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  EditUser->installEventFilter(this);
  EditPwd->installEventFilter(this);
  DateEditPrint->installEventFilter(this);
  if (auto* dateText = DateEditPrint->findChild<QLineEdit*>()) dateText->installEventFilter(this);
  connect(BitBtnLogin, &QPushButton::clicked, this, &LoginDialog::BitBtnLoginClick);
  connect(BitBtnLogout, &QPushButton::clicked, this, &LoginDialog::BitBtnLogoutClick);
}

bool LoginDialog::Run() {
  loggedIn_ = false;
  exec();
  return loggedIn_;
}

Date LoginDialog::printDate() const {
  QDate d = DateEditPrint->date();
  return Date::FromYmd(d.year(), d.month(), d.day());
}

void LoginDialog::showEvent(QShowEvent* event) {
  login_.Show();
  EditPwd->clear();
  DateEditPrint->setDate(ToQDate(login_.printDate));
  QDialog::showEvent(event);
  // The ID comes filled in; the password is what the user types first.
  EditPwd->setFocus();
}

void LoginDialog::BitBtnLoginClick() {
  login_.printDate = printDate();
  Finish(login_.Login(EditUser->text().toStdString(), EditPwd->text().toStdString()));
}

void LoginDialog::BitBtnLogoutClick() { Finish(login_.Logout()); }

void LoginDialog::Finish(app::LoginDialog::Outcome outcome) {
  using Outcome = app::LoginDialog::Outcome;
  using Focus = app::LoginDialog::Focus;
  switch (outcome) {
    case Outcome::StayOpen:
      if (login_.focus() == Focus::UserId) EditUser->setFocus();
      if (login_.focus() == Focus::Password) EditPwd->setFocus();
      return;
    case Outcome::LoggedIn:
      loggedIn_ = true;
      QDialog::done(Accepted);
      return;
    case Outcome::LoggedOut:
      loggedIn_ = false;
      QDialog::done(Rejected);
      return;
  }
}

bool LoginDialog::eventFilter(QObject* watched, QEvent* event) {
  // Typing into the print date starts at the day wherever the click put the cursor, so that "25122009" or
  // "25/12/2009" fill day, month and year in turn rather than landing digits inside another section.
  if (watched == DateEditPrint || watched->parent() == DateEditPrint) {
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::FocusIn)
      QTimer::singleShot(0, DateEditPrint,
                         [this] { DateEditPrint->setSelectedSection(QDateTimeEdit::DaySection); });
    // A full day or month moves on to the next part by itself; the "/" typed after it must not skip one more.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == "/") {
      const auto* text = DateEditPrint->findChild<QLineEdit*>();
      const int at = text ? text->cursorPosition() : 0;
      if (at > 0 && text->text().at(at - 1) == '/') return true;
    }
    return QDialog::eventFilter(watched, event);
  }
  // A click into either edit selects its whole text; deferred so the edit's own click handling, which
  // places the cursor, comes first.
  if (event->type() == QEvent::MouseButtonRelease) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, edit, &QLineEdit::selectAll);
  }
  return QDialog::eventFilter(watched, event);
}

// Esc and the window system's close request do nothing: only "&Login" and "&Logout" decide the result.
void LoginDialog::reject() {}

}  // namespace yearend::gui
