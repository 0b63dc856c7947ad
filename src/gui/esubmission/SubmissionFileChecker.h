// SubmissionFileChecker: the "IRAS Checker Dialog": pick a generated file, a line and two positions, and see
// the characters between them and the line's length.
#pragma once

#include <QDialog>

#include "common/Ui.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace yearend::gui {

class SubmissionFileChecker : public QDialog {
  Q_OBJECT

 public:
  explicit SubmissionFileChecker(Ui& ui, QWidget* parent = nullptr);

 public slots:
  void CheckFile();
  void ChangePath();

 private:
  QLineEdit* EditFILENAME = nullptr;
  QPushButton* pathButton = nullptr;
  QLineEdit* edLine = nullptr;
  QLineEdit* EditStPos = nullptr;
  QLineEdit* EditEndPos = nullptr;
  QLineEdit* EditResult = nullptr;
  QLabel* lblLEN = nullptr;
  QLabel* lblSegment = nullptr;  // a Crimson Logic file: the segment shown and its file lines
  QPushButton* checkButton = nullptr;
  QPushButton* closeButton = nullptr;

  Ui& ui_;
};

}  // namespace yearend::gui
