// The main window: caption and panels, every button and menu entry of the command map, entries that
// cannot work yet disabled, F9, and Query Selection updating the count.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/AccessRights.h"
#include "app/CommandMap.h"
#include "app/CompanySession.h"
#include "gui/app/LookupDialog.h"
#include "gui/app/MainForm.h"
#include "gui/common/QtUi.h"
#include "support/CompanyBuilder.h"
#include "support/ScriptedUi.h"

using namespace yearend;

class MainFormTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testing::CompanyBuilder> company_;
  std::unique_ptr<app::CompanySession> session_;
  ScriptedUi ui_;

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

 private slots:
  void showsCaptionAndPanels() {
    Open();
    gui::MainForm form(ui_);
    form.Prepare(*session_, Date::FromYmd(2010, 1, 15));
    QCOMPARE(form.windowTitle(), QString("2010 YEAR END PROGRAM FOR YEAR 2009 ASSESSMENT [ABC PTE LTD]"));
    QCOMPARE(form.StatusUser->text(), QString("User ID :MASTER"));
    QCOMPARE(form.StatusEmpSize->text(), QString("Emp Size : 2"));
    QCOMPARE(form.StatusQuery->text(), QString("Query: ALL"));
  }

  void offersEveryCommandAndDisablesWhatIsMissing() {
    Open();
    gui::MainForm form(ui_);
    form.Prepare(*session_, Date::Today());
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
    QVERIFY(!form.entry("FORM E")->isVisible());
    QTest::keyClick(&form, Qt::Key_F9);
    QVERIFY(form.entry("FORM E")->isVisible());
    QVERIFY(form.entry("Modify Bonus Record")->isVisible());
    form.Prepare(*session_, Date::Today());  // the next company starts hidden again
    QVERIFY(!form.entry("FORM E")->isVisible());
  }

  // Chooses the row of that code in the Query Selection list.
  static void SelectInQuerySelection(gui::MainForm& form, const QString& code) {
    QTimer::singleShot(0, [code] {
      auto* dialog = qobject_cast<gui::LookupDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QCOMPARE(dialog->Grid->item(0, 0)->text(), QString("ALL"));
      for (int row = 0; row < dialog->Grid->rowCount(); ++row)
        if (dialog->Grid->item(row, 0)->text() == code) dialog->Grid->selectRow(row);
      dialog->accept();
    });
    form.RunCommand(*app::FindCommand("Query Selection"));
  }

  void querySelectionUpdatesCountAndPanel() {
    Open();
    gui::MainForm form(ui_);
    form.Prepare(*session_, Date::Today());
    SelectInQuerySelection(form, "WOMEN");
    QCOMPARE(form.StatusEmpSize->text(), QString("Emp Size : 1"));
    QCOMPARE(form.StatusQuery->text(), QString("Query : WOMEN"));

    // Back to every employee without logging out.
    SelectInQuerySelection(form, "ALL");
    QCOMPARE(form.StatusEmpSize->text(), QString("Emp Size : 2"));
    QCOMPARE(form.StatusQuery->text(), QString("Query: ALL"));
    QCOMPARE(session_->session().QueryName, std::string("ALL"));
    QVERIFY(session_->session().QueryCondition.empty());
  }

  // An Enter pressed in haste on a question that deletes must keep the data.
  void enterOnClearAllEIrasKeepsTheRecords() {
    Open();
    company_->insert("E_IRAS", {{"EMPNO", "E1"}, {"YEAR", "2009"}, {"TYPE", "IR8A"}});
    gui::QtUi qtUi("Year End");
    gui::MainForm form(qtUi);
    form.Prepare(*session_, Date::Today());
    form.show();
    QString defaultButton;
    QTimer::singleShot(0, [&defaultButton] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      QVERIFY(box->defaultButton());
      defaultButton = box->defaultButton()->text().remove('&');
      QTest::keyClick(box, Qt::Key_Return);
    });
    form.RunCommand(*app::FindCommand("Clear All E-IRAS Records"));
    QCOMPARE(defaultButton, QString("Cancel"));
    QCOMPARE(company_->db().scalar("SELECT COUNT(*) FROM E_IRAS").asInteger(), 1);
  }

  void aViewOnlyUserMayNotStartWhatChangesSharedData() {
    Open();
    company_->user("VIEWER", "view1", true, {{"viewdata", "T"}});
    app::NoPrinters printers;
    app::CompanySession viewer = app::CompanySession::Open(
        company_->settings(), {"ABC", "VIEWER", "view1", Date::Today()}, ui_, printers);
    gui::MainForm form(ui_);
    form.Prepare(viewer, Date::Today());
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
    QVERIFY(app::DefaultPasswordWarning(company_->settings(), session_->session()).empty());
    app::InstallationSettings changed = company_->settings();
    changed.supervisorPassword = "another";
    QVERIFY(app::DefaultPasswordWarning(changed, supervisor.session()).empty());
  }
};

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
