// Every form and grid of the desktop program opened offscreen at its own size on a demo company: no
// caption, label, button, tab, header or cell text is cut off (measured with the font it is drawn in),
// unless it is a cell text too long for any column, in a column the user can widen. A failure names each
// text that is cut and where.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "app/CommandMap.h"
#include "app/CompanySession.h"
#include "app/Installation.h"
#include "demo/DemoInstallation.h"
#include "eiras/MailRun.h"
#include "esubmission/Validation.h"
#include "gui/app/CompanyListForm.h"
#include "gui/app/FormRegistry.h"
#include "gui/app/LoginDialog.h"
#include "gui/app/MainForm.h"
#include "gui/eiras/MailPasswordsDialog.h"
#include "gui/eiras/MailProfileDialog.h"
#include "gui/eiras/MailScreen.h"
#include "gui/esubmission/ValidationFindingsForm.h"
#include "support/CompanyBuilder.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"
#include "support/TextFit.h"

using namespace yearend;

namespace {

void AllEntries(const std::vector<app::Command>& commands, std::vector<const app::Command*>& out) {
  for (const app::Command& c : commands) {
    if (!c.action.empty()) out.push_back(&c);
    AllEntries(c.entries, out);
  }
}

QString Named(const QWidget* window) {
  return (window->objectName().isEmpty() ? QString(window->metaObject()->className())
                                         : window->objectName()) +
         " \"" + window->windowTitle() + "\"";
}

}  // namespace

class NothingCutTest : public QObject {
  Q_OBJECT

 private slots:
  void noTextIsCutInAnyForm() {
    testing::TempFolder base;
    setenv("XDG_CONFIG_HOME", (base.path() / "config").c_str(), 1);
    app::InstallationSettings settings = app::ReadInstallationSettings(base.path());
    const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 30, .seed = 7});
    settings = app::ReadInstallationSettings(base.path());
    ScriptedUi ui;
    app::NoPrinters printers;
    app::CompanySession company = app::CompanySession::Open(
        settings, {demo.companyCode, "MASTER", demo.masterPassword, Date::FromYmd(2010, 1, 15)}, ui,
        printers);
    gui::MainForm main(ui);
    main.Prepare(company, Date::FromYmd(2010, 1, 15));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    QStringList cut;
    auto measure = [&](const QWidget* window) {
      for (const QString& text : textfit::CutTexts(window)) cut << Named(window) + ": " + text;
    };
    measure(&main);

    // Each command's windows, as the officer meets them, measured and then closed (No to every question).
    std::vector<const app::Command*> entries;
    AllEntries(app::MainCommands(), entries);
    const std::set<std::string> changesData{"ClearEIras", "CpfExcessReport", "Nothing"};
    for (const app::Command* command : entries) {
      if (changesData.count(command->action)) continue;
      std::set<QWidget*> measured;  // this command's windows (a freed window's address comes back)
      QTimer poll;
      connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == &main) return;
        if (!measured.count(modal)) {
          measured.insert(modal);
          measure(modal);
        }
        ui.answers = {Answer::No, Answer::No, Answer::No};
        if (auto* dialog = qobject_cast<QDialog*>(modal))
          dialog->reject();
        else
          modal->close();
      });
      poll.start(5);
      main.RunCommand(*command);
    }

    // The windows other windows open.
    data::Database& db = company.db();
    app::Session& session = company.session();
    gui::MailScreen mail(db, session, ui);
    esubmission::Finding finding;
    finding.file = "IR8A";
    finding.employee = "E00016";
    finding.field = "Sex";
    finding.rule = "sex-given";
    finding.fix = "Key in the employee's sex in the employee record, then generate the files again.";
    const std::vector<std::function<std::unique_ptr<QWidget>()>> others{
        [&] { return std::make_unique<gui::CompanyListForm>("Year End", settings, ui); },
        [&] { return std::make_unique<gui::LoginDialog>(db, session, ui, settings, printers); },
        [&] { return std::make_unique<gui::MailProfileDialog>(db, ui); },
        [&] { return std::make_unique<gui::MailPasswordsDialog>(mail.mailer(), mail.mailer().Recipients()); },
        [&] {
          return std::make_unique<gui::ValidationFindingsForm>(std::vector<esubmission::Finding>{finding});
        },
    };
    mail.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mail));
    measure(&mail);
    for (const auto& make : others) {
      const std::unique_ptr<QWidget> window = make();
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window.get()));
      measure(window.get());
      ui.answers = {Answer::No, Answer::No};
      window->close();
    }
    QVERIFY2(cut.isEmpty(), qPrintable("\n" + cut.join("\n")));
  }
};

REGISTER_FORM_TEST(NothingCutTest)
#include "NothingCutTest.moc"
