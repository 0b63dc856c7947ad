// "IRAS Generator - XML Format": the Income Tax Format's dialog shape, its XML paths, and a run that writes
// the documents.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "esubmission/EsubmissionCompany.h"
#include "esubmission/XmlSchema.h"
#include "gui/esubmission/FolderPicker.h"
#include "gui/esubmission/XmlGeneratorDialog.h"
#include "support/FormControls.h"
#include "support/FormTests.h"

using namespace yearend;
using yearend::esubmission::testing::EsubmissionCompany;
using yearend::gui::FolderPicker;
using yearend::gui::XmlGeneratorDialog;

// Qt Test runs each private slot as its own test, and each slot builds its own EsubmissionCompany,
// so no files or rows carry over from one test to the next.
class XmlGeneratorDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Checks the object name, the title and the Validate button, and that building the dialog leaves
  // an XML folder under the company base; each default path is that folder plus the "ABC" prefix
  // and the document's suffix.
  void controlsAndDefaults() {
    EsubmissionCompany c;
    XmlGeneratorDialog form(c.company.db(), c.session, c.ui);
    QCOMPARE(form.objectName(), QString("TFormXmlMenu"));
    QCOMPARE(form.windowTitle(), QString("IRAS Generator - XML Format"));
    QVERIFY(Control<QPushButton>(form, "BitBtnValidate") != nullptr);
    const std::filesystem::path folder = c.company.base() / "XML";
    // The folder must already exist once the constructor returns, before anything is generated.
    QVERIFY(std::filesystem::is_directory(folder));
    QCOMPARE(Control<QLineEdit>(form, "Edit1")->text(),
             QString::fromStdString((folder / "ABC_IR8A.xml").string()));
    QCOMPARE(Control<QLineEdit>(form, "edt8a")->text(),
             QString::fromStdString((folder / "ABC_A8A.xml").string()));
    QCOMPARE(Control<QLineEdit>(form, "EditIR8AB")->text(),
             QString::fromStdString((folder / "ABC_A8B.xml").string()));
  }

  // With one employee whose GROSSWAGE is 1000, Generate writes an IR8A document holding exactly
  // that one record and writes no IR8S document.
  void generateWritesTheDocuments() {
    EsubmissionCompany c;
    c.employee("E1", {}, {{"GROSSWAGE", 1000.0}});
    XmlGeneratorDialog form(c.company.db(), c.session, c.ui);
    // Empties the dialog's preparation member before the click; the refusal test below does the
    // same.
    form.preparation = {};
    const std::filesystem::path folder = c.company.base() / "xml-out";
    std::filesystem::create_directories(folder);
    // Sends every document to xml-out with the ABC prefix, which gives the expected names
    // ABC_IR8A.xml and ABC_IR8S.xml.
    form.SetPaths(esubmission::ChosenFolderPaths("XML", folder, "ABC"));
    form.show();
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    // Generating leaves the dialog open, and its count label shows the single employee E1.
    QVERIFY(form.isVisible());
    QCOMPARE(Control<QLabel>(form, "LabelIR8A")->text(), QString("Total IR8A Employee Count : 1"));
    QCOMPARE(esubmission::XmlRecordCount(folder / "ABC_IR8A.xml"), 1L);
    QVERIFY(!std::filesystem::exists(folder / "ABC_IR8S.xml"));
  }

  // A document its schema refuses: the message names it, and nothing lands.
  void aRefusedDocumentIsShownAndNothingLands() {
    EsubmissionCompany c;
    c.employee("E1", {}, {{"GROSSWAGE", 1000.0}});
    // The appendix gives E1 an S45 value of "X", and the schema is expected to refuse it under the
    // element S45Applicable.
    c.appendix("E1", {{"S45", "X"}});
    XmlGeneratorDialog form(c.company.db(), c.session, c.ui);
    form.preparation = {};
    const std::filesystem::path folder = c.company.base() / "xml-out";
    std::filesystem::create_directories(folder);
    form.SetPaths(esubmission::ChosenFolderPaths("XML", folder, "ABC"));
    c.ui.answers = {Answer::Yes};  // generate although the validation found errors
    form.show();
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    QVERIFY(!c.ui.texts("error").empty());
    // Takes the latest error, because earlier errors from the validation step may come before it.
    const std::string message = c.ui.texts("error").back();
    QVERIFY2(message.find("ABC_IR8A.xml does not pass its schema") != std::string::npos, message.c_str());
    QVERIFY2(message.find("element S45Applicable") != std::string::npos, message.c_str());
    // The refused document is not left on disk, and Generate stays enabled so the user can run it
    // again.
    QVERIFY(!std::filesystem::exists(folder / "ABC_IR8A.xml"));
    QVERIFY(Control<QPushButton>(form, "BitBtnGenerate")->isEnabled());
  }

  void pathDialogNamesTheXmlDocuments() {
    yearend::testing::TempFolder folder;
    FolderPicker form("XML", "ABC", QString::fromStdString(folder.path().string()));
    // QTRY_COMPARE polls until the condition holds or a timeout passes, so this still passes if
    // the picker takes its folder after construction.
    QTRY_COMPARE(form.folder(), QString::fromStdString(folder.path().string()));
    QCOMPARE(form.paths().ir8s, folder.path() / "ABC_IR8S.xml");
    QCOMPARE(form.paths().appendix8b, folder.path() / "ABC_A8B.xml");
  }
};

REGISTER_FORM_TEST(XmlGeneratorDialogTest)
#include "XmlGeneratorDialogTest.moc"
