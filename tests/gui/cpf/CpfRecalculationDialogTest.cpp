// "Period Initialize" and its progress window: hidden options, clearing bonuses, the run and its report.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "data/Query.h"
#include "gui/yearend/cpf/CpfProgressWindow.h"
#include "gui/yearend/cpf/CpfRecalculationDialog.h"
#include "reports/Report.h"
#include "support/CompanyBuilder.h"
#include "support/FormControls.h"
#include "support/FormTests.h"
#include "support/ScriptedUi.h"

using namespace yearend;
using yearend::gui::CpfProgressWindow;
using yearend::gui::CpfRecalculationDialog;

namespace {

// Records every report passed to ShowReport in the order shown, so a test can open the checking
// report after the run; the other prompts go through ScriptedUi as before.
class ReportUi : public ScriptedUi {
 public:
  std::vector<reports::Report> shown;
  void ShowReport(const reports::Report& report) override { shown.push_back(report); }
};

// A citizen paid 3000 in June with 2% and 3% voluntary CPF on top, whose monthly voluntary rows are
// missing (one checking-report line).
struct VoluntaryCompany {
  // The builder, session and UI live together so one object supplies the dialog's three
  // constructor arguments and outlives the dialog within each test.
  testing::CompanyBuilder company;
  app::Session session;
  ReportUi ui;

  VoluntaryCompany() {
    // The same user code is passed to servedEmployee below.
    session.UserId = "MASTER";
    session.QueryCondition = " ";
    company.insert("CPFNEW", {{"YEAR", "2009"},
                              {"CPF_CAT", "S"},
                              {"CPF_AGE_TYPE", "01"},
                              {"SALARY_TO1", 50},
                              {"SALARY_TO2", 500},
                              {"SALARY_TO3", 750},
                              {"SALARY_TO4", 750},
                              {"SALARY_TO5", 750},
                              {"S5_ER_OW", 14.5},
                              {"S5_AW_EE", 20.0},
                              {"S5_MAXWAGE_EE", 900}});
    // V1 is born in 1980 and carries a 2.0 employer and 3.0 employee voluntary rate, which are the
    // voluntary percentages the opening comment describes.
    company.servedEmployee("MASTER", "V1", "2000-01-01",
                           {{"DOB", testing::IsoDate("1980-01-01")},
                            {"FUND_LEVY", "CLASS1"},
                            {"ER_VOLNTRY_FUND", 2.0},
                            {"EE_VOLNTRY_FUND", 3.0}});
    // One key is shared by the pay transaction and the year-to-date row, so both describe the same
    // June, cycle E pay run of V1; key[0], key[1] and key[2] are PERIOD, CYCLE and EMPCODE in that
    // order.
    const testing::Fields key{{"PERIOD", "200906"}, {"CYCLE", "E"}, {"EMPCODE", "V1"}};
    company.insert("P_HTRX",
                   {key[0], key[1], key[2], {"BASIC", 3000}, {"CPFEMPEE", -690}, {"CPFEMPER", 495}});
    company.insert(
        "YTDEMPL",
        {key[0], key[1], key[2], {"CPFOWWAGE", 3000}, {"EMPLOYEECPF", -690}, {"EMPLOYERCPF", 495}});
  }

  // Reads NSPRATE from the cycle E year-to-date rows; with the single June row the scalar is that
  // row's value, and the tests expect 60 after a plain run and 0 when the voluntary record is
  // cleared.
  Money excess() { return company.db().scalar("SELECT NSPRATE FROM YTDEMPL WHERE CYCLE = 'E'").asMoney(); }
};

}  // namespace

// Each slot builds its own VoluntaryCompany and dialog, so no database rows or answers carry over
// from one test to the next.
class CpfRecalculationDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void controls() {
    VoluntaryCompany c;
    CpfRecalculationDialog form(c.company.db(), c.session, c.ui);
    QCOMPARE(form.windowTitle(), QString("Period Initialize"));
    QCOMPARE(Control<QLabel>(form, "Label1")->text(), QString("1. Voluntary Contribution"));
    QCOMPARE(Control<QLabel>(form, "Label2")->text(), QString("2. Supplementary Bonus"));
    QCOMPARE(Control<QLabel>(form, "Label3")->text(), QString("3. CPF contribution"));
    QCOMPARE(Control<QPushButton>(form, "BitBtnProcess")->text(), QString("&Process"));
    QCOMPARE(Control<QPushButton>(form, "BitBtnCancel")->text(), QString("&Cancel"));
    QCOMPARE(Control<QCheckBox>(form, "CheckBoxRecalc")->text(),
             QString("Recalculate Ordinary/Additional Wages ?"));
    QCOMPARE(Control<QCheckBox>(form, "CheckBoxClearVol")->text(), QString("Clear  Voluntary record ?"));
    QCOMPARE(Control<QCheckBox>(form, "CheckBoxExclBonusP")->text(),
             QString("Excluding BONUSP  except for CPF Contribution "));
    QCOMPARE(Control<QCheckBox>(form, "CheckBoxCpfMax")->text(),
             QString("Do not include BONUSP in the CPFMAX calculation?"));
    // The progress window is a child of the dialog and is found by its object name, so it exists
    // before Process is pressed.
    QCOMPARE(Control<yearend::gui::CpfProgressWindow>(form, "TFormInit")->windowTitle(),
             QString("Payroll Initialization"));

    // The dialog must be shown and exposed first: children of a window that was never shown report
    // isVisible false anyway, which would make the hidden-options checks pass for the wrong
    // reason.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QList<QCheckBox*> options{Control<QCheckBox>(form, "CheckBoxRecalc"),
                                    Control<QCheckBox>(form, "CheckBoxClearVol"),
                                    Control<QCheckBox>(form, "CheckBoxExclBonusP")};
    for (QCheckBox* box : options) QVERIFY(!box->isVisible());
    // F10 reveals the three options; CheckBoxCpfMax stays hidden, and the key does not close the
    // dialog.
    QTest::keyClick(&form, Qt::Key_F10);
    for (QCheckBox* box : options) QVERIFY(box->isVisible());
    QVERIFY(!Control<QCheckBox>(form, "CheckBoxCpfMax")->isVisible());
    QVERIFY(form.isVisible());
  }

  void processRunsAndShowsTheCheckingReport() {
    VoluntaryCompany c;
    CpfRecalculationDialog form(c.company.db(), c.session, c.ui);
    form.show();
    // The checks follow the click directly, so the whole run, progress window included, completes
    // while the click is handled.
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnProcess"), Qt::LeftButton);

    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    auto* progress = Control<yearend::gui::CpfProgressWindow>(form, "TFormInit");
    QVERIFY(!progress->isVisible());
    QCOMPARE(c.excess(), Money::Whole(60));
    // The label keeps the caption of the last step reached, the 200912 special run, even though V1
    // has pay only in June.
    QCOMPARE(Control<QLabel>(*progress, "LabelStep")->text(),
             QString("Process Special Run Payroll Period : 200912"));
    QCOMPARE(Control<QPlainTextEdit>(*progress, "Memo1")->toPlainText(), QString(" - END OF PROCESS - "));

    QCOMPARE(int(c.ui.shown.size()), 1);
    // std::get throws if the report holds some other content, which fails the test rather than
    // reading the wrong kind.
    const auto& listing = std::get<reports::Listing>(c.ui.shown.front().content);
    QCOMPARE(listing.title, std::string("Checking report"));
    QCOMPARE(int(listing.lines.size()), 1);
    QCOMPARE(listing.lines[0].cells.front(), std::string("Warning !,Employee : V1 Voluntary not defined !"));
    // The run ends with the summary the command line prints, never by the window just vanishing.
    const std::vector<std::string> said = c.ui.texts("information");
    QCOMPARE(int(said.size()), 1);
    QVERIFY2(said[0].starts_with("CPF recomputed for 2009:\n  Employees         : 1 in "), said[0].c_str());
    QVERIFY2(said[0].find("Checking report   : 1 warning(s)") != std::string::npos, said[0].c_str());
  }

  // Stopped at period 200903: the summary counts the pay runs the run kept, not the whole year.
  void aStoppedRunSummarisesWhatItKept() {
    VoluntaryCompany c;
    // Adds a pay run for each month except June, which the constructor already wrote; month 3
    // gives "2009" + "0" + "3" = "200903" and month 11 gives "200911".
    for (int month = 1; month <= 12; ++month) {
      if (month == 6) continue;
      const std::string period = "2009" + std::string(month < 10 ? "0" : "") + std::to_string(month);
      const testing::Fields key{{"PERIOD", period}, {"CYCLE", "E"}, {"EMPCODE", "V1"}};
      c.company.insert("P_HTRX",
                       {key[0], key[1], key[2], {"BASIC", 3000}, {"CPFEMPEE", -690}, {"CPFEMPER", 495}});
      c.company.insert(
          "YTDEMPL",
          {key[0], key[1], key[2], {"CPFOWWAGE", 3000}, {"EMPLOYEECPF", -690}, {"EMPLOYERCPF", 495}});
    }
    CpfRecalculationDialog form(c.company.db(), c.session, c.ui);
    form.show();
    auto* progress = Control<yearend::gui::CpfProgressWindow>(form, "TFormInit");
    QTimer stopAtMarch;
    // A zero-interval timer fires each time the event loop runs, including while the run lets
    // events through; it waits for the 200903 caption, then stops itself first so that Stop is
    // clicked only once.
    connect(&stopAtMarch, &QTimer::timeout, [&] {
      if (!Control<QLabel>(*progress, "LabelStep")->text().contains("200903")) return;
      stopAtMarch.stop();
      QTest::mouseClick(Control<QPushButton>(*progress, "BitBtnStop"), Qt::LeftButton);
    });
    stopAtMarch.start(0);
    // The click returns only after the run has ended, stop included.
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnProcess"), Qt::LeftButton);
    const std::vector<std::string> said = c.ui.texts("information");
    QCOMPARE(int(said.size()), 1);
    QVERIFY2(said[0].starts_with("Stopped by the user at period 200903, pay run "), said[0].c_str());
    // Periods 200901 and 200902 are the two kept before the stop.
    QVERIFY2(said[0].find("Employees         : 1 in 2 period(s)") != std::string::npos, said[0].c_str());
    // The expected employer total is summed after the run, over the periods before 200903, and
    // printed with two decimals just as the summary prints it.
    const Money keptEmployer =
        c.company.db().scalar("SELECT SUM(EMPLOYERCPF) FROM YTDEMPL WHERE PERIOD < '200903'").asMoney();
    QVERIFY2(said[0].find("Employer CPF      : " + keptEmployer.toText(2) + " (") != std::string::npos,
             said[0].c_str());
  }

  void optionsCountOnlyWhenShown_data() {
    QTest::addColumn<bool>("showOptions");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("excess");
    // A box ticked while hidden gives the same 60 as an unticked one; only a box that is shown and
    // ticked clears the voluntary record and gives 0.
    QTest::newRow("ticked but hidden") << false << true << 60;
    QTest::newRow("shown, not ticked") << true << false << 60;
    QTest::newRow("shown and ticked") << true << true << 0;
  }

  void optionsCountOnlyWhenShown() {
    QFETCH(bool, showOptions);
    QFETCH(bool, tick);
    QFETCH(int, excess);
    VoluntaryCompany c;
    CpfRecalculationDialog form(c.company.db(), c.session, c.ui);
    form.show();
    if (showOptions) QTest::keyClick(&form, Qt::Key_F10);
    // setChecked works on a hidden box too, so the first row really tests that the dialog ignores
    // options it has not shown.
    Control<QCheckBox>(form, "CheckBoxClearVol")->setChecked(tick);
    QTest::mouseClick(Control<QPushButton>(form, "BitBtnProcess"), Qt::LeftButton);
    QCOMPARE(c.excess(), Money::Whole(excess));
  }

  void missingYearCloses() {
    VoluntaryCompany c;
    c.company.db().execute("DELETE FROM PAYPARA1");
    CpfRecalculationDialog form(c.company.db(), c.session, c.ui);
    form.show();
    // The dialog closes itself once it is shown, through the event loop rather than inside show(),
    // so QTRY_VERIFY polls until it is hidden; the expected error keeps its trailing space.
    QTRY_VERIFY(!form.isVisible());
    QCOMPARE(c.ui.texts("error"), std::vector<std::string>{"Database Year not defined ! "});
  }

  void clearingBonuses_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
  }

  void clearingBonuses() {
    QFETCH(bool, yes);
    VoluntaryCompany c;
    c.company.insert("EMPBONUS", {{"EMPCODE", "V1"}, {"PERIOD", "200912"}, {"CYCLE", "E"}, {"BONUS", 100.0}});
    CpfRecalculationDialog form(c.company.db(), c.session, c.ui);
    form.show();
    // The answer is queued before F11 because the question is asked while the key is being
    // handled; Yes empties EMPBONUS and closes the dialog, No leaves both as they were.
    c.ui.answers.push_back(yes ? Answer::Yes : Answer::No);
    QTest::keyClick(&form, Qt::Key_F11);
    QCOMPARE(
        c.ui.texts("question"),
        std::vector<std::string>{"Are you sure you want to clear Bonus which affect the variance report?"});
    QCOMPARE(form.isVisible(), !yes);
    QCOMPARE(c.company.db().scalar("SELECT COUNT(*) FROM EMPBONUS").asInteger(), yes ? 0 : 1);
  }

  void escapeStopsAfterTheEmployeeInHand() {
    ScriptedUi ui;
    CpfProgressWindow window(ui);
    // The window is driven directly over three steps: the first Esc is answered No and the step
    // goes on, the second Yes and that step reports false, and the step after reports true again.
    window.StepCaption("Process End Month Payroll Period : 200901", 3);
    QVERIFY(window.Step());
    ui.answers = {Answer::No, Answer::Yes};
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.Step());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.Step());
    QVERIFY(window.Step());  // the mark is spent
    QCOMPARE(ui.texts("question"),
             (std::vector<std::string>{"Terminate processing ?", "Terminate processing ?"}));
  }

  // The Stop button and the window's close box ask as Esc does; neither closes the window by itself.
  void stopButtonAndCloseBoxAskToStop() {
    ScriptedUi ui;
    CpfProgressWindow window(ui);
    // StepCaption shows the window, as the visible Stop button proves; the Stop button, close()
    // with No and close() with Yes each ask once, which gives three questions.
    window.StepCaption("Process End Month Payroll Period : 200901", 3);
    auto* stop = window.findChild<QPushButton*>("BitBtnStop");
    QVERIFY(stop && stop->isVisible());
    QCOMPARE(stop->text(), QString("&Stop"));
    ui.answers = {Answer::Yes};
    QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(!window.Step());
    ui.answers = {Answer::No};
    window.close();
    // Answered No, close() leaves the window open and the next step still runs.
    QVERIFY(window.isVisible());
    QVERIFY(window.Step());
    ui.answers = {Answer::Yes};
    window.close();
    QVERIFY(!window.Step());
    QCOMPARE(ui.texts("question").size(), std::size_t(3));
  }
};

REGISTER_FORM_TEST(CpfRecalculationDialogTest)
#include "CpfRecalculationDialogTest.moc"
