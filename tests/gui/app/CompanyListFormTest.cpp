// Start form: the company grid with its total, incremental search, the page keys, and a company that
// cannot be opened.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "app/Installation.h"
#include "data/Database.h"
#include "gui/app/CompanyListForm.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"

using namespace yearend;
using yearend::gui::CompanyListForm;

namespace {

// Companies ABC (12 staff), ACME (5) and XYZ (20), in code order.
struct ThreeCompanies {
  // The other two companies are added to this builder's installation, so all three share one
  // company list.
  testing::CompanyBuilder abc{"ABC", "ABC PTE LTD"};
  ScriptedUi ui;

  ThreeCompanies() {
    // XYZ and ACME are created after ABC, yet the tests expect the grid in code order, with ACME
    // on row 1.
    app::InitCompany(abc.settings(), "XYZ", "XYZ TRADING PTE LTD");
    app::InitCompany(abc.settings(), "ACME", "ACME ENGINEERING");
    data::Database list = data::Database::Open(app::CompanyListPath(abc.base()));
    // Staff counts go straight into MCOMPANY; they sum to 12 + 5 + 20 = 37, the total the start
    // form should show.
    for (const auto& [code, staff] : {std::pair{"ABC", 12}, {"ACME", 5}, {"XYZ", 20}})
      list.execute("UPDATE MCOMPANY SET TOTAL_STAFF = :STAFF WHERE COMPANY_CODE = :CODE",
                   {{"STAFF", staff}, {"CODE", code}});
  }
};

// Reads a cell's display text, so numbers come back as strings, e.g. "5" for ACME's staff.
QString Cell(const CompanyListForm& form, int row, int column) {
  return Control<QTableView>(form, "Grid")->model()->index(row, column).data().toString();
}

}  // namespace

class CompanyListFormTest : public QObject {
  Q_OBJECT

 private slots:
  void listsTheCompaniesAndTheirTotalStaff() {
    ThreeCompanies installation;
    CompanyListForm form("Year End 2009", installation.abc.settings(), installation.ui);
    QCOMPARE(form.windowTitle(), QString("Year End 2009"));
    QAbstractItemModel* model = Control<QTableView>(form, "Grid")->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Code"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Company Name"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("Staff No"));
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(Cell(form, 1, 0), QString("ACME"));
    QCOMPARE(Cell(form, 1, 1), QString("ACME ENGINEERING"));
    QCOMPARE(Cell(form, 1, 2), QString("5"));
    // The label sums the Staff No column: 12 + 5 + 20 = 37.
    QCOMPARE(Control<QLabel>(form, "PanelTotalStaff")->text(), QString("37"));
    QCOMPARE(form.currentRow(), 0);
  }

  void anEmptyListTotalsZero() {
    testing::TempFolder folder;
    ScriptedUi ui;
    CompanyListForm form("Year End 2009", app::ReadInstallationSettings(folder.path()), ui);
    QCOMPARE(Control<QTableView>(form, "Grid")->model()->rowCount(), 0);
    QCOMPARE(Control<QLabel>(form, "PanelTotalStaff")->text(), QString("0"));
    // With no rows there is no current row, so the form reports -1 rather than 0.
    QCOMPARE(form.currentRow(), -1);
  }

  void searchMovesToTheFirstMatchingCode_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");  // starting on ACME, row 1
    QTest::newRow("first letter") << "X" << 2;
    // "ab" lands on ABC, so the search ignores case.
    QTest::newRow("lower case") << "ab" << 0;
    QTest::newRow("no match stays") << "Q" << 1;
    // "A" first moves to ABC on row 0; "AX" then matches no code, so the form keeps that last
    // match instead of returning to ACME.
    QTest::newRow("keeps the last match") << "AX" << 0;
  }

  void searchMovesToTheFirstMatchingCode() {
    QFETCH(QString, typed);
    QFETCH(int, row);
    ThreeCompanies installation;
    CompanyListForm form("Year End 2009", installation.abc.settings(), installation.ui);
    form.show();
    // Starting on ACME rather than row 0 lets the no-match case show that a failed search leaves
    // the row where it was.
    form.MoveTo(1);
    QTest::keyClicks(Control<QLineEdit>(form, "EditSearch"), typed);
    QCOMPARE(form.currentRow(), row);
    QCOMPARE(Control<QLineEdit>(form, "EditSearch")->text(), typed);
  }

  void pageKeysMoveOneCompany() {
    ThreeCompanies installation;
    CompanyListForm form("Year End 2009", installation.abc.settings(), installation.ui);
    form.show();
    // Each pair is a key and the row expected after it: the keys move a single row, stop at the
    // first and last company, and Escape leaves the row alone.
    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_PageDown, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 2}, {Qt::Key_PageUp, 1},
        {Qt::Key_PageUp, 0},   {Qt::Key_PageUp, 0},   {Qt::Key_Escape, 0},
    };
    for (const auto& [key, row] : steps) {
      QTest::keyClick(Control<QTableView>(form, "Grid"), key);
      QCOMPARE(form.currentRow(), row);
    }
    QVERIFY(form.isVisible());  // Esc does not close the start form
  }

  void aCompanyThatCannotBeOpenedKeepsTheList() {
    ThreeCompanies installation;
    // Deleting XYZ's company folder keeps its list entry but makes it fail to open; XYZ is row 2.
    std::filesystem::remove_all(installation.abc.base() / "COMPANY" / "XYZ");
    CompanyListForm form("Year End 2009", installation.abc.settings(), installation.ui);
    form.show();
    form.MoveTo(2);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnOK"), Qt::LeftButton);
    QVERIFY(form.isVisible());
    // The failure is reported once through the scripted UI, and the message names the company's
    // code.
    QCOMPARE(installation.ui.texts("error").size(), size_t{1});
    QVERIFY(installation.ui.texts("error")[0].find("XYZ") != std::string::npos);
  }
};

REGISTER_FORM_TEST(CompanyListFormTest)
#include "CompanyListFormTest.moc"
