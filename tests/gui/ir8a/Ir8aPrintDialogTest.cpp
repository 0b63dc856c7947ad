// IR8A Form Dialog: caption and lookups, the residence default kept in PAYPARA, the range check, the
// diagnostic run and listing, the IR8A-type reports on their devices (printer then preview), the selection
// grids, report buttons held back in the modes without a report yet, and the user's rows removed on closing.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "gui/reports/AfterRunForms.h"
#include "gui/yearend/ir8a/Ir8aPrintDialog.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "yearend/ir8a/Ir8aCompany.h"

using namespace yearend;
using yearend::gui::Ir8aPrintDialog;

namespace {

// Three employees with pay; E2 has a residence whose value the diagnostic explains.
struct Dialog {
  ir8a::testing::Ir8aCompany company;
  // The form is held by pointer so the constructor can build it after the three employees exist,
  // because the lookups are checked as soon as the fixture is built.
  std::unique_ptr<Ir8aPrintDialog> form;
  explicit Dialog(Ir8aPrintDialog::Mode mode = Ir8aPrintDialog::Mode::Form) {
    // The names sort as ANN (E2), MAY (E3), ZED (E1), which reverses the code order of E1 and E2
    // when the dialog sorts by name.
    company.employee("E1", {{"EMP_NAME", "ZED"}}).pay("E1", "200901", 1000);
    company.employee("E2", {{"EMP_NAME", "ANN"}}).pay("E2", "200901", 2000);
    company.employee("E3", {{"EMP_NAME", "MAY"}}).pay("E3", "200901", 3000);
    // E2's appendix holds the rent and day figures that the diagnostic run turns into a
    // RESIDENCE_VALUE of 200.
    company.appendix("E2", {{"AV/RENT_EMPLOYER", 1000.0}, {"NO_OF_DAY", 365.0}});
    // An IR8AR row under another user; closing must remove only the session's own rows (counted as
    // MASTER in the tests) and leave this one.
    company.company.insert("IR8AR", {{"USERID", "OTHER"}, {"EMPCODE", "E1"}, {"TYPE", "C"}});
    form = std::make_unique<Ir8aPrintDialog>(company.company.db(), company.session, company.ui, mode);
  }
  // Counts the IR8AR rows for one user id, with the id bound to :U.
  long long rows(const char* user) {
    return company.company.db()
        .scalar("SELECT COUNT(*) FROM IR8AR WHERE USERID = :U", {{"U", user}})
        .asInteger();
  }
  // PAYPARA is read as a single-row table here; scalar returns the one COMPUTE_RESIDENCE value.
  std::string paypara() {
    return company.company.db().scalar("SELECT COMPUTE_RESIDENCE FROM PAYPARA").asText();
  }
};

}  // namespace

class Ir8aPrintDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void captionLookupsAndDefaults() {
    Dialog dialog;
    Ir8aPrintDialog& form = *dialog.form;
    QCOMPARE(form.windowTitle(), QString("IR8A Form Print Dialog"));
    // By code, the range defaults to the first employee (E1) and the last one (E3).
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboFrom")->currentData().toString(), QString("E1"));
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboTo")->currentData().toString(), QString("E3"));
    // With sort index 1 the order becomes ANN, MAY, ZED, so From becomes E2 and To becomes E1.
    Control<QComboBox>(form, "ComboBoxSort")->setCurrentIndex(1);
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboFrom")->currentData().toString(), QString("E2"));
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboTo")->currentData().toString(), QString("E1"));
    // An empty setting becomes "T", and the box shows it.
    QCOMPARE(dialog.paypara(), std::string("T"));
    QVERIFY(Control<QCheckBox>(form, "CheckBoxResidence")->isChecked());
    QVERIFY(Control<QCheckBox>(form, "CheckBoxSupplementary")->isChecked());
    QVERIFY(Control<QPushButton>(form, "BitBtnPreview")->isEnabled());
    QVERIFY(Control<QPushButton>(form, "BitBtnPrint")->isEnabled());
    QVERIFY(Control<QPushButton>(form, "BitBtnDiagnostic")->isEnabled());
  }

  // Preview shows a single FormDocument of 3 pages, one for each employee, and prints nothing.
  // Print then adds one printed report and a second shown report, and the last printer index it
  // records is -1.
  void previewShowsTheFormsAndPrintPrintsThenPreviews() {
    Dialog dialog;
    Ir8aPrintDialog& form = *dialog.form;
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnPreview"), Qt::LeftButton);
    auto& ui = dialog.company.ui;
    QCOMPARE(ui.shownReports.size(), size_t(1));
    QVERIFY(ui.printedReports.empty());
    const auto& document = std::get<reports::FormDocument>(ui.shownReports[0].content);
    QCOMPARE(document.title, std::string("IR8A Report"));
    QCOMPARE(document.pageCount(), 3);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnPrint"), Qt::LeftButton);
    QCOMPARE(ui.printedReports.size(), size_t(1));
    QCOMPARE(ui.shownReports.size(), size_t(2));
    QCOMPARE(ui.printerIndexes.back(), -1);
  }

  // Grid rows follow employee code, so row 1 is E2. Selecting it narrows the request and the
  // preview to E2 alone. Row types start at All and change to SupplementaryOnly when that box is
  // checked.
  void gridsNarrowTheFormsAndTheCheckingReportIgnoresThem() {
    Dialog dialog;
    Ir8aPrintDialog& form = *dialog.form;
    QCOMPARE(Control<QListWidget>(form, "wwDBGridEmployee")->count(), 3);
    Control<QListWidget>(form, "wwDBGridEmployee")->item(1)->setSelected(true);  // E2
    const reports::Ir8aReportRequest request = form.ReportRequest();
    QCOMPARE(request.selection.employees, std::vector<std::string>{"E2"});
    QCOMPARE(int(request.selection.rowTypes), int(reports::Ir8aRowTypes::All));
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnPreview"), Qt::LeftButton);
    QCOMPARE(std::get<reports::FormDocument>(dialog.company.ui.shownReports.at(0).content).pageCount(), 1);

    Control<QCheckBox>(form, "CheckBoxSupplementaryOnly")->setChecked(true);
    QCOMPARE(int(form.ReportRequest().selection.rowTypes), int(reports::Ir8aRowTypes::SupplementaryOnly));

    // The Checking-mode fixture is a separate company and dialog. The same row is selected, yet
    // its preview still has all 3 pages, which shows this mode ignores the grid.
    Dialog checking(Ir8aPrintDialog::Mode::Checking);
    Control<QListWidget>(*checking.form, "wwDBGridEmployee")->item(1)->setSelected(true);
    QTest::mouseClick(Control<QPushButton>(*checking.form, "BitBtnPreview"), Qt::LeftButton);
    QCOMPARE(std::get<reports::FormDocument>(checking.company.ui.shownReports.at(0).content).pageCount(), 3);
  }

  void listingsOfTheirModes() {
    // Each of these four modes must preview a Listing rather than a FormDocument, with no error
    // shown.
    for (Ir8aPrintDialog::Mode mode : {Ir8aPrintDialog::Mode::GrandTotal, Ir8aPrintDialog::Mode::Medisave,
                                       Ir8aPrintDialog::Mode::FormE, Ir8aPrintDialog::Mode::Remuneration}) {
      Dialog dialog(mode);
      QVERIFY(Control<QPushButton>(*dialog.form, "BitBtnPreview")->isEnabled());
      QTest::mouseClick(Control<QPushButton>(*dialog.form, "BitBtnPreview"), Qt::LeftButton);
      QCOMPARE(dialog.company.ui.shownReports.size(), size_t(1));
      QVERIFY(std::holds_alternative<reports::Listing>(dialog.company.ui.shownReports[0].content));
      QVERIFY(dialog.company.ui.texts("error").empty());
    }
    // A mode whose report is not here yet keeps its buttons disabled.
    Dialog ir8s(Ir8aPrintDialog::Mode::Ir8s);
    // Ir8s mode starts with Preview disabled, because no report producer is attached yet.
    QVERIFY(!Control<QPushButton>(*ir8s.form, "BitBtnPreview")->isEnabled());
  }

  // The IR8S forms go to the employees the IR8S file holds (E1's refund), unless the box asks for all.
  void ir8sFormsForThoseWhoNeedOneUnlessAskedForAll() {
    Dialog dialog(Ir8aPrintDialog::Mode::Ir8s);
    // Every employee gets a YTDEMPL row, but only E1 gets an IRREFUND row, so only E1 is held in
    // the IR8S file.
    for (const char* empNo : {"E1", "E2", "E3"})
      dialog.company.company.insert("YTDEMPL", {{"EMPCODE", empNo}, {"PERIOD", "200901"}, {"CYCLE", "E"},
                                                {"CPFOWWAGE", 1000.0}});
    dialog.company.company.insert("IRREFUND", {{"EMPCODE", "E1"}, {"YEAR1", "2009"}, {"EE_REFUND", 80.0}});
    // Attaching the after-run forms is what lets the Preview click below produce a report in Ir8s
    // mode.
    gui::AttachAfterRunForms(*dialog.form, dialog.company.company.db(), dialog.company.session, dialog.company.ui);
    // Clears the shown reports before each click, so at(0) is always the report from this click.
    auto pages = [&] {
      dialog.company.ui.shownReports.clear();
      QTest::mouseClick(Control<QPushButton>(*dialog.form, "BitBtnPreview"), Qt::LeftButton);
      return std::get<reports::FormDocument>(dialog.company.ui.shownReports.at(0).content).pages.size();
    };
    // One page by default, for E1 alone; with CheckBoxEveryEmployee checked there are three, one
    // for each employee.
    QCOMPARE(pages(), std::size_t(1));
    Control<QCheckBox>(*dialog.form, "CheckBoxEveryEmployee")->setChecked(true);
    QCOMPARE(pages(), std::size_t(3));
  }

  void dosModeHidesThePreview() {
    Dialog dialog;
    Ir8aPrintDialog& form = *dialog.form;
    form.show();
    QVERIFY(Control<QPushButton>(form, "BitBtnPreview")->isVisible());
    // CheckBox1 is checked before CheckBoxDos; the request built afterwards must report dosPrint,
    // and Preview is hidden while DOS stays checked.
    Control<QCheckBox>(form, "CheckBox1")->setChecked(true);
    Control<QCheckBox>(form, "CheckBoxDos")->setChecked(true);
    QVERIFY(!Control<QPushButton>(form, "BitBtnPreview")->isVisible());
    const reports::Ir8aReportRequest request = form.ReportRequest();
    QVERIFY(request.dosPrint());
    Control<QCheckBox>(form, "CheckBoxDos")->setChecked(false);
    QVERIFY(Control<QPushButton>(form, "BitBtnPreview")->isVisible());
    // The presealed print previews the values only.
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnPreview"), Qt::LeftButton);
    const auto& page =
        std::get<reports::FormDocument>(dialog.company.ui.shownReports.at(0).content).pageAt(0);
    // Only the first page is checked: none of its items may be a drawn Line.
    for (const auto& item : page.items) QVERIFY(item.kind != reports::FormItem::Kind::Line);
  }

  // The mode is stored as an int because the data column is an int; captionsByMode casts it back.
  // Every row expects Diagnostic hidden, and FORM E keeps the plain IR8A caption.
  void captionsByMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("diagnostic");
    QTest::newRow("IR8S") << int(Ir8aPrintDialog::Mode::Ir8s) << "IR8S Form Print Dialog" << false;
    QTest::newRow("Appendix 8A") << int(Ir8aPrintDialog::Mode::Appendix8a) << "Appendix 8A Form Print Dialog"
                                 << false;
    QTest::newRow("checking") << int(Ir8aPrintDialog::Mode::Checking) << "IR8A Checking Report Print Dialog"
                              << false;
    QTest::newRow("grand total") << int(Ir8aPrintDialog::Mode::GrandTotal)
                                 << "Grand Total IR8A Checking Report Print Dialog" << false;
    QTest::newRow("FORM E") << int(Ir8aPrintDialog::Mode::FormE) << "IR8A Form Print Dialog" << false;
  }

  void captionsByMode() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(bool, diagnostic);
    // Brace initialisation keeps this line from being parsed as a declaration of a function taking
    // a parameter named mode.
    Dialog dialog{Ir8aPrintDialog::Mode(mode)};
    // isVisible is false for a widget that has never been shown, so the dialog has to be shown
    // before Diagnostic's visibility can be compared.
    dialog.form->show();
    QCOMPARE(dialog.form->windowTitle(), caption);
    QCOMPARE(Control<QPushButton>(*dialog.form, "BitBtnDiagnostic")->isVisible(), diagnostic);
  }

  void rangeIsChecked() {
    Dialog dialog;
    Ir8aPrintDialog& form = *dialog.form;
    // From at index 2 (E3) and To at index 0 (E1) put the start after the end; the run must stop
    // before it writes any MASTER rows or shows a report.
    Control<QComboBox>(form, "wwDBLookupComboFrom")->setCurrentIndex(2);
    Control<QComboBox>(form, "wwDBLookupComboTo")->setCurrentIndex(0);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnDiagnostic"), Qt::LeftButton);
    QCOMPARE(dialog.company.ui.texts("error"), std::vector<std::string>{"Invalid Employee No# range !"});
    QCOMPARE(dialog.rows("MASTER"), 0LL);
    QVERIFY(dialog.company.ui.shownReports.empty());
  }

  void diagnosticRunsThePreparationAndShowsTheLog() {
    Dialog dialog;
    Ir8aPrintDialog& form = *dialog.form;
    // With To at index 1 the range is E1 to E2, so the preparation writes 2 MASTER rows rather
    // than 3.
    Control<QComboBox>(form, "wwDBLookupComboTo")->setCurrentIndex(1);  // E1 to E2
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnDiagnostic"), Qt::LeftButton);
    QCOMPARE(dialog.rows("MASTER"), 2LL);
    QCOMPARE(dialog.company.ui.shownReports.size(), size_t(1));
    const auto& listing = std::get<reports::Listing>(dialog.company.ui.shownReports[0].content);
    bool explained = false;
    // Any line can set the flag; the empty-cells check guards the index 0 lookup.
    for (const auto& line : listing.lines)
      explained = explained || (!line.cells.empty() && line.cells[0] == "Employee : E2");
    QVERIFY(explained);
    QCOMPARE(dialog.company.appendixField("E2", "RESIDENCE_VALUE").asMoney(), Money::Whole(200));
  }

  void reportButtonsWaitForTheirReport() {
    Dialog dialog;
    Ir8aPrintDialog& form = *dialog.form;
    std::vector<reports::ReportDevice> produced;
    // The producer replaces the normal report output, so the test only records which device each
    // click requests.
    form.setReportProducer([&](reports::ReportDevice device) { produced.push_back(device); });
    QVERIFY(Control<QPushButton>(form, "BitBtnPreview")->isEnabled());
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnPrint"), Qt::LeftButton);
    QCOMPARE(produced.size(), size_t(1));
    QCOMPARE(produced[0], reports::ReportDevice::Printer);
    // Print still runs the preparation over the full E1 to E3 range first, which leaves 3 MASTER
    // rows.
    QCOMPARE(dialog.rows("MASTER"), 3LL);
  }

  void closingRemovesTheUsersRowsAndKeepsTheSetting() {
    Dialog dialog;
    Ir8aPrintDialog& form = *dialog.form;
    form.show();
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnDiagnostic"), Qt::LeftButton);
    QVERIFY(dialog.rows("MASTER") > 0);
    // Unchecking the residence box before Close is what turns the stored setting from "T" to "F".
    Control<QCheckBox>(form, "CheckBoxResidence")->setChecked(false);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnClose"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    // Closing removes the session's MASTER rows, leaves the row owned by OTHER, and writes the
    // residence setting to PAYPARA.
    QCOMPARE(dialog.rows("MASTER"), 0LL);
    QCOMPARE(dialog.rows("OTHER"), 1LL);
    QCOMPARE(dialog.paypara(), std::string("F"));
  }
};

REGISTER_FORM_TEST(Ir8aPrintDialogTest)
#include "Ir8aPrintDialogTest.moc"
