// LoopProgressWindow: the progress window every long loop reports to, and where Esc asks to stop the loop.
#pragma once

#include <functional>

#include "gui/common/StoppableProgressWindow.h"

class QLabel;
class QProgressBar;

namespace yearend::gui {

class LoopProgressWindow : public StoppableProgressWindow {
  Q_OBJECT

 public:
  // Answers "Terminate processing ?"; true means Yes.
  using Confirm = std::function<bool()>;

  explicit LoopProgressWindow(QWidget* parent = nullptr);

  void ProgressStart(int count, const QString& caption);
  bool ProgressStep();
  void ProgressReset();
  void ProgressClose();

  // Replaces the question box, so a test can answer it.
  void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

 public slots:
  // Asks through the confirmation; on Yes the running loop is marked for cancelling.
  void ConfirmTerminate() override;

 private:
  QLabel* captionLabel = nullptr;
  QProgressBar* progressBar = nullptr;

  void CentreOnScreen();

  Confirm confirm_;
  bool cancelled_ = false;
  int count_ = 0;
};

}  // namespace yearend::gui
