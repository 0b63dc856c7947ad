// The options dialog of the generation runs.
#include "gui/esubmission/GeneratorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/AccessRights.h"
#include "data/Table.h"
#include "esubmission/AmendmentListing.h"
#include "esubmission/SubmissionLedger.h"
#include "gui/common/QtUi.h"
#include "gui/esubmission/FolderPicker.h"
#include "gui/esubmission/ValidationFindingsForm.h"
#include "gui/records/AdditionalRecordForm.h"
#include "gui/reports/ReportPreview.h"

namespace yearend::gui {

namespace {

QString Path(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

QLabel* CountLabel(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

GeneratorDialog::GeneratorDialog(data::Database& db, const app::Session& session, Ui& ui, const Kind& kind,
                                 GeneratorFactory generator, QWidget* parent)
    : QDialog(parent),
      db_(db),
      session_(session),
      ui_(ui),
      mode_(kind.mode),
      generator_(std::move(generator)) {
  setObjectName(kind.objectName);
  setWindowTitle(kind.caption);

  fileDetailBox = new QGroupBox("File Detail", this);
  fileDetailBox->setObjectName("GroupBox1");
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(fileDetailBox);
    e->setObjectName(name);
    e->setMinimumWidth(380);
    return e;
  };
  ir8aEdit = edit("Edit1");
  ir8sEdit = edit(kind.ir8sEdit);
  appendix8aEdit = edit(kind.appendix8aEdit);
  supplementEdit = edit(kind.supplementEdit);
  EditIR8AB = edit("EditIR8AB");
  pathButton = new QPushButton("...", fileDetailBox);
  pathButton->setObjectName("Button3");
  pathButton->setToolTip("Change Path");
  pathButton->setFixedWidth(32);
  auto* files = new QGridLayout(fileDetailBox);
  const std::pair<const char*, QLineEdit*> rows[] = {{"IR8A", ir8aEdit},
                                                     {"IR8S", ir8sEdit},
                                                     {"Appendix 8A", appendix8aEdit},
                                                     {"IR8A Supplement", supplementEdit},
                                                     {"IR8AB ", EditIR8AB}};
  int row = 0;
  for (const auto& [caption, line] : rows) {
    auto* label = new QLabel(caption, fileDetailBox);
    if (line == EditIR8AB) LabelIR8AB = label;
    files->addWidget(label, row, 0);
    files->addWidget(line, row, 1);
    ++row;
  }
  files->addWidget(pathButton, 0, 2);
  // Hidden at design time; the dialog shows it as it opens.
  EditIR8AB->setVisible(true);
  LabelIR8AB->setVisible(true);

  CheckBoxIr8s = new QCheckBox("Generate IR8S if CPF wage exceed 76,500", this);
  CheckBoxIr8s->setObjectName("CheckBoxIr8s");
  CheckBoxIr8a = new QCheckBox("Generate  IR8A Supplement File ?", this);
  CheckBoxIr8a->setObjectName("CheckBoxIr8a");
  CheckBoxResident = new QCheckBox("Auto Compute Residence Value", this);
  CheckBoxResident->setObjectName("CheckBoxResident");
  CheckBoxResident->setChecked(true);
  chkZero = new QCheckBox("Global update IRAS submission to zero values?", this);
  chkZero->setObjectName("chkZero");
  batchCombo = new QComboBox(this);
  batchCombo->setObjectName("wwDBComboBoxBATCH");
  batchCombo->addItem("Original", "O");
  batchCombo->addItem("Amendment", "A");
  cpfFundCombo = new QComboBox(this);
  cpfFundCombo->setObjectName("wwDBComboBoxCPF");
  cpfFundCombo->addItem("CPF ", "0");
  cpfFundCombo->addItem("Designated Pension/Provident Fund", "1");
  auto* choices = new QFormLayout;
  choices->addRow("Batch Indicator", batchCombo);
  choices->addRow("Name of CPF Fund", cpfFundCombo);

  LabelIR8A = CountLabel("LabelIR8A", "Total IR8A Employee Count : 0 ", this);
  LabelCountIR8S = CountLabel("LabelCountIR8S", "Total IR8S Employee Count : 0 ", this);
  LabelCountAP8A = CountLabel("LabelCountAP8A", "Total  AP8A  Employee Count :0 ", this);
  LabelCountIR8AB = CountLabel("LabelCountIR8AB", "Total   IR8AB Employee Count :  0", this);
  LabelIR8ASUP = CountLabel("LabelIR8ASUP", "Total IR8A Supplement Employee Count : 0 ", this);

  BitBtnGenerate = new QPushButton("&Generate", this);
  BitBtnGenerate->setObjectName("BitBtnGenerate");
  BitBtnGenerate->setDefault(true);
  // A view-only user may validate, never write the files.
  BitBtnGenerate->setEnabled(!app::IsViewOnly(session_));
  BitBtnClose = new QPushButton("&Close", this);
  BitBtnClose->setObjectName("BitBtnClose");
  BitBtnClose->setAutoDefault(false);
  BitBtnValidate = new QPushButton("Validate", this);
  BitBtnValidate->setObjectName("BitBtnValidate");
  BitBtnValidate->setAutoDefault(false);
  BitBtnValidate->setToolTip("List what the upload would refuse, before any file is written");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(BitBtnValidate);
  bottom->addStretch();
  bottom->addWidget(BitBtnGenerate);
  bottom->addWidget(BitBtnClose);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fileDetailBox);
  for (QWidget* w : {static_cast<QWidget*>(CheckBoxIr8s), static_cast<QWidget*>(CheckBoxIr8a),
                     static_cast<QWidget*>(CheckBoxResident), static_cast<QWidget*>(chkZero)})
    layout->addWidget(w);
  layout->addLayout(choices);
  for (QLabel* l : {LabelIR8A, LabelCountIR8S, LabelCountAP8A, LabelCountIR8AB, LabelIR8ASUP})
    layout->addWidget(l);
  layout->addLayout(bottom);

  connect(pathButton, &QPushButton::clicked, this, &GeneratorDialog::ChangePath);
  connect(BitBtnGenerate, &QPushButton::clicked, this, &GeneratorDialog::BitBtnGenerateClick);
  connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtnValidate, &QPushButton::clicked, this, &GeneratorDialog::BitBtnValidateClick);

  data::Table ir8apara(db_, "IR8APARA");
  ir8apara.setIndex("PRIMARY");
  if (ir8apara.findKey({session_.PayYear})) {
    const bool paid = ir8apara.field("PAID_1997_1998").asText() == "T";
    CheckBoxIr8a->setEnabled(paid);
    CheckBoxIr8a->setChecked(paid);
  }
  std::error_code error;
  std::filesystem::create_directories(kind.folder, error);
  SetPaths(kind.defaults);
  // An amendment is written beside the original, never over it; back to "Original", the paths come back.
  connect(batchCombo, &QComboBox::currentIndexChanged, this, [this] {
    const bool amendment = batchCombo->currentData().toString() == "A";
    if (amendment) {
      originalPaths_ = options().paths;
      SetPaths(esubmission::AmendmentPaths(originalPaths_));
    } else if (!originalPaths_.ir8a.empty()) {
      SetPaths(originalPaths_);
    }
  });

  previewAmendmentListing = [this](const reports::Report& report) {
    ReportPreview preview(report, this);
    preview.setWindowTitle("Amendment Listing");
    preview.exec();
  };
  previewErrorListing = [this](const reports::Report& report) {
    ReportPreview preview(report, this);
    preview.setWindowTitle("Error Report");
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
  };
  showFindings = [this](const std::vector<esubmission::Finding>& findings) {
    ValidationFindingsForm grid(findings, this);
    grid.openEmployee = [this](const QString& employee) {
      AdditionalRecordForm record(db_, session_, ui_, this);
      record.PickEmployee(employee);
      record.exec();
    };
    grid.exec();
  };
}

void GeneratorDialog::SetPaths(const esubmission::OutputPaths& paths) {
  ir8aEdit->setText(Path(paths.ir8a));
  ir8sEdit->setText(Path(paths.ir8s));
  appendix8aEdit->setText(Path(paths.appendix8a));
  supplementEdit->setText(Path(paths.supplement));
  EditIR8AB->setText(Path(paths.appendix8b));
}

esubmission::GenerationOptions GeneratorDialog::options() const {
  esubmission::GenerationOptions o;
  o.paths = {ir8aEdit->text().toStdString(), ir8sEdit->text().toStdString(),
             appendix8aEdit->text().toStdString(), EditIR8AB->text().toStdString(),
             supplementEdit->text().toStdString()};
  o.supplement = CheckBoxIr8a->isChecked();
  o.residenceAutoCompute = CheckBoxResident->isChecked();
  o.zeroSubmission = chkZero->isChecked();
  o.batchIndicator = batchCombo->currentData().toString().toStdString();
  o.cpfFund = cpfFundCombo->currentData().toString().toStdString();
  o.cpfFundText = cpfFundCombo->currentText().toStdString();
  o.today = Date::Today();
  return o;
}

void GeneratorDialog::ChangePath() {
  FolderPicker form(QString::fromStdString(mode_), QString::fromStdString(session_.CompanyCode), lastFolder,
                    this);
  if (form.exec() != QDialog::Accepted) return;
  SetPaths(form.paths());
  lastFolder = form.folder();
  emit folderChosen(lastFolder);
}

std::vector<esubmission::Finding> GeneratorDialog::ValidateChosen() const {
  esubmission::ValidationOptions validation;
  validation.format =
      mode_ == "CRIMSON" ? esubmission::ValidationFormat::Crimson : esubmission::ValidationFormat::IncomeTax;
  const esubmission::GenerationOptions chosen = options();
  validation.batchIndicator = chosen.batchIndicator;
  validation.residenceAutoCompute = chosen.residenceAutoCompute;
  validation.zeroSubmission = chosen.zeroSubmission;
  validation.prepare = preparation;
  validation.today = session_.PrintDate;
  return esubmission::Validate(db_, session_, ui_, validation);
}

void GeneratorDialog::BitBtnValidateClick() {
  try {
    const std::vector<esubmission::Finding> findings = ValidateChosen();
    if (findings.empty()) {
      ui_.Information("No fault found: the files are fit to upload.");
    } else if (showFindings) {
      showFindings(findings);
    }
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
}

void GeneratorDialog::BitBtnGenerateClick() {
  BitBtnGenerate->setEnabled(false);
  const esubmission::GenerationOptions chosen = options();
  try {
    // Refused first: the officer is not asked to approve files that cannot be written.
    esubmission::RefuseSubmittedFiles(db_, esubmission::TouchedFiles(chosen));
    for (const std::filesystem::path& file : esubmission::TouchedFiles(chosen))
      if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    // The validator prepares the figures as the run will: a fault it finds would go into the files.
    const int errors = esubmission::ErrorCount(ValidateChosen());
    if (errors > 0 &&
        ui_.AskDestructive(
            "The validation found " + std::to_string(errors) + (errors == 1 ? " error" : " errors") +
                " that the upload would refuse (\"Validate\" lists them). Generate the files anyway?",
            "Confirm", Buttons::YesNo) != Answer::Yes) {
      BitBtnGenerate->setEnabled(true);
      return;
    }
    QLabel* labels[] = {LabelIR8A, LabelCountIR8S, LabelCountAP8A, LabelCountIR8AB, LabelIR8ASUP};
    auto run = [&](const esubmission::GenerationOptions& options,
                   std::unique_ptr<GeneratorProgressForm>& generator) {
      generator = generator_(preparation, [labels](esubmission::OutputFile file, const QString& text) {
        labels[static_cast<int>(file)]->setText(text);
      });
      // The progress shows over the dialog, which stays up: hiding a dialog that runs modally ends its
      // modal loop, and showing it again left the main window refusing the mouse.
      generator->setWindowModality(Qt::ApplicationModal);
      generator->show();
      const esubmission::RunResult result = generator->Generate(options);
      generator->hide();
      return result;
    };
    std::unique_ptr<GeneratorProgressForm> generator;
    esubmission::GenerationOptions writing = chosen;
    if (chosen.batchIndicator == "A") {
      // The officer checks the differences before any file is written.
      esubmission::GenerationOptions listing = chosen;
      listing.listingOnly = true;
      const esubmission::RunResult listed = run(listing, generator);
      if (!listed.completed || listed.differences.empty()) {
        BitBtnGenerate->setEnabled(true);
        return;
      }
      previewAmendmentListing(reports::Report{
          esubmission::AmendmentListing(listed.differences, session_.CompanyName, chosen.today,
                                        listed.particularChanges)});
      if (ui_.Ask("Write the amendment files as listed?", "Confirm", Buttons::YesNo) != Answer::Yes) {
        BitBtnGenerate->setEnabled(true);
        return;
      }
      writing.withdrawals = listed.withdrawals;
    }
    const esubmission::RunResult result = run(writing, generator);
    if (result.completed) generator->run().ShowOutcome(result, chosen.today, previewErrorListing);
  } catch (const RunStopped& stopped) {
    ui_.Information(stopped.what());
  } catch (const std::exception& e) {
    ui_.Error(FailureText(e));
  }
  BitBtnGenerate->setEnabled(true);
}

}  // namespace yearend::gui
