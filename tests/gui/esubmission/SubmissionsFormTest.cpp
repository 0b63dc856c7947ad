// The "Submissions" screen: the ledger's runs, a run's files, marking one submitted and withdrawing one.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "esubmission/EsubmissionCompany.h"
#include "esubmission/SubmissionLedger.h"
#include "gui/esubmission/SubmissionsForm.h"

using namespace yearend;
using yearend::esubmission::testing::EsubmissionCompany;
using yearend::gui::SubmissionsForm;

class SubmissionsFormTest : public QObject {
  Q_OBJECT

 private slots:
  void marksOneSubmittedAndWithdrawsAnother() {
    EsubmissionCompany c;
    c.employee("E00001", {}, {{"GROSSWAGE", 30000.0}});
    QVERIFY(c.Run().completed);
    QVERIFY(c.Run().completed);
    // A file touched after the runs: marking names it.
    std::ofstream(c.options.paths.ir8a, std::ios::app) << "X";
    SubmissionsForm form(c.company.db(), c.ui, "MASTER", false);
    QCOMPARE(form.objectName(), QString("Submissions"));
    QCOMPARE(form.windowTitle(), QString("Submissions"));
    QCOMPARE(form.submissionGrid->rowCount(), 2);
    QCOMPARE(form.submissionGrid->item(0, 0)->text(), QString("1"));
    QCOMPARE(form.submissionGrid->item(1, 4)->text(), QString("generated"));
    QVERIFY(form.detailsText->toPlainText().contains(QString::fromStdString(c.options.paths.ir8a.string())));

    form.submissionGrid->selectRow(0);
    form.referenceEdit->setText("ACK-2010-001");
    QTest::mouseClick(form.markSubmittedButton, Qt::LeftButton);
    QCOMPARE(c.ui.texts("warning").size(), std::size_t(1));
    QVERIFY(c.ui.texts("warning")[0].find(c.options.paths.ir8a.string()) != std::string::npos);
    QCOMPARE(form.submissionGrid->item(0, 4)->text(), QString("submitted"));
    QCOMPARE(form.submissionGrid->item(0, 7)->text(), QString("ACK-2010-001"));
    QVERIFY(!form.markSubmittedButton->isEnabled());
    QVERIFY(!form.withdrawButton->isEnabled());

    form.submissionGrid->selectRow(1);
    QVERIFY(form.withdrawButton->isEnabled());
    c.ui.answers = {Answer::No};
    QTest::mouseClick(form.withdrawButton, Qt::LeftButton);
    QCOMPARE(form.submissionGrid->item(1, 4)->text(), QString("generated"));
    c.ui.answers = {Answer::Yes};
    QTest::mouseClick(form.withdrawButton, Qt::LeftButton);
    QCOMPARE(form.submissionGrid->item(1, 4)->text(), QString("withdrawn"));
    QCOMPARE(esubmission::FindSubmission(c.company.db(), 2).status, std::string("withdrawn"));
  }

  void aViewOnlyUserOnlyLooks() {
    EsubmissionCompany c;
    c.employee("E00001", {}, {{"GROSSWAGE", 30000.0}});
    QVERIFY(c.Run().completed);
    SubmissionsForm form(c.company.db(), c.ui, "SALES", true);
    form.submissionGrid->selectRow(0);
    QVERIFY(!form.markSubmittedButton->isEnabled());
    QVERIFY(!form.withdrawButton->isEnabled());
  }
};

QTEST_MAIN(SubmissionsFormTest)
#include "SubmissionsFormTest.moc"
