// The Ui service on a terminal: messages to standard error, questions answered by --yes or at the
// terminal (refused without one); Ctrl-C (asked about at a terminal) and SIGTERM stop the running run. On
// a terminal a long run shows one updating progress line (done / total, percent, rate, time left) on
// standard error; without one, nothing of it, so scripts and logs stay as they were.
#pragma once

#include <chrono>
#include <string>

#include "common/Ui.h"

namespace yearend {

class ConsoleUi : public Ui {
 public:
  explicit ConsoleUi(bool assumeYes = false);
  ~ConsoleUi() override;

  void Information(std::string_view text) override;
  void Warning(std::string_view text) override;
  void Error(std::string_view text) override;
  Answer Ask(std::string_view text, std::string_view title, Buttons buttons) override;
  int Choose(std::string_view text, std::string_view title, const std::vector<std::string>& choices) override;

  void ProgressStart(int count, std::string_view caption) override;
  bool ProgressStep() override;
  void ProgressReset() override;
  void ProgressClose() override;
  void SetWaitCursor(bool) override {}

  // The preview of a terminal is the report as text on standard output; printing needs the desktop program.
  void ShowReport(const reports::Report& report) override;
  void PrintReport(const reports::Report& report, int printerIndex) override;

 private:
  // The progress line: drawn at the first and last step and at most ten times a second between.
  void DrawProgress();
  // Ends a progress line on the screen before a message or question is written under it.
  void EndProgressLine();

  bool assumeYes_;
  bool visible_ = false;
  int count_ = 0;
  int position_ = 0;
  std::string caption_;
  std::chrono::steady_clock::time_point started_, drawn_;
  std::size_t lineWidth_ = 0;  // of the progress line on the screen; 0 when none is
};

}  // namespace yearend
