// The report dialogs of the "Reports" menu: pay history, CPF voluntary report and Appendix 8B.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "gui/reports/Appendix8bReportDialog.h"
#include "gui/reports/PayHistoryDialog.h"
#include "gui/reports/VoluntaryReportDialog.h"
#include "reports/Report.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"

using namespace yearend;

namespace {

// Two employees, E1 and E2, served under MASTER, each with a March 2009 pay row, a YTD row and one
// 2009 ESOP APPD8B record. One ScriptedUi records every message and report the dialogs produce.
struct Company {
  testing::CompanyBuilder company;
  app::Session session;
  ScriptedUi ui;

  Company() {
    session.UserId = "MASTER";
    session.CompanyName = "ABC PTE LTD";
    for (const char* e : {"E1", "E2"}) {
      company.servedEmployee("MASTER", e, "2005-01-01",
                             {{"EMP_NAME", std::string("NAME ") + e}, {"HIDE_WAGE", "N"}});
      company.insert("P_HTRX", {{"EMPCODE", e}, {"PERIOD", "200903"}, {"CYCLE", "E"}, {"BASIC", 1000.0}});
      company.insert("YTDEMPL", {{"EMPCODE", e}, {"PERIOD", "200903"}, {"CYCLE", "E"}, {"NSPRATE", 5.0}});
      company.insert("APPD8B", {{"EMP_NO", e}, {"YEAR", "2009"}, {"GRPID", 1}, {"TYPE", "A_ESOP"},
                                {"NUM_SHARE_ACQ", 100.0}, {"GROSS_SOG", 50.0}});
    }
  }
};

}  // namespace

class ReportDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void payHistoryRefusesThirteenMonthsAndShowsTheReport() {
    Company c;
    gui::PayHistoryDialog form(c.company.db(), c.session, c.ui);
    QCOMPARE(form.objectName(), QString("TQRprnForm"));
    QCOMPARE(form.windowTitle(), QString("Reports  Parameter"));
    QCOMPARE(Control<QComboBox>(form, "ComboBoxFormat")->currentText(), QString("Landscape Format"));
    QVERIFY(!Control<QComboBox>(form, "ComboBoxCycle")->isEnabled());
    // The To picker starts on the last employee, E2.
    QCOMPARE(Control<QComboBox>(form, "wwDBLookupComboTo")->currentData().toString(), QString("E2"));
    // The periods run in the order of time, and the pay year is chosen.
    QCOMPARE(Control<QComboBox>(form, "ComboBoxFrom")->itemText(0), QString("200801"));
    QCOMPARE(Control<QComboBox>(form, "ComboBoxFrom")->itemText(23), QString("200912"));
    for (QComboBox* periods :
         {Control<QComboBox>(form, "ComboBoxFrom"), Control<QComboBox>(form, "ComboBoxTo")})
      for (int i = 1; i < periods->count(); ++i) QVERIFY(periods->itemText(i - 1) < periods->itemText(i));
    QCOMPARE(Control<QComboBox>(form, "ComboBoxFrom")->currentText(), QString("200901"));
    QCOMPARE(Control<QComboBox>(form, "ComboBoxTo")->currentText(), QString("200912"));
    Control<QComboBox>(form, "ComboBoxFrom")
        ->setCurrentText("200801");  // the year before, thirteen months to December
    Control<QPushButton>(form, "BitBtnProcess")->click();
    // A refused range shows no report at all.
    QVERIFY(c.ui.saw("Sorry,Period Selected cannot greater than 12 month !"));
    QVERIFY(c.ui.shownReports.empty());
    Control<QComboBox>(form, "ComboBoxFrom")->setCurrentText("200901");
    Control<QPushButton>(form, "BitBtnProcess")->click();
    QCOMPARE(c.ui.shownReports.size(), size_t(1));
    // std::get throws if the shown content is not a Listing, so the report kind is checked along
    // with its title.
    const auto& listing = std::get<reports::Listing>(c.ui.shownReports[0].content);
    QCOMPARE(QString::fromStdString(listing.title), QString("PAY HISTORY BY EMPLOYEE FROM PERIOD 200901 To 200912"));
  }

  void voluntaryReportOfOneMonth() {
    Company c;
    gui::VoluntaryReportDialog form(c.company.db(), c.session, c.ui);
    QCOMPARE(Control<QComboBox>(form, "ComboBoxPeriod")->currentText(), QString("DETAIL"));
    // Period 200903 gives a title ending in PERIOD 03, the month part of the chosen period.
    Control<QComboBox>(form, "ComboBoxPeriod")->setCurrentText("200903");
    Control<QCheckBox>(form, "CheckBoxVoluntary")->setChecked(true);
    form.BitBtnPreviewClick();
    QCOMPARE(c.ui.shownReports.size(), size_t(1));
    const auto& listing = std::get<reports::Listing>(c.ui.shownReports[0].content);
    QCOMPARE(QString::fromStdString(listing.title), QString("MONTHLY CPF VOLUNTARY REPORT AS AT PERIOD 03"));
  }

  void appendix8bPreviewAndOnePdfPerEmployee() {
    Company c;
    gui::Appendix8bReportDialog form(c.company.db(), c.session, c.ui);
    QCOMPARE(form.windowTitle(), QString("Report Printing"));
    Control<QCheckBox>(form, "CheckBoxRevised")->setChecked(true);
    Control<QPushButton>(form, "BitBtnPreview")->click();
    QCOMPARE(c.ui.shownReports.size(), size_t(1));
    // The preview holds two pages for the two employees.
    QCOMPARE(std::get<reports::FormDocument>(c.ui.shownReports[0].content).pages.size(), size_t(2));
    Control<QPushButton>(form, "BitBtnPdf")->click();
    QVERIFY(c.ui.saw("Done"));
    // PDF export stores one E_IRAS row of TYPE '5' per employee, and the shortest stored report
    // being over 1000 bytes shows that none is empty.
    data::Statement stored = c.company.db().prepare("SELECT COUNT(*), MIN(LENGTH(REPORT)) FROM E_IRAS WHERE TYPE = '5'");
    QVERIFY(stored.step());
    QCOMPARE(stored.column(0).asInteger(), 2);
    QVERIFY(stored.column(1).asInteger() > 1000);
  }
};

REGISTER_FORM_TEST(ReportDialogsTest)
#include "ReportDialogsTest.moc"
