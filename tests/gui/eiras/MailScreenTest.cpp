// The mail screen and its two dialogs: the transport shown follows the profile, the grid lists the
// employees with documents and an address, the choice keys work, and the profile screen keeps passwords
// masked and sealed.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/ServiceRecords.h"
#include "eiras/DocumentStore.h"
#include "eiras/Generation.h"
#include "eiras/MailProfile.h"
#include "gui/eiras/MailPasswordsDialog.h"
#include "gui/eiras/MailProfileDialog.h"
#include "gui/eiras/MailScreen.h"
#include "gui/reports/ReportPreview.h"
#include "reports/Report.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"
#include "support/SmtpSink.h"
#include "support/TextFit.h"

using namespace yearend;
using yearend::gui::MailPasswordsDialog;
using yearend::gui::MailProfileDialog;
using yearend::gui::MailScreen;

namespace {

// A real one-page PDF whose text names the document.
std::string FormPdf(const std::string& text) {
  // Builds a one-column listing titled and filled with the text and renders it with
  // RenderPdfBytes, so a test can store a form with real pages instead of the bare header the
  // fixture stores.
  reports::Listing form;
  form.title = text;
  form.columns = {{"Item", 40}};
  form.detail({text});
  return eiras::RenderPdfBytes(reports::Report{form});
}

}  // namespace

class MailScreenTest : public QObject {
  Q_OBJECT

  struct Company {
    // Each test gets its own database, session and scripted UI; the two stored documents make E1
    // and E2 the only employees the screens list.
    testing::CompanyBuilder builder;
    app::Session session;
    ScriptedUi ui;
    Company() {
      // Points the XDG configuration folder into the builder's base, overwriting any value already
      // set, so settings written through Qt's standard paths stay inside the test's folder.
      setenv("XDG_CONFIG_HOME", (builder.base() / "config").c_str(), 1);
      session.UserId = "MASTER";
      builder.employee("E1", "2001-01-01",
                       {{"EMP_NAME", "Zed"}, {"EMAIL_AC_NO", "z@example.com"}, {"E_PASS", "1"}});
      builder.employee("E2", "2001-01-01",
                       {{"EMP_NAME", "Amy"}, {"EMAIL_AC_NO", "a@example.com"}, {"E_PASS", "2"}});
      // E3 has an address but no stored document, so the mail grid leaves it out.
      builder.employee("E3", "2001-01-01", {{"EMP_NAME", "No Document"}, {"EMAIL_AC_NO", "n@example.com"}});
      app::PrepareServiceRecords(builder.db(), session, ui);
      eiras::DocumentStore store(builder.db());
      // A bare "%PDF-1.4" string is enough to list an employee but has no page to draw; tests that
      // send or preview store FormPdf output instead.
      store.Put("E1", "2009", eiras::DocumentKind::Ir8a, "MASTER", "%PDF-1.4");
      store.Put("E2", "2009", eiras::DocumentKind::Ir8a, "MASTER", "%PDF-1.4");
    }
    // Loads the stored profile, or creates one when none is stored, sets only PROTOCAL and saves,
    // so repeated calls change the same profile.
    void Protocol(const char* code) {
      eiras::MailProfileStore store(builder.db());
      std::optional<eiras::MailProfile> loaded = store.Load();
      eiras::MailProfile p = loaded ? *loaded : store.Create();
      p.set("PROTOCAL", code);
      store.Save(p);
    }
  };

 private slots:
  void showsOnlyTheProfilesTransportAndListsRecipients() {
    Company company;
    // With code "1" only the third tab and the Lotus actions are visible, and the SMTP and
    // Exchange ones are hidden.
    company.Protocol("1");
    MailScreen form(company.builder.db(), company.session, company.ui, nullptr,
                    company.builder.base() / "dovuzedi.ini");
    QCOMPARE(form.objectName(), QString("TForm1"));
    QCOMPARE(form.windowTitle(), QString("Kavos Software : Mail E - IRAS"));
    QVERIFY(!Control<QTabWidget>(form, "PageControl1")->isTabVisible(0));
    QVERIFY(!Control<QTabWidget>(form, "PageControl1")->isTabVisible(1));
    QVERIFY(Control<QTabWidget>(form, "PageControl1")->isTabVisible(2));
    for (QAction* a : form.lotusActions) QVERIFY(a->isVisible());
    for (QAction* a : form.smtpActions) QVERIFY(!a->isVisible());
    for (QAction* a : form.exchangeActions) QVERIFY(!a->isVisible());
    QCOMPARE(form.lotusActions[0]->text(), QString("IRAS By Lotus Note"));

    QCOMPARE(Control<QTableWidget>(form, "wwDBGrid1")->rowCount(), 2);  // E3 has no document
    QCOMPARE(Control<QTableWidget>(form, "wwDBGrid1")->horizontalHeaderItem(0)->text(), QString("Send To?"));
    // Before sorting, E1 is in the first row; the click lands 5 pixels inside the header of column
    // 2, the name column, and puts Amy (E2) before Zed (E1).
    QCOMPARE(Control<QTableWidget>(form, "wwDBGrid1")->item(0, 1)->text(), QString("E1"));
    // A click on the name title orders by name.
    QTest::mouseClick(
        Control<QTableWidget>(form, "wwDBGrid1")->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(Control<QTableWidget>(form, "wwDBGrid1")->horizontalHeader()->sectionViewportPosition(2) + 5,
               5));
    QCOMPARE(Control<QTableWidget>(form, "wwDBGrid1")->item(0, 1)->text(), QString("E2"));

    // After sorting, row 1 is E1 and row 0 is E2, so choosing them in that order gives E1 then E2,
    // and the first column of a chosen row reads "Yes".
    Control<QTableWidget>(form, "wwDBGrid1")->selectRow(1);
    Control<QTableWidget>(form, "wwDBGrid1")->selectRow(0);
    QCOMPARE(form.ChosenCodes(), (std::vector<std::string>{"E1", "E2"}));  // in the order chosen
    QCOMPARE(Control<QTableWidget>(form, "wwDBGrid1")->item(0, 0)->text(), QString("Yes"));
    form.ClearChoice();
    QVERIFY(form.ChosenCodes().empty());
    form.ChooseAll();
    QCOMPARE(form.ChosenCodes().size(), size_t(2));

    form.ClearChoice();
    // With no one chosen, the send only reports the message and does not mail anything.
    form.SendDocuments();
    QVERIFY(company.ui.saw("No employee has been selected."));
    // Closing the screen leaves the ini file it was given in the test's folder.
    form.done(0);
    QVERIFY(std::filesystem::exists(company.builder.base() / "dovuzedi.ini"));
  }

  // The listing of a send names everyone the server accepted, leavers of the year too, under the tax year;
  // the server set with "Setting -> SMTP Server" is the one the mail goes to.
  void sendGoesToTheSetServerAndListsEveryoneSent() {
    std::string why;
    // Starts a local SMTP receiver; when it cannot start, the test fails with the reason it gave.
    auto sink = testing::SmtpSink::Start({}, &why);
    if (!sink) QFAIL(("SMTP sink: " + why).c_str());
    Company company;
    // E2 leaves during 2009 but still has to be mailed and listed.
    company.builder.db().execute("UPDATE EMPLOYEE SET TERMINATION_DATE = '2009-09-30' WHERE EMP_NO = 'E2'");
    company.session.PayYear = "2009";
    eiras::DocumentStore store(company.builder.db());
    for (const char* code : {"E1", "E2"})
      store.Put(code, "2009", eiras::DocumentKind::Ir8a, "MASTER", FormPdf(std::string("IR8A of ") + code));
    eiras::MailProfileStore profiles(company.builder.db());
    eiras::MailProfile p = profiles.Create();
    // The profile's IP is a port nobody listens on, so mail can reach the sink only if the server
    // set through the menu replaced it.
    for (const auto& [field, value] :
         std::vector<std::pair<const char*, std::string>>{{"USERID", "payroll"},
                                                          {"NAME", "Payroll Office"},
                                                          {"IP", "127.0.0.1:1"},  // nobody listens there
                                                          {"EMAIL", "payroll@abc.example"},
                                                          {"DATAPATH", company.builder.base().string()},
                                                          {"PROTOCAL", "2"},
                                                          {"SMTP_SECURITY", "NONE"}})
      p.set(field, value);
    profiles.Save(p);

    MailScreen form(company.builder.db(), company.session, company.ui, nullptr,
                    company.builder.base() / "dovuzedi.ini");
    form.show();
    QCOMPARE(Control<QLabel>(form, "StatusServer")->text(), QString("Server:127.0.0.1:1"));
    QAction* setServer = nullptr;
    // Searches every submenu of MainMenu1 for the "SMTP Server" action; if several match, the last
    // one found is kept.
    for (QAction* menu : Control<QMenuBar>(form, "MainMenu1")->actions())
      if (menu->menu())
        for (QAction* a : menu->menu()->actions())
          if (a->text() == "SMTP Server") setServer = a;
    QVERIFY(setServer);
    const QString server = QString::fromStdString(sink->server());
    // Queued before the trigger: the action opens a modal input dialog whose own event loop fires
    // this timer, which types the sink's address and accepts; queued after, it would wait until
    // the dialog had already closed.
    QTimer::singleShot(0, [server] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      dialog->setTextValue(server);
      dialog->accept();
    });
    setServer->trigger();
    QCOMPARE(Control<QLabel>(form, "StatusServer")->text(), "Server:" + server);

    form.ChooseAll();
    form.SendDocuments();
    // One message for each chosen employee, E1 and E2, and a single listing whose title names the
    // 2009 tax year.
    QCOMPARE(sink->Messages().size(), size_t{2});
    QCOMPARE(company.ui.shownReports.size(), size_t{1});
    const auto& listing = std::get<reports::Listing>(company.ui.shownReports[0].content);
    QCOMPARE(QString::fromStdString(listing.title),
             QString("Mail IRAS Form DEC 2009 successful send out employee listing"));
    QStringList listed;
    for (const reports::ListingLine& line : listing.lines) listed << QString::fromStdString(line.cells.at(0));
    QCOMPARE(listed, (QStringList{"E1", "E2"}));
  }

  // A send that does not finish says why, and the employees chosen stay chosen for the retry. Every
  // address shows whole, to be checked before sending.
  void aSendThatDoesNotFinishSaysWhyAndKeepsTheChoice() {
    std::string why;
    auto sink = testing::SmtpSink::Start({}, &why);
    if (!sink) QFAIL(("SMTP sink: " + why).c_str());
    Company company;
    company.session.PayYear = "2009";
    // An address long enough that a narrow column would cut it; CheckGrid collects every cell text
    // it finds cut into the list.
    company.builder.db().execute(
        "UPDATE EMPLOYEE SET EMAIL_AC_NO = 'kelvin.e00001.long.address@mail.example.com' WHERE EMP_NO = "
        "'E1'");
    eiras::DocumentStore store(company.builder.db());
    for (const char* code : {"E1", "E2"})
      store.Put(code, "2009", eiras::DocumentKind::Ir8a, "MASTER", FormPdf(std::string("IR8A of ") + code));
    eiras::MailProfileStore profiles(company.builder.db());
    // This profile has no DATAPATH, so the first send is refused before anything is mailed.
    eiras::MailProfile p = profiles.Create();
    for (const auto& [field, value] :
         std::vector<std::pair<const char*, std::string>>{{"USERID", "payroll"},
                                                          {"NAME", "Payroll Office"},
                                                          {"IP", "127.0.0.1:1"},  // nobody listens there
                                                          {"EMAIL", "payroll@abc.example"},
                                                          {"PROTOCAL", "2"},
                                                          {"SMTP_SECURITY", "NONE"}})
      p.set(field, value);
    profiles.Save(p);
    MailScreen form(company.builder.db(), company.session, company.ui, nullptr,
                    company.builder.base() / "dovuzedi.ini");
    form.show();
    QStringList cut;
    textfit::CheckGrid(Control<QTableWidget>(form, "wwDBGrid1"), cut);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
    form.ChooseAll();
    const std::vector<std::string> chosen = form.ChosenCodes();

    form.SendDocuments();  // refused: no data path
    QVERIFY2(
        company.ui.texts("information")
            .back()
            .starts_with("The send did not finish.\nPlease define DATA PATH in user profile.\nSent: 0\n"),
        company.ui.texts("information").back().c_str());
    // Each failed send leaves the choice exactly as it was, so the retry needs no new selection.
    QCOMPARE(form.ChosenCodes(), chosen);

    p.set("DATAPATH", company.builder.base().string());
    profiles.Save(p);
    // With the limit at 1, the mailer gives up after one failed connection to the unreachable
    // port, and the message reports "1 times in a row".
    form.mailer().unreachableLimit = 1;
    form.SendDocuments();  // the server is not there
    QVERIFY2(company.ui.texts("information").back().find("could not be reached 1 times in a row") !=
                 std::string::npos,
             company.ui.texts("information").back().c_str());
    QCOMPARE(form.ChosenCodes(), chosen);

    form.SetSmtpServer(sink->server());
    form.SendDocuments();
    // The choice made before the failures is still in place, so the third send mails both
    // employees without asking for a selection.
    QVERIFY(!company.ui.saw("No employee has been selected."));
    QCOMPARE(sink->Messages().size(), size_t{2});
  }

  // Without a viewer of the desktop's the stored form still shows, in the program's own preview.
  void previewShowsTheStoredFormInTheProgram() {
    Company company;
    company.session.PayYear = "2009";
    // Stores a rendered form for E1 so the preview has a page to draw.
    eiras::DocumentStore(company.builder.db())
        .Put("E1", "2009", eiras::DocumentKind::Ir8a, "MASTER", FormPdf("IR8A of E1"));
    MailScreen mail(company.builder.db(), company.session, company.ui, nullptr,
                    company.builder.base() / "dovuzedi.ini");
    mail.show();
    // Row 0 is E1 in the grid's first order, which makes it the employee previewed.
    Control<QTableWidget>(mail, "wwDBGrid1")->setCurrentCell(0, 1);
    QString title;
    int pages = 0;
    bool painted = false;
    // Same modal trick as the server dialog: it reads the preview's title and page count, scans
    // for the first pixel darker than gray 128, then accepts to let the click return.
    QTimer::singleShot(0, [&] {
      auto* preview = qobject_cast<gui::ReportPreview*>(QApplication::activeModalWidget());
      QVERIFY(preview);
      title = preview->windowTitle();
      pages = preview->pageCount();
      const QImage page = Control<QLabel>(*preview, "PageView")->pixmap().toImage();
      // Some ink on the page: the form was drawn, not an empty sheet.
      for (int y = 0; y < page.height() && !painted; ++y)
        for (int x = 0; x < page.width() && !painted; ++x) painted = qGray(page.pixel(x, y)) < 128;
      preview->accept();
    });
    QTest::mouseClick(Control<QPushButton>(mail, "BtnPreview"), Qt::LeftButton);
    QCOMPARE(title, QString::fromStdString(eiras::AttachmentName("E1", eiras::DocumentKind::Ir8a)));
    QCOMPARE(pages, 1);
    QVERIFY(painted);
    QVERIFY(company.ui.texts("error").empty());
  }

  void profileScreenRefusesABlankProfile() {
    Company company;
    MailProfileDialog profile(company.builder.db(), company.ui);
    // New followed by Save with every field blank raises one error that mentions "blank", and Save
    // stays enabled because editing goes on.
    QTest::mouseClick(Control<QPushButton>(profile, "BtnNew"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(profile, "BtnSave"), Qt::LeftButton);
    QCOMPARE(company.ui.texts("error").size(), size_t{1});
    QVERIFY(company.ui.texts("error")[0].find("blank") != std::string::npos);
    QVERIFY(Control<QPushButton>(profile, "BtnSave")->isEnabled());  // still editing
    // Filling only the IP is enough for the save to succeed, as the stored profile read back
    // shows.
    profile.edits.at("IP")->setText("mail.abc.example");
    QTest::mouseClick(Control<QPushButton>(profile, "BtnSave"), Qt::LeftButton);
    QCOMPARE(eiras::MailProfileStore(company.builder.db()).Load()->get("IP"),
             std::string("mail.abc.example"));
  }

  // The profile screen fits a laptop's display and closes with its own button.
  void profileScreenFitsAndCloses() {
    Company company;
    MailProfileDialog form(company.builder.db(), company.ui);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The limit of 700 pixels is checked after the window is exposed, so the height is the one the
    // layout actually gave.
    QVERIFY2(form.height() <= 700, qPrintable(QString::number(form.height())));
    QTest::mouseClick(Control<QPushButton>(form, "BtnClose"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
  }

  void profileScreenMasksAndSealsPasswords() {
    Company company;
    MailProfileDialog form(company.builder.db(), company.ui);
    QCOMPARE(form.windowTitle(), QString("Kavos Software : User Profile "));
    // Save is disabled until New or Edit starts editing.
    QVERIFY(!Control<QPushButton>(form, "BtnSave")->isEnabled());
    QTest::mouseClick(Control<QPushButton>(form, "BtnNew"), Qt::LeftButton);
    QVERIFY(form.editing());
    QVERIFY(!Control<QCheckBox>(form, "LOGIN_REQUIRED")->isChecked());  // a new row starts with "FALSE"
    QCOMPARE(form.edits["PWD"]->echoMode(), QLineEdit::Password);
    form.edits["IP"]->setText("mail.example.com");
    form.edits["PWD"]->setText("s3cret");
    QTest::mouseClick(Control<QPushButton>(form, "BtnSave"), Qt::LeftButton);
    // The password is stored sealed, with no trace of the typed text, and the field is emptied
    // after saving.
    const std::string stored = company.builder.db().scalar("SELECT PWD FROM EMAILPROFILE").asText();
    QVERIFY(eiras::SecretBox::IsSealed(stored));
    QVERIFY(stored.find("s3cret") == std::string::npos);
    QCOMPARE(form.edits["PWD"]->text(), QString());  // never shown again
    // Saving again with the field left empty keeps the password.
    QTest::mouseClick(Control<QPushButton>(form, "BtnEdit"), Qt::LeftButton);
    // Edit followed by Save with the password field empty leaves the sealed value exactly as it
    // was.
    QTest::mouseClick(Control<QPushButton>(form, "BtnSave"), Qt::LeftButton);
    QCOMPARE(company.builder.db().scalar("SELECT PWD FROM EMAILPROFILE").asText(), stored);
    // A second New is refused, because only one profile is allowed.
    QTest::mouseClick(Control<QPushButton>(form, "BtnNew"), Qt::LeftButton);
    QVERIFY(company.ui.saw("System only allow one User Profile for administrator."));
  }

  // The grid lists the employees the mail screen lists: a leaver of the tax year (E2 left in 2009) is
  // mailed with his password, so it is kept here too.
  void passwordGridEditsTheMailPassword() {
    Company company;
    // E2 leaves in May 2009 but stays a recipient, so the grid still shows two rows, matching the
    // mailer's recipient list.
    company.builder.db().execute("UPDATE EMPLOYEE SET TERMINATION_DATE = '2009-05-31' WHERE EMP_NO = 'E2'");
    eiras::MailSettings settings;
    eiras::EirasMailer mailer(company.builder.db(), company.session, company.ui, settings);
    MailPasswordsDialog grid(mailer, mailer.Recipients());
    QCOMPARE(grid.windowTitle(), QString("Change Password"));
    QCOMPARE(Control<QTableWidget>(grid, "wwDBGrid1")->rowCount(), int(mailer.Recipients().size()));
    QCOMPARE(Control<QTableWidget>(grid, "wwDBGrid1")->rowCount(), 2);
    // Rows are ordered by name, so Amy (E2) comes first; typing into the password column writes
    // E_PASS straight to EMPLOYEE, with no save step.
    QCOMPARE(Control<QTableWidget>(grid, "wwDBGrid1")->item(0, 1)->text(), QString("Amy"));  // by name
    Control<QTableWidget>(grid, "wwDBGrid1")->item(0, 2)->setText("99990000");
    QCOMPARE(company.builder.db().scalar("SELECT E_PASS FROM EMPLOYEE WHERE EMP_NO='E2'").asText(),
             std::string("99990000"));
  }
};

REGISTER_FORM_TEST(MailScreenTest)
#include "MailScreenTest.moc"
