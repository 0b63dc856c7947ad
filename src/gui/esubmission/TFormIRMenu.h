// TFormIRMenu: "IRAS Generator - Income Tax Format": the five file paths, the run's options and the
// counts of the last run; "&Generate" hides it, runs the generator and brings it back.
#pragma once

#include <QDialog>
#include <functional>

#include "app/Session.h"
#include "common/Ui.h"
#include "data/Database.h"
#include "esubmission/IncomeTaxRun.h"
#include "esubmission/Validation.h"
#include "reports/Report.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace yearend::gui {

class TFormIRMenu : public QDialog {
  Q_OBJECT

 public:
  TFormIRMenu(data::Database& db, const app::Session& session, Ui& ui, QWidget* parent = nullptr);

  // The run's options as the controls give them.
  esubmission::IncomeTaxOptions options() const;
  void SetPaths(const esubmission::OutputPaths& paths);

  // What the generator runs before writing (the IR8A preparation); tests may replace it.
  esubmission::Preparation preparation = esubmission::StandardPreparation();
  // Shows the error listing: maximised, captioned "Error Report".
  std::function<void(const reports::Report&)> previewErrorListing;
  // The folder of the last path selection, for the main window to remember; empty when none.
  QString lastFolder;
  // Shows the validator's findings; the default opens them in the findings grid.
  std::function<void(const std::vector<esubmission::Finding>&)> showFindings;

  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* edt8S = nullptr;
  QLineEdit* edt8a = nullptr;
  QLineEdit* edtSUPP = nullptr;
  QLineEdit* EditIR8AB = nullptr;
  QLabel* LabelIR8AB = nullptr;
  QPushButton* Button3 = nullptr;
  QCheckBox* CheckBoxIr8s = nullptr;
  QCheckBox* CheckBoxIr8a = nullptr;
  QCheckBox* CheckBoxResident = nullptr;
  QCheckBox* chkZero = nullptr;
  QComboBox* wwDBComboBoxBATCH = nullptr;
  QComboBox* wwDBComboBoxCPF = nullptr;
  QLabel* LabelIR8A = nullptr;
  QLabel* LabelCountIR8S = nullptr;
  QLabel* LabelCountAP8A = nullptr;
  QLabel* LabelCountIR8AB = nullptr;
  QLabel* LabelIR8ASUP = nullptr;
  QPushButton* BitBtnValidate = nullptr;
  QPushButton* BitBtnGenerate = nullptr;
  QPushButton* BitBtnClose = nullptr;

 signals:
  void folderChosen(const QString& folder);

 public slots:
  void Button3Click();
  void BitBtnGenerateClick();
  void BitBtnValidateClick();

 private:
  data::Database& db_;
  const app::Session& session_;
  Ui& ui_;

  std::vector<esubmission::Finding> ValidateChosen() const;
};

}  // namespace yearend::gui
