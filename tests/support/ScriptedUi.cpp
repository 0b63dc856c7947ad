// Scripted Ui service.
#include "support/ScriptedUi.h"

namespace yearend {

Answer ScriptedUi::Ask(std::string_view text, std::string_view, Buttons buttons) {
  messages.push_back({"question", std::string(text)});
  if (!answers.empty()) {
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

int ScriptedUi::Choose(std::string_view text, std::string_view, const std::vector<std::string>&) {
  messages.push_back({"choice", std::string(text)});
  if (choices.empty()) return -1;
  int c = choices.front();
  choices.pop_front();
  return c;
}

void ScriptedUi::ProgressStart(int count, std::string_view caption) {
  // A window already shown keeps its range; only the caption changes.
  if (!progressVisible) progressCount = count;
  progressVisible = true;
  progressCaptions.emplace_back(caption);
}

bool ScriptedUi::ProgressStep() {
  ++stepsTaken;
  return cancelAfterSteps < 0 || stepsTaken < cancelAfterSteps;
}

std::vector<std::string> ScriptedUi::texts(std::string_view kind) const {
  std::vector<std::string> out;
  for (const auto& m : messages)
    if (m.kind == kind) out.push_back(m.text);
  return out;
}

bool ScriptedUi::saw(std::string_view text) const {
  for (const auto& m : messages)
    if (m.text == text) return true;
  return false;
}

}  // namespace yearend
