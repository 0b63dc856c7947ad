// "IRAS Generator - Income Tax Format", its path dialog and its progress form.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>

#include "esubmission/EsubmissionCompany.h"
#include "esubmission/SubmissionLedger.h"
#include "gui/esubmission/FolderPicker.h"
#include "gui/esubmission/IncomeTaxGeneratorDialog.h"
#include "gui/esubmission/IncomeTaxProgressWindow.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "yearend/YearEndError.h"

using namespace yearend;
using yearend::esubmission::testing::EsubmissionCompany;
using yearend::gui::FolderPicker;
using yearend::gui::IncomeTaxGeneratorDialog;
using yearend::gui::IncomeTaxProgressWindow;

// Covers the Income Tax Format dialog: its control texts and defaults, the supplement box per year
// parameters, Original and Amendment runs, failed runs, the modal loop, the progress window's
// cancel and the path dialog.
class IncomeTaxGeneratorDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAndDefaults() {
    EsubmissionCompany c;
    IncomeTaxGeneratorDialog form(c.company.db(), c.session, c.ui);
    QCOMPARE(form.windowTitle(), QString("IRAS Generator - Income Tax Format"));
    // Texts are compared character for character, including the doubled spaces in the supplement
    // and IR8AB labels.
    QCOMPARE(Control<QCheckBox>(form, "CheckBoxIr8s")->text(),
             QString("Generate IR8S if CPF wage exceed 76,500"));
    QCOMPARE(Control<QCheckBox>(form, "CheckBoxIr8a")->text(), QString("Generate  IR8A Supplement File ?"));
    QCOMPARE(Control<QCheckBox>(form, "CheckBoxResident")->text(), QString("Auto Compute Residence Value"));
    QCOMPARE(Control<QCheckBox>(form, "chkZero")->text(),
             QString("Global update IRAS submission to zero values?"));
    QVERIFY(Control<QCheckBox>(form, "CheckBoxResident")->isChecked());
    QVERIFY(!Control<QCheckBox>(form, "CheckBoxIr8s")->isChecked());
    QCOMPARE(Control<QComboBox>(form, "wwDBComboBoxBATCH")->currentText(), QString("Original"));
    QCOMPARE(Control<QComboBox>(form, "wwDBComboBoxCPF")->currentText(), QString("CPF "));
    QCOMPARE(Control<QLabel>(form, "LabelCountIR8AB")->text(), QString("Total   IR8AB Employee Count :  0"));
    QCOMPARE(Control<QPushButton>(form, "Button3")->toolTip(), QString("Change Path"));
    // EditIR8AB's visibility can only be tested once the dialog is shown, since isVisible is false
    // for every widget of a hidden window.
    form.show();
    QVERIFY(Control<QLineEdit>(form, "EditIR8AB")->isVisible());
    const std::filesystem::path iras = c.company.base() / "IRAS";
    QVERIFY(std::filesystem::is_directory(iras));
    // The default names carry the prefix "ABC" and the suffix "_2010", and they sit in an IRAS
    // folder under the company base that exists by the time the form does.
    QCOMPARE(Control<QLineEdit>(form, "Edit1")->text(),
             QString::fromStdString((iras / "ABC_IRAS_IR8A_2010.txt").string()));
    QCOMPARE(Control<QLineEdit>(form, "EditIR8AB")->text(),
             QString::fromStdString((iras / "ABC_IRAS_APP8B_2010.txt").string()));

    // Only when YEAREND_SCREENSHOTS names a folder does the test wait for the window to be exposed
    // and save a picture of it there.
    if (const char* folder = std::getenv("YEAREND_SCREENSHOTS")) {
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      form.grab().save(QString(folder) + "/TFormIRMenu.png");
    }
  }

  void supplementBoxFollowsTheYearsParameters_data() {
    QTest::addColumn<QString>("paid");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("ticked");
    // "T" leaves the supplement box enabled and ticked, "F" disables and clears it, and a missing
    // parameter row leaves it enabled but clear.
    QTest::newRow("prior-year bonus paid") << "T" << true << true;
    QTest::newRow("not paid") << "F" << false << false;
    QTest::newRow("no parameters") << "" << true << false;
  }

  void supplementBoxFollowsTheYearsParameters() {
    QFETCH(QString, paid);
    QFETCH(bool, enabled);
    QFETCH(bool, ticked);
    EsubmissionCompany c(yearend::testing::Fields{{"PAID_1997_1998", paid.toStdString()}});
    // An empty paid value alone is not the no-parameters case: the IR8APARA rows are deleted so
    // that the dialog finds no parameters at all.
    if (paid.isEmpty()) c.company.db().execute("DELETE FROM IR8APARA");
    IncomeTaxGeneratorDialog form(c.company.db(), c.session, c.ui);
    QCOMPARE(Control<QCheckBox>(form, "CheckBoxIr8a")->isEnabled(), enabled);
    QCOMPARE(Control<QCheckBox>(form, "CheckBoxIr8a")->isChecked(), ticked);
  }

  // An amendment: two employees added since the original batch was submitted.
  void generateRunsAndComesBackWithCountsAndTheErrorListing() {
    EsubmissionCompany c;
    c.employee("E0");
    // The first run becomes submission 1; marking it submitted is what turns the later run into an
    // amendment against it.
    QCOMPARE(c.Run().submission, 1);
    esubmission::MarkSubmitted(c.company.db(), c.ui, 1, "", "MASTER");
    // E1 has a blank sex, which gives the one error listing; E2 has a gross wage of 1000, which
    // gives the amended amount.
    c.employee("E1", {{"SEX", ""}});
    c.employee("E2", {}, {{"GROSSWAGE", 1000.0}});
    IncomeTaxGeneratorDialog form(c.company.db(), c.session, c.ui);
    form.preparation = {};
    form.SetPaths(c.options.paths);
    std::vector<reports::Report> previewed, amendments;
    // The lambda runs while the dialog should still be up, so the check inside it fails the test
    // if the dialog hid itself for the progress or the listing.
    form.previewErrorListing = [&](const reports::Report& r) {
      QVERIFY(form.isVisible());  // the dialog stays up under the progress and the listing
      previewed.push_back(r);
    };
    form.previewAmendmentListing = [&](const reports::Report& r) { amendments.push_back(r); };
    // Index 1 of the batch box is the Amendment batch.
    Control<QComboBox>(form, "wwDBComboBoxBATCH")->setCurrentIndex(1);
    form.show();
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    QVERIFY(form.isVisible());
    QVERIFY(Control<QPushButton>(form, "BitBtnGenerate")->isEnabled());
    // The count is 2, E1 and E2; E0 went in the submitted original and is not counted again.
    QCOMPARE(Control<QLabel>(form, "LabelIR8A")->text(), QString("Total IR8A Employee Count : 2"));
    QCOMPARE(Control<QLabel>(form, "LabelCountIR8S")->text(), QString("Total IR8S Employee Count : 0"));
    QCOMPARE(int(previewed.size()), 1);
    QCOMPARE(std::get<reports::Listing>(previewed[0].content).title, std::string("VUVUVERA ERROR LISTING"));
    // The amendment is read from AmendmentPaths of the configured paths, not from the original
    // files; its first line has "A" at offset 221, and its 4 lines are one more than the 3 that
    // the one-employee amendment in the next test writes.
    const auto ir8a = esubmission::testing::Lines(esubmission::AmendmentPaths(c.options.paths).ir8a);
    QCOMPARE(ir8a.front().substr(221, 1), std::string("A"));
    QCOMPARE(int(ir8a.size()), 4);
    QCOMPARE(int(amendments.size()), 1);
    const auto& listing = std::get<reports::Listing>(amendments[0].content);
    QCOMPARE(listing.title, std::string("Amendment Listing"));
    // Row 1 of the listing holds E2's IR8A amount cells: 0, 1000 and 1000.
    QCOMPARE(listing.lines[1].cells,
             (std::vector<std::string>{"IR8A", "S1234567D", "Amount", "0", "1000", "1000"}));
  }

  // An amendment shows its listing before any file is written; No leaves the files and the ledger as they
  // were, Yes writes what was listed.
  void amendmentIsListedBeforeItsFilesAreWritten() {
    EsubmissionCompany c;
    c.employee("E0");
    QCOMPARE(c.Run().submission, 1);
    esubmission::MarkSubmitted(c.company.db(), c.ui, 1, "", "MASTER");
    // The original file's lines are kept to check that neither the listing nor a No answer changes
    // them.
    const auto original = esubmission::testing::Lines(c.options.paths.ir8a);
    c.employee("E2", {}, {{"GROSSWAGE", 1000.0}});
    IncomeTaxGeneratorDialog form(c.company.db(), c.session, c.ui);
    form.preparation = {};
    form.SetPaths(c.options.paths);
    std::vector<std::vector<std::string>> listed;
    form.previewAmendmentListing = [&](const reports::Report& r) {
      // Checked inside the preview callback: the original IR8A file must still match while the
      // listing is shown, which proves the listing comes before any write.
      QCOMPARE(esubmission::testing::Lines(c.options.paths.ir8a), original);
      listed.push_back(std::get<reports::Listing>(r.content).lines[1].cells);
    };
    form.previewErrorListing = [](const reports::Report&) {};
    Control<QComboBox>(form, "wwDBComboBoxBATCH")->setCurrentIndex(1);
    const std::vector<std::string> difference{"IR8A", "S1234567D", "Amount", "0", "1000", "1000"};

    // No answers "Write the amendment files as listed?": the original file stays the same, the
    // ledger keeps its single run and Generate is enabled again.
    c.ui.answers = {Answer::No};
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    QCOMPARE(c.ui.texts("question"), std::vector<std::string>{"Write the amendment files as listed?"});
    QCOMPARE(listed, std::vector<std::vector<std::string>>{difference});
    QCOMPARE(esubmission::testing::Lines(c.options.paths.ir8a), original);
    QCOMPARE(int(esubmission::ListSubmissions(c.company.db()).size()), 1);
    QVERIFY(Control<QPushButton>(form, "BitBtnGenerate")->isEnabled());

    c.ui.answers = {Answer::Yes};
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    QCOMPARE(int(listed.size()), 2);
    QCOMPARE(int(esubmission::ListSubmissions(c.company.db()).size()), 2);
    const auto amendment = esubmission::testing::Lines(esubmission::AmendmentPaths(c.options.paths).ir8a);
    QCOMPARE(int(amendment.size()), 3);
    QCOMPARE(amendment[1].substr(2, 9), std::string("S1234567D"));
    QCOMPARE(esubmission::testing::Lines(c.options.paths.ir8a), original);
  }

  // "Amendment" names the files in a folder of their own; files pointed back at the submitted ones are
  // refused before the listing, naming the file, and nothing is written or removed.
  void amendmentNeverWritesOverTheSubmittedFiles() {
    EsubmissionCompany c;
    c.employee("E0");
    c.employee("E1", {}, {{"GROSSWAGE", 2000.0}});
    QCOMPARE(c.Run().submission, 1);
    esubmission::MarkSubmitted(c.company.db(), c.ui, 1, "", "MASTER");
    // The submitted files, each with its SHA-256.
    auto files = [&] {
      std::map<std::filesystem::path, std::string> held;
      for (const auto& f : std::filesystem::directory_iterator(c.options.paths.ir8a.parent_path()))
        if (f.is_regular_file()) held[f.path()] = esubmission::FileSha256(f.path());
      return held;
    };
    const auto original = files();
    QVERIFY(!original.empty());
    // Raising E1's wage from 2000 to 3000 gives the amendment a difference to send.
    c.company.db().execute("UPDATE IR8AR SET GROSSWAGE = 3000 WHERE EMPCODE = 'E1'");

    IncomeTaxGeneratorDialog form(c.company.db(), c.session, c.ui);
    form.preparation = {};
    form.previewErrorListing = [](const reports::Report&) {};
    int listings = 0;
    form.previewAmendmentListing = [&](const reports::Report&) { ++listings; };
    form.SetPaths(c.options.paths);
    auto* batch = Control<QComboBox>(form, "wwDBComboBoxBATCH");
    auto* ir8aPath = Control<QLineEdit>(form, "Edit1");
    const esubmission::OutputPaths amendment = esubmission::AmendmentPaths(c.options.paths);
    // Switching to Amendment rewrites the IR8A and IR8AB edits to the amendment paths, and
    // switching back to Original restores the submitted path.
    batch->setCurrentIndex(1);
    QCOMPARE(ir8aPath->text(), QString::fromStdString(amendment.ir8a.string()));
    QCOMPARE(Control<QLineEdit>(form, "EditIR8AB")->text(),
             QString::fromStdString(amendment.appendix8b.string()));
    batch->setCurrentIndex(0);
    QCOMPARE(ir8aPath->text(), QString::fromStdString(c.options.paths.ir8a.string()));

    batch->setCurrentIndex(1);
    // Calling SetPaths after the batch switch puts the submitted paths back while Amendment stays
    // selected, which is the case that must be refused.
    form.SetPaths(c.options.paths);  // typed back onto the submitted files
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    // The refusal is a single error that starts with the IR8A path and " was submitted"; it comes
    // before the listing and the question, leaves every hash as it was and adds no run.
    QCOMPARE(c.ui.texts("error").size(), size_t{1});
    QVERIFY2(c.ui.texts("error")[0].starts_with(c.options.paths.ir8a.string() + " was submitted"),
             c.ui.texts("error")[0].c_str());
    QCOMPARE(listings, 0);
    QVERIFY(c.ui.texts("question").empty());
    QVERIFY(files() == original);
    QCOMPARE(int(esubmission::ListSubmissions(c.company.db()).size()), 1);

    // Toggling the batch back and forth puts the amendment paths back into the edits.
    batch->setCurrentIndex(0);
    batch->setCurrentIndex(1);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    // This time the listing runs once, the submitted files still hash the same, the amendment has
    // 3 lines and the ledger holds 2 runs.
    QCOMPARE(listings, 1);
    QVERIFY(files() == original);
    QCOMPARE(int(esubmission::testing::Lines(amendment.ir8a).size()), 3);
    QCOMPARE(int(esubmission::ListSubmissions(c.company.db()).size()), 2);
  }

  // An amendment's error listing names the faults of what it sends: E0's blank sex was in the original
  // and E0 is not in the amendment.
  void amendmentErrorListingNamesOnlyTheEmployeesItSends() {
    EsubmissionCompany c;
    c.employee("E0", {{"SEX", ""}});
    QCOMPARE(c.Run().submission, 1);
    esubmission::MarkSubmitted(c.company.db(), c.ui, 1, "", "MASTER");
    c.employee("E2", {{"SEX", ""}}, {{"GROSSWAGE", 1000.0}});
    IncomeTaxGeneratorDialog form(c.company.db(), c.session, c.ui);
    form.preparation = {};
    form.SetPaths(c.options.paths);
    std::vector<std::string> listed;
    form.previewErrorListing = [&](const reports::Report& r) {
      // Every cell of every listing line is gathered so that the checks below can search them one
      // by one.
      for (const auto& line : std::get<reports::Listing>(r.content).lines)
        for (const std::string& cell : line.cells) listed.push_back(cell);
    };
    form.previewAmendmentListing = [](const reports::Report&) {};
    Control<QComboBox>(form, "wwDBComboBoxBATCH")->setCurrentIndex(1);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    QVERIFY(!listed.empty());
    // The codes are searched with a trailing space, "E0 " and "E2 ": E0 must not appear, while E2,
    // whose sex is also blank, must.
    for (const std::string& line : listed) QVERIFY2(line.find("E0 ") == std::string::npos, line.c_str());
    QVERIFY(std::any_of(listed.begin(), listed.end(),
                        [](const std::string& line) { return line.find("E2 ") != std::string::npos; }));
  }

  // Run modally from the main window as the program does: the generation and its error listing leave
  // the dialog's modal loop to the user's Close, and the main window takes the mouse again afterwards.
  void mainWindowAnswersTheMouseAfterAGenerationAndItsListing() {
    EsubmissionCompany c;
    c.employee("E1", {{"SEX", ""}});
    QWidget mainWindow;
    // The probe shows whether the main window takes clicks after the dialog closes; clicks counts
    // them.
    auto* probe = new QPushButton("probe", &mainWindow);
    int clicks = 0;
    connect(probe, &QPushButton::clicked, [&clicks] { ++clicks; });
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    // The dialog is parented to the main window, so exec makes it modal over it.
    IncomeTaxGeneratorDialog form(c.company.db(), c.session, c.ui, &mainWindow);
    form.preparation = {};
    form.SetPaths(c.options.paths);
    // The preview opens a nested modal dialog that accepts itself on its first event-loop pass,
    // entering and leaving a loop of its own as a real listing does.
    form.previewErrorListing = [&form](const reports::Report&) {
      QDialog preview(&form);
      QTimer::singleShot(0, &preview, &QDialog::accept);
      preview.exec();
    };
    // E1's blank sex makes the validator ask before generating; Yes lets the files be written.
    c.ui.answers = {Answer::Yes};  // generate despite the validator's error
    bool closedByUser = false;
    // The clicks are posted with zero-delay timers so they run inside the loop that exec starts;
    // the Close click is queued only after the Generate click has returned, and closedByUser
    // proves that the dialog ended by it.
    QTimer::singleShot(0, &form, [&] {
      QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
      QTimer::singleShot(0, &form, [&] {
        closedByUser = true;
        QTest::mouseClick(Control<QPushButton>(form, "BitBtnClose"), Qt::LeftButton);
      });
    });
    form.exec();
    QVERIFY(closedByUser);
    QVERIFY(std::filesystem::exists(c.options.paths.ir8a));
    // With no modal window left, the probe click below must reach the main window and count once.
    QVERIFY(!QGuiApplication::modalWindow());
    QTest::mouseClick(probe, Qt::LeftButton);
    QCOMPARE(clicks, 1);
  }

  // A refusal shows its own text; a fault of the program says that it is one.
  void aFailedRunShowsItsMessageAndComesBack() {
    // Each case pairs a failure thrown from the preparation step with the single error shown: a
    // YearEndError's own text, or for std::out_of_range its what() wrapped as an internal error.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { throw YearEndError("Invalid Employee No# range !"); }, "Invalid Employee No# range !"},
        {[] { throw std::out_of_range("vector::at"); },
         "Internal error: vector::at. Please report it with the log."},
    };
    for (const auto& [failure, shown] : cases) {
      EsubmissionCompany c;
      c.employee("E1");
      IncomeTaxGeneratorDialog form(c.company.db(), c.session, c.ui);
      // The preparation is called with the database, session, ui and preparation options; the
      // lambda ignores them and throws, and afterwards the dialog must still be visible with
      // Generate enabled.
      form.preparation = [&failure](data::Database&, const app::Session&, Ui&,
                                    const esubmission::PreparationOptions&) { failure(); };
      form.show();
      QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
      QVERIFY(form.isVisible());
      QVERIFY(Control<QPushButton>(form, "BitBtnGenerate")->isEnabled());
      QCOMPARE(c.ui.texts("error"), std::vector<std::string>{shown});
    }
  }

  void cancelButtonAsksAtTheNextEmployee() {
    EsubmissionCompany c;
    c.employee("E1");
    c.employee("E2");
    // counts keeps the last text reported for each output file through the progress window's
    // callback.
    std::map<esubmission::OutputFile, QString> counts;
    IncomeTaxProgressWindow generator(
        c.company.db(), c.session, c.ui, {},
        [&](esubmission::OutputFile file, const QString& text) { counts[file] = text; });
    QCOMPARE(generator.windowTitle(), QString("Progress Indicator"));
    QCOMPARE(Control<QPushButton>(generator, "Button1")->text(), QString("&Cancel"));
    generator.show();
    // The click comes before Generate; the window stays visible because the press only asks the
    // run to stop, and the question comes at the next employee.
    QTest::mouseClick(Control<QPushButton>(generator, "Button1"), Qt::LeftButton);
    QVERIFY(generator.isVisible());  // a press only asks the run to stop
    // Both questions are answered Yes, so the run stops with RunStopped.
    c.ui.answers = {Answer::Yes, Answer::Yes};
    // A confirmed cancel writes no file: a file of the details so far would pass for a whole one.
    QVERIFY_THROWS_EXCEPTION(RunStopped, generator.Generate(c.options));
    QVERIFY(Control<QLabel>(generator, "Label1")->text().startsWith("User cancels the process...."));
    // No count was reported and no IR8A file exists; Button1 has turned into &Close, and pressing
    // it then hides the window.
    QVERIFY(counts.empty());
    QVERIFY(!std::filesystem::exists(c.options.paths.ir8a));
    QCOMPARE(Control<QPushButton>(generator, "Button1")->text(), QString("&Close"));
    QTest::mouseClick(Control<QPushButton>(generator, "Button1"), Qt::LeftButton);
    QVERIFY(!generator.isVisible());
  }

  void pathDialogNamesTheFilesInTheChosenFolder() {
    yearend::testing::TempFolder folder;
    // In IncomeTax mode the names are just the prefix "ABC" and the file kind, with no year suffix
    // and no "_IRAS_" part.
    FolderPicker form("IncomeTax", "ABC", QString::fromStdString(folder.path().string()));
    QCOMPARE(form.windowTitle(), QString("Path Selection"));
    QCOMPARE(Control<QPushButton>(form, "BitBtnOK")->text(), QString("&OK"));
    QTRY_COMPARE(form.folder(), QString::fromStdString(folder.path().string()));
    const esubmission::OutputPaths paths = form.paths();
    QCOMPARE(paths.ir8a, folder.path() / "ABC_IR8A.txt");
    QCOMPARE(paths.supplement, folder.path() / "ABC_IR8ASUP.txt");
    QCOMPARE(paths.appendix8b, folder.path() / "ABC_APP8B.txt");
  }
};

REGISTER_FORM_TEST(IncomeTaxGeneratorDialogTest)
#include "IncomeTaxGeneratorDialogTest.moc"
