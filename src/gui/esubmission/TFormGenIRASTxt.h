// TFormGenIRASTxt: the "Progress Indicator" of the Income Tax Format run: status text, progress bar and the
// Cancel button, which only asks the run to stop at its next employee.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "esubmission/IncomeTaxRun.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace yearend::gui {

class TFormGenIRASTxt : public QDialog, public esubmission::RunMonitor {
  Q_OBJECT

 public:
  using CountSink = std::function<void(esubmission::OutputFile, const QString&)>;

  // Creating the form creates the generator: its year checks, and the user's error rows are cleared.
  TFormGenIRASTxt(data::Database& db, const app::Session& session, Ui& ui,
                  esubmission::Preparation preparation, CountSink counts, QWidget* parent = nullptr);
  ~TFormGenIRASTxt() override;

  esubmission::RunResult Generate(const esubmission::IncomeTaxOptions& options);
  esubmission::IncomeTaxRun& run() { return *run_; }

  // RunMonitor
  void Status(std::string_view text) override;
  void ProgressStart(int maximum) override;
  void ProgressStep() override;
  void Count(esubmission::OutputFile file, std::string_view text) override;

  QLabel* Label1 = nullptr;
  QPushButton* Button1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

 public slots:
  void Button1Click();

 private:
  CountSink counts_;
  std::unique_ptr<esubmission::IncomeTaxRun> run_;
};

}  // namespace yearend::gui
