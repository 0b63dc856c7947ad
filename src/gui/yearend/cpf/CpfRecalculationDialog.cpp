// The "Period Initialize" dialog.
#include "gui/yearend/cpf/CpfRecalculationDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/yearend/cpf/CpfProgressWindow.h"
#include "reports/CpfCheckingReport.h"
#include "reports/Report.h"

namespace yearend::gui {

namespace {

// Builds a check box that starts hidden. options() counts a box only while it is visible to the
// dialog, so a hidden box adds nothing to the run.
QCheckBox* HiddenBox(const char* name, const char* caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setVisible(false);
  return box;
}

}  // namespace

// run_ is built from the same database, session and Ui. It does the year check, opens the tables,
// clears the bonus table and runs the recalculation, while the dialog gathers options and shows
// the results.
CpfRecalculationDialog::CpfRecalculationDialog(data::Database& db, const app::Session& session, Ui& ui,
                                               QWidget* parent)
    : QDialog(parent), ui_(ui), run_(db, session, ui) {
  setObjectName("TFormPrdInit");
  setWindowTitle("Period Initialize");

  voluntaryLabel = new QLabel("1. Voluntary Contribution", this);
  voluntaryLabel->setObjectName("Label1");
  bonusLabel = new QLabel("2. Supplementary Bonus", this);
  bonusLabel->setObjectName("Label2");
  cpfLabel = new QLabel("3. CPF contribution", this);
  cpfLabel->setObjectName("Label3");
  // All four option boxes start hidden. F10 reveals three of them; no code here ever shows
  // CheckBoxCpfMax.
  CheckBoxRecalc = HiddenBox("CheckBoxRecalc", "Recalculate Ordinary/Additional Wages ?", this);
  CheckBoxClearVol = HiddenBox("CheckBoxClearVol", "Clear  Voluntary record ?", this);
  CheckBoxExclBonusP =
      HiddenBox("CheckBoxExclBonusP", "Excluding BONUSP  except for CPF Contribution ", this);
  CheckBoxCpfMax = HiddenBox("CheckBoxCpfMax", "Do not include BONUSP in the CPFMAX calculation?", this);
  BitBtnProcess = new QPushButton("&Process", this);
  BitBtnProcess->setObjectName("BitBtnProcess");
  // Process is the default button, so Enter starts the run. Cancel has auto-default off, so it
  // does not take Enter even when it has focus.
  BitBtnProcess->setDefault(true);
  BitBtnCancel = new QPushButton("&Cancel", this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  BitBtnCancel->setAutoDefault(false);
  // One progress window is created and parented to the dialog. Each Process call uses it as the
  // run's progress sink, and it is hidden again once the run returns.
  FormInit = new CpfProgressWindow(ui, this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnProcess);
  buttons->addWidget(BitBtnCancel);
  auto* layout = new QVBoxLayout(this);
  for (QWidget* w : std::initializer_list<QWidget*>{voluntaryLabel, bonusLabel, cpfLabel, CheckBoxRecalc,
                                                    CheckBoxClearVol, CheckBoxExclBonusP, CheckBoxCpfMax}) {
    layout->addWidget(w);
  }
  layout->addLayout(buttons);
  // With a fixed size constraint the dialog resizes to its contents, so revealing the option boxes
  // with F10 makes it taller.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(BitBtnProcess, &QPushButton::clicked, this, &CpfRecalculationDialog::BitBtnProcessClick);
  connect(BitBtnCancel, &QPushButton::clicked, this, &CpfRecalculationDialog::BitBtnCancelClick);
}

CpfRecalculationDialog::~CpfRecalculationDialog() = default;

cpf::CpfOptions CpfRecalculationDialog::options() const {
  cpf::CpfOptions o;
  // isVisibleTo(this) asks whether the box would be shown with the dialog, whether or not the
  // dialog itself is on screen. So options() gives the same answer before show() and in tests.
  auto ticked = [this](const QCheckBox* box) { return box->isVisibleTo(this) && box->isChecked(); };
  o.recalculateWages = ticked(CheckBoxRecalc);
  o.clearVoluntary = ticked(CheckBoxClearVol);
  o.excludeBonusP = ticked(CheckBoxExclBonusP);
  return o;
}

void CpfRecalculationDialog::showEvent(QShowEvent* event) {
  // The base handler runs first so the window really appears. OpenTables is tried only when
  // CheckYear passes, and a failure in either queues a reject.
  QDialog::showEvent(event);
  // Closing from inside the show event would leave the window half shown; close once it is up.
  if (!run_.CheckYear() || !run_.OpenTables()) QTimer::singleShot(0, this, &QDialog::reject);
}

void CpfRecalculationDialog::keyPressEvent(QKeyEvent* event) {
  // Only F10 and F11 pressed without modifiers are taken here. Any other key, Esc included, goes
  // to QDialog, which keeps Esc as reject and Enter as the default button.
  if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F10) {
    ShowOptions();
    return;
  }
  if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F11) {
    ClearBonus();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CpfRecalculationDialog::ShowOptions() {
  // Nothing hides these boxes again, so once F10 is pressed they stay shown and count for every
  // later Process.
  CheckBoxRecalc->setVisible(true);
  CheckBoxClearVol->setVisible(true);
  CheckBoxExclBonusP->setVisible(true);
}

void CpfRecalculationDialog::ClearBonus() {
  // The dialog closes as rejected only when the clear reports success; otherwise it stays open.
  if (run_.ClearBonus()) reject();
}

void CpfRecalculationDialog::BitBtnProcessClick() {
  // The options are read before the run starts, so the choice stays fixed for the whole run.
  const cpf::CpfOptions chosen = options();
  cpf::RecalculationResult result;
  {
    // The wait cursor's scope ends before the progress window is hidden and any report or message
    // appears, so those get the normal cursor.
    WaitCursor wait(ui_);
    result = run_.Process(chosen, *FormInit);
  }
  FormInit->hide();
  // If the run did not start, the dialog stays open with no message, and the user can try again or
  // cancel.
  if (!result.ran) return;
  if (!result.memo.empty()) ui_.ShowReport(reports::Report{reports::CpfCheckingReport(result.memo, run_.session())});
  // The run ends with what it left, the figures the command line prints.
  const std::string summary = run_.SummaryText(result);
  // A stopped run puts its stop message and a blank line before the same summary. A completed run
  // shows the summary alone. Both then close the dialog as accepted.
  ui_.Information(result.completed ? summary : cpf::StopMessage(result) + "\n\n" + summary);
  accept();
}

void CpfRecalculationDialog::BitBtnCancelClick() { reject(); }

}  // namespace yearend::gui
