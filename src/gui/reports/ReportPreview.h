// ReportPreview: the screen preview of a report, or of a PDF already written (a stored E-IRAS form): one
// page at a time, page navigation, zoom, printing and saving as PDF.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <memory>
#include <optional>

#include "reports/Report.h"

class QLabel;
class QPdfDocument;
class QTemporaryDir;
class QPushButton;
class QScrollArea;

namespace yearend::gui {

class ReportPreview : public QDialog {
  Q_OBJECT

 public:
  explicit ReportPreview(reports::Report report, QWidget* parent = nullptr);
  // A PDF shown, printed and saved as it is, without a viewer of the desktop's. Throws ReportError when it
  // cannot be read.
  ReportPreview(const QByteArray& pdf, const QString& title, QWidget* parent = nullptr);
  ~ReportPreview() override;

  int page() const { return page_; }  // 0-based
  int pageCount() const { return pageCount_; }
  bool fitsWholePage() const { return fitWholePage_; }
  int zoomPercent() const { return zoomPercent_; }  // of the actual size, when not the whole page
  // Writes the report to file; a failure is shown to the user. Returns whether the file was written.
  bool SaveAsPdf(const QString& file);

 public slots:
  void FirstPage();
  void PriorPage();
  void NextPage();
  void LastPage();
  void ZoomFit();
  void ZoomActualSize();
  void ZoomTo(int percent);
  void ZoomIn();
  void ZoomOut();
  void PrintReport();
  void SaveAsPdfChosen();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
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

  void Build();
  void ShowPage(int page);
  void Render();
  QSizeF PaperMm() const;
  QImage PageImage(int dotsPerInch);
  void LoadDocument(const QByteArray& pdf);

  std::optional<reports::Report> report_;
  QByteArray pdf_;
  std::unique_ptr<QTemporaryDir> pdfFolder_;  // the PDF unencrypted, readable by its owner only
  std::unique_ptr<QPdfDocument> document_;    // the given PDF, or the PDF of one page of the report
  int documentPage_ = -1;                     // which page of the report document_ holds
  int page_ = 0;
  int pageCount_ = 0;
  bool fitWholePage_ = true;
  int zoomPercent_ = 100;
};

}  // namespace yearend::gui
