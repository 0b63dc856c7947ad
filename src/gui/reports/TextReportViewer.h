// TextReportViewer: the "Report Viewer": a text print shown read-only, in a font size the user picks from
// 5 to 14; its Print and Setup buttons are hidden when the print has already gone to the printer.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace yearend::gui {

class TextReportViewer : public QDialog {
  Q_OBJECT

 public:
  explicit TextReportViewer(const QString& text, QWidget* parent = nullptr);

  // The print has already gone to the printer: only the text stays to look at.
  void HidePrinting();

 public slots:
  void SetFontSize(int points);

 private:
  QPlainTextEdit* MemoReport = nullptr;
  QSpinBox* SpinEditFontSize = nullptr;
  QPushButton* BitBtnPrint = nullptr;
  QPushButton* BitBtnSetup = nullptr;
  QPushButton* BitBtnClose = nullptr;
};

}  // namespace yearend::gui
