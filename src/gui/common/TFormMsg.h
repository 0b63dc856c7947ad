// TFormMsg: the progress window every long loop reports to, and where Esc asks to stop the loop.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

namespace yearend::gui {

class TFormMsg : public QDialog {
  Q_OBJECT

 public:
  // Answers "Terminate processing ?"; true means Yes.
  using Confirm = std::function<bool()>;

  explicit TFormMsg(QWidget* parent = nullptr);

  void ProgressStart(int count, const QString& caption);
  bool ProgressStep();
  void ProgressReset();
  void ProgressClose();

  // Replaces the question box, so a test can answer it.
  void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

  QLabel* StaticText1 = nullptr;
  QProgressBar* progressBar = nullptr;

 public slots:
  // What Esc does: ask, and on Yes mark the running loop for cancelling.
  void ConfirmTerminate();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void CentreOnScreen();

  Confirm confirm_;
  bool cancelled_ = false;
  int count_ = 0;
};

}  // namespace yearend::gui
