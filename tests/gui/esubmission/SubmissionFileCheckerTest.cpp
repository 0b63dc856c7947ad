// "IRAS Checker Dialog": a slice of a line, its length, and the messages of a bad entry.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "gui/esubmission/SubmissionFileChecker.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"

using namespace yearend;
using yearend::gui::SubmissionFileChecker;

// The form reads a text file line by line; Button1 takes a 1-based line and inclusive 1-based
// start and end positions, shows the slice in EditResult and the record length in lblLEN.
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
    // Before any check the start position reads "0" and the length label shows its padded
    // placeholder.
    QCOMPARE(Control<QLineEdit>(form, "EditStPos")->text(), QString("0"));
    QCOMPARE(Control<QLabel>(form, "lblLEN")->text(), QString("Record length               "));
    Control<QLineEdit>(form, "EditFILENAME")->setText(QString::fromStdString(file.string()));
    Control<QLineEdit>(form, "edLine")->setText("1");
    Control<QLineEdit>(form, "EditStPos")->setText("1");
    Control<QLineEdit>(form, "EditEndPos")->setText("1");
    QTest::mouseClick(Control<QPushButton>(form, "Button1"), Qt::LeftButton);
    QCOMPARE(Control<QLineEdit>(form, "EditResult")->text(), QString("0"));
    QCOMPARE(Control<QLabel>(form, "lblLEN")->text(), QString("Record Length : 1200"));

    Control<QLineEdit>(form, "edLine")->setText("2");
    Control<QLineEdit>(form, "EditStPos")->setText("2");
    Control<QLineEdit>(form, "EditEndPos")->setText("7");
    QTest::mouseClick(Control<QPushButton>(form, "Button1"), Qt::LeftButton);
    QCOMPARE(Control<QLineEdit>(form, "EditResult")->text(), QString("5     "));
    QCOMPARE(Control<QLabel>(form, "lblLEN")->text(), QString("Record Length : 7"));

    Control<QLineEdit>(form, "EditEndPos")->setText("seven");
    // A non-integer end position clears the result, leaves the last length of 7 in place and
    // reports one error quoting the text.
    QTest::mouseClick(Control<QPushButton>(form, "Button1"), Qt::LeftButton);
    QCOMPARE(Control<QLineEdit>(form, "EditResult")->text(), QString());
    QCOMPARE(Control<QLabel>(form, "lblLEN")->text(), QString("Record Length : 7"));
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
    QVERIFY(Control<QLabel>(form, "lblSegment")->text().isEmpty());
    Control<QLineEdit>(form, "EditFILENAME")->setText(QString::fromStdString(file.string()));
    Control<QLineEdit>(form, "edLine")->setText("2");
    Control<QLineEdit>(form, "EditStPos")->setText("587");
    Control<QLineEdit>(form, "EditEndPos")->setText("592");
    QTest::mouseClick(Control<QPushButton>(form, "Button1"), Qt::LeftButton);
    QCOMPARE(Control<QLineEdit>(form, "EditResult")->text(), QString("560010"));
    QCOMPARE(Control<QLabel>(form, "lblLEN")->text(), QString("Record Length : 765"));
    QCOMPARE(Control<QLabel>(form, "lblSegment")->text(), QString("Segment NAD PE: file lines 2 to 4"));
  }
};

REGISTER_FORM_TEST(SubmissionFileCheckerTest)
#include "SubmissionFileCheckerTest.moc"
