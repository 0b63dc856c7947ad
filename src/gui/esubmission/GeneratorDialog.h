// The options dialog of a generation run, either format: the five file paths with the path dialog, the
// run's options, the counts of the last run; "&Generate" hides it, runs the generator and brings it back.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "esubmission/GenerationRun.h"
#include "esubmission/Validation.h"
#include "gui/esubmission/GeneratorProgressForm.h"
#include "reports/Report.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace yearend::gui {

class GeneratorDialog : public QDialog {
  Q_OBJECT

 public:
  // The run's options as the controls give them.
  esubmission::GenerationOptions options() const;
  void SetPaths(const esubmission::OutputPaths& paths);

  // What the generator runs before writing (the IR8A preparation); tests may replace it.
  esubmission::Preparation preparation = esubmission::StandardPreparation();
  // Shows the error listing: maximised, captioned "Error Report".
  std::function<void(const reports::Report&)> previewErrorListing;
  // Shows the amendment listing of an amendment run before its files are written: the officer's check.
  std::function<void(const reports::Report&)> previewAmendmentListing;
  // The folder of the last path selection, for the main window to remember; empty when none.
  QString lastFolder;
  // Shows the validator's findings; the default opens them in the findings grid.
  std::function<void(const std::vector<esubmission::Finding>&)> showFindings;

 signals:
  void folderChosen(const QString& folder);

 public slots:
  void ChangePath();
  void BitBtnGenerateClick();
  void BitBtnValidateClick();

 protected:
  struct Kind {
    const char* objectName;
    const char* caption;
    const char* mode;  // of the path dialog: "INCOMETAX" or "CRIMSON"
    // Object names of the IR8S, Appendix 8A and supplement path edits.
    const char* ir8sEdit;
    const char* appendix8aEdit;
    const char* supplementEdit;
    std::filesystem::path folder;  // created when the dialog opens
    esubmission::OutputPaths defaults;
  };
  using GeneratorFactory = std::function<std::unique_ptr<GeneratorProgressForm>(
      esubmission::Preparation, GeneratorProgressForm::CountSink)>;

  GeneratorDialog(data::Database& db, const app::Session& session, Ui& ui, const Kind& kind,
                  GeneratorFactory generator, QWidget* parent);

  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;

 private:
  QGroupBox* fileDetailBox = nullptr;
  QLineEdit* ir8aEdit = nullptr;
  QLineEdit* ir8sEdit = nullptr;  // these three are named by the format: see Kind
  QLineEdit* appendix8aEdit = nullptr;
  QLineEdit* supplementEdit = nullptr;
  QLineEdit* EditIR8AB = nullptr;
  QLabel* LabelIR8AB = nullptr;
  QPushButton* pathButton = nullptr;
  QCheckBox* CheckBoxIr8s = nullptr;
  QCheckBox* CheckBoxIr8a = nullptr;
  QCheckBox* CheckBoxResident = nullptr;
  QCheckBox* chkZero = nullptr;
  QComboBox* batchCombo = nullptr;
  QComboBox* cpfFundCombo = nullptr;
  QLabel* LabelIR8A = nullptr;
  QLabel* LabelCountIR8S = nullptr;
  QLabel* LabelCountAP8A = nullptr;
  QLabel* LabelCountIR8AB = nullptr;
  QLabel* LabelIR8ASUP = nullptr;
  QPushButton* BitBtnValidate = nullptr;
  QPushButton* BitBtnGenerate = nullptr;
  QPushButton* BitBtnClose = nullptr;

  // The validator over the rows as they stand, for this dialog's format and the chosen batch.
  std::vector<esubmission::Finding> ValidateChosen() const;

  std::string mode_;
  GeneratorFactory generator_;
  esubmission::OutputPaths originalPaths_;  // the paths shown before "Amendment" was chosen
};

}  // namespace yearend::gui
