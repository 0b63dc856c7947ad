// The lookup lists of the main window (Quick Search By NRIC, Query Selection): every code, date and
// caption shows whole, and a search field narrows the list.
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "gui/app/LookupDialog.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/TextFit.h"

using yearend::gui::LookupDialog;

class LookupDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void quickSearchShowsWholeTextsAndSearches() {
    // Three rows of seven cells, one per column below. The blank termination dates check that
    // empty cells do not upset the layout.
    const std::vector<std::vector<std::string>> rows{
        {"S1234567D", "E00001", "TAN AH KOW BENJAMIN", "MONTHLY", "01/01/2005", "", "31/12/2009"},
        {"S7654321A", "E00002", "LIM SIEW LING", "MONTHLY", "15/03/2009", "31/10/2009", "31/10/2009"},
        {"G1234567N", "E00003", "RAJ KUMAR S/O RAMASAMY", "WEEKLY", "01/06/2006", "", "31/12/2009"}};
    LookupDialog dialog("Quick Search By NRIC",
                        {{"NEW_IC", 14},
                         {"EMP_NO", 12},
                         {"EMP_NAME", 30},
                         {"PAY_GROUP", 8},
                         {"HIRED_DATE", 10},
                         {"TERMINATION_DATE", 10},
                         {"LAST_PAYMENT_DATE", 10}},
                        rows, false);
    dialog.show();
    // Waits until the dialog is on screen, so CutTexts measures laid-out widgets.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QStringList cut = textfit::CutTexts(&dialog);
    // On failure the message lists each cut text, one per line.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));

    auto* grid = Control<QTableWidget>(dialog, "Grid");
    // The lower-case "s7654" still matches "S7654321A" in row 1 and no other row. That row is then
    // the only one shown, and the dialog reports it as chosen.
    QTest::keyClicks(Control<QLineEdit>(dialog, "EditSearch"), "s7654");
    QVERIFY(grid->isRowHidden(0));
    QVERIFY(!grid->isRowHidden(1));
    QVERIFY(grid->isRowHidden(2));
    QCOMPARE(dialog.chosenRow(), 1);
    // Clearing the search field shows every row again.
    Control<QLineEdit>(dialog, "EditSearch")->clear();
    for (int r = 0; r < grid->rowCount(); ++r) QVERIFY(!grid->isRowHidden(r));
  }
};

REGISTER_FORM_TEST(LookupDialogTest)
#include "LookupDialogTest.moc"
