// IRAS Parameter Setup form: a new year shows its defaults and captions, the controls follow the edit
// rules, and a refused close keeps the form open with the message.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "gui/yearend/ParameterForm.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"

using namespace yearend;
using yearend::gui::ParameterForm;

namespace {

// Sets up the company for the 2009 parameters: an optional IR8APARA row and three allowance codes,
// two of them (TRAN, MEAL) of tax class 6 and BASIC of class 1; then opens the form.
struct OpenParameterForm {
  testing::CompanyBuilder company;
  app::Session session;
  ScriptedUi ui;
  std::unique_ptr<ParameterForm> form;

  explicit OpenParameterForm(const testing::Fields& parameters = {}) {
    // With no parameters given no IR8APARA row exists, so the form opens on a new year's defaults.
    if (!parameters.empty()) company.insert("IR8APARA", parameters);
    company.insert(
        "ALLOWNCE",
        {{"ALLOW_CODE", "TRAN"}, {"YEAR", "2009"}, {"DESC", "TRANSPORT"}, {"IS_TAX", 6.0}, {"IS_VOL", "F"}});
    company.insert("ALLOWNCE",
                   {{"ALLOW_CODE", "MEAL"}, {"YEAR", "2009"}, {"DESC", "MEAL ALLOWANCE"}, {"IS_TAX", 6.0}});
    company.insert("ALLOWNCE",
                   {{"ALLOW_CODE", "BASIC"}, {"YEAR", "2009"}, {"DESC", "BASIC PAY"}, {"IS_TAX", 1.0}});
    form = std::make_unique<ParameterForm>(company.db(), session, ui);
    form->show();
  }
  // Reads one field of the stored 2009 row as text; the field name is quoted, as names such as
  // YEAR are SQL keywords.
  std::string stored(const char* field) {
    return company.db()
        .scalar("SELECT " + data::QuoteIdentifier(field) + " FROM IR8APARA WHERE \"YEAR\" = '2009'")
        .asText();
  }
};

// Picks a combo entry by its text and emits activated, which setCurrentIndex alone does not; a
// missing text fails with that text in the message.
void Choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

}  // namespace

class ParameterFormTest : public QObject {
  Q_OBJECT

 private slots:
  void newYearShowsItsDefaults() {
    OpenParameterForm open;
    ParameterForm& form = *open.form;
    QCOMPARE(form.windowTitle(), QString("IRAS Parameter Setup"));
    QCOMPARE(Control<QComboBox>(form, "ComboCompanyType")->currentText(), QString("Private Sector"));
    QCOMPARE(Control<QComboBox>(form, "ComboPayerId")->currentText(), QString("ROC"));
    QCOMPARE(Control<QComboBox>(form, "ComboCommPayment")->currentText(), QString("Monthly"));
    QCOMPARE(Control<QComboBox>(form, "ComboCommPeriod1")->currentText(), QString("200901"));
    QCOMPARE(Control<QComboBox>(form, "ComboBonusTo")->currentText(), QString("200912"));
    QCOMPARE(Control<QComboBox>(form, "ComboConvertPeriod")->currentText(), QString("200912"));
    // The convert period list holds the twelve periods 200901 to 200912.
    QCOMPARE(Control<QComboBox>(form, "ComboConvertPeriod")->count(), 12);
    QCOMPARE(Control<QLineEdit>(form, "EditBonusDeclared")->text(), QString("31/12/2008"));
    QCOMPARE(Control<QLineEdit>(form, "EditDirectorApproval")->text(), QString("31/12/2009"));
    QCOMPARE(Control<QComboBox>(form, "ComboNsp1")->currentText(), QString("NSP"));
    QCOMPARE(Control<QCheckBox>(form, "CheckBox3")->text(),
             QString("3.  Do you have 2008  Bonus that are paid in 2009 ( Y/N) ? (Exclude BONUSP)"));
    QCOMPARE(Control<QGroupBox>(form, "GroupBonusDeclared")->title(), QString("2009 Bonus declared date"));
    QCOMPARE(Control<QCheckBox>(form, "CheckBoxReferenceInclude2")->text(),
             QString("Do you wish to include 2009 Bonus's CPF contribution in Current Year Tax assessment?"));
    QTableWidget* allowances = Control<QTableWidget>(form, "wwDBGridAllw");
    // MEAL is row 0 and TRAN row 1; BASIC, of class 1, is left out.
    QCOMPARE(allowances->rowCount(), 2);  // class 6 codes only
    QCOMPARE(allowances->item(1, 0)->text(), QString("TRAN"));
    // TRAN's IS_VOL "F" shows as "Transport".
    QCOMPARE(static_cast<QComboBox*>(allowances->cellWidget(1, 2))->currentText(), QString("Transport"));

    if (qEnvironmentVariableIsSet("YEAREND_SCREENSHOTS")) {
      form.resize(form.sizeHint());
      QVERIFY(form.grab().save("/tmp/TFormParam.png"));
    }
    open.ui.answers = {Answer::Yes};
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnClose"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    // Closing with Yes saves the default "Private Sector" as COMPANY_TYPE "6".
    QCOMPARE(open.stored("COMPANY_TYPE"), std::string("6"));
  }

  void refusedCloseKeepsTheFormOpen() {
    OpenParameterForm open({{"YEAR", "2009"}, {"COMPANY_TYPE", "2"}});
    ParameterForm& form = *open.form;
    // A stored type "2" matches no entry, so nothing is selected and the close is refused with an
    // error.
    QCOMPARE(Control<QComboBox>(form, "ComboCompanyType")->currentIndex(), -1);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnClose"), Qt::LeftButton);
    QVERIFY(form.isVisible());
    QCOMPARE(open.ui.texts("error"), std::vector<std::string>{"Invalid Type of Organisation!"});

    // "Statutory Boards" is stored as COMPANY_TYPE "5".
    Choose(Control<QComboBox>(form, "ComboCompanyType"), "Statutory Boards");
    Control<QCheckBox>(form, "CheckBoxConverted")->click();
    // Delete clears the cut-off period; with the converted box ticked, a blank period refuses the
    // close.
    QTest::keyClick(Control<QComboBox>(form, "ComboConvertPeriod"), Qt::Key_Delete);
    QCOMPARE(Control<QComboBox>(form, "ComboConvertPeriod")->currentIndex(), -1);
    form.close();
    QVERIFY(form.isVisible());
    QCOMPARE(open.ui.texts("error").back(),
             std::string("Please enter cut off period for converted database !"));

    Choose(Control<QComboBox>(form, "ComboConvertPeriod"), "200906");
    // 31 February does not exist, so the date is refused and the form stays open.
    Control<QLineEdit>(form, "EditDirectorApproval")->setText("31/02/2009");
    form.close();
    QVERIFY(form.isVisible());
    QCOMPARE(open.ui.texts("error").back(),
             std::string("DIRECTOR_APPROVAL: '31/02/2009' is not a valid date"));

    // 30/06/2008 is a valid date outside the 2009 basis year; that and the blank authorised person
    // give only warnings, so the close goes ahead and the date is stored as 2008-06-30.
    Control<QLineEdit>(form, "EditDirectorApproval")->setText("30/06/2008");
    open.ui.answers = {Answer::Yes};
    form.close();
    QVERIFY(!form.isVisible());
    QCOMPARE(
        open.ui.texts("warning"),
        (std::vector<std::string>{
            "DIRECTOR APPROVAL date must within basis year !",
            "Authorised person cannot be blank ! Please specify authorised person in Parameter Setup. "}));
    QCOMPARE(open.stored("COMPANY_TYPE"), std::string("5"));
    QCOMPARE(open.stored("CONVERTPERIOD"), std::string("200906"));
    QCOMPARE(open.stored("DIRECTOR_APPROVAL"), std::string("2008-06-30"));
  }

  void controlsFollowTheEditRules() {
    OpenParameterForm open;
    ParameterForm& form = *open.form;
    // Ticking CheckBox3 also ticks CheckBoxInclude1.
    Control<QCheckBox>(form, "CheckBox3")->click();
    QVERIFY(Control<QCheckBox>(form, "CheckBoxInclude1")->isChecked());
    // A bonus period of 200905 sets the bonus-from period to the next month, 200906.
    Choose(Control<QComboBox>(form, "ComboBonusPeriod"), "200905");
    QCOMPARE(Control<QComboBox>(form, "ComboBonusFrom")->currentText(), QString("200906"));

    Control<QCheckBox>(form, "CheckBoxInclude2")->click();
    QVERIFY(Control<QCheckBox>(form, "CheckBoxInclude2")->isChecked());
    // Ticking CheckBox4 unticks CheckBoxInclude2.
    Control<QCheckBox>(form, "CheckBox4")->click();
    QVERIFY(Control<QCheckBox>(form, "CheckBox4")->isChecked());
    QVERIFY(!Control<QCheckBox>(form, "CheckBoxInclude2")->isChecked());

    // Row 0 is MEAL; choosing Entertainment is saved as its IS_VOL "E".
    auto* type = static_cast<QComboBox*>(Control<QTableWidget>(form, "wwDBGridAllw")->cellWidget(0, 2));
    Choose(type, "Entertainment");
    QTest::keyClicks(Control<QLineEdit>(form, "EditAuthorisedPerson"), "TAN AH KOW");
    Control<QCheckBox>(form, "CheckBoxReferenceInclude2")->click();
    open.ui.answers = {Answer::Yes};
    form.close();
    QVERIFY(!form.isVisible());
    QCOMPARE(open.stored("AUTHORISED_PERSON"), std::string("TAN AH KOW"));
    QCOMPARE(open.stored("BONUS_FROM"), std::string("200906"));
    QCOMPARE(open.stored("INCLUDE1"), std::string("T"));
    QCOMPARE(open.company.db().scalar("SELECT IS_VOL FROM ALLOWNCE WHERE ALLOW_CODE = 'MEAL'").asText(),
             std::string("E"));
    // CheckBoxReferenceInclude2 is saved in the IR8APARA row of year 9999, not in the 2009 row.
    QCOMPARE(open.company.db().scalar("SELECT INCLUDE2 FROM IR8APARA WHERE \"YEAR\" = '9999'").asText(),
             std::string("T"));
  }
};

REGISTER_FORM_TEST(ParameterFormTest)
#include "ParameterFormTest.moc"
