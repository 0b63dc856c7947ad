// The main window: caption and panels, every button and menu entry of the command map, entries that
// cannot work yet disabled, F9, Query Selection updating the count, and every form keeping the objectName
// the command map, scripts and tests know it by.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "app/AccessRights.h"
#include "app/CommandMap.h"
#include "app/CompanySession.h"
#include "gui/app/CompanyListForm.h"
#include "gui/app/FormRegistry.h"
#include "gui/app/LoginDialog.h"
#include "gui/app/LookupDialog.h"
#include "gui/app/MainForm.h"
#include "gui/common/LoopProgressWindow.h"
#include "gui/common/QtUi.h"
#include "gui/eiras/MailPasswordsDialog.h"
#include "gui/eiras/MailProfileDialog.h"
#include "gui/eiras/MailScreen.h"
#include "gui/esubmission/FolderPicker.h"
#include "gui/esubmission/ValidationFindingsForm.h"
#include "gui/reports/ReportPreview.h"
#include "gui/reports/TextReportViewer.h"
#include "gui/yearend/cpf/CpfProgressWindow.h"
#include "reports/Report.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"

using namespace yearend;

class MainFormTest : public QObject {
  Q_OBJECT

 private:
  // Held by pointer so that each test's Open replaces the company and session with new ones, since
  // every slot runs on this same object.
  std::unique_ptr<testing::CompanyBuilder> company_;
  std::unique_ptr<app::CompanySession> session_;
  ScriptedUi ui_;

  // Builds company ABC with a female employee E1, a male employee E2 and a query WOMEN with the
  // line SEX = F, then logs in as MASTER. The full list therefore counts 2 employees and WOMEN
  // counts 1.
  void Open() {
    company_ = std::make_unique<testing::CompanyBuilder>("ABC", "ABC PTE LTD", "master");
    company_->employee("E1", "2009-01-01", {{"SEX", "F"}});
    company_->employee("E2", "2009-01-01", {{"SEX", "M"}});
    company_->insert("QUERYHD", {{"CODE", "WOMEN"}, {"DESCRIPTION", "Female staff"}});
    company_->queryLine("QUERY", "WOMEN", 1, "SEX", "=", "F");
    app::NoPrinters printers;
    session_ = std::make_unique<app::CompanySession>(app::CompanySession::Open(
        company_->settings(), {"ABC", "MASTER", "master", Date::Today()}, ui_, printers));
  }

  // Runs the command as a click would, closing every modal window it shows; the objectName of the first,
  // or nothing when it showed none.
  std::optional<QString> OpenedBy(gui::MainForm& form, const app::Command& command) {
    // The timer fires while RunCommand is waiting inside a modal window's event loop. Every 5 ms
    // it looks at the active modal widget, ignores the main form, and rejects or closes whatever
    // else is open.
    std::optional<QString> opened;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == &form) return;
      // Only the first modal window is recorded; any later ones, such as follow-up questions, are
      // closed without being recorded.
      if (!opened) opened = modal->objectName();
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
    });
    poll.start(5);
    form.RunCommand(command);
    return opened;
  }

  // Walks the nested commands depth first. An entry with an empty action, such as a menu header,
  // is not collected, but its entries still are.
  static void AllEntries(const std::vector<app::Command>& commands, std::vector<const app::Command*>& out) {
    for (const app::Command& c : commands) {
      if (!c.action.empty()) out.push_back(&c);
      AllEntries(c.entries, out);
    }
  }

 private slots:
  void showsCaptionAndPanels() {
    Open();
    gui::MainForm form(ui_);
    form.Prepare(*session_, Date::FromYmd(2010, 1, 15));
    // Prepared on 15 January 2010, the caption names the program year 2010, assessment year 2009
    // and the company name.
    QCOMPARE(form.windowTitle(), QString("2010 YEAR END PROGRAM FOR YEAR 2009 ASSESSMENT [ABC PTE LTD]"));
    QCOMPARE(Control<QLabel>(form, "StatusUser")->text(), QString("User ID :MASTER"));
    QCOMPARE(Control<QLabel>(form, "StatusEmpSize")->text(), QString("Emp Size : 2"));
    // The query panel texts are compared exactly, including their spacing: "Query: ALL" here and
    // "Query : WOMEN" after a query is chosen.
    QCOMPARE(Control<QLabel>(form, "StatusQuery")->text(), QString("Query: ALL"));
  }

  void offersEveryCommandAndDisablesWhatIsMissing() {
    Open();
    gui::MainForm form(ui_);
    form.Prepare(*session_, Date::Today());
    // Every main command needs a button with its caption. A menu command also needs its menu, with
    // each entry present and visible exactly as the command map declares it.
    for (const app::Command& c : app::MainCommands()) {
      QPushButton* b = form.button(c.caption);
      QVERIFY2(b, c.caption.c_str());
      QCOMPARE(b->text(), QString::fromStdString(c.caption));
      if (c.isMenu()) {
        QMenu* m = form.menu(c.caption);
        QVERIFY(m);
        for (const app::Command& e : c.entries) {
          QAction* a = form.entry(e.caption, c.caption);
          QVERIFY2(a, e.caption.c_str());
          QCOMPARE(a->isVisible(), e.visible);
        }
      }
    }
    QVERIFY(form.entry("Query Selection")->isEnabled());
    QVERIFY(form.entry("Clear All E-IRAS Records")->isEnabled());
    QVERIFY(form.entry("Crimson Logic Format")->isEnabled());

    // Only when YEAREND_SCREENSHOTS is set, this saves images of the window and of each menu to
    // /tmp; it asserts nothing.
    if (qEnvironmentVariableIsSet("YEAREND_SCREENSHOTS")) {
      form.show();
      form.grab().save("/tmp/TFormMain.png");
      int n = 0;
      for (const app::Command& c : app::MainCommands()) {
        if (!c.isMenu()) continue;
        QMenu* m = form.menu(c.caption);
        m->popup(form.button(c.caption)->mapToGlobal(QPoint(0, 0)));
        QTest::qWait(50);
        m->grab().save(QString("/tmp/TFormMain-menu%1.png").arg(++n));
        m->hide();
      }
    }
  }

  void f9ShowsTheHiddenEntries() {
    Open();
    gui::MainForm form(ui_);
    form.Prepare(*session_, Date::Today());
    // FORM E stays hidden until F9 is pressed, and preparing for a company hides it again.
    QVERIFY(!form.entry("FORM E")->isVisible());
    QTest::keyClick(&form, Qt::Key_F9);
    QVERIFY(form.entry("FORM E")->isVisible());
    QVERIFY(form.entry("Modify Bonus Record")->isVisible());
    form.Prepare(*session_, Date::Today());  // the next company starts hidden again
    QVERIFY(!form.entry("FORM E")->isVisible());
  }

  // Chooses the row of that code in the Query Selection list.
  static void SelectInQuerySelection(gui::MainForm& form, const QString& code) {
    // The zero-delay timer fires once RunCommand has the lookup dialog open. It checks that ALL is
    // the first row, selects the row whose first cell matches the code (none if no row matches)
    // and accepts.
    QTimer::singleShot(0, [code] {
      auto* dialog = qobject_cast<gui::LookupDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QCOMPARE(Control<QTableWidget>(*dialog, "Grid")->item(0, 0)->text(), QString("ALL"));
      for (int row = 0; row < Control<QTableWidget>(*dialog, "Grid")->rowCount(); ++row)
        if (Control<QTableWidget>(*dialog, "Grid")->item(row, 0)->text() == code)
          Control<QTableWidget>(*dialog, "Grid")->selectRow(row);
      dialog->accept();
    });
    form.RunCommand(*app::FindCommand("Query Selection"));
  }

  void querySelectionUpdatesCountAndPanel() {
    Open();
    gui::MainForm form(ui_);
    form.Prepare(*session_, Date::Today());
    SelectInQuerySelection(form, "WOMEN");
    QCOMPARE(Control<QLabel>(form, "StatusEmpSize")->text(), QString("Emp Size : 1"));
    QCOMPARE(Control<QLabel>(form, "StatusQuery")->text(), QString("Query : WOMEN"));

    // Back to every employee without logging out.
    SelectInQuerySelection(form, "ALL");
    QCOMPARE(Control<QLabel>(form, "StatusEmpSize")->text(), QString("Emp Size : 2"));
    QCOMPARE(Control<QLabel>(form, "StatusQuery")->text(), QString("Query: ALL"));
    // Going back to ALL resets the session's query name and empties its condition, not just the
    // panels.
    QCOMPARE(session_->session().QueryName, std::string("ALL"));
    QVERIFY(session_->session().QueryCondition.empty());
  }

  // An Enter pressed in haste on a question that deletes must keep the data.
  void enterOnClearAllEIrasKeepsTheRecords() {
    Open();
    company_->insert("E_IRAS", {{"EMPNO", "E1"}, {"YEAR", "2009"}, {"TYPE", "IR8A"}});
    // A real QtUi is used here, so a real QMessageBox appears and its default button can be
    // inspected.
    gui::QtUi qtUi("Year End");
    gui::MainForm form(qtUi);
    form.Prepare(*session_, Date::Today());
    form.show();
    QString defaultButton;
    QTimer::singleShot(0, [&defaultButton] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      QVERIFY(box->defaultButton());
      // The '&' mnemonic marker is removed so the caption can be compared as plain text.
      defaultButton = box->defaultButton()->text().remove('&');
      // Return triggers the default button. Since that must be Cancel, the single E_IRAS row
      // inserted above stays, and the count remains 1.
      QTest::keyClick(box, Qt::Key_Return);
    });
    form.RunCommand(*app::FindCommand("Clear All E-IRAS Records"));
    QCOMPARE(defaultButton, QString("Cancel"));
    QCOMPARE(company_->db().scalar("SELECT COUNT(*) FROM E_IRAS").asInteger(), 1);
  }

  // A command names the objectName of the form it opens; the few that do something else are listed here
  // with what they show. Every registered action is reached by a command or a key, and the forms that
  // only other forms open keep their names too.
  void everyCommandOpensTheFormItNames() {
    Open();
    gui::MainForm form(ui_);
    form.Prepare(*session_, Date::FromYmd(2010, 1, 15));
    // These actions show a window whose objectName differs from the action name. QuerySelection
    // and QuickSearch are expected to show a window with an empty objectName.
    const std::map<std::string, QString> opensAnother{{"TFormEIras", "TForm1"},
                                                      {"EIrasIR8A", "TQrFormMenu"},
                                                      {"EIrasIR8S", "TQrFormMenu"},
                                                      {"EIrasAppendix8A", "TQrFormMenu"},
                                                      {"EIrasAppendix8B", "TQrFormMenu"},
                                                      {"EIrasPayHistory", "TQRprnForm"},
                                                      {"QuerySelection", ""},
                                                      {"QuickSearch", ""}};
    // Actions that must open no modal window at all, so OpenedBy has to return nothing for them.
    const std::set<std::string> opensNoForm{"ClearEIras", "CpfExcessReport", "Nothing"};
    std::vector<const app::Command*> entries;
    AllEntries(app::MainCommands(), entries);
    // F10 is not in the command map, so it is added by hand to make its form count as reached.
    app::Command importShare;  // F10 on the main window
    importShare.caption = "Import Share option ";
    importShare.action = "TFormImportShare";
    entries.push_back(&importShare);

    std::set<std::string> reached;
    for (const app::Command* command : entries) {
      const std::string& action = command->action;
      // Each action must be registered exactly once in the form registry.
      QVERIFY2(gui::Forms().count(action) == 1, action.c_str());
      reached.insert(action);
      const std::optional<QString> opened = OpenedBy(form, *command);
      if (opensNoForm.count(action)) {
        QVERIFY2(!opened, action.c_str());
        continue;
      }
      QVERIFY2(opened, action.c_str());
      const auto other = opensAnother.find(action);
      QCOMPARE(*opened, other == opensAnother.end() ? QString::fromStdString(action) : other->second);
    }
    // The reverse check: every registered action was reached by some entry.
    for (const auto& [action, open] : gui::Forms()) QVERIFY2(reached.count(action), action.c_str());

    data::Database& db = company_->db();
    app::Session& session = session_->session();
    app::NoPrinters printers;
    gui::MailScreen mail(db, session, ui_);
    // Forms opened only by other forms are built directly. Each factory's window is created and
    // destroyed within one comparison at the loop below.
    const std::vector<std::pair<QString, std::function<std::unique_ptr<QWidget>()>>> subForms{
        {"TFormMain", [&] { return std::make_unique<gui::MainForm>(ui_); }},
        {"TFormCompany",
         [&] { return std::make_unique<gui::CompanyListForm>("Year End", company_->settings(), ui_); }},
        {"TFormLogin",
         [&] {
           return std::make_unique<gui::LoginDialog>(db, session, ui_, company_->settings(), printers);
         }},
        {"TFormMsg", [] { return std::make_unique<gui::LoopProgressWindow>(); }},
        {"TFormInit", [&] { return std::make_unique<gui::CpfProgressWindow>(ui_); }},
        {"TForm5", [] { return std::make_unique<gui::FolderPicker>("INCOMETAX", "ABC", QString()); }},
        {"TFormValidation",
         [] { return std::make_unique<gui::ValidationFindingsForm>(std::vector<esubmission::Finding>{}); }},
        {"TFormPreview",
         [] { return std::make_unique<gui::ReportPreview>(reports::Report{reports::Listing{}}); }},
        {"TFormReportViewer", [] { return std::make_unique<gui::TextReportViewer>("text"); }},
        {"TfrmUserProfile", [&] { return std::make_unique<gui::MailProfileDialog>(db, ui_); }},
        {"TfrmChgPass",
         [&] {
           return std::make_unique<gui::MailPasswordsDialog>(mail.mailer(), std::vector<eiras::Recipient>{});
         }},
    };
    for (const auto& [name, make] : subForms) QCOMPARE(make()->objectName(), name);
  }

  void aViewOnlyUserMayNotStartWhatChangesSharedData() {
    Open();
    // Adds a user VIEWER with viewdata set to T, then opens a second session as that user.
    company_->user("VIEWER", "view1", true, {{"viewdata", "T"}});
    app::NoPrinters printers;
    app::CompanySession viewer = app::CompanySession::Open(
        company_->settings(), {"ABC", "VIEWER", "view1", Date::Today()}, ui_, printers);
    gui::MainForm form(ui_);
    form.Prepare(viewer, Date::Today());
    // For this user, commands that change shared data are disabled, both buttons and menu entries.
    QVERIFY(!form.button("3.) Recalculate CPF *")->isEnabled());
    QVERIFY(!form.button("Global Allowance")->isEnabled());
    for (const char* entry :
         {"E - IR8A Report", "E - Pay History", "Mail E - IRAS", "Clear All E-IRAS Records"})
      QVERIFY2(!form.entry(entry)->isEnabled(), entry);
    // Screens, reports and queries stay open to him.
    QVERIFY(form.button("Shares Option")->isEnabled());
    QVERIFY(form.entry("&IR8A Report")->isEnabled());
    QVERIFY(form.entry("Income Tax Format")->isEnabled());
    QVERIFY(form.entry("Query Selection")->isEnabled());

    // The next user who may change gets them back.
    form.Prepare(*session_, Date::Today());
    QVERIFY(form.button("3.) Recalculate CPF *")->isEnabled());
    QVERIFY(form.entry("Clear All E-IRAS Records")->isEnabled());
  }

  void theSupervisorIsWarnedWhileHisPasswordIsTheShippedOne() {
    Open();
    app::NoPrinters printers;
    app::CompanySession supervisor = app::CompanySession::Open(
        company_->settings(),
        {"ABC", "SUPERMAS", app::InstallationSettings{}.supervisorPassword, Date::Today()}, ui_, printers);
    QVERIFY(
        app::DefaultPasswordWarning(company_->settings(), supervisor.session()).find("SUPERMASPASSWORD") !=
        std::string::npos);
    // No warning is given for MASTER, or for SUPERMAS once the settings hold a different
    // supervisor password.
    QVERIFY(app::DefaultPasswordWarning(company_->settings(), session_->session()).empty());
    app::InstallationSettings changed = company_->settings();
    changed.supervisorPassword = "another";
    QVERIFY(app::DefaultPasswordWarning(changed, supervisor.session()).empty());
  }
};

REGISTER_FORM_TEST(MainFormTest)
#include "MainFormTest.moc"
