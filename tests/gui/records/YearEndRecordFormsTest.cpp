// The year-end record forms opened as a user opens them: the IR8S form's months and refunds, the stock
// option pages with the gains worked out on save, links, nationality codes, the global remark and the
// query generator from a new query to "Use Query".
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>

#include "app/CommandMap.h"
#include "gui/app/FormRegistry.h"
#include "gui/app/QueryGeneratorForm.h"
#include "gui/common/ViewOnlyLock.h"
#include "gui/records/EmployeeLinkForm.h"
#include "gui/records/EmployeePickers.h"
#include "gui/records/GlobalUpdateForm.h"
#include "gui/records/Ir8sRecordForm.h"
#include "gui/records/NationalityCodeForm.h"
#include "gui/records/StockOptionForm.h"
#include "records/RecordsCompany.h"
#include "support/FormControls.h"
#include "support/FormTests.h"

using namespace yearend;
using records::testing::RecordsCompany;

class YearEndRecordFormsTest : public QObject {
  Q_OBJECT

 private slots:
  // Each caption is looked up with app::FindCommand exactly as written, so the trailing space in
  // "Modify IR8S " is part of the lookup; the check passes only when a command is found and its
  // action names exactly one registered form.
  void mainWindowEntriesOpenTheForms() {
    for (const char* caption : {"Modify IR8S ", "Shares Option", "Global Allowance",
                                "VUVUVERA Country Code Setup", "VUVUVERA Code Setup", "Linked Employee Setup",
                                "Query Expert", "Parameters", "Modify Bonus Record"}) {
      const app::Command* command = app::FindCommand(caption);
      // A null command stops the && before command->action is read, and QVERIFY2 prints the
      // caption itself, so a failure names the entry that is missing.
      QVERIFY2(command && gui::Forms().count(command->action) == 1, caption);
    }
    // The import form is not in the caption list, so it is checked only by its registered name,
    // and exactly one entry is expected.
    QCOMPARE(gui::Forms().count("TFormImportShare"), size_t{1});  // F10
  }

  void ir8sMonthsAndRefunds() {
    RecordsCompany c;
    // One YTDEMPL row for E1 in period 200903 is enough: New builds twelve month rows, and March's
    // 3000 appears in row 2, so row 0 is January.
    c.company.insert("YTDEMPL",
                     {{"EMPCODE", "E1"}, {"PERIOD", "200903"}, {"CYCLE", "E"}, {"CPFOWWAGE", 3000.0}});
    gui::Ir8sRecordForm form(c.company.db(), c.session, c.ui);
    form.show();
    QCOMPARE(form.windowTitle(), QString("IR8S FORM"));
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->tabText(1), QString("REFUND INFO"));
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboEmpNo")->currentText(), QString("E1"));
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridIR8S")->rowCount(), 12);
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridIR8S")->item(2, 1)->text(), QString("3000.00"));
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridRefund")->rowCount(), 3);

    // Column 7 of March's row is written straight into the item, not through a cell editor; Save
    // stores it as APPROW for 200903, which reads back as a whole 250.
    Control<QTableWidget>(form, "wwDBGridIR8S")->item(2, 7)->setText("250");
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    QCOMPARE(c.company.db().scalar("SELECT APPROW FROM IR8S WHERE PERIOD = '200903'").asMoney(),
             Money::Whole(250));

    // On the refund page only an amount is given; with its dates left blank, Save refuses with the
    // message checked below.
    Control<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    Control<QTableWidget>(form, "wwDBGridRefund")->item(0, 0)->setText("500");
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    QVERIFY(c.ui.saw("Additional wages & From Date & To date & Payment Date must not be blank !"));

    // Yes answers Delete's confirmation. The refund grid is then empty while the IR8S grid still
    // has its twelve month rows.
    c.ui.answers = {Answer::Yes};
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnDelete"), Qt::LeftButton);
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridRefund")->rowCount(), 0);
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridIR8S")->rowCount(), 12);
  }

  // Moving to another employee with rows in hand asks first; Cancel stays, Yes saves and moves. The
  // shares' "Recalculate" asks as well instead of dropping the edit.
  void editsInHandAskBeforeMovingOrRecalculating() {
    RecordsCompany c;
    c.company.insert("YTDEMPL",
                     {{"EMPCODE", "E1"}, {"PERIOD", "200903"}, {"CYCLE", "E"}, {"CPFOWWAGE", 3000.0}});
    gui::Ir8sRecordForm ir8s(c.company.db(), c.session, c.ui);
    ir8s.show();
    QTest::mouseClick(Control<QPushButton>(ir8s, "BitBtnNew"), Qt::LeftButton);
    Control<QTableWidget>(ir8s, "wwDBGridIR8S")->item(2, 7)->setText("250");
    // Cancel to the save question raised by Next keeps the picker on E1 and writes nothing;
    // COALESCE turns the still-null APPROW into 0, so it compares equal to an empty Money.
    c.ui.answers = {Answer::Cancel};
    QTest::mouseClick(Control<QPushButton>(ir8s, "ButtonNext"), Qt::LeftButton);
    QCOMPARE(c.ui.texts("question").back(), std::string("Save changes to E1?"));
    QCOMPARE(Control<QComboBox>(ir8s, "wwDBLookupComboEmpNo")->currentText(), QString("E1"));
    QCOMPARE(c.company.db().scalar("SELECT COALESCE(APPROW, 0) FROM IR8S WHERE PERIOD = '200903'").asMoney(),
             Money());
    // Yes saves the pending 250 first and then moves on, so the picker shows E2 and APPROW reads
    // 250.
    c.ui.answers = {Answer::Yes};
    QTest::mouseClick(Control<QPushButton>(ir8s, "ButtonNext"), Qt::LeftButton);
    QCOMPARE(Control<QComboBox>(ir8s, "wwDBLookupComboEmpNo")->currentText(), QString("E2"));
    QCOMPARE(c.company.db().scalar("SELECT APPROW FROM IR8S WHERE PERIOD = '200903'").asMoney(),
             Money::Whole(250));
    ir8s.close();

    gui::StockOptionForm shares(c.company.db(), c.session, c.ui);
    shares.show();
    QTest::mouseClick(Control<QPushButton>(shares, "BitBtnNew"), Qt::LeftButton);
    const std::vector<std::string> columns = gui::StockOptionForm::Columns(records::OptionKind::Esop);
    const int type =
        static_cast<int>(std::find(columns.begin(), columns.end(), "SHARE_TYPE") - columns.begin());
    shares.grid(records::OptionKind::Esop)->item(0, type)->setText("ESOP");
    // The question count is taken before Recalculate so that exactly one new question can be
    // checked; Cancel to it leaves the typed ESOP in the cell.
    const std::size_t asked = c.ui.texts("question").size();
    c.ui.answers = {Answer::Cancel};
    QTest::mouseClick(Control<QPushButton>(shares, "BitBtnRecalculate"), Qt::LeftButton);
    QCOMPARE(c.ui.texts("question").size(), asked + 1);
    QCOMPARE(shares.grid(records::OptionKind::Esop)->item(0, type)->text(), QString("ESOP"));
  }

  void sharesWorkOutTheGainOnSave() {
    RecordsCompany c;
    gui::StockOptionForm form(c.company.db(), c.session, c.ui);
    form.show();
    QCOMPARE(form.windowTitle(), QString("Stock Option Data Entry"));
    QVERIFY(Control<QCheckBox>(form, "CheckBoxRCB")->isChecked());
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    QTableWidget* grid = form.grid(records::OptionKind::Esop);
    // New gives three blank rows on the ESOP page.
    QCOMPARE(grid->rowCount(), 3);
    const std::vector<std::string> columns = gui::StockOptionForm::Columns(records::OptionKind::Esop);
    // Columns are found by field name rather than by fixed index; a name missing from the list
    // gives columns.size(), which is past the last column.
    auto column = [&](const char* field) {
      return static_cast<int>(std::find(columns.begin(), columns.end(), field) - columns.begin());
    };
    grid->item(0, column("SHARE_TYPE"))->setText("ESOP");
    grid->item(0, column("PRICE_SO"))->setText("1.5");
    grid->item(0, column("MKT_VAL_ESO"))->setText("2");
    grid->item(0, column("NUM_SHARE_ACQ"))->setText("1000");
    QVERIFY(form.BitBtnSaveClick());
    // The gain matches (2 − 1.5) × 1000 = 500, shown with two decimals after Save; the gain cell
    // is then read-only.
    QCOMPARE(grid->item(0, column("GROSS_SOG"))->text(), QString("500.00"));
    QVERIFY(!(grid->item(0, column("GROSS_SOG"))->flags() & Qt::ItemIsEditable));

    // A row with a share count but no share type is refused. With the count set back to 0, Save
    // passes, so a blank-type row with a zero count is not refused.
    grid->item(1, column("NUM_SHARE_ACQ"))->setText("5");
    QVERIFY(!form.BitBtnSaveClick());
    QVERIFY(c.ui.saw("Invalid Blank Share Type!"));
    grid->item(1, column("NUM_SHARE_ACQ"))->setText("0");
    QVERIFY(form.BitBtnSaveClick());

    // A price typed negative is refused as the set command and the import refuse it.
    grid->item(0, column("PRICE_SO"))->setText("-1");
    // The refusal names the field and the value as typed; the price is then put back to 1.5 so
    // that row 0 is valid again.
    QVERIFY(!form.BitBtnSaveClick());
    QVERIFY(c.ui.saw("PRICE_SO: -1 may not be negative."));
    grid->item(0, column("PRICE_SO"))->setText("1.5");

    // Six groups is refused with kTooManyGroups, and the ESOP grid is left with no rows.
    Control<QSpinBox>(form, "SpinEditGroup")->setValue(6);
    QVERIFY(c.ui.saw(records::StockOptionEntry::kTooManyGroups));
    QCOMPARE(form.grid(records::OptionKind::Esop)->rowCount(), 0);
    c.ui.answers = {Answer::No};  // "Save record?" for the refused row
    form.close();
  }

  void aViewOnlyUserLooksThroughTheScreenButChangesNothing() {
    RecordsCompany c;
    gui::StockOptionForm form(c.company.db(), c.session, c.ui);
    // LockForViewOnly disables New, Delete, Save and Recalculate but leaves Close enabled, and the
    // ESOP grid gets no edit triggers, so cells can be read but not opened.
    gui::LockForViewOnly(&form);
    for (QPushButton* b :
         {Control<QPushButton>(form, "BitBtnNew"), Control<QPushButton>(form, "BitBtnDelete"),
          Control<QPushButton>(form, "BitBtnSave"), Control<QPushButton>(form, "BitBtnRecalculate")})
      QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
    QVERIFY(Control<QPushButton>(form, "BitBtnClose")->isEnabled());
    QCOMPARE(form.grid(records::OptionKind::Esop)->editTriggers(), QAbstractItemView::NoEditTriggers);
  }

  void linksCodesAndRemark() {
    RecordsCompany c;
    // A1 ends on 2009-03-31 and A2 starts on 2009-04-01 under the same tax number S1; Generate
    // links them into one row, and its third column holds A2.
    c.employee("A1", "2001-01-01",
               {{"INCOME_TAX_AC_NO", "S1"}, {"TERMINATION_DATE", records::testing::IsoDate("2009-03-31")}});
    c.employee("A2", "2009-04-01", {{"INCOME_TAX_AC_NO", "S1"}});
    gui::EmployeeLinkForm links(c.company.db(), c.session, c.ui);
    QCOMPARE(links.windowTitle(), QString("Linked Employee data record"));
    QTest::mouseClick(Control<QPushButton>(links, "BitBtnGenerate"), Qt::LeftButton);
    QCOMPARE(Control<QTableWidget>(links, "wwDBGrid1")->rowCount(), 1);
    QCOMPARE(Control<QTableWidget>(links, "wwDBGrid1")->item(0, 2)->text(), QString("A2"));

    // Only SING is a NAT code, so the grid has one row, whose IRAS code starts at 301. Writing 999
    // fills the description from IRAS_NAT_2007 with the long country name.
    c.company.insert("CODE", {{"CODE", "SING"}, {"CATEGORY", "NAT"}});
    c.company.insert("IRAS_NAT_2007", {{"IRAS_NAT_CODE", "301"}, {"COUNTRY", "SINGAPORE"}});
    c.company.insert("IRAS_NAT_2007",
                     {{"IRAS_NAT_CODE", "999"}, {"COUNTRY", "REPUBLIC OF SINGAPORE IN FULL NAME"}});
    gui::NationalityCodeForm codes(c.company.db(), c.session, c.ui);
    QCOMPARE(Control<QTableWidget>(codes, "wwDBGrid1")->rowCount(), 1);
    QCOMPARE(Control<QTableWidget>(codes, "wwDBGrid1")->item(0, gui::NationalityCodeForm::ColIras)->text(),
             QString("301"));
    Control<QTableWidget>(codes, "wwDBGrid1")->item(0, gui::NationalityCodeForm::ColIras)->setText("999");
    QCOMPARE(
        Control<QTableWidget>(codes, "wwDBGrid1")->item(0, gui::NationalityCodeForm::ColDescription)->text(),
        QString("REPUBLIC OF SINGAPORE IN FULL NAME"));

    // Global update runs against the 2009 IR8APARA row. Processing the REMARK field with HELLO
    // reports "--COMPLETED --" and writes HELLO into E1's REMARK appendix field.
    c.company.insert("IR8APARA", {{"YEAR", "2009"}});
    gui::GlobalUpdateForm global(c.company.db(), c.session, c.ui);
    QCOMPARE(global.windowTitle(), QString("Global Employee Update "));
    Control<QComboBox>(global, "ComboRemarkField")->setCurrentText("REMARK");
    Control<QLineEdit>(global, "EditLine1")->setText("HELLO");
    QTest::mouseClick(Control<QPushButton>(global, "BitBtnProcess"), Qt::LeftButton);
    QVERIFY(c.ui.saw("--COMPLETED --"));
    QCOMPARE(c.appendix("E1", "REMARK").asText(), std::string("HELLO"));
  }

  void globalAllowanceRefusesAnAmountWithoutDescriptionOrMethodAndConfirmsASave() {
    RecordsCompany c;
    c.company.insert("IR8APARA", {{"YEAR", "2009"}});
    gui::GlobalUpdateForm form(c.company.db(), c.session, c.ui);
    form.show();
    auto* description = Control<QLineEdit>(form, "EditDesc");
    auto* method = Control<QComboBox>(form, "ComboMethod");
    auto* save = Control<QPushButton>(form, "BitBtnSave");
    // A 1200 amount with a blank description and method NA gives one error, and the 2009 ALLW
    // stays zero.
    description->clear();
    Control<QLineEdit>(form, "EditAllw")->setText("1200");
    method->setCurrentIndex(method->findText("NA"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(c.ui.texts("error").size(), size_t{1});
    QCOMPARE(
        c.ui.texts("error")[0],
        std::string("A Yearly Amount of 1200.00 needs its Description and its Method; nothing was saved."));
    QVERIFY(c.company.db().scalar("SELECT ALLW FROM IR8APARA WHERE YEAR = '2009'").asMoney().isZero());

    description->setText("TRANSPORT");
    // Method is chosen by its data "H", not its text. The error count staying at one shows this
    // Save raised no new error; the information message spells out the formula for H.
    method->setCurrentIndex(method->findData("H"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(c.ui.texts("error").size(), size_t{1});
    QCOMPARE(
        c.ui.texts("information"),
        std::vector<std::string>{"Global allowance saved: \"TRANSPORT\", 1200.00 a year, Yearly Amount = "
                                 "Yearly Amount/12 * No of Service Months."});
    QCOMPARE(c.company.db().scalar("SELECT METHOD FROM IR8APARA WHERE YEAR = '2009'").asText(),
             std::string("H"));
  }

  void globalRemarkSaysHowManyRecordsItOverwrites() {
    RecordsCompany c;  // four employees, none terminated before the year
    c.company.insert("IR8APARA", {{"YEAR", "2009"}});
    gui::GlobalUpdateForm form(c.company.db(), c.session, c.ui);
    Control<QComboBox>(form, "ComboRemarkField")->setCurrentText("GRATUITY_REMARK");
    Control<QLineEdit>(form, "EditLine1")->setText("LONG SERVICE");
    // No to the destructive question: the question states the count of all four employees, and
    // E1's GRATUITY_REMARK stays null, so nothing was written.
    c.ui.answers = {Answer::No};
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnProcess"), Qt::LeftButton);
    QCOMPARE(
        c.ui.destructiveQuestions,
        std::vector<std::string>{"Update record ?\nThis overwrites the GRATUITY_REMARK of all 4 employees."});
    QVERIFY(c.appendix("E1", "GRATUITY_REMARK").isNull());
  }

  void queryFromNewToUse() {
    RecordsCompany c;
    // One catalogue line, for EMPLOYEE.EMP_NO with TYPE1 "A", is all the catalogue grid shows.
    c.company.insert("RTABLE", {{"NO", 1},
                                {"NO2", 1},
                                {"HEADING", "Employee No"},
                                {"DATABASE1", "EMPLOYEE"},
                                {"FIELD", "EMP_NO"},
                                {"TYPE1", "A"}});
    gui::QueryGeneratorForm form(c.company.db(), c.session, c.ui);
    form.show();
    QCOMPARE(form.windowTitle(), QString("Query Generator"));
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridCatalogue")->rowCount(), 1);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    Control<QComboBox>(form, "wwDBLookupComboQuery")->setEditText("ONE");
    Control<QLineEdit>(form, "wwDBEditDescription")->setText("Only E3");
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    QCOMPARE(form.currentCode(), QString("ONE"));

    // Emitting cellDoubleClicked directly, without a mouse event, copies catalogue row 0 into the
    // query lines with its heading as the description.
    emit Control<QTableWidget>(form, "wwDBGridCatalogue")->cellDoubleClicked(0, 1);
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridLines")->rowCount(), 1);
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridLines")
                 ->item(0, gui::QueryGeneratorForm::ColDescription)
                 ->text(),
             QString("Employee No"));
    // The scripted picker returns the third choice only when the chooser offers exactly four, and
    // an empty string otherwise; so E3 in the value column shows that four choices were offered
    // with E3 third.
    form.setValuePicker([](const app::ValueChooser& chooser) {
      return chooser.choices.size() == 4 ? QString::fromStdString(chooser.choices[2].value) : QString();
    });
    form.ChooseValue(0);
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridLines")->item(0, gui::QueryGeneratorForm::ColValue)->text(),
             QString("E3"));
    Control<QTableWidget>(form, "wwDBGridLines")->item(0, gui::QueryGeneratorForm::ColOperator)->setText("=");

    // The scripted choice 0 answers what Close asks; with it, ONE becomes the session's QueryName
    // and the form's usedQuery, and the session condition carries E3.
    c.ui.choices = {0};
    form.close();
    QCOMPARE(c.session.QueryName, std::string("ONE"));
    QCOMPARE(form.usedQuery, std::string("ONE"));
    QVERIFY(c.session.QueryCondition.find("E3") != std::string::npos);
  }
};

REGISTER_FORM_TEST(YearEndRecordFormsTest)
#include "YearEndRecordFormsTest.moc"
