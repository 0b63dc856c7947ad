// The year end walked through the desktop program as a payroll officer does it, on a demo company: the
// company list, the login, the main window, the CPF recomputation, an Appendix 8A preview, Validate and the
// Income Tax Format files with their error listing, the original marked submitted and an amendment of one
// bonus written beside it, the E-IRAS documents and their mail to a loopback SMTP
// sink. Every window is found and driven by its objectName, from the event loop, while the windows before
// it run modally as they do for the user; each step checks what it left.
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/CommandMap.h"
#include "app/Installation.h"
#include "data/Database.h"
#include "demo/DemoInstallation.h"
#include "eiras/MailProfile.h"
#include "esubmission/OutputPaths.h"
#include "esubmission/SubmissionLedger.h"
#include "gui/app/CompanyListForm.h"
#include "gui/app/MainForm.h"
#include "gui/eiras/MailScreen.h"
#include "gui/esubmission/IncomeTaxGeneratorDialog.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"
#include "support/SmtpSink.h"

using namespace yearend;

namespace {

// Steps run one after another from the event loop; each waits until the window it names is the one the
// user faces (the active modal window, or the start form before any), then acts. Clicks are queued so
// that a window a click opens runs modally while the next step goes on.
class WalkThrough : public QObject {
 public:
  using Action = std::function<void(QWidget*)>;

  void Then(const char* window, Action act) { steps_.push_back({window, std::move(act)}); }

  // Runs the steps; false (with the step that never came) when one waited for longer than a minute.
  bool Run(QString* stuck) {
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(20);
    int waited = 0;
    connect(&timer, &QTimer::timeout, &loop, [&] {
      if (steps_.empty()) {
        // A step that never came: the windows still up are closed, so that the modal loops unwind.
        if (QWidget* left = Facing(); left && !stuck->isEmpty()) return void(left->close());
        return loop.quit();
      }
      QWidget* facing = Facing();
      if (!facing || facing->objectName() != steps_.front().window) {
        if (++waited == 3000) {
          *stuck =
              "waited for " + steps_.front().window + ", facing " +
              (facing ? facing->objectName() + " \"" + facing->windowTitle() + "\"" : QString("nothing"));
          steps_.clear();
        }
        return;
      }
      waited = 0;
      Step step = std::move(steps_.front());
      steps_.pop_front();
      step.act(facing);
    });
    timer.start();
    loop.exec();
    return stuck->isEmpty();
  }

  static QWidget* Facing() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName() == "TFormCompany") return w;
    return nullptr;
  }

 private:
  struct Step {
    QString window;
    Action act;
  };
  std::deque<Step> steps_;
};

template <typename T = QWidget>
T* Child(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(name);
  if (!found) qFatal("%s has no %s", qPrintable(window->objectName()), name);
  return found;
}

void Click(QWidget* window, const char* name) {
  QMetaObject::invokeMethod(Child<QPushButton>(window, name), &QPushButton::click, Qt::QueuedConnection);
}

// A main-window entry, by its caption: a button of the window, or an entry of one of its menus.
void Open(QWidget* main, const std::string& caption) {
  const QString text = QString::fromStdString(caption);
  for (QPushButton* b : main->findChildren<QPushButton*>())
    if (b->text() == text && !b->menu()) {
      QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection);
      return;
    }
  for (QAction* a : main->findChildren<QAction*>())
    if (a->text() == text) {
      QMetaObject::invokeMethod(a, &QAction::trigger, Qt::QueuedConnection);
      return;
    }
  qFatal("the main window has no entry %s", caption.c_str());
}

// With YEAREND_SCREENSHOTS naming a folder (scripts/screenshots), the window as the user faces it.
void Shoot(QWidget* window, const char* file) {
  const QByteArray folder = qgetenv("YEAREND_SCREENSHOTS");
  if (folder.isEmpty()) return;
  window->grab().save(QString::fromLocal8Bit(folder) + "/" + file);
}

bool Said(const ScriptedUi& ui, const char* kind, std::string_view start) {
  for (const std::string& text : ui.texts(kind))
    if (text.starts_with(start)) return true;
  return false;
}

}  // namespace

class DesktopWalkThrough : public QObject {
  Q_OBJECT

 private slots:
  void yearEndFromLoginToMail() {
    testing::TempFolder base;
    setenv("XDG_CONFIG_HOME", (base.path() / "config").c_str(), 1);
    app::InstallationSettings settings = app::ReadInstallationSettings(base.path());
    const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 40, .seed = 7});
    settings = app::ReadInstallationSettings(base.path());

    std::string why;
    std::optional<testing::SmtpSink> sink = testing::SmtpSink::Start({}, &why);
    QVERIFY2(sink, why.c_str());
    {
      data::Database db = data::Database::Open(base.path() / "COMPANY" / demo.companyCode / "company.db");
      eiras::MailProfileStore store(db);
      std::optional<eiras::MailProfile> loaded = store.Load();
      eiras::MailProfile profile = loaded ? *loaded : store.Create();
      for (const auto& [field, value] :
           std::vector<std::pair<std::string, std::string>>{{"USERID", "payroll"},
                                                            {"NAME", "DEMO Payroll"},
                                                            {"EMAIL", "payroll@demo.example"},
                                                            {"IP", sink->server()},
                                                            {"PROTOCAL", "2"},
                                                            {"SMTP_SECURITY", "NONE"},
                                                            {"LOGIN_REQUIRED", "FALSE"},
                                                            {"DATAPATH", (base.path() / "config").string()},
                                                            {"DESC1", "Your 2009 IR8A"}})
        profile.set(field, value);
      store.Save(profile);
    }
    const std::filesystem::path out = base.path() / "IRAS";
    std::filesystem::create_directories(out);

    ScriptedUi ui;  // questions are answered Yes; every message and report is kept for the checks
    gui::CompanyListForm start("Year End", settings, ui);
    start.show();
    WalkThrough walk;
    int findings = 0;
    std::map<std::filesystem::path, std::string> submitted;  // the original's files and their SHA-256
    std::vector<std::vector<std::string>> amendmentListing;

    walk.Then("TFormCompany", [&](QWidget* w) {
      QCOMPARE(Child<QTableView>(w, "Grid")->model()->rowCount(), 1);
      Click(w, "BitBtnOK");
    });
    walk.Then("TFormLogin", [&](QWidget* w) {
      Child<QLineEdit>(w, "EditUser")->setText("MASTER");
      Child<QLineEdit>(w, "EditPwd")->setText(QString::fromStdString(demo.masterPassword));
      Click(w, "BitBtnLogin");
    });
    walk.Then("TFormMain", [&](QWidget* w) {
      QVERIFY(w->windowTitle().contains("DEMO PRECISION ENGINEERING PTE LTD"));
      QCOMPARE(Child<QLabel>(w, "StatusEmpSize")->text(), QString("Emp Size : 40"));
      Open(w, "3.) Recalculate CPF *");
    });
    walk.Then("TFormPrdInit", [&](QWidget* w) { Click(w, "BitBtnProcess"); });
    walk.Then("TFormMain", [&](QWidget* w) {
      QVERIFY(Said(ui, "information", "CPF recomputed for 2009:\n  Employees         : "));
      // A report that leaves the user's figures emptied must not make Validate's answer clean.
      Open(w, "Appendix 8A");
    });
    walk.Then("TQrFormMenu", [&](QWidget* w) {
      Click(w, "BitBtnPreview");
      Click(w, "BitBtnClose");
    });
    walk.Then("TFormMain", [&](QWidget* w) {
      QVERIFY(!ui.shownReports.empty());
      Open(w, "Income Tax Format");
    });
    walk.Then("TFormIRMenu", [&](QWidget* w) {
      static_cast<gui::IncomeTaxGeneratorDialog*>(w)->SetPaths(
          esubmission::ChosenFolderPaths("INCOMETAX", out, demo.companyCode));
      Click(w, "BitBtnValidate");
    });
    walk.Then("TFormValidation", [&](QWidget* w) {
      findings = Child<QTableWidget>(w, "GridFindings")->rowCount();
      QVERIFY(findings > 0);
      QVERIFY(Child<QLabel>(w, "LabelSummary")->text().contains(" errors, "));
      Shoot(w, "validate.png");
      Click(w, "BitBtnClose");
    });
    walk.Then("TFormIRMenu", [&](QWidget* w) { Click(w, "BitBtnGenerate"); });
    walk.Then("TFormPreview",
              [&](QWidget* w) { QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection); });
    walk.Then("TFormIRMenu", [&](QWidget* w) {
      QVERIFY(Said(ui, "question", "The validation found "));
      QVERIFY(std::filesystem::file_size(out / (demo.companyCode + "_IR8A.txt")) > 0);
      QVERIFY(Child<QLabel>(w, "LabelIR8A")->text().startsWith("Total IR8A Employee Count : "));
      Click(w, "BitBtnClose");
    });
    // The amendment: the original marked submitted, one bonus raised in the payroll, the amendment run
    // from the dialog. The submitted files stay as they were; the amendment's files hold the difference.
    walk.Then("TFormMain", [&](QWidget* w) { Open(w, "Submissions"); });
    walk.Then("Submissions", [&](QWidget* w) {
      Child<QTableWidget>(w, "submissionGrid")->selectRow(0);
      Child<QLineEdit>(w, "referenceEdit")->setText("IRAS-ACK-1");
      Click(w, "markSubmittedButton");
      Click(w, "closeButton");
    });
    walk.Then("TFormMain", [&](QWidget* w) {
      data::Database db = data::Database::Open(base.path() / "COMPANY" / demo.companyCode / "company.db");
      QCOMPARE(esubmission::FindSubmission(db, 1).status, std::string("submitted"));
      db.execute(
          "UPDATE P_DTRXAW SET AMOUNT = AMOUNT + 1500 WHERE NO = "
          "(SELECT MIN(NO) FROM P_DTRXAW WHERE ALLW_DED_CODE = 'BONUS')");
      for (const auto& file : std::filesystem::directory_iterator(out))
        if (file.is_regular_file()) submitted[file.path()] = esubmission::FileSha256(file.path());
      QVERIFY(submitted.size() >= 3);
      Open(w, "Income Tax Format");
    });
    walk.Then("TFormIRMenu", [&](QWidget* w) {
      auto* dialog = static_cast<gui::IncomeTaxGeneratorDialog*>(w);
      dialog->SetPaths(esubmission::ChosenFolderPaths("INCOMETAX", out, demo.companyCode));
      dialog->previewAmendmentListing = [&](const reports::Report& r) {
        for (const reports::ListingLine& line : std::get<reports::Listing>(r.content).lines)
          amendmentListing.push_back(line.cells);
      };
      dialog->previewErrorListing = [](const reports::Report&) {};
      auto* batch = Child<QComboBox>(w, "wwDBComboBoxBATCH");
      batch->setCurrentIndex(batch->findData("A"));
      QCOMPARE(Child<QLineEdit>(w, "Edit1")->text(),
               QString::fromStdString((out / "amendment" / (demo.companyCode + "_IR8A.txt")).string()));
      Click(w, "BitBtnGenerate");
    });
    walk.Then("TFormIRMenu", [&](QWidget* w) {
      QVERIFY(Said(ui, "question", "Write the amendment files as listed?"));
      for (const auto& [path, sha256] : submitted)
        QVERIFY2(esubmission::FileSha256(path) == sha256, path.c_str());
      std::vector<std::string> amendment;
      std::ifstream file(out / "amendment" / (demo.companyCode + "_IR8A.txt"));
      for (std::string line; std::getline(file, line);) amendment.push_back(line);
      QCOMPARE(int(amendment.size()), 3);  // header, the one employee, trailer
      QCOMPARE(amendment.front().substr(221, 1), std::string("A"));
      const bool bonusListed =
          std::any_of(amendmentListing.begin(), amendmentListing.end(), [](const auto& cells) {
            return cells.size() == 6 && cells[0] == "IR8A" && cells[2] == "Bonus" && cells[5] == "1500";
          });
      QVERIFY(bonusListed);
      Click(w, "BitBtnClose");
    });
    walk.Then("TFormMain", [&](QWidget* w) {
      // The main window answers again: nothing above it holds the application modal.
      QCOMPARE(QGuiApplication::modalWindow(), w->windowHandle());
      Open(w, "E - IR8A Report");
    });
    walk.Then("TQrFormMenu", [&](QWidget* w) {
      Click(w, "BitBtnGenerate");
      Click(w, "BitBtnClose");
    });
    walk.Then("TFormMain", [&](QWidget* w) {
      QVERIFY(Said(ui, "information", "Done\nEmployees: "));
      Open(w, "Mail E - IRAS");
    });
    walk.Then("TForm1", [&](QWidget* w) {
      auto* mail = static_cast<gui::MailScreen*>(w);
      QVERIFY(Control<QTableWidget>(*mail, "wwDBGrid1")->rowCount() > 0);
      mail->ChooseAll();
      Shoot(w, "mail-screen.png");
      mail->SendDocuments();
      QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection);
      QCOMPARE(Control<QLabel>(*mail, "StatusSend")->text(), QString("Send Completed"));
    });
    walk.Then("TFormMain", [&](QWidget* w) {
      QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection);
      QVERIFY(!sink->Messages().empty());
    });
    walk.Then("TFormCompany", [&](QWidget* w) { Click(w, "BitBtnExit"); });

    QString stuck;
    QVERIFY2(walk.Run(&stuck), qPrintable(stuck));
    QVERIFY(findings > 0);
  }
};

REGISTER_FORM_TEST(DesktopWalkThrough)
#include "DesktopWalkThrough.moc"
