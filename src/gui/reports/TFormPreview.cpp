// Report preview window.
#include "gui/reports/TFormPreview.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "reports/ReportRenderer.h"

namespace yearend::gui {

namespace {

// The title comes from whichever content alternative the report holds and is replaced by a
// Listing's non-empty caption. With neither, the window is titled "Report Preview".
QString Title(const reports::Report& report) {
  std::string title =
      std::visit([](const auto& content) -> std::string { return content.title; }, report.content);
  if (const auto* listing = std::get_if<reports::Listing>(&report.content); listing && !listing->caption.empty())
    title = listing->caption;
  return title.empty() ? QStringLiteral("Report Preview") : QString::fromStdString(title);
}

// This is the shared maker of the toolbar buttons, and it sets each button's object name.
QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);  // Enter must not close the preview
  return button;
}

}  // namespace

// report_ is declared before pageCount_, so it has already been moved in when the page count is
// taken from it.
TFormPreview::TFormPreview(reports::Report report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)), pageCount_(reports::PageCount(report_)) {
  setObjectName("TFormPreview");
  setWindowTitle(Title(report_));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

  ButtonFirst = Button("&First", "ButtonFirst", this);
  ButtonPrior = Button("&Prior", "ButtonPrior", this);
  ButtonNext = Button("&Next", "ButtonNext", this);
  ButtonLast = Button("&Last", "ButtonLast", this);
  LabelPage = new QLabel(this);
  LabelPage->setObjectName("LabelPage");
  // Room for four-digit page numbers plus 12 pixels keeps the toolbar steady as pages turn.
  LabelPage->setMinimumWidth(LabelPage->fontMetrics().horizontalAdvance("Page 9999 of 9999") + 12);
  LabelPage->setAlignment(Qt::AlignCenter);
  ButtonFit = Button("&Whole Page", "ButtonFit", this);
  ButtonActualSize = Button("&100%", "ButtonActualSize", this);
  ButtonFit->setCheckable(true);
  ButtonActualSize->setCheckable(true);
  ButtonPrint = Button("P&rint...", "ButtonPrint", this);
  ButtonSave = Button("&Save as PDF...", "ButtonSave", this);
  ButtonClose = Button("&Close", "ButtonClose", this);

  // It has no parent here because setWidget gives it to the scroll area.
  PageView = new QLabel;
  PageView->setObjectName("PageView");
  PageView->setAlignment(Qt::AlignCenter);
  PageArea = new QScrollArea(this);
  PageArea->setObjectName("PageArea");
  PageArea->setWidget(PageView);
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

  connect(ButtonFirst, &QPushButton::clicked, this, &TFormPreview::FirstPage);
  connect(ButtonPrior, &QPushButton::clicked, this, &TFormPreview::PriorPage);
  connect(ButtonNext, &QPushButton::clicked, this, &TFormPreview::NextPage);
  connect(ButtonLast, &QPushButton::clicked, this, &TFormPreview::LastPage);
  connect(ButtonFit, &QPushButton::clicked, this, &TFormPreview::ZoomFit);
  connect(ButtonActualSize, &QPushButton::clicked, this, &TFormPreview::ZoomActualSize);
  connect(ButtonPrint, &QPushButton::clicked, this, &TFormPreview::PrintReport);
  connect(ButtonSave, &QPushButton::clicked, this, &TFormPreview::SaveAsPdfChosen);
  connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
  // The page keys turn pages rather than scroll the page image.
  const std::pair<QKeySequence, void (TFormPreview::*)()> keys[] = {
      {Qt::Key_Home, &TFormPreview::FirstPage},
      {Qt::Key_PageUp, &TFormPreview::PriorPage},
      {Qt::Key_PageDown, &TFormPreview::NextPage},
      {Qt::Key_End, &TFormPreview::LastPage}};
  // The shortcuts are children of the dialog and are deleted with it.
  for (const auto& [key, slot] : keys) connect(new QShortcut(key, this), &QShortcut::activated, this, slot);

  resize(900, 700);
  // Drawing page 0 now fills the view before the window is shown, in whole-page fit.
  ShowPage(0);
}

void TFormPreview::FirstPage() { ShowPage(0); }
void TFormPreview::PriorPage() { ShowPage(page_ - 1); }
void TFormPreview::NextPage() { ShowPage(page_ + 1); }
// An empty report asks for page -1, which ShowPage clamps to 0.
void TFormPreview::LastPage() { ShowPage(pageCount_ - 1); }

void TFormPreview::ZoomFit() {
  fitWholePage_ = true;
  Render();
}

// Leaving fit here always means the screen's own DPI, since this form has no other zoom step.
void TFormPreview::ZoomActualSize() {
  fitWholePage_ = false;
  Render();
}

// Clamped so that page_ is always a real page, or 0 when there are none, in which case the label
// reads "Page 0 of 0". At page 2 of 3, Next and Last turn off.
void TFormPreview::ShowPage(int page) {
  page_ = std::clamp(page, 0, std::max(pageCount_ - 1, 0));
  LabelPage->setText(QStringLiteral("Page %1 of %2").arg(pageCount_ == 0 ? 0 : page_ + 1).arg(pageCount_));
  ButtonFirst->setEnabled(page_ > 0);
  ButtonPrior->setEnabled(page_ > 0);
  ButtonNext->setEnabled(page_ < pageCount_ - 1);
  ButtonLast->setEnabled(page_ < pageCount_ - 1);
  Render();
}

// Chooses the DPI for fit or actual size and puts the renderer's image of page_ in the view.
void TFormPreview::Render() {
  ButtonFit->setChecked(fitWholePage_);
  ButtonActualSize->setChecked(!fitWholePage_);
  const QSizeF paperMm = reports::PageSizeMm(report_);
  double dotsPerInch = logicalDpiX();
  if (fitWholePage_) {
    // For a 210 by 297 mm page in a viewport of 868 by 624 pixels after the 16-pixel margin, the
    // height limits: 624/297 × 25.4 is about 53.4 DPI.
    QSize room = PageArea->maximumViewportSize() - QSize(16, 16);
    dotsPerInch = std::min(room.width() / paperMm.width(), room.height() / paperMm.height()) * 25.4;
  }
  // Drawn at the screen's own pixel density so that small print stays sharp on high-density screens.
  const double ratio = devicePixelRatioF();
  // The DPI is scaled by the device pixel ratio, floored and kept within 10..1200, so 53.4 at
  // ratio 2 gives 106.
  int resolution = std::clamp(static_cast<int>(std::floor(dotsPerInch * ratio)), 10, 1200);
  QImage image = reports::PageImage(report_, page_, resolution);
  // The ratio lets the larger image occupy the logical size the DPI was chosen for.
  image.setDevicePixelRatio(ratio);
  PageView->setPixmap(QPixmap::fromImage(image));
}

// The page is refitted on resize only in whole-page mode; at actual size it keeps its size and the
// area scrolls.
void TFormPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (fitWholePage_) Render();
}

void TFormPreview::PrintReport() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  printer.setDocName(windowTitle());
  QPrintDialog dialog(&printer, this);
  // Pages are offered from 1, with at least 1 for an empty report.
  dialog.setMinMax(1, std::max(pageCount_, 1));
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
  if (dialog.exec() != QDialog::Accepted) return;
  // When all pages are chosen, first 0 and last -1 are passed on unchanged. A range from the
  // dialog is turned into 0-based pages, and the current-page choice prints page_ alone.
  int first = 0, last = -1;
  if (printer.printRange() == QPrinter::PageRange) {
    first = printer.fromPage() - 1;
    last = printer.toPage() - 1;
  } else if (printer.printRange() == QPrinter::CurrentPage) {
    first = last = page_;
  }
  try {
    reports::Paint(report_, printer, first, last);
  } catch (const std::exception& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
  }
}

void TFormPreview::SaveAsPdfChosen() {
  QString file =
      QFileDialog::getSaveFileName(this, "Save as PDF", windowTitle() + ".pdf", "PDF files (*.pdf)");
  // A cancelled dialog gives an empty name. .pdf is appended when the name lacks it, compared
  // without regard to case.
  if (file.isEmpty()) return;
  if (!file.endsWith(".pdf", Qt::CaseInsensitive)) file += ".pdf";
  SaveAsPdf(file);
}

// WritePdf renders the whole report into the file; any thrown error becomes a warning and a return
// of false.
bool TFormPreview::SaveAsPdf(const QString& file) {
  try {
    reports::WritePdf(report_, file.toStdString());
    return true;
  } catch (const std::exception& e) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace yearend::gui
