// Typing into the record grids as an officer does, key by key: a refused cell keeps the focus and its
// text selected, so the correction lands there and not in the cell Tab moved to; a refused cell is an
// edit in hand that Save and Close do not pass over.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "gui/common/QtUi.h"
#include "gui/records/Ir8sRecordForm.h"
#include "gui/records/NationalityCodeForm.h"
#include "gui/records/StockOptionForm.h"
#include "records/RecordsCompany.h"
#include "support/FormControls.h"
#include "support/FormTests.h"

using namespace yearend;
using records::testing::RecordsCompany;

namespace {

// Keys go where the focus is, as the keyboard's do: the first key typed on a cell opens its editor,
// which takes the rest.
void Type(const QString& text) {
  for (const QChar c : text) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClicks(target, QString(c));
  }
}

void Press(Qt::Key key) {
  QWidget* target = QApplication::focusWidget();
  QVERIFY(target);
  QTest::keyClick(target, key);
  QApplication::processEvents();
}

// The open cell editor of a grid, if any.
QLineEdit* CellEditor(QTableWidget* grid) {
  for (QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>())
    if (editor->isVisible()) return editor;
  return nullptr;
}

void StartTyping(QWidget& form, QTableWidget* grid, int row, int column) {
  QApplication::setActiveWindow(&form);
  QVERIFY(QTest::qWaitForWindowActive(&form));
  grid->setFocus();
  grid->setCurrentCell(row, column);
}

int ColumnOf(const std::vector<std::string>& columns, const char* field) {
  return static_cast<int>(std::find(columns.begin(), columns.end(), field) - columns.begin());
}

}  // namespace

class GridEntryTest : public QObject {
  Q_OBJECT

 private slots:
  // "56OO" in February's Ordinary Wages, Tab, then 5600: the correction is February's Ordinary Wages,
  // never the employer's CPF next to it.
  void ir8sRefusedAmountKeepsItsCell() {
    RecordsCompany c;
    c.company.insert("YTDEMPL", {{"EMPCODE", "E1"},
                                 {"PERIOD", "200902"},
                                 {"CYCLE", "E"},
                                 {"CPFOWWAGE", 5650.0},
                                 {"OWCPFEMPER", 653.0},
                                 {"OWCPFEMPEE", 1130.0}});
    gui::Ir8sRecordForm form(c.company.db(), c.session, c.ui);
    form.show();
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    auto* grid = Control<QTableWidget>(form, "wwDBGridIR8S");
    QCOMPARE(grid->item(1, 1)->text(), QString("5650.00"));
    StartTyping(form, grid, 1, 1);
    Type("56OO");
    Press(Qt::Key_Tab);
    QCOMPARE(c.ui.texts("error"), std::vector<std::string>{"Ordinary Wages: '56OO' is not a valid amount"});
    QCOMPARE(grid->currentColumn(), 1);
    QVERIFY(CellEditor(grid));
    QCOMPARE(CellEditor(grid)->selectedText(), QString("56OO"));

    // Save and Close pass over no refused cell: Save says so again, Close asks.
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    QCOMPARE(c.ui.texts("error").size(), size_t{2});
    c.ui.answers = {Answer::Cancel};
    QVERIFY(!form.close());
    QCOMPARE(c.ui.texts("question").back(), std::string("Save changes to E1?"));

    StartTyping(form, grid, 1, 1);
    QTest::qWait(0);
    Type("5600");
    Press(Qt::Key_Return);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    auto stored = [&](const char* field) {
      return c.company.db()
          .scalar(std::string("SELECT ") + field + " FROM IR8S WHERE EMPCODE = 'E1' AND PERIOD = '200902'")
          .asMoney();
    };
    QCOMPARE(stored("CPFOWWAGE"), Money::Whole(5600));
    QCOMPARE(stored("OWCPFEMPER"), Money::Whole(653));
    QCOMPARE(stored("OWCPFEMPEE"), Money::Whole(1130));
    QVERIFY(form.close());
  }

  // "1OOOO" shares, Tab, then 12000: the share count takes it; the picker is left alone; Close asks
  // while the refused count is in hand.
  void sharesRefusedCountKeepsItsCell() {
    RecordsCompany c;
    gui::StockOptionForm form(c.company.db(), c.session, c.ui);
    form.show();
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    QTableWidget* grid = form.grid(records::OptionKind::Esop);
    const std::vector<std::string> columns = gui::StockOptionForm::Columns(records::OptionKind::Esop);
    const int shares = ColumnOf(columns, "NUM_SHARE_ACQ");
    grid->item(0, ColumnOf(columns, "SHARE_TYPE"))->setText("ESOP");
    StartTyping(form, grid, 0, shares);
    Type("1OOOO");
    Press(Qt::Key_Tab);
    QCOMPARE(c.ui.texts("error").size(), size_t{1});
    QVERIFY2(c.ui.texts("error")[0].find("1OOOO") != std::string::npos, c.ui.texts("error")[0].c_str());
    QCOMPARE(grid->currentColumn(), shares);
    QVERIFY(CellEditor(grid));

    c.ui.answers = {Answer::Cancel};
    QVERIFY(!form.close());
    QCOMPARE(c.ui.texts("question").back(), std::string("Save changes to E1?"));

    StartTyping(form, grid, 0, shares);
    QTest::qWait(0);
    Type("12000");
    Press(Qt::Key_Return);
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboEmpNo")->currentText(), QString("E1"));
    QVERIFY(form.BitBtnSaveClick());
    QCOMPARE(c.company.db()
                 .scalar("SELECT NUM_SHARE_ACQ FROM APPD8B WHERE EMP_NO = 'E1' AND TYPE = 'A_ESOP' "
                         "ORDER BY INC_NO LIMIT 1")
                 .asDouble(),
             12000.0);
  }

  // A code typed into the picker and left with Tab is a pick: one the user does not reach is answered,
  // and the employee shown stays.
  void anUnlistedEmployeeTypedIsAnswered() {
    RecordsCompany c;
    gui::Ir8sRecordForm form(c.company.db(), c.session, c.ui);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* picker = Control<QComboBox>(form, "wwDBLookupComboEmpNo");
    QCOMPARE(picker->currentText(), QString("E1"));
    picker->setFocus();
    picker->lineEdit()->selectAll();
    Type("E99");
    Press(Qt::Key_Tab);
    QCOMPARE(c.ui.texts("warning"), std::vector<std::string>{"Invalid Employee#"});
    QCOMPARE(picker->currentText(), QString("E1"));
  }

  // With the program's own message box: once it is answered the focus is back in the refused cell, not in
  // the employee picker, and the correction lands there.
  void sharesRefusalWithTheMessageBoxKeepsTheCell() {
    RecordsCompany c;
    gui::QtUi qtUi("Year End");
    gui::StockOptionForm form(c.company.db(), c.session, qtUi);
    form.show();
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnNew"), Qt::LeftButton);
    QTableWidget* grid = form.grid(records::OptionKind::Esop);
    const std::vector<std::string> columns = gui::StockOptionForm::Columns(records::OptionKind::Esop);
    const int shares = ColumnOf(columns, "NUM_SHARE_ACQ");
    grid->item(0, ColumnOf(columns, "SHARE_TYPE"))->setText("ESOP");
    StartTyping(form, grid, 0, shares);
    QString said;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      said = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    Type("1OOOO");
    Press(Qt::Key_Tab);
    // The window manager gives the form back its activation when the box closes; offscreen, the test does.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QApplication::setActiveWindow(&form);
    QTRY_VERIFY(CellEditor(grid) && QApplication::focusWidget() == CellEditor(grid));
    QVERIFY2(said.contains("1OOOO"), qPrintable(said));
    QCOMPARE(grid->currentColumn(), shares);
    Type("12000");
    Press(Qt::Key_Return);
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboEmpNo")->currentText(), QString("E1"));
    QVERIFY(form.BitBtnSaveClick());
    QCOMPARE(grid->item(0, shares)->text(), QString("12000.00000"));
  }

  // Each column of the share pages has a caption of words, not its field's name.
  void sharesColumnsHaveCaptions() {
    RecordsCompany c;
    gui::StockOptionForm form(c.company.db(), c.session, c.ui);
    for (const records::OptionPage& page : records::OptionPages()) {
      QTableWidget* grid = form.grid(page.kind);
      const std::vector<std::string> columns = gui::StockOptionForm::Columns(page.kind);
      for (int column = 0; column < grid->columnCount(); ++column) {
        const QString caption = grid->horizontalHeaderItem(column)->text();
        QVERIFY2(caption != QString::fromStdString(columns[static_cast<size_t>(column)]),
                 qPrintable(caption));
      }
    }
  }

  // An IRAS code picked is an edit in hand: Close asks "Save changes ?" as the other forms ask; Cancel
  // stays, No drops it, Yes saves it.
  void nationalityCodeAsksBeforeClosing() {
    RecordsCompany c;
    c.company.insert("CODE", {{"CODE", "UK"}, {"CATEGORY", "NAT"}});
    c.company.insert("IRAS_NAT_2007", {{"IRAS_NAT_CODE", "301"}, {"COUNTRY", "SINGAPORE"}});
    c.company.insert("IRAS_NAT_2007", {{"IRAS_NAT_CODE", "701"}, {"COUNTRY", "UNITED KINGDOM"}});
    auto stored = [&] {
      return c.company.db()
          .scalar("SELECT COALESCE(CODE, '') FROM IR8ACODE WHERE NATIONAL_CODE = 'UK'")
          .asText();
    };
    const std::string before = stored();
    for (Answer answer : {Answer::Cancel, Answer::No, Answer::Yes}) {
      gui::NationalityCodeForm form(c.company.db(), c.session, c.ui);
      form.show();
      auto* grid = Control<QTableWidget>(form, "wwDBGrid1");
      QCOMPARE(grid->item(0, gui::NationalityCodeForm::ColPayroll)->text(), QString("UK"));
      grid->item(0, gui::NationalityCodeForm::ColIras)->setText("701");
      QCOMPARE(grid->item(0, gui::NationalityCodeForm::ColDescription)->text(), QString("UNITED KINGDOM"));
      const std::size_t asked = c.ui.texts("question").size();
      c.ui.answers = {answer};
      const bool closed = form.close();
      QCOMPARE(c.ui.texts("question").size(), asked + 1);
      QCOMPARE(c.ui.texts("question").back(), std::string("Save changes ?"));
      QCOMPARE(closed, answer != Answer::Cancel);
      QCOMPARE(stored(), answer == Answer::Yes ? std::string("701") : before);
      if (!closed) {
        c.ui.answers = {Answer::No};
        QVERIFY(form.close());
      }
    }
  }
};

REGISTER_FORM_TEST(GridEntryTest)
#include "GridEntryTest.moc"
