// TFormInit: the "Payroll Initialization" window of the CPF recomputation: the step in hand, a bar over
// the employees of the step and the memo of the employees processed; Esc offers to stop the run.
#pragma once

#include <QDialog>

#include "common/Ui.h"
#include "yearend/cpf/CpfProgress.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace yearend::gui {

class TFormInit : public QDialog, public cpf::CpfProgress {
  Q_OBJECT

 public:
  explicit TFormInit(Ui& ui, QWidget* parent = nullptr);

  void StepCaption(std::string_view caption, int employees) override;
  void MemoClear() override;
  void MemoAdd(std::string_view line) override;
  bool Step() override;

  QLabel* LabelStep = nullptr;
  QProgressBar* progressBar = nullptr;
  QPlainTextEdit* processLog = nullptr;

 public slots:
  // What Esc does: ask, and on Yes stop the run after the employee in hand.
  void ConfirmTerminate();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  Ui& ui_;
  bool cancelled_ = false;
};

}  // namespace yearend::gui
