// Console implementation of the Ui service.
#include "cli/ConsoleUi.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "common/TextUtils.h"
#include "common/platform/StopSignals.h"
#include "common/platform/Terminal.h"
#include "reports/ReportRenderer.h"

namespace yearend {

namespace {
bool OnTerminal() { return platform::InputIsTerminal() && platform::ErrorsGoToTerminal(); }
// The progress line is for a person watching standard error.
bool ErrorsOnTerminal() { return platform::ErrorsGoToTerminal(); }

std::string Duration(double seconds) {
  const long whole = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}
}  // namespace

// Ctrl-C and SIGTERM are taken for the whole command, not only while a bar is shown: a signal between two
// loops must still stop the run at its next commit instead of killing it half-way through a file set.
ConsoleUi::ConsoleUi(bool assumeYes) : assumeYes_(assumeYes) {
  ClearStopRequest();
  platform::CatchStopSignals(RequestStop);
}

ConsoleUi::~ConsoleUi() {
  ProgressClose();
  platform::ReleaseStopSignals();
}

void ConsoleUi::Information(std::string_view text) {
  EndProgressLine();
  std::cerr << text << '\n';
}
void ConsoleUi::Warning(std::string_view text) {
  EndProgressLine();
  std::cerr << "Warning: " << text << '\n';
}
void ConsoleUi::Error(std::string_view text) {
  EndProgressLine();
  std::cerr << "Error: " << text << '\n';
}

Answer ConsoleUi::Ask(std::string_view text, std::string_view title, Buttons buttons) {
  bool yesNo = buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel;
  Answer yes = yesNo ? Answer::Yes : Answer::Ok;
  Answer no = yesNo ? Answer::No : Answer::Cancel;
  if (buttons == Buttons::Ok) {
    Information(text);
    return Answer::Ok;
  }
  EndProgressLine();
  std::cerr << (title.empty() ? "" : std::string(title) + ": ") << text;
  if (assumeYes_) {
    std::cerr << " [answered yes by --yes]\n";
    return yes;
  }
  if (!OnTerminal()) {
    std::cerr << " [no terminal to answer: refused; use --yes to agree]\n";
    return no;
  }
  std::cerr << (yesNo ? " (y/n) " : " (ok/cancel) ");
  std::string reply;
  std::getline(std::cin, reply);
  reply = UpperCase(TrimSpaces(reply));
  if (reply == "Y" || reply == "YES" || reply == "OK" || reply == "O") return yes;
  if (buttons == Buttons::YesNoCancel && (reply == "C" || reply == "CANCEL")) return Answer::Cancel;
  return no;
}

int ConsoleUi::Choose(std::string_view text, std::string_view title, const std::vector<std::string>& choices) {
  EndProgressLine();
  std::cerr << (title.empty() ? "" : std::string(title) + ": ") << text << '\n';
  for (size_t i = 0; i < choices.size(); ++i) std::cerr << "  " << i + 1 << ") " << choices[i] << '\n';
  if (assumeYes_ && !choices.empty()) {
    std::cerr << "[first choice taken by --yes]\n";
    return 0;
  }
  if (!OnTerminal()) {
    std::cerr << "[no terminal to answer: refused]\n";
    return -1;
  }
  std::string reply;
  std::getline(std::cin, reply);
  int n = std::atoi(reply.c_str());
  return n >= 1 && n <= static_cast<int>(choices.size()) ? n - 1 : -1;
}

void ConsoleUi::ProgressStart(int count, std::string_view caption) {
  if (!visible_) {
    count_ = count;
    position_ = 0;
    visible_ = true;
    started_ = std::chrono::steady_clock::now();
    drawn_ = {};
  }
  caption_ = TrimSpaces(caption);
  if (OnTerminal()) {
    EndProgressLine();
    std::cerr << caption << '\n';
  }
}

void ConsoleUi::DrawProgress() {
  if (count_ <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  const bool edge = position_ <= 1 || position_ >= count_;
  if (!edge && now - drawn_ < std::chrono::milliseconds(100)) return;
  drawn_ = now;
  // Asked only when a line is due: a run advances some 100,000 times, each a system call to ask.
  if (!ErrorsOnTerminal()) return;
  const int done = std::min(position_, count_);
  const double seconds = std::chrono::duration<double>(now - started_).count();
  const double rate = seconds > 0 ? done / seconds : 0;
  char figures[160];
  std::snprintf(figures, sizeof figures, "%d / %d  %3d%%  %.0f/s", done, count_, done * 100 / count_, rate);
  // Under the stage's caption, or after it where the stage printed none.
  std::string line = (OnTerminal() || caption_.empty() ? std::string("  ") : caption_ + "  ") + figures;
  if (rate > 0 && done < count_) line += "  " + Duration((count_ - done) / rate) + " left";
  const std::size_t width = line.size();
  if (line.size() < lineWidth_) line.append(lineWidth_ - line.size(), ' ');
  std::cerr << '\r' << line << std::flush;
  lineWidth_ = width;
}

void ConsoleUi::EndProgressLine() {
  if (lineWidth_ == 0) return;
  std::cerr << '\n';
  lineWidth_ = 0;
}

bool ConsoleUi::ProgressStep() {
  ++position_;
  DrawProgress();
  const int signal = StopSignal();
  if (signal == 0) return true;
  // Ctrl-C at a terminal is asked about; SIGTERM, --yes, or nobody to answer stop the run.
  if (platform::IsInterrupt(signal) && !assumeYes_ && OnTerminal()) {
    if (Ask("Terminate processing ?", "", Buttons::YesNo) != Answer::Yes) {
      ClearStopRequest();
      return true;
    }
  }
  return false;
}

void ConsoleUi::ShowReport(const reports::Report& report) {
  std::cout << reports::RenderText(report) << std::flush;
}

void ConsoleUi::PrintReport(const reports::Report&, int) {
  Warning("Printing needs the desktop program; write the report to a PDF file instead.");
}

void ConsoleUi::ProgressReset() { position_ = 0; }

void ConsoleUi::ProgressClose() {
  EndProgressLine();
  visible_ = false;
}

}  // namespace yearend
