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
#include "support/FormControls.h"
#include "support/FormTests.h"

using namespace yearend;
using yearend::esubmission::testing::EsubmissionCompany;
using yearend::gui::SubmissionsForm;

// Each test runs the generator through the fixture, then builds the form over the ledger those
// runs wrote.
class SubmissionsFormTest : public QObject {
  Q_OBJECT

 private slots:
  void marksOneSubmittedAndWithdrawsAnother() {
    EsubmissionCompany c;
    c.employee("E00001", {}, {{"GROSSWAGE", 30000.0}});
    // Two completed runs give two ledger rows, submissions 1 and 2, both "generated".
    QVERIFY(c.Run().completed);
    QVERIFY(c.Run().completed);
    // A file touched after the runs: marking names it.
    std::ofstream(c.options.paths.ir8a, std::ios::app) << "X";
    // With the last argument false the mark and withdraw buttons can be enabled; with true the
    // form is view-only, as the last test shows.
    SubmissionsForm form(c.company.db(), c.ui, c.session, false);
    QCOMPARE(form.objectName(), QString("Submissions"));
    QCOMPARE(form.windowTitle(), QString("Submissions"));
    QCOMPARE(Control<QTableWidget>(form, "submissionGrid")->rowCount(), 2);
    QCOMPARE(Control<QTableWidget>(form, "submissionGrid")->item(0, 0)->text(), QString("1"));
    QCOMPARE(Control<QTableWidget>(form, "submissionGrid")->item(1, 4)->text(), QString("generated"));
    // The details pane lists the selected run's files by their full paths.
    QVERIFY(Control<QPlainTextEdit>(form, "detailsText")
                ->toPlainText()
                .contains(QString::fromStdString(c.options.paths.ir8a.string())));

    // Marking row 0 with a reference gives one warning naming the changed file, sets status column
    // 4 to "submitted" and column 7 to the reference, and disables both buttons for that row.
    Control<QTableWidget>(form, "submissionGrid")->selectRow(0);
    Control<QLineEdit>(form, "referenceEdit")->setText("ACK-2010-001");
    QTest::mouseClick(Control<QPushButton>(form, "markSubmittedButton"), Qt::LeftButton);
    QCOMPARE(c.ui.texts("warning").size(), std::size_t(1));
    QVERIFY(c.ui.texts("warning")[0].find(c.options.paths.ir8a.string()) != std::string::npos);
    QCOMPARE(Control<QTableWidget>(form, "submissionGrid")->item(0, 4)->text(), QString("submitted"));
    QCOMPARE(Control<QTableWidget>(form, "submissionGrid")->item(0, 7)->text(), QString("ACK-2010-001"));
    QVERIFY(!Control<QPushButton>(form, "markSubmittedButton")->isEnabled());
    QVERIFY(!Control<QPushButton>(form, "withdrawButton")->isEnabled());

    // Row 1 is still "generated", so withdraw is enabled; a No answer leaves it generated, and a
    // Yes marks it withdrawn in the grid and in the ledger's record of submission 2.
    Control<QTableWidget>(form, "submissionGrid")->selectRow(1);
    QVERIFY(Control<QPushButton>(form, "withdrawButton")->isEnabled());
    c.ui.answers = {Answer::No};
    QTest::mouseClick(Control<QPushButton>(form, "withdrawButton"), Qt::LeftButton);
    QCOMPARE(Control<QTableWidget>(form, "submissionGrid")->item(1, 4)->text(), QString("generated"));
    c.ui.answers = {Answer::Yes};
    QTest::mouseClick(Control<QPushButton>(form, "withdrawButton"), Qt::LeftButton);
    QCOMPARE(Control<QTableWidget>(form, "submissionGrid")->item(1, 4)->text(), QString("withdrawn"));
    QCOMPARE(esubmission::FindSubmission(c.company.db(), 2).status, std::string("withdrawn"));
  }

  // An officer kept to some employees counts the records of his own employees only.
  void aRestrictedUserSeesHisOwnEmployeesRecords() {
    EsubmissionCompany c;
    c.employee("E00001", {}, {{"GROSSWAGE", 30000.0}});
    c.employee("E00002", {}, {{"GROSSWAGE", 40000.0}});
    QVERIFY(c.Run().completed);
    SubmissionsForm all(c.company.db(), c.ui, c.session, false);
    QVERIFY(Control<QPlainTextEdit>(all, "detailsText")->toPlainText().contains("IR8A: 2 employee records"));
    app::Session sales = c.session;
    // The profile condition is an SQL fragment that keeps rows to employee E00001, so the
    // restricted form counts 1 IR8A record where the full one counts 2.
    sales.ProfileCondition = "AND EMPLOYEE.EMP_NO = 'E00001'";
    SubmissionsForm restricted(c.company.db(), c.ui, sales, true);
    QVERIFY(Control<QPlainTextEdit>(restricted, "detailsText")->toPlainText().contains("IR8A: 1 employee records"));
  }

  void aViewOnlyUserOnlyLooks() {
    EsubmissionCompany c;
    c.employee("E00001", {}, {{"GROSSWAGE", 30000.0}});
    QVERIFY(c.Run().completed);
    // With the view-only flag, selecting a row still leaves both mark and withdraw disabled.
    SubmissionsForm form(c.company.db(), c.ui, c.session, true);
    Control<QTableWidget>(form, "submissionGrid")->selectRow(0);
    QVERIFY(!Control<QPushButton>(form, "markSubmittedButton")->isEnabled());
    QVERIFY(!Control<QPushButton>(form, "withdrawButton")->isEnabled());
  }
};

REGISTER_FORM_TEST(SubmissionsFormTest)
#include "SubmissionsFormTest.moc"
