// IR8A Form Dialog.
#include "gui/yearend/ir8a/Ir8aPrintDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "reports/DiagnosticListing.h"
#include "yearend/ir8a/Ir8aFiguresRun.h"

namespace yearend::gui {

namespace {

// Maps the mode to the window title. The four EIRAS modes leave the switch and get the generic
// "IR8A Form Dialog" title, and so would any value outside the enum.
QString CaptionOf(Ir8aPrintDialog::Mode mode) {
  switch (mode) {
    case Ir8aPrintDialog::Mode::Ir8s:
      return "IR8S Form Print Dialog";
    case Ir8aPrintDialog::Mode::Appendix8a:
      return "Appendix 8A Form Print Dialog";
    case Ir8aPrintDialog::Mode::Checking:
    case Ir8aPrintDialog::Mode::Remuneration:
      return "IR8A Checking Report Print Dialog";
    case Ir8aPrintDialog::Mode::GrandTotal:
      return "Grand Total IR8A Checking Report Print Dialog";
    case Ir8aPrintDialog::Mode::Form:
    case Ir8aPrintDialog::Mode::Medisave:
    case Ir8aPrintDialog::Mode::FormE:
      return "IR8A Form Print Dialog";
    case Ir8aPrintDialog::Mode::EirasIr8s:
    case Ir8aPrintDialog::Mode::EirasAppendix8a:
    case Ir8aPrintDialog::Mode::EirasAppendix8b:
    case Ir8aPrintDialog::Mode::EirasIr8a:
      break;
  }
  return "IR8A Form Dialog";
}

// Only creates and names the box. The constructor decides its visibility and its place in the
// layout afterwards.
QCheckBox* NewCheckBox(const char* caption, const char* name, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

}  // namespace

// reportMode_ is fixed for the dialog's lifetime. It decides the title, which options are shown,
// whether the built-in producer is installed, and the mode flags in RunOptions.
Ir8aPrintDialog::Ir8aPrintDialog(data::Database& db, const app::Session& session, Ui& ui, Mode reportMode,
                                 QWidget* parent)
    : QDialog(parent), db_(db), session_(session), ui_(ui), reportMode_(reportMode) {
  setObjectName("TQrFormMenu");
  setWindowTitle(CaptionOf(reportMode_));

  fromEmployeeCombo = new QComboBox(this);
  fromEmployeeCombo->setObjectName("wwDBLookupComboFrom");
  toEmployeeCombo = new QComboBox(this);
  toEmployeeCombo->setObjectName("wwDBLookupComboTo");
  ComboBoxSort = new QComboBox(this);
  ComboBoxSort->setObjectName("ComboBoxSort");
  ComboBoxSort->addItems(
      {"Emp No", "Employee Name", "Department ", "Category", "Nric No", "Income Tax Ref No", "Cost Centre"});
  auto* sortLabel = new QLabel("Sorted  By", this);

  // The three boxes of the "IR8A" group are shown in every mode. They feed RunOptions for the
  // preparation run, not the report request.
  CheckBoxResidence = NewCheckBox("Auto Compute Residence Value", "CheckBoxResidence", this);
  CheckBoxFund = NewCheckBox("Do not round the CDAC/SINDA/MOSQ/EUCF Fund?", "CheckBoxFund", this);
  CheckBoxZero = NewCheckBox("Global update IRAS submission to zero values?", "CheckBoxZero", this);

  presealedBox = NewCheckBox("Print on presealed envelop form ?", "CheckBox1", this);
  CheckBoxSupplementary =
      NewCheckBox("Print Supplementary Forms (if applicable)  ?", "CheckBoxSupplementary", this);
  // Supplementary starts ticked, so in modes that show it, supplementary forms print unless the
  // user unticks it.
  CheckBoxSupplementary->setChecked(true);
  CheckBoxSupplementaryOnly =
      NewCheckBox("Print Supplementary Forms Only (if applicable)  ?", "CheckBoxSupplementaryOnly", this);
  CheckBoxPostal = NewCheckBox("Print (POSTAL CODE )  ?", "CheckBoxPostal", this);
  CheckBoxIr8e = NewCheckBox("To print  IR8E Heading  ?", "CheckBoxIr8e", this);
  CheckBoxEmpNo = NewCheckBox("Print Employee Number on IR8A Form ?", "CheckBoxEmpNo", this);
  CheckBoxServiceYears = NewCheckBox("Do not Print the Service Years?", "CheckBoxServiceYears", this);
  CheckBoxDos = NewCheckBox("Print in DOS mode ?", "CheckBoxDos", this);
  CheckBox12Cpi = NewCheckBox("12 cpi in IBM mode ?", "CheckBox12Cpi", this);
  CheckBoxDirect = NewCheckBox("Print directly to printer ?", "CheckBoxDirect", this);
  ComboBoxFund = new QComboBox(this);
  ComboBoxFund->setObjectName("ComboBoxFund");
  ComboBoxFund->addItems({"CPF ", "Designated Pension/Provident Fund"});
  auto* fundLabel = new QLabel("Name of CPF Fund", this);

  BitBtnPreview = new QPushButton("Pre&view", this);
  BitBtnPreview->setObjectName("BitBtnPreview");
  BitBtnPrint = new QPushButton("&Print", this);
  BitBtnPrint->setObjectName("BitBtnPrint");
  BitBtnGenerate = new QPushButton("&Generate", this);
  BitBtnGenerate->setObjectName("BitBtnGenerate");
  BitBtnDiagnostic = new QPushButton("&Diagnostic", this);
  BitBtnDiagnostic->setObjectName("BitBtnDiagnostic");
  BitBtnClose = new QPushButton("Close", this);
  BitBtnClose->setObjectName("BitBtnClose");

  // Which report options the mode shows (the main window's menu decides them).
  const Mode m = reportMode_;
  // The plain-list modes end up with all four form-print boxes hidden, because the block below
  // hides them after the per-mode rules.
  const bool plainList = m == Mode::Medisave || m == Mode::FormE || m == Mode::Remuneration;
  presealedBox->setVisible(m == Mode::Form);
  CheckBoxSupplementary->setVisible(m == Mode::Form || m == Mode::Checking);
  CheckBoxSupplementaryOnly->setVisible(m == Mode::Form || m == Mode::Checking);
  CheckBoxPostal->setVisible(m == Mode::Form || m == Mode::Checking || m == Mode::Appendix8a);
  // The IR8E heading, employee number, DOS print, 12 cpi, direct print, fund name and Diagnostic
  // button exist only in the IR8A form mode.
  for (QWidget* w :
       std::initializer_list<QWidget*>{CheckBoxIr8e, CheckBoxEmpNo, CheckBoxDos, CheckBox12Cpi,
                                       CheckBoxDirect, ComboBoxFund, fundLabel, BitBtnDiagnostic})
    w->setVisible(m == Mode::Form);
  CheckBoxServiceYears->setVisible(m == Mode::Form || m == Mode::Checking);
  // The grand total report has no sort choice, so its sort combo and label are hidden.
  ComboBoxSort->setVisible(m != Mode::GrandTotal);
  sortLabel->setVisible(m != Mode::GrandTotal);
  // Generate is shown only in the four EIRAS modes. No producer is installed for them here, so it
  // stays disabled until setReportProducer supplies one.
  BitBtnGenerate->setVisible(m == Mode::EirasIr8s || m == Mode::EirasAppendix8a ||
                             m == Mode::EirasAppendix8b || m == Mode::EirasIr8a);
  // Preview is hidden when a Form-mode report would be a DOS print on the presealed form. Both
  // boxes start unticked, so Preview starts visible; the toggle handlers below keep the rule
  // afterwards.
  BitBtnPreview->setVisible(!(m == Mode::Form && CheckBoxDos->isChecked() && presealedBox->isChecked()));
  if (plainList) {
    for (QCheckBox* box : {presealedBox, CheckBoxSupplementary, CheckBoxSupplementaryOnly, CheckBoxPostal})
      box->setVisible(false);
  }

  auto* range = new QFormLayout;
  range->addRow("Employee", fromEmployeeCombo);
  range->addRow("To", toEmployeeCombo);
  range->addRow(sortLabel, ComboBoxSort);
  auto* run = new QGroupBox("IR8A", this);
  auto* runLayout = new QVBoxLayout(run);
  for (QCheckBox* box : {CheckBoxResidence, CheckBoxFund, CheckBoxZero}) runLayout->addWidget(box);
  auto* options = new QVBoxLayout;
  for (QCheckBox* box :
       {presealedBox, CheckBoxSupplementary, CheckBoxSupplementaryOnly, CheckBoxPostal, CheckBoxIr8e,
        CheckBoxEmpNo, CheckBoxServiceYears, CheckBoxDos, CheckBox12Cpi, CheckBoxDirect})
    options->addWidget(box);
  auto* fund = new QHBoxLayout;
  fund->addWidget(fundLabel);
  fund->addWidget(ComboBoxFund);
  options->addLayout(fund);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {BitBtnPreview, BitBtnPrint, BitBtnGenerate, BitBtnDiagnostic, BitBtnClose}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  PageControlSelect = new QTabWidget(this);
  PageControlSelect->setObjectName("PageControlSelect");
  employeeGrid = new QListWidget(this);
  employeeGrid->setObjectName("wwDBGridEmployee");
  departmentGrid = new QListWidget(this);
  departmentGrid->setObjectName("wwDBGridDepartment");
  costCentreGrid = new QListWidget(this);
  costCentreGrid->setObjectName("wwDBGridCostCentre");
  for (QListWidget* grid : {employeeGrid, departmentGrid, costCentreGrid})
    grid->setSelectionMode(QAbstractItemView::MultiSelection);
  PageControlSelect->addTab(employeeGrid, "EMPLOYEE");
  PageControlSelect->addTab(departmentGrid, "DEPARTMENT");
  PageControlSelect->addTab(costCentreGrid, "COST CENTRE");
  // The selection tabs are hidden for the grand total and checking reports. Their grids can then
  // have no selected rows, so ReportRequest passes empty code lists for them.
  PageControlSelect->setVisible(m != Mode::GrandTotal && m != Mode::Checking);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(range);
  layout->addWidget(PageControlSelect);
  layout->addWidget(run);
  layout->addLayout(options);
  layout->addLayout(buttons);

  // The residence setting is read from the database once. For example, if it opens true and the
  // user unticks the box, done() stores false; if the user ticks it back before closing, nothing
  // is written.
  residenceAtOpen_ = ir8a::ResidenceAutoComputeSetting(db_);
  CheckBoxResidence->setChecked(residenceAtOpen_);
  FillEmployeeLookups();
  FillSelectionGrids();
  // Six modes get the built-in IR8A report producer. IR8S, Appendix 8A and the EIRAS modes have
  // none until setReportProducer is called.
  if (m == Mode::Form || m == Mode::Checking || m == Mode::GrandTotal || m == Mode::Medisave ||
      m == Mode::FormE || m == Mode::Remuneration)
    producer_ = [this](reports::ReportDevice device) { ProduceIr8aReport(device); };
  // This runs after producer_ is chosen, so Preview, Print and Generate start enabled only when
  // there is a producer.
  UpdateButtons();

  // Changing the sort order refills both range lookups and resets them to the first and last
  // employee of the new order.
  connect(ComboBoxSort, &QComboBox::currentIndexChanged, this, &Ir8aPrintDialog::FillEmployeeLookups);
  // Toggling either the DOS box or the presealed box recomputes Preview's visibility from both of
  // them.
  connect(CheckBoxDos, &QCheckBox::toggled, this,
          [this] { BitBtnPreview->setVisible(!(CheckBoxDos->isChecked() && presealedBox->isChecked())); });
  connect(presealedBox, &QCheckBox::toggled, this, [this] {
    if (reportMode_ == Mode::Form)
      BitBtnPreview->setVisible(!(CheckBoxDos->isChecked() && presealedBox->isChecked()));
  });
  connect(BitBtnPreview, &QPushButton::clicked, this, &Ir8aPrintDialog::BitBtnPreviewClick);
  connect(BitBtnPrint, &QPushButton::clicked, this, &Ir8aPrintDialog::BitBtnPrintClick);
  connect(BitBtnGenerate, &QPushButton::clicked, this, &Ir8aPrintDialog::BitBtnGenerateClick);
  connect(BitBtnDiagnostic, &QPushButton::clicked, this, &Ir8aPrintDialog::BitBtnDiagnosticClick);
  // Close accepts the dialog. The done() override runs the same cleanup for accept and reject, so
  // Esc and the title-bar close do the same work.
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Installing an empty function here disables the three report buttons again through UpdateButtons.
void Ir8aPrintDialog::setReportProducer(ReportProducer producer) {
  producer_ = std::move(producer);
  UpdateButtons();
}

void Ir8aPrintDialog::UpdateButtons() {
  // Diagnostic is not in this list. Prepare disables and re-enables it, and it does not depend on
  // the producer.
  for (QPushButton* button : {BitBtnPreview, BitBtnPrint, BitBtnGenerate})
    button->setEnabled(bool(producer_));
}

void Ir8aPrintDialog::FillEmployeeLookups() {
  // A sort index above 0 passes true, so "Emp No" gives one employee order and every other choice
  // gives the other.
  const auto employees = ir8a::DialogEmployees(db_, session_, ComboBoxSort->currentIndex() > 0);
  for (QComboBox* lookup : {fromEmployeeCombo, toEmployeeCombo}) {
    lookup->clear();
    // Each item shows "empNo  name" but carries the bare employee number as its data, which is
    // what LookupCode returns.
    for (const auto& e : employees)
      lookup->addItem(QString::fromStdString(e.empNo + "  " + e.name), QString::fromStdString(e.empNo));
  }
  // With no employees both lookups stay empty. Their currentData is then an invalid QVariant, so
  // LookupCode returns empty strings.
  if (!employees.empty()) {
    fromEmployeeCombo->setCurrentIndex(0);
    // For example, with 5 employees From is set to index 0 and To to index 4, so the default range
    // covers everyone in the chosen order.
    toEmployeeCombo->setCurrentIndex(static_cast<int>(employees.size()) - 1);
  }
}

std::string Ir8aPrintDialog::LookupCode(const QComboBox* lookup) const {
  return lookup->currentData().toString().toStdString();
}

ir8a::Ir8aRunOptions Ir8aPrintDialog::RunOptions() const {
  ir8a::Ir8aRunOptions options;
  options.residenceAutoCompute = CheckBoxResidence->isChecked();
  options.keepFundCents = CheckBoxFund->isChecked();
  options.zeroSubmission = CheckBoxZero->isChecked();
  // The Medisave and Form E flags come from the mode, not from any box.
  options.medisaveMode = reportMode_ == Mode::Medisave;
  options.formEMode = reportMode_ == Mode::FormE;
  options.employeeFrom = LookupCode(fromEmployeeCombo);
  options.employeeTo = LookupCode(toEmployeeCombo);
  return options;
}

bool Ir8aPrintDialog::Prepare() {
  const ir8a::Ir8aRunOptions options = RunOptions();
  try {
    // The range is checked before any button is disabled. On a refusal the message is shown and
    // false is returned, with the buttons left as they were.
    ir8a::CheckEmployeeRange(*options.employeeFrom, *options.employeeTo);
  } catch (const YearEndError& refused) {
    ui_.Error(refused.what());
    return false;
  }
  // The buttons are disabled during the run, so a second click cannot start another preparation.
  BitBtnPreview->setEnabled(false);
  BitBtnPrint->setEnabled(false);
  BitBtnDiagnostic->setEnabled(false);
  bool prepared = true;
  {
    WaitCursor wait(ui_);
    try {
      ir8a::RunIr8aPreparation(db_, session_, ui_, options);
    } catch (const YearEndError& stop) {
      ui_.Error(stop.what());
      prepared = false;
    }
  }
  // Diagnostic is re-enabled whether or not the run succeeded. UpdateButtons then restores
  // Preview, Print and Generate from producer_, undoing the disabling above.
  BitBtnDiagnostic->setEnabled(true);
  UpdateButtons();
  return prepared;
}

void Ir8aPrintDialog::Produce(reports::ReportDevice device) {
  // With no producer nothing is prepared, and a failed preparation produces no report.
  if (producer_ && Prepare()) producer_(device);
}

void Ir8aPrintDialog::BitBtnPreviewClick() { Produce(reports::ReportDevice::Screen); }
void Ir8aPrintDialog::BitBtnPrintClick() { Produce(reports::ReportDevice::Printer); }
void Ir8aPrintDialog::BitBtnGenerateClick() { Produce(reports::ReportDevice::File); }

void Ir8aPrintDialog::BitBtnDiagnosticClick() {
  if (!Prepare()) return;
  // The diagnostic listing runs the same preparation first but needs no producer, so it also works
  // while the report buttons are disabled.
  ui_.ShowReport(reports::Report{reports::DiagnosticListing(db_, session_.CompanyName, session_.PrintDate)});
}

void Ir8aPrintDialog::done(int result) {
  // On every close, accepted or rejected, this session's IR8AR rows are deleted and a changed
  // residence setting is stored. Only then does QDialog close the dialog.
  ir8a::DeleteUserIr8ar(db_, session_);
  if (CheckBoxResidence->isChecked() != residenceAtOpen_)
    ir8a::StoreResidenceAutoCompute(db_, CheckBoxResidence->isChecked());
  QDialog::done(result);
}

}  // namespace yearend::gui
