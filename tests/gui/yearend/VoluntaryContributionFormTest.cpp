// Voluntary contribution form: choosing an employee by number or name, "Add" creating the months,
// a changed rate saved, "Delete" after its question.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "gui/yearend/VoluntaryContributionForm.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"

using namespace yearend;
using yearend::gui::VoluntaryContributionForm;

class VoluntaryContributionFormTest : public QObject {
  Q_OBJECT

 private slots:
  void addChangeAndDeleteMonths() {
    testing::CompanyBuilder company;
    app::Session session;
    ScriptedUi ui;
    company.employee("E1", "2000-01-01", {{"EMP_NAME", "ALICE"}});
    company.employee("E2", "2000-01-01", {{"EMP_NAME", "BOB"}, {"EE_VOLNTRY_FUND", 2.0}});
    VoluntaryContributionForm form(company.db(), session, ui);
    form.show();
    QCOMPARE(form.windowTitle(), QString("Employee Voluntary Contribution Setup"));
    QTableWidget* months = Control<QTableWidget>(form, "wwDBGrid1");
    QCOMPARE(Control<QComboBox>(form, "ComboEmpNo")->count(), 2);

    Control<QComboBox>(form, "ComboEmpName")->setCurrentIndex(1);
    emit Control<QComboBox>(form, "ComboEmpName")->activated(1);
    QCOMPARE(Control<QComboBox>(form, "ComboEmpNo")->currentText(), QString("E2"));
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnAdd"), Qt::LeftButton);
    QCOMPARE(months->rowCount(), 24);
    QCOMPARE(months->item(23, VoluntaryContributionForm::ColPeriod)->text(), QString("201012"));
    QCOMPARE(months->item(0, VoluntaryContributionForm::ColEmployee)->text(), QString("2.00"));
    QVERIFY(!(months->item(0, VoluntaryContributionForm::ColPeriod)->flags() & Qt::ItemIsEditable));

    months->item(0, VoluntaryContributionForm::ColEmployer)->setText("1.5");
    QCOMPARE(
        company.db().scalar("SELECT ER_VOL FROM EMPVOL WHERE EMP_NO = 'E2' AND PERIOD = '200901'").asDouble(),
        1.5);

    Control<QCheckBox>(form, "CheckBoxVoluntaryOnly")->click();
    QCOMPARE(Control<QComboBox>(form, "ComboEmpNo")->count(), 1);
    QCOMPARE(form.currentEmployee(), std::string("E2"));

    ui.answers = {Answer::Yes};
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnDelete"), Qt::LeftButton);
    QCOMPARE(months->rowCount(), 0);
    QCOMPARE(ui.texts("question"), std::vector<std::string>{"Delete record ?"});
  }
};

REGISTER_FORM_TEST(VoluntaryContributionFormTest)
#include "VoluntaryContributionFormTest.moc"
