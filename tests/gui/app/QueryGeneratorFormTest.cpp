// The query generator form: Preview tries the lines on the screen without saving them, Save saves, Cancel
// and a refused close leave the saved query as it was, and a refused value names the field and the value.
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "gui/app/QueryGeneratorForm.h"
#include "records/RecordsCompany.h"
#include "support/FormControls.h"
#include "support/FormTests.h"

using namespace yearend;
using gui::QueryGeneratorForm;
using records::testing::RecordsCompany;

namespace {

// E1 and E3 are 45, E4 is 30; the saved query AGED chooses those above 40.
struct AgedQuery : RecordsCompany {
  AgedQuery() {
    company.insert("RTABLE", {{"NO", 1},
                              {"NO2", 1},
                              {"HEADING", "Age"},
                              {"DATABASE1", "EMPLOYEE"},
                              {"FIELD", "AGE"},
                              {"TYPE1", "N"}});
    company.db().execute("UPDATE EMPLOYEE SET AGE = 45 WHERE EMP_NO IN ('E1', 'E3')");
    company.db().execute("UPDATE EMPLOYEE SET AGE = 30 WHERE EMP_NO = 'E4'");
    company.insert("QUERYHD", {{"CODE", "AGED"}, {"DESCRIPTION", "Older staff"}});
    company.queryLine("QUERY", "AGED", 1, "AGE", ">", "40", "N", {{"FIELDNO", 1}, {"DESCRIPTION", "Age"}});
  }
  std::string savedValue() {
    return company.db().scalar("SELECT VALUE FROM QUERY WHERE CODE = 'AGED' AND ID = 1").asText();
  }
};

// The value cell of the grid's first query line.
QString Value(QueryGeneratorForm& form) {
  return Control<QTableWidget>(form, "wwDBGridLines")->item(0, QueryGeneratorForm::ColValue)->text();
}

}  // namespace

class QueryGeneratorFormTest : public QObject {
  Q_OBJECT

 private slots:
  void previewTriesTheEditWithoutSavingIt() {
    AgedQuery c;
    QueryGeneratorForm form(c.company.db(), c.session, c.ui);
    QVERIFY(form.ChooseQuery("AGED"));
    // Editing the cell to 35 changes only the grid. Preview then lists E1 and E3 (45 > 35) while
    // the saved value stays 40.
    Control<QTableWidget>(form, "wwDBGridLines")->item(0, QueryGeneratorForm::ColValue)->setText("35");
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnPreview"), Qt::LeftButton);

    QCOMPARE(c.ui.shownReports.size(), size_t{1});
    const auto& listing = std::get<reports::Listing>(c.ui.shownReports[0].content);
    QStringList listed;
    for (const reports::ListingLine& line : listing.lines)
      if (line.kind == reports::ListingLine::Kind::Detail) listed << QString::fromStdString(line.cells.at(1));
    QCOMPARE(listed.size(), 2);  // E1 and E3 are above 35; E4 at 30 is not, nor E2 without an age
    QCOMPARE(c.savedValue(), std::string("40"));
    QVERIFY(form.edited());

    // Cancel drops the edit: choosing the query again shows what is saved.
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnCancel"), Qt::LeftButton);
    // Cancel empties the grid instead of restoring the saved lines.
    QCOMPARE(Control<QTableWidget>(form, "wwDBGridLines")->rowCount(), 0);
    QVERIFY(form.ChooseQuery("AGED"));
    QCOMPARE(Value(form), QString("40"));
    QCOMPARE(c.savedValue(), std::string("40"));

    Control<QTableWidget>(form, "wwDBGridLines")->item(0, QueryGeneratorForm::ColValue)->setText("20");
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    QCOMPARE(c.savedValue(), std::string("20"));
    // After Save the form no longer counts as edited.
    QVERIFY(!form.edited());
  }

  void aRefusedValueNamesTheFieldAndTheValueAndIsNotKept() {
    AgedQuery c;
    QueryGeneratorForm form(c.company.db(), c.session, c.ui);
    QVERIFY(form.ChooseQuery("AGED"));
    // "6OOO" is written with letters O, so it is not a number for the numeric Age field. The
    // single error must name the field and the value and contain none of the SQL words.
    Control<QTableWidget>(form, "wwDBGridLines")->item(0, QueryGeneratorForm::ColValue)->setText("6OOO");

    const std::vector<std::string> errors = c.ui.texts("error");
    QCOMPARE(errors.size(), size_t{1});
    QVERIFY2(errors[0].find("Age") != std::string::npos, errors[0].c_str());
    QVERIFY2(errors[0].find("6OOO") != std::string::npos, errors[0].c_str());
    for (const char* sql : {"select", "SELECT", "EMPLOYEE", "where"})
      QVERIFY2(errors[0].find(sql) == std::string::npos, errors[0].c_str());
    // The refused value is not kept: the cell shows 40 again, and Save leaves 40 in the database.
    QCOMPARE(Value(form), QString("40"));
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnSave"), Qt::LeftButton);
    QCOMPARE(c.savedValue(), std::string("40"));

    // A bad value saved long ago is named the same way by the test, still without the statement.
    c.company.db().execute("UPDATE QUERY SET VALUE = '6OOO' WHERE CODE = 'AGED'");
    // Clears earlier messages so that only the preview's error is counted.
    c.ui.messages.clear();
    QVERIFY(form.ChooseQuery("AGED"));
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnPreview"), Qt::LeftButton);
    // A saved value that cannot be used stops Preview before any report is shown.
    QVERIFY(c.ui.shownReports.empty());
    QCOMPARE(c.ui.texts("error").size(), size_t{1});
    const std::string shown = c.ui.texts("error")[0];
    QVERIFY2(shown.find("Age") != std::string::npos && shown.find("6OOO") != std::string::npos,
             shown.c_str());
    QVERIFY2(shown.find("EMPLOYEE") == std::string::npos, shown.c_str());
  }

  // The list of saved queries shows each code with its description; the field keeps the code.
  void queryListShowsDescriptions() {
    AgedQuery c;
    c.company.insert("QUERYHD", {{"CODE", "YOUNG"}, {"DESCRIPTION", "Younger staff"}});
    QueryGeneratorForm form(c.company.db(), c.session, c.ui);
    auto* combo = Control<QComboBox>(form, "wwDBLookupComboQuery");
    // Each combo item's data is the query code, and column 1 of its model holds the description.
    const int young = combo->findData("YOUNG");
    QVERIFY(young >= 0);
    QCOMPARE(combo->model()->index(young, 1).data().toString(), QString("Younger staff"));
    QVERIFY(form.ChooseQuery("YOUNG"));
    QCOMPARE(combo->currentText(), QString("YOUNG"));
  }

  void choosingAnotherQuerySavesTheEditOnlyWhenTold() {
    AgedQuery c;
    c.company.insert("QUERYHD", {{"CODE", "YOUNG"}, {"DESCRIPTION", "Younger staff"}});
    QueryGeneratorForm form(c.company.db(), c.session, c.ui);
    QVERIFY(form.ChooseQuery("AGED"));
    Control<QTableWidget>(form, "wwDBGridLines")->item(0, QueryGeneratorForm::ColValue)->setText("20");
    // Answers Yes to the save question. The activated signal is emitted directly, as if YOUNG had
    // been picked from the list.
    c.ui.answers = {Answer::Yes};
    emit Control<QComboBox>(form, "wwDBLookupComboQuery")
        ->activated(Control<QComboBox>(form, "wwDBLookupComboQuery")->findData("YOUNG"));
    QVERIFY(c.ui.saw("Do you want Save Query ?"));
    QCOMPARE(form.currentCode(), QString("YOUNG"));
    // With Yes, the edit to 20 is saved before the form moves to YOUNG.
    QCOMPARE(c.savedValue(), std::string("20"));
  }

  void closingAsksBeforeSavingAnEdit_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("closed");
    // Yes saves 20 and closes, No closes and keeps 40, and Cancel keeps 40 in the database, leaves
    // the form open and keeps 20 in the grid.
    QTest::newRow("Yes saves") << int(Answer::Yes) << "20" << true;
    QTest::newRow("No keeps the saved query") << int(Answer::No) << "40" << true;
    QTest::newRow("Cancel stays with the edit") << int(Answer::Cancel) << "40" << false;
  }

  void closingAsksBeforeSavingAnEdit() {
    QFETCH(int, answer);
    QFETCH(QString, kept);
    QFETCH(bool, closed);
    AgedQuery c;
    QueryGeneratorForm form(c.company.db(), c.session, c.ui);
    form.show();
    QVERIFY(form.ChooseQuery("AGED"));
    Control<QTableWidget>(form, "wwDBGridLines")->item(0, QueryGeneratorForm::ColValue)->setText("20");
    c.ui.answers = {static_cast<Answer>(answer)};
    c.ui.choices = {1};  // "Current Query remain unchanged."
    // close() returns whether the window actually closed, which is false for Cancel.
    QCOMPARE(form.close(), closed);
    QVERIFY(c.ui.saw("Do you want Save Query ?"));
    QCOMPARE(QString::fromStdString(c.savedValue()), kept);
    // usedQuery stays empty whichever answer is given.
    QVERIFY(form.usedQuery.empty());
    if (!closed)
      QCOMPARE(Control<QTableWidget>(form, "wwDBGridLines")->item(0, QueryGeneratorForm::ColValue)->text(),
               QString("20"));
  }
};

REGISTER_FORM_TEST(QueryGeneratorFormTest)
#include "QueryGeneratorFormTest.moc"
