// Report preview window.
#include "gui/reports/ReportPreview.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "common/AtomicFile.h"
#include "reports/ReportRenderer.h"

namespace yearend::gui {

namespace {

// Takes the title field shared by every alternative of the report's content. A Listing with a
// non-empty caption shows the caption instead, and an empty result falls back to "Report Preview".
QString Title(const reports::Report& report) {
  std::string title =
      std::visit([](const auto& content) -> std::string { return content.title; }, report.content);
  if (const auto* listing = std::get_if<reports::Listing>(&report.content);
      listing && !listing->caption.empty())
    title = listing->caption;
  return title.empty() ? QStringLiteral("Report Preview") : QString::fromStdString(title);
}

// Every toolbar button of the preview is made here, so each one gets its object name and none of
// them is an auto-default button.
QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);  // Enter must not close the preview
  return button;
}

}  // namespace

// pageCount_ is taken from report_ in the initializer list. This works because report_ is declared
// before pageCount_, so it has already been moved in.
ReportPreview::ReportPreview(reports::Report report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)), pageCount_(reports::PageCount(*report_)) {
  setWindowTitle(Title(*report_));
  Build();
}

// The PDF is loaded before Build, because Build ends by showing page 0 and that render reads
// document_. A PDF that cannot be loaded throws here, and no window is built.
ReportPreview::ReportPreview(const QByteArray& pdf, const QString& title, QWidget* parent)
    : QDialog(parent), pdf_(pdf) {
  setWindowTitle(title);
  LoadDocument(pdf_);
  pageCount_ = document_->pageCount();
  Build();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::Build() {
  setObjectName("TFormPreview");
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

  ButtonFirst = Button("&First", "ButtonFirst", this);
  ButtonPrior = Button("&Prior", "ButtonPrior", this);
  ButtonNext = Button("&Next", "ButtonNext", this);
  ButtonLast = Button("&Last", "ButtonLast", this);
  LabelPage = new QLabel(this);
  LabelPage->setObjectName("LabelPage");
  // The label is sized for four-digit page numbers plus 12 pixels, so the toolbar does not shift
  // as pages turn.
  LabelPage->setMinimumWidth(LabelPage->fontMetrics().horizontalAdvance("Page 9999 of 9999") + 12);
  LabelPage->setAlignment(Qt::AlignCenter);
  ButtonFit = Button("&Whole Page", "ButtonFit", this);
  ButtonActualSize = Button("&100%", "ButtonActualSize", this);
  ButtonFit->setCheckable(true);
  ButtonActualSize->setCheckable(true);
  ButtonPrint = Button("P&rint...", "ButtonPrint", this);
  ButtonSave = Button("&Save as PDF...", "ButtonSave", this);
  ButtonClose = Button("&Close", "ButtonClose", this);

  // It is created without a parent because setWidget below makes the scroll area its owner.
  PageView = new QLabel;
  PageView->setObjectName("PageView");
  PageView->setAlignment(Qt::AlignCenter);
  PageArea = new QScrollArea(this);
  PageArea->setObjectName("PageArea");
  PageArea->setWidget(PageView);
  // A resizable widget lets the label fill the viewport, so its centred alignment keeps a small
  // page in the middle.
  PageArea->setWidgetResizable(true);
  PageArea->setAlignment(Qt::AlignCenter);
  PageArea->setBackgroundRole(QPalette::Dark);

  auto* tools = new QHBoxLayout;
  for (QWidget* widget :
       std::initializer_list<QWidget*>{ButtonFirst, ButtonPrior, LabelPage, ButtonNext, ButtonLast})
    tools->addWidget(widget);
  tools->addSpacing(16);
  tools->addWidget(ButtonFit);
  tools->addWidget(ButtonActualSize);
  tools->addSpacing(16);
  tools->addWidget(ButtonPrint);
  tools->addWidget(ButtonSave);
  tools->addStretch();
  tools->addWidget(ButtonClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tools);
  layout->addWidget(PageArea, 1);

  connect(ButtonFirst, &QPushButton::clicked, this, &ReportPreview::FirstPage);
  connect(ButtonPrior, &QPushButton::clicked, this, &ReportPreview::PriorPage);
  connect(ButtonNext, &QPushButton::clicked, this, &ReportPreview::NextPage);
  connect(ButtonLast, &QPushButton::clicked, this, &ReportPreview::LastPage);
  connect(ButtonFit, &QPushButton::clicked, this, &ReportPreview::ZoomFit);
  connect(ButtonActualSize, &QPushButton::clicked, this, &ReportPreview::ZoomActualSize);
  connect(ButtonPrint, &QPushButton::clicked, this, &ReportPreview::PrintReport);
  connect(ButtonSave, &QPushButton::clicked, this, &ReportPreview::SaveAsPdfChosen);
  connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
  // The page keys turn pages rather than scroll the page image.
  const std::pair<QKeySequence, void (ReportPreview::*)()> keys[] = {
      {Qt::Key_Home, &ReportPreview::FirstPage},
      {Qt::Key_PageUp, &ReportPreview::PriorPage},
      {Qt::Key_PageDown, &ReportPreview::NextPage},
      {Qt::Key_End, &ReportPreview::LastPage}};
  // Each shortcut is parented to the dialog, which owns it and deletes it with itself.
  for (const auto& [key, slot] : keys) connect(new QShortcut(key, this), &QShortcut::activated, this, slot);
  connect(new QShortcut(QKeySequence::ZoomIn, this), &QShortcut::activated, this, &ReportPreview::ZoomIn);
  connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, this, &ReportPreview::ZoomOut);

  resize(900, 700);
  // The first page is drawn at once, in whole-page fit, which is the starting zoom state.
  ShowPage(0);
}

void ReportPreview::FirstPage() { ShowPage(0); }
void ReportPreview::PriorPage() { ShowPage(page_ - 1); }
void ReportPreview::NextPage() { ShowPage(page_ + 1); }
// With no pages this asks for page -1, which ShowPage clamps to 0.
void ReportPreview::LastPage() { ShowPage(pageCount_ - 1); }

void ReportPreview::ZoomFit() {
  fitWholePage_ = true;
  Render();
}

void ReportPreview::ZoomActualSize() { ZoomTo(100); }

// Any explicit zoom leaves whole-page fit. The percentage is kept between 10 and 800, so a request
// for 1000 becomes 800.
void ReportPreview::ZoomTo(int percent) {
  fitWholePage_ = false;
  zoomPercent_ = std::clamp(percent, 10, 800);
  Render();
}

// From whole-page fit the first step goes to 100%. After that each step adds a quarter with
// integer division: 100 becomes 125, then 156.
void ReportPreview::ZoomIn() { ZoomTo(fitWholePage_ ? 100 : zoomPercent_ * 5 / 4); }

// This is the inverse step of ZoomIn, also in integer arithmetic: 100 becomes 80, then 64. From 12
// down the result falls under 10 and is clamped back to 10.
void ReportPreview::ZoomOut() { ZoomTo(fitWholePage_ ? 100 : zoomPercent_ * 4 / 5); }

// Clamps to a real page, or to 0 when there are none, in which case the label reads "Page 0 of 0".
// Next and Last turn off on the final page, for example at page_ 2 of 3 pages.
void ReportPreview::ShowPage(int page) {
  page_ = std::clamp(page, 0, std::max(pageCount_ - 1, 0));
  LabelPage->setText(QStringLiteral("Page %1 of %2").arg(pageCount_ == 0 ? 0 : page_ + 1).arg(pageCount_));
  ButtonFirst->setEnabled(page_ > 0);
  ButtonPrior->setEnabled(page_ > 0);
  ButtonNext->setEnabled(page_ < pageCount_ - 1);
  ButtonLast->setEnabled(page_ < pageCount_ - 1);
  Render();
}

// Works out the dots per inch at which the page fills the chosen view and has PageImage draw it.
// If drawing fails, a warning is shown and the old picture stays in the view.
void ReportPreview::Render() {
  ButtonFit->setChecked(fitWholePage_);
  ButtonActualSize->setChecked(!fitWholePage_ && zoomPercent_ == 100);
  const QSizeF paperMm = PaperMm();
  // At a fixed zoom the screen's logical DPI is scaled; for example, 96 at 125% gives 120.
  double dotsPerInch = logicalDpiX() * zoomPercent_ / 100.0;
  if (fitWholePage_) {
    // Fit uses the viewport the scroll area would have without scroll bars, less a 16-pixel
    // margin. For a 210 by 297 mm page in 868 by 624 pixels the height limits: 624/297 is about
    // 2.10 pixels per mm, or about 53.4 DPI.
    QSize room = PageArea->maximumViewportSize() - QSize(16, 16);
    dotsPerInch = std::min(room.width() / paperMm.width(), room.height() / paperMm.height()) * 25.4;
  }
  // Drawn at the screen's own pixel density so that small print stays sharp on high-density screens.
  const double ratio = devicePixelRatioF();
  // The device resolution is floored and clamped to 10..1200 DPI, so the 53.4 above at ratio 2
  // becomes 106.
  int resolution = std::clamp(static_cast<int>(std::floor(dotsPerInch * ratio)), 10, 1200);
  QImage image;
  try {
    image = PageImage(resolution);
  } catch (const std::exception& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(FailureText(e)));
    return;
  }
  // The ratio makes the larger image occupy the logical size the DPI was chosen for.
  image.setDevicePixelRatio(ratio);
  PageView->setPixmap(QPixmap::fromImage(image));
}

// A report gives its own page size. A PDF gives the current page's size in points, turned into mm
// at 72 points per inch, so 595 points become about 209.9 mm.
QSizeF ReportPreview::PaperMm() const {
  if (report_) return reports::PageSizeMm(*report_);
  return document_->pagePointSize(page_) * 25.4 / 72;
}

// The folder is made once per window and kept readable by its owner only. Each load closes the
// document, overwrites the same preview.pdf and loads it again. A write failure comes out as a
// ReportError, and so does a file that QPdfDocument cannot read.
void ReportPreview::LoadDocument(const QByteArray& pdf) {
  if (!pdfFolder_) {
    pdfFolder_ = std::make_unique<QTemporaryDir>();
    if (!pdfFolder_->isValid())
      throw reports::ReportError("No private folder could be made for the preview.");
    QFile::setPermissions(pdfFolder_->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  if (!document_) document_ = std::make_unique<QPdfDocument>();
  // The document lets go of the old file before that file is overwritten.
  document_->close();
  const QString file = pdfFolder_->filePath("preview.pdf");
  try {
    WriteFileAtomically(file.toStdString(),
                        std::string_view(pdf.constData(), static_cast<size_t>(pdf.size())));
  } catch (const FileWriteError& e) {
    throw reports::ReportError(e.what());
  }
  if (document_->load(file) != QPdfDocument::Error::None)
    throw reports::ReportError(windowTitle().toStdString() + " cannot be shown: it is not a readable PDF.");
}

// A report's page is shown as the PDF of that page draws it, so that the screen shows what the file and
// the printer get, letter for letter, at any size.
QImage ReportPreview::PageImage(int dotsPerInch) {
  const QSizeF mm = PaperMm();
  // Pixel size is computed from millimetres; for example, 210 mm at 96 DPI is 794 pixels.
  const QSize size(qRound(mm.width() * dotsPerInch / 25.4), qRound(mm.height() * dotsPerInch / 25.4));
  int shown = page_;
  if (report_) {
    // A report page is painted into a PDF only when the page changes, so zooming and resizing
    // re-render the cached page.
    if (documentPage_ != page_) {
      QByteArray bytes;
      {
        // The inner braces end the writer and the buffer before the bytes are loaded, so
        // everything the writer produced is already in the bytes.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        reports::Paint(*report_, writer, page_, page_);
      }
      LoadDocument(bytes);
      documentPage_ = page_;
    }
    // document_ holds only the painted page, which is therefore its page 0.
    shown = 0;
  }
  QImage image = document_->render(shown, size);
  // If rendering yields nothing, a white page of the same size is shown instead.
  if (image.isNull()) {
    image = QImage(size, QImage::Format_RGB32);
    image.fill(Qt::white);
  }
  // There are 0.0254 metres in an inch, so 96 DPI is stored as about 3780 dots per metre.
  const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  return image;
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Only whole-page fit depends on the window size; at a fixed zoom the scroll area absorbs the
  // difference.
  if (fitWholePage_) Render();
}

// High resolution and full-page mode give the print the paper's whole area at the printer's own
// resolution.
void ReportPreview::PrintReport() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  printer.setDocName(windowTitle());
  QPrintDialog dialog(&printer, this);
  // The dialog counts pages from 1, with at least 1 so that an empty report still gives a valid
  // range.
  dialog.setMinMax(1, std::max(pageCount_, 1));
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
  if (dialog.exec() != QDialog::Accepted) return;
  // The whole-document choice keeps first at 0 and last at -1, and the PDF branch below reads -1
  // as through the last page. A chosen range is turned into 0-based pages.
  int first = 0, last = -1;
  if (printer.printRange() == QPrinter::PageRange) {
    first = printer.fromPage() - 1;
    last = printer.toPage() - 1;
  } else if (printer.printRange() == QPrinter::CurrentPage) {
    first = last = page_;
  }
  try {
    if (report_) {
      reports::Paint(*report_, printer, first, last);
    } else {
      // A written PDF goes to the printer as its pages' pictures, at the printer's own resolution.
      if (last < 0) last = pageCount_ - 1;
      QPainter painter;
      if (!painter.begin(&printer)) throw reports::ReportError("The printer could not be started.");
      // Every page after the first starts with newPage. Each page is scaled to fit the viewport
      // without changing its shape; for example, 595 by 842 points on 4960 by 7016 dots are scaled
      // by about 8.33.
      for (int page = std::max(first, 0); page <= last; ++page) {
        if (page > std::max(first, 0)) printer.newPage();
        const QSizeF points = document_->pagePointSize(page);
        const QRect target = painter.viewport();
        const double scale = std::min(target.width() / points.width(), target.height() / points.height());
        painter.drawImage(QPoint(0, 0), document_->render(page, (points * scale).toSize()));
      }
      painter.end();
    }
  } catch (const std::exception& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(FailureText(e)));
  }
}

// A cancelled dialog gives an empty name, and nothing is written. A name that does not end in
// .pdf, in any case, gets .pdf added.
void ReportPreview::SaveAsPdfChosen() {
  QString file =
      QFileDialog::getSaveFileName(this, "Save as PDF", windowTitle() + ".pdf", "PDF files (*.pdf)");
  if (file.isEmpty()) return;
  if (!file.endsWith(".pdf", Qt::CaseInsensitive)) file += ".pdf";
  SaveAsPdf(file);
}

// A report is painted anew into the file. A PDF given to the window is written byte for byte,
// through WriteFileAtomically, as it came.
bool ReportPreview::SaveAsPdf(const QString& file) {
  try {
    if (report_)
      reports::WritePdf(*report_, file.toStdString());
    else
      WriteFileAtomically(file.toStdString(),
                          std::string_view(pdf_.constData(), static_cast<size_t>(pdf_.size())));
    return true;
  } catch (const std::exception& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(FailureText(e)));
    return false;
  }
}

}  // namespace yearend::gui
