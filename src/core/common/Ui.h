// The Ui service: how core code talks to the user (messages, questions, progress) without a widget.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/RunStop.h"

namespace yearend {

namespace reports {
struct Report;
}

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

class Ui {
 public:
  virtual ~Ui() = default;

  virtual void Information(std::string_view text) = 0;
  virtual void Warning(std::string_view text) = 0;
  virtual void Error(std::string_view text) = 0;
  virtual Answer Ask(std::string_view text, std::string_view title, Buttons buttons) = 0;
  // A question whose Yes or OK deletes or overwrites data: the safe answer (No, Cancel) is the default, so
  // an Enter pressed in haste keeps the data.
  virtual Answer AskDestructive(std::string_view text, std::string_view title, Buttons buttons) {
    return Ask(text, title, buttons);
  }
  // Named choices; returns the index chosen, or -1 when the user declines.
  virtual int Choose(std::string_view text, std::string_view title, const std::vector<std::string>& choices) = 0;

  // The progress window: every long loop reports here and stops when ProgressStep returns false.
  virtual void ProgressStart(int count, std::string_view caption) = 0;
  virtual bool ProgressStep() = 0;
  virtual void ProgressReset() = 0;
  virtual void ProgressClose() = 0;

  virtual void SetWaitCursor(bool on) = 0;

  // Report devices: the screen preview and the printer at the session's printer index (-1 = default).
  // A Ui without a screen or printer says so and does nothing.
  virtual void ShowReport(const reports::Report& report);
  virtual void PrintReport(const reports::Report& report, int printerIndex);
};

// Shows the wait cursor for the life of the object.
class WaitCursor {
 public:
  explicit WaitCursor(Ui& ui) : ui_(ui) { ui_.SetWaitCursor(true); }
  ~WaitCursor() { ui_.SetWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  Ui& ui_;
};

// Closes the progress window however the loop ends.
class ProgressScope {
 public:
  ProgressScope(Ui& ui, int count, std::string_view caption) : ui_(ui) { ui_.ProgressStart(count, caption); }
  ~ProgressScope() { ui_.ProgressClose(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  bool Step() { return ui_.ProgressStep(); }
  // One step of a run that cannot keep a part of its work: a confirmed stop ends it by RunStopped.
  void Advance() {
    if (!ui_.ProgressStep()) throw RunStopped();
  }

 private:
  Ui& ui_;
};

}  // namespace yearend
