// The "Progress Indicator" of a generation run, either format: status text, progress bar and the Cancel
// button, which only asks the run to stop at its next employee.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "esubmission/GenerationRun.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace yearend::gui {

class GeneratorProgressForm : public QDialog, public esubmission::RunMonitor {
  Q_OBJECT

 public:
  using CountSink = std::function<void(esubmission::OutputFile, const QString&)>;
  ~GeneratorProgressForm() override;

  esubmission::RunResult Generate(const esubmission::GenerationOptions& options);
  esubmission::GenerationRun& run() { return *run_; }

  // RunMonitor
  void Status(std::string_view text) override;
  void ProgressStart(int maximum) override;
  void ProgressStep() override;
  void Count(esubmission::OutputFile file, std::string_view text) override;

 public slots:
  void CancelOrClose();

 protected:
  GeneratorProgressForm(const char* objectName, CountSink counts, QWidget* parent);
  // Creating the form creates the generator: its year checks, and the user's error rows are cleared.
  void SetRun(std::unique_ptr<esubmission::GenerationRun> run) { run_ = std::move(run); }

 private:
  QLabel* statusLabel = nullptr;
  QPushButton* cancelButton = nullptr;
  QProgressBar* progressBar = nullptr;

  CountSink counts_;
  std::unique_ptr<esubmission::GenerationRun> run_;
};

}  // namespace yearend::gui
