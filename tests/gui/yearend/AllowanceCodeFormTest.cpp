// Allowance code form: the grid's columns and choices, adding with Insert, saving on leaving the row,
// deleting with F4, view-only users and the save question on close.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "gui/yearend/AllowanceCodeForm.h"
#include "gui/yearend/FixedColumnsTableView.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"

using namespace yearend;
using yearend::gui::AllowanceCodeForm;
using yearend::gui::FixedColumnsTableView;

namespace {

// Sets up a company with two 2009 codes, BASIC (TRNNO 1) and CAR (TRNNO 2), and opens the form
// over its database, the session and the scripted UI; the form is declared last, so it is
// destroyed first, while the database, session and UI it was given still exist.
struct OpenAllowanceForm {
  testing::CompanyBuilder company;
  app::Session session;
  ScriptedUi ui;
  std::unique_ptr<AllowanceCodeForm> form;

  // ViewOnly is set on the session before the form is built.
  explicit OpenAllowanceForm(bool viewOnly = false) {
    session.ViewOnly = viewOnly;
    company.insert("ALLOWNCE", {{"ALLOW_CODE", "BASIC"},
                                {"YEAR", "2009"},
                                {"DESC", "BASIC PAY"},
                                {"IS_FUND", "O"},
                                {"IS_TAX", 1.0},
                                {"IS_OT", "T"},
                                {"TRNNO", 1}});
    company.insert("ALLOWNCE", {{"ALLOW_CODE", "CAR"},
                                {"YEAR", "2009"},
                                {"DESC", "CAR BENEFIT"},
                                {"IS_FUND", "N"},
                                {"IS_TAX", 12.0},
                                {"BFIELD", "CAR_BENEFIT"},
                                {"TRNNO", 2}});
    // The TRNNO table holds 2, the highest number in use, so the next code added gets 3.
    company.insert("TRNNO", {{"TRNNO", 2}});
    form = std::make_unique<AllowanceCodeForm>(company.db(), session, ui);
    form->show();
  }
  FixedColumnsTableView* grid() { return Control<FixedColumnsTableView>(*form, "wwDBGrid1"); }
  QAbstractItemModel* model() { return grid()->model(); }
  // Reads a cell's display text, the form the grid shows to the user.
  QString cell(int row, int column) { return model()->index(row, column).data().toString(); }
};

}  // namespace

class AllowanceCodeFormTest : public QObject {
  Q_OBJECT

 private slots:
  void gridShowsTheCodesWithTheirChoices() {
    OpenAllowanceForm open;
    QAbstractItemModel* model = open.model();
    QCOMPARE(open.form->windowTitle(), QString("Allowance / Deduction Code Maintenance"));
    QStringList headings;
    for (int c = 0; c < model->columnCount(); ++c)
      headings << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"Code", "Description", "CPF", "TAX", "Tax\nRelief$", "Benefit \nIn Kind",
                                    "OT", "NSP", "NPL", "GRP", " MSO", "Union", "NSP Allow\nRecoverable"}));
    // BASIC's IS_FUND "O" shows as its full choice text, CAR's IS_TAX 12.0 as "12", and BASIC's
    // IS_OT "T" as a ticked box.
    QCOMPARE(open.cell(0, 2), QString("OW-Subject to CPF max"));
    QCOMPARE(open.cell(1, 5), QString("CAR_BENEFIT"));
    QCOMPARE(open.cell(1, 3), QString("12"));
    QCOMPARE(model->index(0, 6).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // The code of a stored row cannot be edited, though its description can.
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);

    // One column is fixed at first; with two, column 1 shows in the fixed view and column 2 is
    // left to the scrolling part.
    QCOMPARE(open.grid()->fixedColumns(), 1);
    Control<QSpinBox>(*open.form, "SpinFixedCol")->setValue(2);
    QCOMPARE(open.grid()->fixedColumns(), 2);
    QVERIFY(!open.grid()->fixedView()->isColumnHidden(1));
    QVERIFY(open.grid()->fixedView()->isColumnHidden(2));

    // A screenshot is saved only when YEAREND_SCREENSHOTS is set.
    if (qEnvironmentVariableIsSet("YEAREND_SCREENSHOTS"))
      QVERIFY(open.form->grab().save("/tmp/TFormAllowCode.png"));
    Control<QComboBox>(*open.form, "ComboSortedBy")->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to make the form
    // react as to a user's choice.
    emit Control<QComboBox>(*open.form, "ComboSortedBy")->activated(1);
    QCOMPARE(Control<QLabel>(*open.form, "LabelSearch")->text(), QString("Search Desc :"));
    // BASIC stays first, since "BASIC PAY" sorts before "CAR BENEFIT" just as "BASIC" sorts before
    // "CAR".
    QCOMPARE(open.cell(0, 0), QString("BASIC"));
  }

  void insertAddsACodeSavedOnLeavingTheRow() {
    OpenAllowanceForm open;
    AllowanceCodeForm& form = *open.form;
    open.grid()->setFocus();
    // Insert adds a third row, whose code, unlike those of stored rows, is editable.
    QTest::keyClick(open.grid(), Qt::Key_Insert);
    QCOMPARE(open.model()->rowCount(), 3);
    QVERIFY(open.model()->flags(open.model()->index(2, 0)) & Qt::ItemIsEditable);
    QVERIFY(open.model()->setData(open.model()->index(2, 0), "BASIC"));
    // Moving to another row saves the new one; the code BASIC already exists, so the save is
    // refused with an error.
    open.grid()->setCurrentIndex(open.model()->index(0, 1));  // leaving the row saves it
    QCOMPARE(open.ui.texts("error"), std::vector<std::string>{"Duplicate Allowance Code found !"});
    // Letting pending events run shows that the grid stays on the refused row rather than moving
    // on.
    QTest::qWait(10);
    QCOMPARE(open.grid()->currentIndex().row(), 2);

    QVERIFY(open.model()->setData(open.model()->index(2, 0), "MEAL"));
    QVERIFY(open.model()->setData(open.model()->index(2, 1), "MEAL ALLOWANCE"));
    // Column 7 is the NSP box; ticking it is saved as IS_NSP "T".
    QVERIFY(open.model()->setData(open.model()->index(2, 7), Qt::Checked, Qt::CheckStateRole));
    open.grid()->setCurrentIndex(open.model()->index(0, 1));
    // MEAL takes TRNNO 3, one past the counter's 2, and its description becomes the heading of
    // RTABLE row 3.
    QCOMPARE(open.company.db().scalar("SELECT TRNNO FROM ALLOWNCE WHERE ALLOW_CODE = 'MEAL'").asInteger(), 3);
    QCOMPARE(open.company.db().scalar("SELECT IS_NSP FROM ALLOWNCE WHERE ALLOW_CODE = 'MEAL'").asText(),
             std::string("T"));
    QCOMPARE(open.company.db().scalar("SELECT HEADING FROM RTABLE WHERE NO = 3").asText(),
             std::string("MEAL ALLOWANCE"));
    // The label shows "1", the TRNNO of BASIC, the row now current.
    QCOMPARE(Control<QLabel>(form, "LabelTrnno")->text(), QString("1"));

    // The answer is scripted before F4 so the delete question is answered Yes.
    open.ui.answers = {Answer::Yes};
    open.grid()->setCurrentIndex(open.model()->index(2, 1));  // MEAL
    QTest::keyClick(open.grid(), Qt::Key_F4);
    QCOMPARE(open.model()->rowCount(), 2);
    QCOMPARE(open.ui.texts("question"), std::vector<std::string>{"Are you sure to delete record ?"});
  }

  // Letters typed into the relief amount are refused with a message; the stored amount stays.
  void lettersInAnAmountAreRefusedAloud() {
    // Column 4 is the tax relief amount; "12OO" has letter O's in place of zeros.
    OpenAllowanceForm open;
    const QModelIndex amount = open.model()->index(0, 4);
    const QString before = open.model()->data(amount, Qt::DisplayRole).toString();
    QVERIFY(!open.model()->setData(amount, "12OO"));
    QCOMPARE(open.ui.texts("error"), std::vector<std::string>{"Tax Relief$: '12OO' is not a valid number."});
    QCOMPARE(open.model()->data(amount, Qt::DisplayRole).toString(), before);
  }

  // For a view-only user, Insert and F4 change nothing and raise no message, not even a question.
  void viewOnlyUsersCannotChangeAnything() {
    OpenAllowanceForm open(true);
    QTest::keyClick(open.grid(), Qt::Key_Insert);
    QTest::keyClick(open.grid(), Qt::Key_F4);
    QCOMPARE(open.model()->rowCount(), 2);
    QVERIFY(!(open.model()->flags(open.model()->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!(open.model()->flags(open.model()->index(0, 6)) & Qt::ItemIsUserCheckable));
    QVERIFY(!Control<QComboBox>(*open.form, "ComboFormula")->isEnabled());
    QVERIFY(open.ui.messages.empty());
  }

  void closingAsksToSaveChanges() {
    OpenAllowanceForm open;
    // Editing CAR's description marks the table as changed, so closing asks whether to save.
    QVERIFY(open.model()->setData(open.model()->index(1, 1), "COMPANY CAR"));
    open.ui.answers = {Answer::Yes};
    QTest::mouseClick(Control<QPushButton>(*open.form, "BitBtnClose"), Qt::LeftButton);
    QVERIFY(!open.form->isVisible());
    QCOMPARE(open.ui.texts("question"), std::vector<std::string>{"Code Table Changed, Save ?"});
    // DESC is quoted because it is an SQL keyword.
    QCOMPARE(open.company.db().scalar("SELECT \"DESC\" FROM ALLOWNCE WHERE ALLOW_CODE = 'CAR'").asText(),
             std::string("COMPANY CAR"));
  }
};

REGISTER_FORM_TEST(AllowanceCodeFormTest)
#include "AllowanceCodeFormTest.moc"
