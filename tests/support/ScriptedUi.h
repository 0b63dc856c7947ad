// The Ui service for tests: records every message and progress call, answers questions from a queue
// and can cancel a loop after a given number of steps.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "common/Ui.h"
#include "reports/Report.h"

namespace yearend {

class ScriptedUi : public Ui {
 public:
  struct Message {
    std::string kind;  // "information", "warning", "error", "question", "choice"
    std::string text;
  };

  std::vector<Message> messages;
  std::deque<Answer> answers;    // taken in order; Yes/Ok when empty
  std::deque<int> choices;       // taken in order; -1 when empty
  std::vector<std::string> destructiveQuestions;  // asked with the safe answer as the default
  std::vector<std::string> progressCaptions;
  int progressCount = 0;         // range of the bar while shown
  int stepsTaken = 0;
  int cancelAfterSteps = -1;     // ProgressStep returns false from this step on (1-based)
  bool progressVisible = false;
  std::vector<reports::Report> shownReports;
  std::vector<reports::Report> printedReports;
  std::vector<int> printerIndexes;  // the printer of each printed report

  void Information(std::string_view text) override { messages.push_back({"information", std::string(text)}); }
  void Warning(std::string_view text) override { messages.push_back({"warning", std::string(text)}); }
  void Error(std::string_view text) override { messages.push_back({"error", std::string(text)}); }
  Answer Ask(std::string_view text, std::string_view, Buttons buttons) override;
  // Recorded as a question too; the text also goes to destructiveQuestions.
  Answer AskDestructive(std::string_view text, std::string_view title, Buttons buttons) override {
    destructiveQuestions.emplace_back(text);
    return Ask(text, title, buttons);
  }
  int Choose(std::string_view text, std::string_view, const std::vector<std::string>&) override;

  void ProgressStart(int count, std::string_view caption) override;
  bool ProgressStep() override;
  void ProgressReset() override {}
  void ProgressClose() override { progressVisible = false; }
  void SetWaitCursor(bool) override {}
  void ShowReport(const reports::Report& report) override { shownReports.push_back(report); }
  void PrintReport(const reports::Report& report, int printerIndex) override {
    printedReports.push_back(report);
    printerIndexes.push_back(printerIndex);
  }

  // Texts of all messages of one kind, in order.
  std::vector<std::string> texts(std::string_view kind) const;
  bool saw(std::string_view text) const;
};

}  // namespace yearend
