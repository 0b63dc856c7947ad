// MOSQ adjustment form: "Generate" fills the grid, a changed part moves the other, "Overwrite?" is kept,
// F4 deletes after the question.
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "gui/yearend/MosqSplitForm.h"
#include "support/CompanyBuilder.h"
#include "support/ScriptedUi.h"

using namespace yearend;
using yearend::gui::MosqSplitForm;

class MosqSplitFormTest : public QObject {
  Q_OBJECT

 private slots:
  void generateAndAdjust() {
    testing::CompanyBuilder company;
    app::Session session;
    ScriptedUi ui;
    for (const char* period : {"200902", "200903"})
      company.insert("P_DTRXAW", {{"PERIOD", period},
                                  {"CYCLE", "E"},
                                  {"EMPCODE", "E1"},
                                  {"ALLW_DED_CODE", "MOSQ"},
                                  {"AMOUNT", -11.0}});
    company.employee("E1", "2000-01-01", {{"EMP_NAME", "SITI"}, {"RFUND_CODE2", "MOSQ"}});
    MosqSplitForm form(company.db(), session, ui);
    form.show();
    QCOMPARE(form.windowTitle(), QString("FUND CONTRIBUTION - ADJUST MOSQ"));
    QCOMPARE(form.splitGrid->rowCount(), 0);

    QTest::mouseClick(form.BitBtnGenerate, Qt::LeftButton);
    QCOMPARE(form.splitGrid->rowCount(), 1);
    QCOMPARE(form.splitGrid->item(0, MosqSplitForm::ColName)->text(), QString("SITI"));
    QCOMPARE(form.splitGrid->item(0, MosqSplitForm::ColMosque)->text(), QString("11.10"));
    QCOMPARE(form.splitGrid->item(0, MosqSplitForm::ColMendaki)->text(), QString("10.90"));

    form.splitGrid->item(0, MosqSplitForm::ColMosque)->setText("12.00");
    QCOMPARE(form.splitGrid->item(0, MosqSplitForm::ColMendaki)->text(), QString("10.00"));
    form.splitGrid->item(0, MosqSplitForm::ColMendaki)->setText("abc");
    QCOMPARE(ui.texts("error"), std::vector<std::string>{"'abc' is not a valid amount"});
    QCOMPARE(form.splitGrid->item(0, MosqSplitForm::ColMendaki)->text(), QString("10.00"));
    form.splitGrid->item(0, MosqSplitForm::ColAdjust)->setCheckState(Qt::Checked);
    QTest::mouseClick(form.BitBtnGenerate, Qt::LeftButton);
    QCOMPARE(form.splitGrid->item(0, MosqSplitForm::ColMosque)->text(), QString("12.00"));

    ui.answers = {Answer::Yes};
    form.splitGrid->setCurrentCell(0, 0);
    QTest::keyClick(form.splitGrid, Qt::Key_F4);
    QCOMPARE(form.splitGrid->rowCount(), 0);
    QCOMPARE(ui.texts("question"), std::vector<std::string>{"Are you sure to delete record ?"});
  }
};

QTEST_MAIN(MosqSplitFormTest)
#include "MosqSplitFormTest.moc"
