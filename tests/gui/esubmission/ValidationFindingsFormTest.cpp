// The "Validate" button of the Income Tax Format generator, its findings grid, and "&Generate" asking
// before it writes files the validator found faults in.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "esubmission/EsubmissionCompany.h"
#include "gui/esubmission/CrimsonGeneratorDialog.h"
#include "gui/esubmission/IncomeTaxGeneratorDialog.h"
#include "gui/esubmission/ValidationFindingsForm.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/TextFit.h"

using namespace yearend;
using yearend::esubmission::testing::EsubmissionCompany;
using yearend::gui::CrimsonGeneratorDialog;
using yearend::gui::IncomeTaxGeneratorDialog;
using yearend::gui::ValidationFindingsForm;

// Covers the Validate button of both generator dialogs, the findings grid with its sizing, sorting
// and double-click, and the question Generate asks when errors are found.
class ValidationFindingsFormTest : public QObject {
  Q_OBJECT

 private slots:
  void validateListsTheFindingsOfTheChosenBatch() {
    EsubmissionCompany c;
    // E1 has a blank sex and a gross wage of -10; E2 has neither fault.
    c.employee("E1", {{"SEX", ""}}, {{"GROSSWAGE", -10.0}});
    c.employee("E2");
    IncomeTaxGeneratorDialog form(c.company.db(), c.session, c.ui);
    form.preparation = esubmission::Preparation();  // the fixture's prepared rows, as they stand
    std::vector<esubmission::Finding> shown;
    // showFindings stands in for opening the findings form, so the test keeps the list that would
    // have been shown.
    form.showFindings = [&](const std::vector<esubmission::Finding>& findings) { shown = findings; };
    QCOMPARE(Control<QPushButton>(form, "BitBtnValidate")->text(), QString("Validate"));
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnValidate"), Qt::LeftButton);
    // Sex (the rule, which the generation's own message repeats: shown once), and the negative salary and
    // amount of an Original batch.
    QCOMPARE(int(shown.size()), 3);
    Control<QComboBox>(form, "wwDBComboBoxBATCH")->setCurrentIndex(1);  // Amendment: negatives are taken
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnValidate"), Qt::LeftButton);
    // With Amendment selected only the Sex finding, rule "required", is left, and validating has
    // written no IR8A file.
    QCOMPARE(int(shown.size()), 1);
    QCOMPARE(shown[0].field, std::string("Sex"));
    QCOMPARE(shown[0].rule, std::string("required"));
    QVERIFY(!std::filesystem::exists(c.options.paths.ir8a));
  }

  // Every fix shows whole at the window's own size, long values and rules beside it notwithstanding.
  void theFixShowsWhole() {
    std::vector<esubmission::Finding> findings;
    // Two findings, one per file kind, each with a long value, a long rule and a long fix, to
    // check that the fit holds with text beside the fix.
    for (const char* file : {"IR8A", "CS_IR8A"}) {
      esubmission::Finding f;
      f.severity = esubmission::Severity::Error;
      f.file = file;
      f.employee = "E00016";
      f.field = "Address line 1 of the residence";
      f.value = "BLOCK 123 ANG MO KIO AVENUE 3 #12-345 SINGAPORE 560123, LINE CONTINUED ON THE NEXT SEGMENT";
      f.rule = "segment-characters-allowed-by-the-upload";
      f.fix =
          "Replace the semicolon in the employee's address with a comma in the employee record "
          "(Additional Employee Record, Address page), then generate the files again.";
      findings.push_back(f);
    }
    ValidationFindingsForm form(findings);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* grid = Control<QTableWidget>(form, "GridFindings");
    // CutTexts lists the texts the form shows clipped; any entry fails the test and is printed.
    const QStringList cut = textfit::CutTexts(&form);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
    // Column 6 must end inside the viewport, so it is not scrolled out of view.
    QVERIFY(grid->columnViewportPosition(6) + grid->columnWidth(6) <= grid->viewport()->width());
  }

  void crimsonDialogHoldsItsCharacterRule() {
    EsubmissionCompany c;
    // A semicolon in the name passes the Income Tax validator, which reports "No fault found", but
    // gives the Crimson validator one "crimson-char" finding.
    c.employee("E1", {{"EMP_NAME", "Tan; Ah Kow"}});
    std::vector<esubmission::Finding> shown;
    IncomeTaxGeneratorDialog incomeTax(c.company.db(), c.session, c.ui);
    incomeTax.preparation = esubmission::Preparation();
    incomeTax.showFindings = [&](const std::vector<esubmission::Finding>& findings) { shown = findings; };
    QTest::mouseClick(Control<QPushButton>(incomeTax, "BitBtnValidate"), Qt::LeftButton);
    QVERIFY(shown.empty());
    QCOMPARE(c.ui.texts("information").back(), std::string("No fault found: the files are fit to upload."));
    CrimsonGeneratorDialog crimson(c.company.db(), c.session, c.ui);
    crimson.preparation = esubmission::Preparation();
    crimson.showFindings = [&](const std::vector<esubmission::Finding>& findings) { shown = findings; };
    QTest::mouseClick(Control<QPushButton>(crimson, "BitBtnValidate"), Qt::LeftButton);
    QCOMPARE(int(shown.size()), 1);
    QCOMPARE(shown[0].rule, std::string("crimson-char"));
  }

  // Whatever the generation puts in its error listing, Validate lists first: the Crimson Logic payee ID
  // of a work permit number that is not nine characters long.
  void validateListsWhatTheGenerationsErrorListingWould() {
    EsubmissionCompany c;
    // E1 has a blank NEW_IC and the pass number given; Validate runs before RunCrimson, and every
    // message of that run's error listing must already be a finding with rule "error-listing",
    // that message as its value and employee E1.
    c.employee("E1", {{"NEW_IC", ""}, {"EMP_PASS_AC_NO", "0 82764263"}});
    CrimsonGeneratorDialog crimson(c.company.db(), c.session, c.ui);
    crimson.preparation = esubmission::Preparation();
    std::vector<esubmission::Finding> shown;
    crimson.showFindings = [&](const std::vector<esubmission::Finding>& findings) { shown = findings; };
    QTest::mouseClick(Control<QPushButton>(crimson, "BitBtnValidate"), Qt::LeftButton);
    c.RunCrimson();
    const std::vector<std::string> listed = c.Errors();
    QVERIFY(!listed.empty());
    for (const std::string& message : listed) {
      const bool found = std::any_of(shown.begin(), shown.end(), [&](const esubmission::Finding& f) {
        return f.rule == "error-listing" && f.value == message && f.employee == "E1";
      });
      QVERIFY2(found, message.c_str());
    }
  }

  void generateAsksFirstWhenTheValidatorFindsErrors() {
    EsubmissionCompany c;
    c.employee("E1", {{"SEX", ""}});
    IncomeTaxGeneratorDialog form(c.company.db(), c.session, c.ui);
    // E1's blank sex is one error, so Generate asks a question containing "found 1 error "; No
    // writes no file and leaves Generate enabled, and Yes writes the IR8A file.
    form.preparation = {};
    form.SetPaths(c.options.paths);
    form.previewErrorListing = [](const reports::Report&) {};
    c.ui.answers = {Answer::No};
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    QVERIFY(!std::filesystem::exists(c.options.paths.ir8a));
    QVERIFY(Control<QPushButton>(form, "BitBtnGenerate")->isEnabled());
    QCOMPARE(c.ui.texts("question").size(), std::size_t(1));
    QVERIFY(c.ui.texts("question")[0].find("found 1 error ") != std::string::npos);
    c.ui.answers = {Answer::Yes};
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnGenerate"), Qt::LeftButton);
    QVERIFY(std::filesystem::exists(c.options.paths.ir8a));
  }

  void gridSortsAndOpensTheEmployee() {
    // The fields go in the order severity, file, employee, field, value, rule, fix; two errors and
    // one warning give the summary "2 errors, 1 warning".
    std::vector<esubmission::Finding> findings{
        {esubmission::Severity::Warning, "IR8A", "E2", "Name", "X", "cut", "Shorten it."},
        {esubmission::Severity::Error, "IR8A", "E1", "Sex", "", "required", "Enter the sex."},
        {esubmission::Severity::Error, "IR8A", "", "E-mail", "x", "header", "Enter it."},
    };
    ValidationFindingsForm form(findings);
    QCOMPARE(form.objectName(), QString("TFormValidation"));
    QCOMPARE(Control<QTableWidget>(form, "GridFindings")->rowCount(), 3);
    QCOMPARE(Control<QLabel>(form, "LabelSummary")->text(), QString("2 errors, 1 warning"));
    // Sorting column 2, the employee, in ascending order puts the empty code first, then E1, then
    // E2, so row 1 is E1.
    Control<QTableWidget>(form, "GridFindings")->sortByColumn(2, Qt::AscendingOrder);
    QCOMPARE(Control<QTableWidget>(form, "GridFindings")->item(1, 2)->text(), QString("E1"));
    QStringList opened;
    form.openEmployee = [&](const QString& employee) { opened << employee; };
    // Double-clicking row 1 passes E1 to openEmployee, so opened ends up holding E1 alone.
    form.GridFindingsDblClick(1, 0);
    form.GridFindingsDblClick(0, 0);  // the company's own finding opens nothing
    QCOMPARE(opened, QStringList{"E1"});
  }
};

REGISTER_FORM_TEST(ValidationFindingsFormTest)
#include "ValidationFindingsFormTest.moc"
