// Progress window: the range a nested loop keeps, and the cancel mark set by Esc.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "gui/common/LoopProgressWindow.h"
#include "support/FormControls.h"
#include "support/FormTests.h"

using yearend::gui::LoopProgressWindow;

class LoopProgressWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void nestedStartKeepsTheRangeOfTheVisibleWindow() {
    LoopProgressWindow form;
    form.ProgressStart(10, "Outer");
    form.ProgressStep();
    form.ProgressStart(3, "Inner");
    QCOMPARE(Control<QProgressBar>(form, "ProgressBar1")->maximum(), 10);
    QCOMPARE(Control<QProgressBar>(form, "ProgressBar1")->value(), 1);
    QCOMPARE(Control<QLabel>(form, "StaticText1")->text(), QString("Inner"));
    QCOMPARE(form.windowTitle(), QString("Progress Bar"));

    form.ProgressClose();
    QVERIFY(!form.isVisible());
    form.ProgressStart(3, "Next");
    QCOMPARE(Control<QProgressBar>(form, "ProgressBar1")->maximum(), 3);
    QCOMPARE(Control<QProgressBar>(form, "ProgressBar1")->value(), 0);
  }

  // Every run reporting here (E-IRAS generation among them) shows a Stop button that asks as Esc does.
  void stopButtonAsksAndStopsOnYes() {
    LoopProgressWindow form;
    form.setConfirm([] { return true; });
    form.ProgressStart(5, "Generating PDF file...");
    auto* stop = form.findChild<QPushButton*>("BitBtnStop");
    QVERIFY(stop && stop->isVisible());
    QMetaObject::invokeMethod(stop, &QPushButton::click, Qt::QueuedConnection);
    QVERIFY(!form.ProgressStep());
  }

  void escapeDuringAStepCancelsOnYes_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("byKey");  // the Esc key itself, or the slot it calls
    QTest::addColumn<bool>("stepResult");
    QTest::newRow("key, Yes") << true << true << false;
    QTest::newRow("slot, Yes") << true << false << false;
    QTest::newRow("key, No") << false << true << true;
  }

  void escapeDuringAStepCancelsOnYes() {
    QFETCH(bool, answer);
    QFETCH(bool, byKey);
    QFETCH(bool, stepResult);
    LoopProgressWindow form;
    int asked = 0;
    form.setConfirm([&] {
      ++asked;
      return answer;
    });
    form.ProgressStart(5, "Working");
    // Queued so that it arrives while ProgressStep lets pending events run, as a key press does.
    if (byKey)
      QCoreApplication::postEvent(&form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    else
      QMetaObject::invokeMethod(&form, &LoopProgressWindow::ConfirmTerminate, Qt::QueuedConnection);
    QCOMPARE(form.ProgressStep(), stepResult);
    QCOMPARE(asked, 1);
    QVERIFY(form.isVisible());
    // The mark belongs to the step that saw it: the next step starts clean.
    QVERIFY(form.ProgressStep());
  }
};

REGISTER_FORM_TEST(LoopProgressWindowTest)
#include "LoopProgressWindowTest.moc"
