// Login dialog: three tries, the fourth click ends it without a login; the ID edit upper-cases.
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/CompanySession.h"
#include "gui/app/LoginDialog.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"

using namespace yearend;
using yearend::gui::LoginDialog;

namespace {

// A company with MASTER's password "master" and its login dialog, shown.
struct OpenLogin {
  // Members are built in declaration order, and each one's initializer uses those above it: the
  // session reads the company's settings and code, and the dialog takes the session's database,
  // session and settings plus the printers.
  testing::CompanyBuilder company;
  ScriptedUi ui;
  app::CompanySession session{company.settings(), company.code(), ui};
  app::NoPrinters printers;
  LoginDialog form{session.db(), session.session(), ui, session.settings(), printers};
  // Showing the dialog here makes every test begin with a visible dialog, which the password loop
  // checks before each click.
  OpenLogin() { form.show(); }
};

}  // namespace

class LoginDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row types one password per click. Take "case counts": "MASTER" fails, so one "Invalid ID
  // !" is shown and the dialog stays open after click 0 (0 < openAfter 1); "master" on click 1
  // logs in and closes it.
  void passwordTries_data() {
    QTest::addColumn<QStringList>("passwords");  // one click of "&Login" each
    QTest::addColumn<int>("openAfter");          // clicks after which the dialog is still open
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("errors");    // "Invalid ID !" each
    QTest::addColumn<bool>("toldWhy");  // the closing dialog says why it closes
    QTest::newRow("right password") << QStringList{"master"} << 0 << true << 0 << false;
    QTest::newRow("case counts") << QStringList{"MASTER", "master"} << 1 << true << 1 << false;
    QTest::newRow("four wrong") << QStringList{"x", "y", "z", "w"} << 3 << false << 3 << true;
    // Three wrong passwords leave the dialog open after clicks 0 to 2 (each below openAfter 3).
    // The fourth click closes it whatever was typed, so it adds no "Invalid ID !", only the
    // closing message.
    QTest::newRow("right on the fourth click is too late")
        << QStringList{"x", "y", "z", "master"} << 3 << false << 3 << true;
  }

  void passwordTries() {
    QFETCH(QStringList, passwords);
    QFETCH(int, openAfter);
    QFETCH(bool, loggedIn);
    QFETCH(int, errors);
    QFETCH(bool, toldWhy);
    OpenLogin login;
    LoginDialog& form = login.form;

    // Visibility is checked both before typing and after each click, so a dialog that closes one
    // click early or late fails on that click.
    for (int click = 0; click < passwords.size(); ++click) {
      QVERIFY(form.isVisible());
      Control<QLineEdit>(form, "EditPwd")->setText(passwords[click]);
      QTest::mouseClick(Control<QPushButton>(form, "BitBtnLogin"), Qt::LeftButton);
      QCOMPARE(form.isVisible(), click < openAfter);
    }
    QCOMPARE(form.loggedIn(), loggedIn);
    QCOMPARE(form.result(), loggedIn ? QDialog::Accepted : QDialog::Rejected);
    // A refused or abandoned login leaves the session's UserId empty.
    QCOMPARE(login.session.session().UserId, loggedIn ? std::string("MASTER") : std::string());
    std::vector<std::string> shown = login.ui.texts("error");
    // The error texts are one "Invalid ID !" per refused try plus the closing message; for "four
    // wrong" that is 3 + 1 = 4.
    QCOMPARE(static_cast<int>(shown.size()), errors + (toldWhy ? 1 : 0));
    // The closing message must come last, and it is popped so the loop below checks only the
    // per-try errors.
    if (toldWhy) {
      QCOMPARE(
          shown.back(),
          std::string("Three tries have failed, so the login closes. Choose the company again to log in."));
      shown.pop_back();
    }
    for (const auto& text : shown) QCOMPARE(text, std::string("Invalid ID !"));
  }

  void printDateTakesTheDigitsAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    // With the display format dd/MM/yyyy, the digits 25122009 fill day 25, month 12 and year 2009
    // in turn, and typed slashes give the same date.
    QTest::newRow("digits only") << "25122009" << QDate(2009, 12, 25);
    QTest::newRow("with slashes") << "25/12/2009" << QDate(2009, 12, 25);
    QTest::newRow("a single-digit day") << "05012010" << QDate(2010, 1, 5);
  }

  void printDateTakesTheDigitsAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    OpenLogin login;
    LoginDialog& form = login.form;
    form.activateWindow();
    // Clicked towards the year, as a hurried officer might.
    QTest::mouseClick(Control<QDateEdit>(form, "DateEditPrint"), Qt::LeftButton, {},
                      QPoint(Control<QDateEdit>(form, "DateEditPrint")->width() / 2, 5));
    // Lets the events queued by the click run before the keys are sent.
    QCoreApplication::processEvents();
    QTest::keyClicks(Control<QDateEdit>(form, "DateEditPrint"), typed);
    QCOMPARE(Control<QDateEdit>(form, "DateEditPrint")->date(), date);
    // The dialog's printDate must match the widget's date field by field.
    QCOMPARE(form.printDate(), Date::FromYmd(date.year(), date.month(), date.day()));
  }

  void logoutClosesWithoutLogin() {
    OpenLogin login;
    LoginDialog& form = login.form;
    // The right password is typed first, to show that Logout closes without logging in even then.
    Control<QLineEdit>(form, "EditPwd")->setText("master");
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnLogout"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.loggedIn());
  }

  void controls() {
    OpenLogin login;
    LoginDialog& form = login.form;
    QCOMPARE(form.windowTitle(), QString("Login Dialog"));
    QCOMPARE(Control<QLineEdit>(form, "EditUser")->text(), QString("MASTER"));
    // Without the close hint, the title bar offers no way to close the dialog.
    QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));

    // Esc must not close it: only the two buttons decide.
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isVisible());

    Control<QLineEdit>(form, "EditUser")->clear();
    QTest::keyClicks(Control<QLineEdit>(form, "EditUser"), "supermaster");
    // The typed text comes back upper-cased and cut to eight characters: "supermaster" becomes
    // "SUPERMAS".
    QCOMPARE(Control<QLineEdit>(form, "EditUser")->text(), QString("SUPERMAS"));

    QTest::mouseClick(Control<QLineEdit>(form, "EditPwd"), Qt::LeftButton);
    Control<QLineEdit>(form, "EditPwd")->setText("secret");
    // Clearing the selection first means the full selection checked below can only come from the
    // second click on the field.
    Control<QLineEdit>(form, "EditPwd")->deselect();
    QTest::mouseClick(Control<QLineEdit>(form, "EditPwd"), Qt::LeftButton);
    // QTRY_COMPARE keeps retrying, because the selection may appear only after further events have
    // run.
    QTRY_COMPARE(Control<QLineEdit>(form, "EditPwd")->selectedText(), QString("secret"));

    QCOMPARE(Control<QDateEdit>(form, "DateEditPrint")->displayFormat(), QString("dd/MM/yyyy"));
    Control<QDateEdit>(form, "DateEditPrint")->setDate(QDate(2010, 2, 28));
    QCOMPARE(form.printDate(), Date::FromYmd(2010, 2, 28));
  }
};

REGISTER_FORM_TEST(LoginDialogTest)
#include "LoginDialogTest.moc"
