// "IRAS Checker Dialog": a slice of a line, its length, and the messages of a bad entry.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "gui/esubmission/SubmissionFileChecker.h"
#include "support/CompanyBuilder.h"
#include "support/ScriptedUi.h"

using namespace yearend;
using yearend::gui::SubmissionFileChecker;

class SubmissionFileCheckerTest : public QObject {
  Q_OBJECT

 private slots:
  void checksASliceOfALine() {
    yearend::testing::TempFolder folder;
    const auto file = folder.path() / "ABC_IR8A.txt";
    std::ofstream(file, std::ios::binary) << "0620090" << std::string(1193, ' ') << "\r\n25     \r\n";
    ScriptedUi ui;
    SubmissionFileChecker form(ui);
    QCOMPARE(form.windowTitle(), QString("IRAS Checker Dialog"));
    QCOMPARE(form.EditStPos->text(), QString("0"));
    QCOMPARE(form.lblLEN->text(), QString("Record length               "));
    form.EditFILENAME->setText(QString::fromStdString(file.string()));
    form.edLine->setText("1");
    form.EditStPos->setText("1");
    form.EditEndPos->setText("1");
    QTest::mouseClick(form.checkButton, Qt::LeftButton);
    QCOMPARE(form.EditResult->text(), QString("0"));
    QCOMPARE(form.lblLEN->text(), QString("Record Length : 1200"));

    form.edLine->setText("2");
    form.EditStPos->setText("2");
    form.EditEndPos->setText("7");
    QTest::mouseClick(form.checkButton, Qt::LeftButton);
    QCOMPARE(form.EditResult->text(), QString("5     "));
    QCOMPARE(form.lblLEN->text(), QString("Record Length : 7"));

    form.EditEndPos->setText("seven");
    QTest::mouseClick(form.checkButton, Qt::LeftButton);
    QCOMPARE(form.EditResult->text(), QString());
    QCOMPARE(form.lblLEN->text(), QString("Record Length : 7"));
    QCOMPARE(ui.texts("error"), std::vector<std::string>{"'seven' is not a valid integer value"});
  }

  // A Crimson Logic file: lines of 255, a segment of 595 on three of them, positions over the segment.
  void checksASegmentOfACrimsonLogicFile() {
    yearend::testing::TempFolder folder;
    const auto file = folder.path() / "ABC_CS_IR8A.txt";
    const std::string unb = "UNB" + std::string(153, ' ') + "IR8A  ";
    std::string nad = "NAD  PE S1234567D" + std::string(569, ' ') + "560010999";
    nad.resize(3 * 255, ' ');
    std::ofstream(file, std::ios::binary) << unb << std::string(255 - unb.size(), ' ') << "\r\n"
                                          << nad.substr(0, 255) << "\r\n"
                                          << nad.substr(255, 255) << "\r\n"
                                          << nad.substr(510) << "\r\n";
    ScriptedUi ui;
    SubmissionFileChecker form(ui);
    QVERIFY(form.lblSegment->text().isEmpty());
    form.EditFILENAME->setText(QString::fromStdString(file.string()));
    form.edLine->setText("2");
    form.EditStPos->setText("587");
    form.EditEndPos->setText("592");
    QTest::mouseClick(form.checkButton, Qt::LeftButton);
    QCOMPARE(form.EditResult->text(), QString("560010"));
    QCOMPARE(form.lblLEN->text(), QString("Record Length : 765"));
    QCOMPARE(form.lblSegment->text(), QString("Segment NAD PE: file lines 2 to 4"));
  }
};

QTEST_MAIN(SubmissionFileCheckerTest)
#include "SubmissionFileCheckerTest.moc"
