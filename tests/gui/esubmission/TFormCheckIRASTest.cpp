// "IRAS Checker Dialog": a slice of a line, its length, and the messages of a bad entry.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "support/ScriptedUi.h"
#include "gui/esubmission/TFormCheckIRAS.h"
#include "support/CompanyBuilder.h"

using namespace yearend;
using yearend::gui::TFormCheckIRAS;

// Runs the same slice checks as the checker test, through the form's public member widgets and
// checkButton, under its own QTEST_MAIN.
class TFormCheckIRASTest : public QObject {
  Q_OBJECT

 private slots:
  void checksASliceOfALine() {
    yearend::testing::TempFolder folder;
    const auto file = folder.path() / "ABC_IR8A.txt";
    std::ofstream(file, std::ios::binary) << "0620090" << std::string(1193, ' ') << "\r\n25     \r\n";
    ScriptedUi ui;
    TFormCheckIRAS form(ui);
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
    // The bad end position clears the result but keeps the length of 7 from the previous check,
    // and it raises one error message.
    QTest::mouseClick(form.checkButton, Qt::LeftButton);
    QCOMPARE(form.EditResult->text(), QString());
    QCOMPARE(form.lblLEN->text(), QString("Record Length : 7"));
    QCOMPARE(ui.texts("error"), std::vector<std::string>{"'seven' is not a valid integer value"});
  }
};

QTEST_MAIN(TFormCheckIRASTest)
#include "TFormCheckIRASTest.moc"
