// "IRAS Generator - Crimson Logic Format", its path dialog in "CRIMSON" mode and its progress form.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "esubmission/EsubmissionCompany.h"
#include "gui/esubmission/CrimsonGeneratorDialog.h"
#include "gui/esubmission/CrimsonProgressWindow.h"
#include "gui/esubmission/FolderPicker.h"
#include "support/FormControls.h"
#include "support/FormTests.h"

using namespace yearend;
using yearend::esubmission::testing::EsubmissionCompany;
using yearend::gui::CrimsonGeneratorDialog;
using yearend::gui::CrimsonProgressWindow;
using yearend::gui::FolderPicker;

// Each private slot runs as its own test case under REGISTER_FORM_TEST, and each builds its dialog
// on the EsubmissionCompany fixture's database, session and scripted ui.
class CrimsonGeneratorDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAndDefaults() {
    // PAID_1997_1998 set to "T" is what lets CheckBoxIr8a start ticked; the Income Tax test's data
    // rows show that "F" leaves it unticked and disabled.
    EsubmissionCompany c(yearend::testing::Fields{{"PAID_1997_1998", "T"}});
    CrimsonGeneratorDialog form(c.company.db(), c.session, c.ui);
    QCOMPARE(form.objectName(), QString("TFormGenerate"));
    QCOMPARE(form.windowTitle(), QString("IRAS Generator - Crimson Logic Format"));
    // This format names its IR8S and supplement path edits apart from the Income Tax format's.
    QVERIFY(Control<QLineEdit>(form, "Edit2") != Control<QLineEdit>(form, "Edit4"));
    QVERIFY(Control<QCheckBox>(form, "CheckBoxIr8a")->isChecked());
    // The expected text keeps its trailing space, so the comparison fails if the item text is
    // trimmed.
    QCOMPARE(Control<QComboBox>(form, "wwDBComboBoxCPF")->currentText(), QString("CPF "));
    // The default paths sit in a CrimsonLogic folder under the company base, and that folder must
    // already exist once the form is built; each name carries the prefix "ABC" and a "_CS_" part.
    const std::filesystem::path folder = c.company.base() / "CrimsonLogic";
    QVERIFY(std::filesystem::is_directory(folder));
    QCOMPARE(Control<QLineEdit>(form, "Edit1")->text(),
             QString::fromStdString((folder / "ABC_CS_IR8A.txt").string()));
    QCOMPARE(Control<QLineEdit>(form, "Edit3")->text(),
             QString::fromStdString((folder / "ABC_CS_App8A.txt").string()));
    QCOMPARE(Control<QLineEdit>(form, "EditIR8AB")->text(),
             QString::fromStdString((folder / "ABC_CS_APP8B.txt").string()));
  }

  void generateWritesTheSegmentFilesWithTheChosenFund() {
    EsubmissionCompany c;
    c.employee("E1", {}, {{"CPFEE", 100.0}});
    CrimsonGeneratorDialog form(c.company.db(), c.session, c.ui);
    form.preparation = {};
    const esubmission::OutputPaths paths = c.crimsonPaths();
    form.SetPaths(paths);
    // Index 1 picks the fund whose name the IR8A file is checked for below.
    Control<QComboBox>(form, "wwDBComboBoxCPF")->setCurrentIndex(1);
    form.show();
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    // Generating leaves the dialog open, so its count label can be read afterwards.
    QVERIFY(form.isVisible());
    QCOMPARE(Control<QLabel>(form, "LabelIR8A")->text(), QString("Total IR8A Employee Count : 1"));
    QCOMPARE(c.ui.texts("information").back(), std::string("-- COMPLETED PROCESS --"));
    const auto lines = esubmission::testing::Segments(paths.ir8a);
    // 12 + 58 + 15 = 85 segments; lines[12 + 57] is the last of the 58 that follow the first 12,
    // and its 33 characters from offset 34 hold the chosen fund's name.
    QCOMPARE(lines.size(), std::size_t(12 + 58 + 15));
    QCOMPARE(lines[12 + 57].substr(34, 33), std::string("DESIGNATED PENSION/PROVIDENT FUND"));
  }

  void progressFormCancelsAtTheNextEmployee() {
    EsubmissionCompany c;
    c.employee("E1");
    CrimsonProgressWindow generator(c.company.db(), c.session, c.ui, {}, {});
    QCOMPARE(generator.objectName(), QString("TForm2"));
    QCOMPARE(generator.windowTitle(), QString("Progress Indicator"));
    // The click comes before Generate, so the cancel request is already pending when the run
    // reaches its first employee.
    QTest::mouseClick(Control<QPushButton>(generator, "Button1"), Qt::LeftButton);
    // Two Yes answers are queued for the questions the stop puts; the run then throws RunStopped
    // and leaves no IR8A file behind.
    c.ui.answers = {Answer::Yes, Answer::Yes};
    esubmission::GenerationOptions options = c.options;
    options.paths = c.crimsonPaths();
    QVERIFY_THROWS_EXCEPTION(RunStopped, generator.Generate(options));
    QVERIFY(!std::filesystem::exists(options.paths.ir8a));
    QCOMPARE(Control<QPushButton>(generator, "Button1")->text(), QString("&Close"));
  }

  void pathDialogNamesTheCrimsonFiles() {
    yearend::testing::TempFolder folder;
    // In CRIMSON mode the path dialog names its files with an "_IRAS_" part rather than the
    // generator's "_CS_" defaults; QTRY_COMPARE polls because the folder may be filled in after
    // construction.
    FolderPicker form("CRIMSON", "ABC", QString::fromStdString(folder.path().string()));
    QTRY_COMPARE(form.folder(), QString::fromStdString(folder.path().string()));
    QCOMPARE(form.paths().ir8a, folder.path() / "ABC_IRAS_IR8A.txt");
    QCOMPARE(form.paths().supplement, folder.path() / "ABC_IRAS_IR8ASUP.txt");
  }
};

REGISTER_FORM_TEST(CrimsonGeneratorDialogTest)
#include "CrimsonGeneratorDialogTest.moc"
