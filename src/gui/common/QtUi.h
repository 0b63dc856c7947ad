// QtUi: the Ui service of the desktop program: message boxes, questions, a choice list, the wait cursor
// and the progress window.
#pragma once

#include <QString>
#include <memory>

#include "common/Ui.h"

namespace yearend::gui {

class LoopProgressWindow;

class QtUi : public Ui {
 public:
  // title: the application title, the caption of the message boxes.
  explicit QtUi(QString title);
  ~QtUi() override;

  void Information(std::string_view text) override;
  void Warning(std::string_view text) override;
  void Error(std::string_view text) override;
  Answer Ask(std::string_view text, std::string_view title, Buttons buttons) override;
  Answer AskDestructive(std::string_view text, std::string_view title, Buttons buttons) override;
  int Choose(std::string_view text, std::string_view title, const std::vector<std::string>& choices) override;

  void ProgressStart(int count, std::string_view caption) override;
  bool ProgressStep() override;
  void ProgressReset() override;
  void ProgressClose() override;

  void SetWaitCursor(bool on) override;
  void ShowReport(const reports::Report& report) override;
  void PrintReport(const reports::Report& report, int printerIndex) override;

  // The one progress window of the process, created on first use.
  LoopProgressWindow& progressWindow();

 private:
  Answer AskWithDefault(std::string_view text, std::string_view title, Buttons buttons, bool safeDefault);

  QString title_;
  std::unique_ptr<LoopProgressWindow> progress_;
};

// Core texts are UTF-8 and may separate lines with CR LF, which a label would show as a stray box.
QString DisplayText(std::string_view text);

}  // namespace yearend::gui
