// Additional Employee record form: tabs, lists and buttons, the first employee at show time, typing into
// the record with its recalculations and refusals, the visibility rules, the furniture grid, adjustments,
// navigation and the import menu. With YEAREND_SCREENSHOTS set to a folder, each tab is saved as a PNG.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "gui/records/AdditionalRecordForm.h"
#include "records/RecordsCompany.h"
#include "support/FormControls.h"
#include "support/FormTests.h"

using namespace yearend;
using yearend::gui::AdditionalRecordForm;

namespace {

struct OpenForm {
  records::testing::RecordsCompany company;
  std::unique_ptr<AdditionalRecordForm> form;
  OpenForm() {
    // The form is built after the company exists and is shown at once, because visibility and
    // focus checks only mean something on a shown window.
    form = std::make_unique<AdditionalRecordForm>(company.company.db(), company.session, company.ui);
    form->show();
  }
  // The flag chooses the editor on the adjustment record instead of the main record, since a name
  // such as TYPE can exist on both. qobject_cast returns null when that editor is not a QLineEdit.
  QLineEdit* edit(const char* field, bool adjustment = false) {
    return qobject_cast<QLineEdit*>(form->editorOf(field, adjustment));
  }
  // Types a value into a field on its tab and ends it with Enter, as the user does.
  void type(const char* field, const QString& text, bool adjustment = false) {
    QLineEdit* e = edit(field, adjustment);
    // Switches to the tab that contains the editor, so the key events reach a visible widget. If
    // no tab contains it, the current tab is left unchanged.
    for (int tab = 0; tab < Control<QTabWidget>(*form, "PageControl1")->count(); ++tab)
      if (Control<QTabWidget>(*form, "PageControl1")->widget(tab)->isAncestorOf(e))
        Control<QTabWidget>(*form, "PageControl1")->setCurrentIndex(tab);
    e->setFocus();
    // Selecting everything first makes the typed text replace the old value instead of being added
    // to it.
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
  }
};

}  // namespace

class AdditionalRecordFormTest : public QObject {
  Q_OBJECT

 private slots:
  void controls() {
    OpenForm open;
    AdditionalRecordForm& form = *open.form;
    QCOMPARE(form.windowTitle(), QString("Additional Employee record"));
    const QStringList tabs = {"Additional Record", "Value in Kind ", "Value of Hotel Accomodation",
                              "Continue",          "Other Remark",   "Misc",
                              "IR8A Adjustment"};
    // Seven tabs are expected; the trailing space in "Value in Kind " is part of the expected
    // text.
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
      QCOMPARE(Control<QTabWidget>(form, "PageControl1")->tabText(i), tabs[i]);
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentIndex(), 0);
    QCOMPARE(Control<QPushButton>(form, "BitBtnImport")->text(), QString("&Import"));
    QCOMPARE(Control<QMenu>(form, "PopupMenuImport")->actions().size(), 2);
    QCOMPARE(Control<QMenu>(form, "PopupMenuImport")->actions()[0]->text(), QString("Benefit In Kind"));
    // In a Qt action label "&&" stands for a literal ampersand, since a single "&" marks a
    // shortcut letter.
    QCOMPARE(Control<QMenu>(form, "PopupMenuImport")->actions()[1]->text(), QString("Fitting && Furniture"));

    // INCOME_TAX is a combo of four choices; each one shows text and stores a code, and "H"
    // belongs to the third choice.
    auto* incomeTax = qobject_cast<QComboBox*>(form.editorOf("INCOME_TAX"));
    QCOMPARE(incomeTax->count(), 4);
    QCOMPARE(incomeTax->itemText(2), QString("A fixed amount of income Tax borne by Employer"));
    QCOMPARE(incomeTax->itemData(2).toString(), QString("H"));
    auto* type = qobject_cast<QComboBox*>(form.editorOf("TYPE", true));
    QCOMPARE(type->itemText(1), QString("Last Year"));
    QCOMPARE(qobject_cast<QCheckBox*>(form.editorOf("S45"))->text(),
             QString("Section 45  applicable indicator ?"));
    QCOMPARE(form.labelOf("OVERSEA_CONT_EE")->text(), QString("Employee's Contribution "));
    // isVisibleTo(&form) judges visibility relative to the form, so a field on a tab that is not
    // current is not reported as hidden for that reason alone.
    QVERIFY(!form.editorOf("PROFIT")->isVisibleTo(&form));

    // The first employee of the list is shown, with nothing entered yet.
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboEmpNo")->currentText(), QString("E1"));
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboEmpName")->currentText(), QString("EMPLOYEE E1"));
    QCOMPARE(open.edit("DIRECTOR_FEE")->text(), QString());

    // Esc restores the design size and does not close the form.
    const QSize design = form.size();
    // Enlarges the form by 50 by 40 so that Esc has a size to restore.
    form.resize(design + QSize(50, 40));
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QCOMPARE(form.size(), design);
  }

  // New fills in defaults, including four furniture rows beginning with Sofa, and locks navigation
  // until Save. Typing then drives the recalculations and the 365-day refusal.
  void newRecordAndTyping() {
    OpenForm open;
    AdditionalRecordForm& form = *open.form;
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    QCOMPARE(qobject_cast<QComboBox*>(form.editorOf("INCOME_TAX"))->currentText(), QString("Not Applicable"));
    QCOMPARE(qobject_cast<QComboBox*>(form.editorOf("OTHER_CONTRIBUTE"))->currentText(), QString("No"));
    QCOMPARE(open.edit("NO_OF_EMP_SHARE")->text(), QString("1"));
    QCOMPARE(open.edit("TAX_REMARK")->text(), QString("NA"));
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridFurniture")->rowCount(), 4);
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridFurniture")->item(0, 0)->text(), QString("Sofa"));
    // Editing locks the pickers and the navigation until the record is saved or cancelled.
    QVERIFY(!Control<QPushButton>(form, "ButtonNext")->isEnabled());
    QVERIFY(!Control<QComboBox>(form, "wwDBLookupComboEmpNo")->isEnabled());

    open.type("PERSONSELF", "2");
    open.type("DAYSELF", "30");
    // With 2 persons for 30 days the form works out VALUESELF as 493.15.
    QCOMPARE(open.edit("VALUESELF")->text(), QString("493.15"));
    open.type("NO_OF_DAY", "400");
    QCOMPARE(open.company.ui.texts("error"), std::vector<std::string>{"No of Day cannot exceed 365"});
    // Refused: nothing stored, the typed text kept in its field for the correction.
    QCOMPARE(open.edit("NO_OF_DAY")->text(), QString("400"));
    QCOMPARE(open.edit("NO_OF_DAY")->selectedText(), QString("400"));
    QCOMPARE(form.record().Appendix().field("NO_OF_DAY").asDouble(), 0.0);
    // Typing 0 replaces the refused 400 that is still in the field, before the dates fill it in
    // again.
    open.type("NO_OF_DAY", "0");
    open.type("OCCP_FROM", "01/03/2009");
    open.type("OCCP_TO", "31/05/2009");
    // 1 March to 31 May 2009 is 31 + 30 + 31 = 92 days counted inclusively; the furniture grid's
    // day column shows the same 92.
    QCOMPARE(open.edit("NO_OF_DAY")->text(), QString("92"));
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridFurniture")->item(0, 2)->text(), QString("92.00"));

    // Saving unlocks navigation and stores the typed and computed values for E1.
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    QVERIFY(Control<QPushButton>(form, "ButtonNext")->isEnabled());
    QCOMPARE(open.company.appendix("E1", "VALUESELF").asMoney(), Money::FromDouble(493.15));
    QCOMPARE(open.company.appendix("E1", "OCCP_TO").asDate(), Date::FromYmd(2009, 5, 31));
    // Occupation without an address is warned about, and still saved.
    QVERIFY(open.company.ui.saw("Address 1 cannot be blank !"));
  }

  void visibilityFollowsTheFlags() {
    OpenForm open;
    AdditionalRecordForm& form = *open.form;
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    QVERIFY(!form.editorOf("OTHER_CPFEE")->isVisibleTo(&form));
    QVERIFY(!form.editorOf("VARIANCE_ER")->isVisibleTo(&form));
    // Goes to the first tab so that the two clicks below land on visible editors.
    Control<QTabWidget>(form, "PageControl1")->setCurrentIndex(0);
    // The click at (5, 5) lands near the top-left corner, where a checkbox's indicator usually
    // sits, so it toggles the flag; this shows both OTHER_CPFEE and the label of OTHER_CPFER.
    QTest::mouseClick(form.editorOf("ID_TYPE"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(form.editorOf("OTHER_CPFEE")->isVisibleTo(&form));
    QVERIFY(form.labelOf("OTHER_CPFER")->isVisibleTo(&form));
    QTest::mouseClick(form.editorOf("RECORD_INDICATOR"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(form.editorOf("VARIANCE_ER")->isVisibleTo(&form));
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    // Each flag is stored as "T" after it is toggled on and saved.
    QCOMPARE(open.company.appendix("E1", "ID_TYPE").asText(), std::string("T"));
    QCOMPARE(open.company.appendix("E1", "RECORD_INDICATOR").asText(), std::string("T"));
  }

  void furnitureGridRecomputesItsTotal() {
    OpenForm open;
    AdditionalRecordForm& form = *open.form;
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    // Saves first, so that the grid edit below changes a stored record.
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    Control<QTableWidget>(form, "wwDBGridFurniture")
        ->item(1, 1)
        ->setText("2");  // two refrigerators at 20 a month
    // Column 3 shows the row total of 480.00 and column 4 the monthly rate of 20.00; the same 480
    // is stored as TOTAL on line B-1.
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridFurniture")->item(1, 3)->text(), QString("480.00"));
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridFurniture")->item(1, 4)->text(), QString("20.00"));
    QCOMPARE(open.company.line("E1", "B-1", "TOTAL").asMoney(), Money::Whole(480));
  }

  void adjustmentsAndNavigation() {
    OpenForm open;
    AdditionalRecordForm& form = *open.form;
    // Next moves from E1 to E2 in the employee list.
    QTest::mouseClick(Control<QPushButton>(form, "ButtonNext"), Qt::LeftButton);
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboEmpNo")->currentText(), QString("E2"));
    // Index 6 is the IR8A Adjustment tab. Its TYPE editor stays disabled until New and is disabled
    // again after Save.
    Control<QTabWidget>(form, "PageControl1")->setCurrentIndex(6);
    QVERIFY(!form.editorOf("TYPE", true)->isEnabled());
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    QVERIFY(form.editorOf("TYPE", true)->isEnabled());
    QCOMPARE(qobject_cast<QComboBox*>(form.editorOf("TYPE", true))->currentText(), QString("Current Year"));
    QCOMPARE(qobject_cast<QComboBox*>(form.editorOf("BATCH_IND", true))->currentText(), QString("Amendment"));
    open.type("BONUS", "1500", true);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    QVERIFY(!form.editorOf("TYPE", true)->isEnabled());
    // The adjustment is stored in IR8A_ADJ for E2, and IRDX8A stays empty.
    QCOMPARE(open.company.count("SELECT COUNT(*) FROM IR8A_ADJ WHERE EMPCODE = 'E2' AND BONUS = 1500"), 1LL);
    QCOMPARE(open.company.count("SELECT COUNT(*) FROM IRDX8A"), 0LL);
    // An unknown code shows a message and keeps E2 as the current employee.
    form.PickEmployee("NOBODY");
    QVERIFY(open.company.ui.saw("Unable to locate Employee NOBODY"));
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboEmpNo")->currentText(), QString("E2"));
  }

  // "6OO" in Telephone, Tab: the error, then the cursor back in Telephone with the text selected, so
  // the correction lands there and not in Pager.
  void refusedValueKeepsTheFocusForItsCorrection() {
    OpenForm open;
    AdditionalRecordForm& form = *open.form;
    // Focus checks need the form to be the active window; QApplication::focusWidget is null while
    // no window of the application is active.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // New, Save and Edit leave a stored record open for editing. The valid 600 is typed first so
    // that TEL already holds a number before the bad text goes in.
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnEdit"), Qt::LeftButton);
    open.type("TEL", "600");
    QLineEdit* telephone = open.edit("TEL");
    QLineEdit* pager = open.edit("PAGER");
    telephone->setFocus();
    telephone->selectAll();
    // "6OO" uses letter O's, so the number check refuses it when Tab leaves the field.
    QTest::keyClicks(telephone, "6OO");
    QTest::keyClick(telephone, Qt::Key_Tab);
    // Lets any queued focus change run before focus and selection are checked.
    QCoreApplication::processEvents();
    QCOMPARE(open.company.ui.texts("error"),
             std::vector<std::string>{"Telephone: '6OO' is not a valid number."});
    QCOMPARE(QApplication::focusWidget(), telephone);
    QCOMPARE(telephone->selectedText(), QString("6OO"));
    // Typing goes to whichever widget has focus, so the correction only ends up in Telephone if
    // focus really came back there.
    QTest::keyClicks(QApplication::focusWidget(), "650");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Pager still reads 0.00, which shows that none of the correction was typed into it.
    QCOMPARE(pager->text(), QString("0.00"));
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    QCOMPARE(open.company.appendix("E1", "TEL").asMoney(), Money::Whole(650));
    QVERIFY(open.company.appendix("E1", "PAGER").isNull() ||
            open.company.appendix("E1", "PAGER").asMoney().isZero());
  }

  // An edit in hand is never saved or dropped without the question, on Close and on moving.
  void unsavedEditAsksOnCloseAndNavigation() {
    OpenForm open;
    AdditionalRecordForm& form = *open.form;
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    open.type("PUBLICUTILITIES", "2400");
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    // Each call presses Edit and then types a new value, leaving an unsaved change in hand.
    auto edit = [&](const char* value) {
      QTest::mouseClick(Control<QPushButton>(form, "BitBtnEdit"), Qt::LeftButton);
      open.type("PUBLICUTILITIES", value);
    };
    ScriptedUi& ui = open.company.ui;
    // Cancel: the form stays open with the edit in hand.
    edit("2500");
    // Each answer in the list serves one question from the form in turn; here Cancel answers the
    // save question asked on Close.
    ui.answers = {Answer::Cancel};
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnClose"), Qt::LeftButton);
    QVERIFY(form.isVisible());
    QCOMPARE(ui.texts("question").back(), std::string("Save changes to E1?"));
    QCOMPARE(open.edit("PUBLICUTILITIES")->text(), QString("2500.00"));
    // No: dropped, the stored figure stays.
    ui.answers = {Answer::No};
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnClose"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(open.company.appendix("E1", "PUBLICUTILITIES").asMoney(), Money::Whole(2400));
    // Yes saves, then closes.
    form.show();
    edit("2600");
    // Yes saves 2600 first and then closes the form.
    ui.answers = {Answer::Yes};
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnClose"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(open.company.appendix("E1", "PUBLICUTILITIES").asMoney(), Money::Whole(2600));
    // Another employee picked (the findings grid does it) asks as well; Cancel keeps the edit.
    form.show();
    edit("2700");
    ui.answers = {Answer::Cancel};
    // PickEmployee asks the same question, and Cancel keeps E1 current with 2700 still unsaved
    // over the stored 2600.
    form.PickEmployee("E3");
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboEmpNo")->currentText(), QString("E1"));
    QCOMPARE(open.edit("PUBLICUTILITIES")->text(), QString("2700.00"));
    QCOMPARE(open.company.appendix("E1", "PUBLICUTILITIES").asMoney(), Money::Whole(2600));
  }

  void importMenuTakesTheChosenFile() {
    OpenForm open;
    AdditionalRecordForm& form = *open.form;
    const std::string file = (open.company.company.base() / "benefits.csv").string();
    std::ofstream(file) << "E3,250,1 Road,,,123456,,,,,3000\n";
    // The chooser stub returns the path in double quotes when the filter mentions CSV, and an
    // empty string otherwise. The first import is therefore expected to take the quoted path, and
    // the second receives the empty string.
    form.setFileChooser([&](const QString&, const QString& filter) {
      return filter.contains("CSV") ? QString::fromStdString("\"" + file + "\"") : QString();
    });
    Control<QMenu>(form, "PopupMenuImport")->actions()[0]->trigger();
    // The CSV line gives E3 a RESIDENCE_VALUE of 250.
    QCOMPARE(open.company.appendix("E3", "RESIDENCE_VALUE").asMoney(), Money::Whole(250));
    Control<QMenu>(form, "PopupMenuImport")->actions()[1]->trigger();  // cancelled in the file dialog
    // An empty string from the chooser must end the import without showing any error.
    QVERIFY(open.company.ui.texts("error").empty());
  }

  void screenshots() {
    const QByteArray folder = qgetenv("YEAREND_SCREENSHOTS");
    // Without the variable the test is reported as skipped rather than failed.
    if (folder.isEmpty()) QSKIP("YEAREND_SCREENSHOTS names no folder");
    OpenForm open;
    AdditionalRecordForm& form = *open.form;
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    for (int tab = 0; tab < Control<QTabWidget>(form, "PageControl1")->count(); ++tab) {
      Control<QTabWidget>(form, "PageControl1")->setCurrentIndex(tab);
      // Saves one PNG per tab, named with the tab index, for example TFormEmpRec-0.png for the
      // first tab; the test fails if any file cannot be written.
      QVERIFY(form.grab().save(QString("%1/TFormEmpRec-%2.png").arg(QString(folder)).arg(tab)));
    }
  }
};

REGISTER_FORM_TEST(AdditionalRecordFormTest)
#include "AdditionalRecordFormTest.moc"
