// Employee fund class form: the payroll's class is read-only, an unknown class is refused, and closing
// asks "Save changes ?" before saving.
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "gui/yearend/FundClassForm.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"

using namespace yearend;
using yearend::gui::FundClassForm;

// The employee's fund levy class PR comes from the payroll; the category must be a class listed in
// FW_LEVY for 2009, here only PR_ER.
class FundClassFormTest : public QObject {
  Q_OBJECT

 private slots:
  void classesAreCheckedAndSavedOnClose() {
    testing::CompanyBuilder company;
    app::Session session;
    ScriptedUi ui;
    company.insert("FW_LEVY", {{"YEAR", "2009"}, {"CLASS", "PR_ER"}, {"DESC", "PR GRADUATED"}});
    company.employee("E1", "2000-01-01", {{"FUND_LEVY", "PR"}});
    FundClassForm form(company.db(), session, ui);
    form.show();
    QCOMPARE(form.windowTitle(), QString("Employee Fund Class"));
    QCOMPARE(Control<QTableWidget>(form, "wwDBGrid1")->item(0, FundClassForm::ColFundLevy)->text(),
             QString("PR"));
    // The fund levy column is shown but cannot be edited.
    QVERIFY(!(Control<QTableWidget>(form, "wwDBGrid1")->item(0, FundClassForm::ColFundLevy)->flags() &
              Qt::ItemIsEditable));

    // XX is not in FW_LEVY, so it is refused with an error and the cell is cleared.
    Control<QTableWidget>(form, "wwDBGrid1")->item(0, FundClassForm::ColCategory)->setText("XX");
    QCOMPARE(ui.texts("error"), std::vector<std::string>{"Invalid Class Code !"});
    QCOMPARE(Control<QTableWidget>(form, "wwDBGrid1")->item(0, FundClassForm::ColCategory)->text(),
             QString(""));
    Control<QTableWidget>(form, "wwDBGrid1")->item(0, FundClassForm::ColCategory)->setText("PR_ER");

    // Closing asks "Save changes ?"; Yes saves the category PR_ER to EMPLOYEE and hides the form.
    ui.answers = {Answer::Yes};
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnClose"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(ui.texts("question"), std::vector<std::string>{"Save changes ?"});
    QCOMPARE(company.db().scalar("SELECT CATEGORY FROM EMPLOYEE WHERE EMP_NO = 'E1'").asText(),
             std::string("PR_ER"));
  }
};

REGISTER_FORM_TEST(FundClassFormTest)
#include "FundClassFormTest.moc"
