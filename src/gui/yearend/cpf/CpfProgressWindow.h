// CpfProgressWindow: the "Payroll Initialization" window of the CPF recomputation: the step in hand, a bar
// over the employees of the step and the memo of the employees processed; Esc offers to stop the run.
#pragma once

#include "common/Ui.h"
#include "gui/common/StoppableProgressWindow.h"
#include "yearend/cpf/CpfProgress.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace yearend::gui {

class CpfProgressWindow : public StoppableProgressWindow, public cpf::CpfProgress {
  Q_OBJECT

 public:
  explicit CpfProgressWindow(Ui& ui, QWidget* parent = nullptr);

  void StepCaption(std::string_view caption, int employees) override;
  void MemoClear() override;
  void MemoAdd(std::string_view line) override;
  bool Step() override;

 public slots:
  // On Yes the run stops after the employee in hand.
  void ConfirmTerminate() override;

 private:
  QLabel* LabelStep = nullptr;
  QProgressBar* progressBar = nullptr;
  QPlainTextEdit* processLog = nullptr;

  Ui& ui_;
  bool cancelled_ = false;
};

}  // namespace yearend::gui
