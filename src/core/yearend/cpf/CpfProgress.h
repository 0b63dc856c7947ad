// What the CPF recomputation reports while it runs: the step caption, the memo of processed employees,
// and a step after each employee at which the user may stop the run.
#pragma once

#include <string_view>

#include "common/Ui.h"

namespace yearend::cpf {

class CpfProgress {
 public:
  virtual ~CpfProgress() = default;
  // A new period and cycle begins: its caption and the number of employees it walks.
  virtual void StepCaption(std::string_view caption, int employees) = 0;
  virtual void MemoClear() = 0;
  virtual void MemoAdd(std::string_view line) = 0;
  // After each employee; false ends the run after the employee in hand.
  virtual bool Step() = 0;
};

// The recomputation's progress on the Ui service's progress window, where the memo has no place.
class UiCpfProgress : public CpfProgress {
 public:
  explicit UiCpfProgress(Ui& ui) : ui_(ui) {}
  ~UiCpfProgress() override {
    if (started_) ui_.ProgressClose();
  }
  UiCpfProgress(const UiCpfProgress&) = delete;
  UiCpfProgress& operator=(const UiCpfProgress&) = delete;

  void StepCaption(std::string_view caption, int employees) override {
    // Restarting resets the bar for every period; a visible window would keep its first range.
    if (started_) ui_.ProgressClose();
    ui_.ProgressStart(employees, caption);
    started_ = true;
  }
  void MemoClear() override {}
  void MemoAdd(std::string_view) override {}
  bool Step() override { return ui_.ProgressStep(); }

 private:
  Ui& ui_;
  bool started_ = false;
};

}  // namespace yearend::cpf
