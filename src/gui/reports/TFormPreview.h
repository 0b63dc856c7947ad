// TFormPreview: the screen preview of a report: one page at a time, page navigation, zoom, printing and
// saving as PDF.
#pragma once

#include <QDialog>

#include "reports/Report.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace yearend::gui {

class TFormPreview : public QDialog {
  Q_OBJECT

 public:
  explicit TFormPreview(reports::Report report, QWidget* parent = nullptr);

  int page() const { return page_; }  // 0-based
  int pageCount() const { return pageCount_; }
  bool fitsWholePage() const { return fitWholePage_; }
  // Writes the report to file; a failure is shown to the user. Returns whether the file was written.
  bool SaveAsPdf(const QString& file);

  QPushButton* ButtonFirst = nullptr;
  QPushButton* ButtonPrior = nullptr;
  QPushButton* ButtonNext = nullptr;
  QPushButton* ButtonLast = nullptr;
  QLabel* LabelPage = nullptr;
  QPushButton* ButtonFit = nullptr;
  QPushButton* ButtonActualSize = nullptr;
  QPushButton* ButtonPrint = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonClose = nullptr;
  QScrollArea* PageArea = nullptr;
  QLabel* PageView = nullptr;

 public slots:
  void FirstPage();
  void PriorPage();
  void NextPage();
  void LastPage();
  void ZoomFit();
  void ZoomActualSize();
  void PrintReport();
  void SaveAsPdfChosen();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowPage(int page);
  void Render();

  reports::Report report_;
  int page_ = 0;
  int pageCount_ = 0;
  bool fitWholePage_ = true;
};

}  // namespace yearend::gui
