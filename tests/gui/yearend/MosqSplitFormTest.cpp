// MOSQ adjustment form: "Generate" fills the grid, a changed part moves the other, "Overwrite?" is kept,
// F4 deletes after the question.
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "gui/yearend/MosqSplitForm.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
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
    // Two monthly MOSQ deductions of 11.00 each for E1 give a total of 22.00 to split.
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
    QTableWidget* grid = Control<QTableWidget>(form, "wwDBGrid1");
    // The grid stays empty until Generate is pressed.
    QCOMPARE(grid->rowCount(), 0);

    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, MosqSplitForm::ColName)->text(), QString("SITI"));
    // Generate splits the 22.00 into 11.10 and 10.90, which add back to the total.
    QCOMPARE(grid->item(0, MosqSplitForm::ColMosque)->text(), QString("11.10"));
    QCOMPARE(grid->item(0, MosqSplitForm::ColMendaki)->text(), QString("10.90"));

    // Setting one part moves the other so the sum stays 22.00: 12.00 leaves 10.00.
    grid->item(0, MosqSplitForm::ColMosque)->setText("12.00");
    QCOMPARE(grid->item(0, MosqSplitForm::ColMendaki)->text(), QString("10.00"));
    grid->item(0, MosqSplitForm::ColMendaki)->setText("abc");
    QCOMPARE(ui.texts("error"), std::vector<std::string>{"MENDAKI: 'abc' is not a valid amount"});
    // The refused text stays in its cell for the correction; the stored split is as it was.
    QCOMPARE(grid->item(0, MosqSplitForm::ColMendaki)->text(), QString("abc"));
    QCOMPARE(grid->item(0, MosqSplitForm::ColMosque)->text(), QString("12.00"));
    // A row marked Adjust keeps its hand-set split when Generate runs again.
    grid->item(0, MosqSplitForm::ColAdjust)->setCheckState(Qt::Checked);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    QCOMPARE(grid->item(0, MosqSplitForm::ColMosque)->text(), QString("12.00"));

    // The answer is scripted before F4 so the delete question gets Yes and the row goes.
    ui.answers = {Answer::Yes};
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_F4);
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(ui.texts("question"), std::vector<std::string>{"Are you sure to delete record ?"});
  }
};

REGISTER_FORM_TEST(MosqSplitFormTest)
#include "MosqSplitFormTest.moc"
