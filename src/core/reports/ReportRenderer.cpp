// Painting of listings and form documents with QPainter, and PDF output.
#include "reports/ReportRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QIODevice>
#include <cmath>
#include <map>
#include <tuple>
#include <memory>
#include <optional>

#include "common/AtomicFile.h"
#include "reports/ReportLayout.h"

namespace yearend::reports {

namespace {

using layout::LineHeightMm;

constexpr double kCellPadding = 1.0;  // keeps a right-aligned amount off the text of the next column
constexpr double kThinRule = 0.2;
constexpr double kThickRule = 0.5;

QString Q(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont ReportFont(double pt, bool bold, bool strikeOut = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(pt);
  font.setBold(bold);
  font.setStrikeOut(strikeOut);
  // Unhinted widths cut a long cell at the same letter on a 60 dpi preview as on a 1200 dpi PDF.
  font.setHintingPreference(QFont::PreferNoHinting);
  // Any letter spacing turns ligatures off, so "fi" stays two letters that a PDF search or copy finds;
  // 1/64 pixel is the smallest spacing Qt keeps.
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
  return font;
}

Qt::Alignment QtAlign(Align align) {
  switch (align) {
    case Align::Right:
      return Qt::AlignRight;
    case Align::Center:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

const PageSetup& SetupOf(const Report& report) {
  return std::visit([](const auto& content) -> const PageSetup& { return content.page; }, report.content);
}

const std::string& TitleOf(const Report& report) {
  return std::visit([](const auto& content) -> const std::string& { return content.title; }, report.content);
}

// Drawing in millimetres on any device: positions are scaled here rather than by a painter transform,
// because a transform would scale the point sizes of the fonts as well.
class Canvas {
 public:
  explicit Canvas(QPainter& painter)
      : painter_(painter), dotsPerMm_(painter.device()->logicalDpiX() / 25.4) {}

  QRectF Rect(double x, double y, double width, double height) const {
    return {x * dotsPerMm_, y * dotsPerMm_, width * dotsPerMm_, height * dotsPerMm_};
  }

  double WidthMm(const QString& text, const QFont& font) const {
    return QFontMetricsF(font, painter_.device()).horizontalAdvance(text) / dotsPerMm_;
  }

  // One line of text in the box, cut to the box width: the text must not run into the next column, and
  // a cut text must not come back whole from the PDF either, so it is shortened rather than clipped.
  void Cell(const QString& text, const QFont& font, double x, double y, double width, double height,
            Qt::Alignment align) {
    if (text.isEmpty() || width <= 0) return;
    QRectF box = Rect(x, y, width, height);
    QFontMetricsF metrics(font, painter_.device());
    QString shown = text;
    if (metrics.horizontalAdvance(shown) > box.width()) {
      qsizetype low = 0, high = shown.size();
      while (low < high) {
        qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= box.width())
          low = middle;
        else
          high = middle - 1;
      }
      if (low > 0 && text.at(low - 1).isHighSurrogate()) --low;
      shown = text.left(low);
    }
    painter_.setFont(font);
    painter_.save();
    painter_.setClipRect(box, Qt::IntersectClip);
    painter_.drawText(box, static_cast<int>(align | Qt::AlignVCenter), shown);
    painter_.restore();
  }

  // Text of a form inside a box (mm), wrapped at its width and never drawn beyond it. With a fixed
  // height the text is centred vertically, or, when it is too long, shows the whole lines that fit.
  void Block(const QString& text, const QFont& font, QRectF boxMm, Qt::Alignment align, bool fixedHeight) {
    QRectF box = Rect(boxMm.x(), boxMm.y(), boxMm.width(), boxMm.height());
    QFontMetricsF metrics(font, painter_.device());
    // Most texts of a form are one line that fits its box: they are drawn without the wrapping layout and
    // without a clip, which a form of thousands of pages would otherwise pay for on every text.
    if (!text.contains('\n') && metrics.horizontalAdvance(text) <= box.width() &&
        (!fixedHeight || metrics.height() <= box.height())) {
      QRectF line = box;
      int vertical = Qt::AlignVCenter;
      if (!fixedHeight) {
        line.setHeight(std::max(box.height(), metrics.height()));
        vertical = Qt::AlignTop;
      }
      painter_.setFont(font);
      painter_.drawText(line, static_cast<int>(align) | vertical, text);
      return;
    }
    const int flags = static_cast<int>(align) | Qt::TextWordWrap;
    QRectF needed = metrics.boundingRect(box, flags | Qt::AlignTop, text);
    QRectF shown = box;
    int vertical = Qt::AlignTop;
    if (!fixedHeight) {
      shown.setHeight(std::max(box.height(), needed.height()));
    } else if (needed.height() <= box.height()) {
      vertical = Qt::AlignVCenter;
    } else {
      shown.setHeight(std::max(1.0, std::floor(box.height() / metrics.lineSpacing())) *
                      metrics.lineSpacing());
    }
    painter_.setFont(font);
    painter_.save();
    painter_.setClipRect(shown, Qt::IntersectClip);
    painter_.drawText(shown, flags | vertical, text);
    painter_.restore();
  }

  // Text hanging off a point: starts (left), ends (right) or is centred there; never clipped.
  void Free(const QString& text, const QFont& font, double x, double y, Align align) {
    QPointF at(x * dotsPerMm_, y * dotsPerMm_);
    QRectF box(at, QSizeF(0, 0));
    int flags = static_cast<int>(QtAlign(align)) | Qt::AlignTop | Qt::TextDontClip;
    if (align == Align::Right)
      box = QRectF(at.x() - 1e6, at.y(), 1e6, 0);
    else if (align == Align::Center)
      box = QRectF(at.x() - 5e5, at.y(), 1e6, 0);
    painter_.setFont(font);
    painter_.drawText(box, flags, text);
  }

  void Line(double x1, double y1, double x2, double y2, double widthMm) {
    painter_.setPen(QPen(Qt::black, widthMm * dotsPerMm_, Qt::SolidLine, Qt::FlatCap));
    painter_.drawLine(QPointF(x1 * dotsPerMm_, y1 * dotsPerMm_), QPointF(x2 * dotsPerMm_, y2 * dotsPerMm_));
    painter_.setPen(Qt::black);
  }

  void Box(QRectF boxMm, double widthMm) {
    painter_.setPen(QPen(Qt::black, widthMm * dotsPerMm_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(Rect(boxMm.x(), boxMm.y(), boxMm.width(), boxMm.height()));
    painter_.setPen(Qt::black);
  }

 private:
  QPainter& painter_;
  double dotsPerMm_;
};

void PaintListingPage(Canvas& canvas, const layout::ListingLayout& layout, int page) {
  using Kind = ListingLine::Kind;
  const Listing& listing = layout.listing();
  const layout::Heading& heading = layout.heading();
  const double body = listing.page.fontPt;
  const double lineHeight = LineHeightMm(body);
  const double left = layout.leftMm(), right = layout.rightMm(), width = right - left;
  const QFont plain = ReportFont(body, false), bold = ReportFont(body, true);

  // Heading: the company and title on the left, the date and page number on the right.
  QString date;
  if (!listing.printDate.isNull()) date = "Date : " + Q(listing.printDate.dmy());
  if (!listing.printTime.empty()) date += (date.isEmpty() ? "Time : " : " ") + Q(listing.printTime);
  QString pageText = QStringLiteral("Page %1 of %2").arg(page + 1).arg(layout.pages().size());
  const double companyHeight = LineHeightMm(heading.companyPt), titleHeight = LineHeightMm(heading.titlePt);
  double dateWidth = date.isEmpty() ? 0 : canvas.WidthMm(date, plain) + 3;
  double pageWidth = canvas.WidthMm(pageText, plain) + 3;
  canvas.Cell(Q(listing.companyName), ReportFont(heading.companyPt, true), left, heading.companyY,
              width - dateWidth, companyHeight, Qt::AlignLeft);
  canvas.Cell(date, plain, left, heading.companyY, width, companyHeight, Qt::AlignRight);
  canvas.Cell(Q(listing.title), ReportFont(heading.titlePt, true), left, heading.titleY, width - pageWidth,
              titleHeight, Qt::AlignLeft);
  canvas.Cell(pageText, plain, left, heading.titleY, width, titleHeight, Qt::AlignRight);
  for (size_t i = 0; i < listing.subtitles.size(); ++i)
    canvas.Cell(Q(listing.subtitles[i]), plain, left, heading.subtitleY + static_cast<double>(i) * lineHeight,
                width, lineHeight, Qt::AlignLeft);
  canvas.Line(left, heading.upperRuleY, right, heading.upperRuleY, kThinRule);

  const std::vector<double>& edges = layout.columnEdges();
  auto cell = [&](size_t column, const QString& text, const QFont& font, double y) {
    double cellLeft = edges[column] + kCellPadding,
           cellRight = std::min(edges[column + 1], right) - kCellPadding;
    canvas.Cell(text, font, cellLeft, y, cellRight - cellLeft, lineHeight,
                QtAlign(listing.columns[column].align));
  };
  auto cells = [&](const std::vector<std::string>& texts, const QFont& font, double y) {
    for (size_t i = 0; i < listing.columns.size() && i < texts.size(); ++i) cell(i, Q(texts[i]), font, y);
  };

  // Column captions; a one-line caption sits on the lower line, next to the figures.
  if (heading.captionLines > 0) {
    for (size_t i = 0; i < listing.columns.size(); ++i) {
      QStringList parts = Q(listing.columns[i].caption).split('\n');
      double y = heading.captionY + static_cast<double>(heading.captionLines - parts.size()) * lineHeight;
      for (const QString& part : parts) {
        cell(i, part, bold, y);
        y += lineHeight;
      }
    }
    canvas.Line(left, heading.lowerRuleY, right, heading.lowerRuleY, kThinRule);
  }

  for (const layout::PlacedLine& placed : layout.pages()[page].lines) {
    const ListingLine& line = *placed.line;
    const QFont& font =
        line.bold || line.kind == Kind::Total || line.kind == Kind::GroupHeader ? bold : plain;
    switch (line.kind) {
      case Kind::Detail:
        cells(line.cells, font, placed.textYMm);
        break;
      case Kind::GroupFooter:
        canvas.Line(left, placed.yMm + 0.5, right, placed.yMm + 0.5, kThinRule);
        cells(line.cells, font, placed.textYMm);
        break;
      case Kind::Total: {
        canvas.Line(left, placed.yMm + 0.5, right, placed.yMm + 0.5, kThinRule);
        cells(line.cells, font, placed.textYMm);
        double below = placed.textYMm + lineHeight + 0.2;
        canvas.Line(left, below, right, below, kThinRule);
        canvas.Line(left, below + 0.5, right, below + 0.5, kThinRule);
        break;
      }
      case Kind::GroupHeader:
      case Kind::Text:
        if (!line.cells.empty())
          canvas.Cell(Q(line.cells[0]), font, left, placed.textYMm, width, lineHeight, Qt::AlignLeft);
        break;
      case Kind::Blank:
      case Kind::PageBreak:
        break;
    }
  }
}

void PaintFormPage(Canvas& canvas, const FormPage& page) {
  // A form page uses a handful of fonts for hundreds of texts.
  std::map<std::tuple<double, bool, bool>, QFont> fonts;
  for (const FormItem& item : page.items) {
    auto [slot, made] = fonts.try_emplace({item.fontPt, item.bold, item.strikeOut});
    if (made) slot->second = ReportFont(item.fontPt, item.bold, item.strikeOut);
    const QFont& font = slot->second;
    QString text = Q(item.text);
    switch (item.kind) {
      case FormItem::Kind::Line:
        canvas.Line(item.xMm, item.yMm, item.xMm + item.widthMm, item.yMm + item.heightMm,
                    item.bold ? kThickRule : kThinRule);
        break;
      case FormItem::Kind::Box: {
        QRectF box(item.xMm, item.yMm, item.widthMm, item.heightMm);
        canvas.Box(box, item.bold ? kThickRule : kThinRule);
        if (!text.isEmpty())
          canvas.Block(text, font, box.adjusted(kCellPadding, 0, -kCellPadding, 0), QtAlign(item.align),
                       true);
        break;
      }
      case FormItem::Kind::Text:
        if (text.isEmpty()) break;
        if (item.widthMm > 0)
          canvas.Block(text, font, QRectF(item.xMm, item.yMm, item.widthMm, item.heightMm),
                       QtAlign(item.align), item.heightMm > 0);
        else
          canvas.Free(text, font, item.xMm, item.yMm, item.align);
        break;
    }
  }
}

// A report made ready for painting: listings are paginated once for all their pages.
class PreparedReport {
 public:
  explicit PreparedReport(const Report& report) : report_(report) {
    if (const auto* listing = std::get_if<Listing>(&report.content)) listing_.emplace(*listing);
  }

  int pageCount() const {
    if (listing_) return static_cast<int>(listing_->pages().size());
    return std::get<FormDocument>(report_.content).pageCount();
  }

  void paint(QPainter& painter, int page) const {
    Canvas canvas(painter);
    if (listing_)
      PaintListingPage(canvas, *listing_, page);
    else
      PaintFormPage(canvas, std::get<FormDocument>(report_.content).pageAt(page));
  }

 private:
  const Report& report_;
  std::optional<layout::ListingLayout> listing_;
};

QtMessageHandler startupHandler = nullptr;

// Qt finds a runtime folder of its own when the session has none; a batch job run by cron or over ssh
// should not print that on every report.
void QuietStartup(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  startupHandler(type, context, message);
}

std::unique_ptr<QGuiApplication> StartOffscreenApplication() {
  static int argc = 3;
  static char program[] = "yearend", option[] = "-platform", platform[] = "offscreen";
  static char* argv[] = {program, option, platform, nullptr};
  startupHandler = qInstallMessageHandler(QuietStartup);
  auto application = std::make_unique<QGuiApplication>(argc, argv);
  qInstallMessageHandler(startupHandler);
  return application;
}

}  // namespace

void EnsureGuiApplication() {
  QCoreApplication* existing = QCoreApplication::instance();
  if (qobject_cast<QGuiApplication*>(existing)) return;
  if (existing)
    throw ReportError("Reports cannot be drawn in this program: it runs without graphics support.");
  // Lives until the end of the process: later reports reuse it.
  static std::unique_ptr<QGuiApplication> application = StartOffscreenApplication();
}

double TextWidthMm(const std::string& text, double fontPt, bool bold) {
  EnsureGuiApplication();
  // Measured on a device of the PDF's resolution, as the painter will lay the text out; metrics of a font
  // are costly to make and a form asks for hundreds of widths a page.
  constexpr int kDotsPerInch = 1200;
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
    return image;
  }();
  static std::map<std::pair<double, bool>, std::unique_ptr<QFontMetricsF>> metrics;
  auto& found = metrics[{fontPt, bold}];
  if (!found) found = std::make_unique<QFontMetricsF>(ReportFont(fontPt, bold), &device);
  return found->horizontalAdvance(Q(text)) / (device.logicalDpiX() / 25.4);
}

QSizeF PageSizeMm(const Report& report) { return layout::PaperSizeMm(SetupOf(report)); }

int PageCount(const Report& report) {
  EnsureGuiApplication();
  return PreparedReport(report).pageCount();
}

void Paint(const Report& report, QPagedPaintDevice& device, int firstPage, int lastPage) {
  EnsureGuiApplication();
  const PageSetup& setup = SetupOf(report);
  QPageLayout wanted(
      QPageSize(setup.paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4),
      setup.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(0, 0, 0, 0));
  // A printer may keep margins of its own; the painter's origin is then moved back to the paper's corner.
  wanted.setMode(device.pageLayout().mode());
  device.setPageLayout(wanted);

  PreparedReport prepared(report);
  const int count = prepared.pageCount();
  if (lastPage < 0 || lastPage >= count) lastPage = count - 1;
  firstPage = std::max(firstPage, 0);

  QPainter painter;
  if (!painter.begin(&device)) throw ReportError("The report could not be started on the printer or file.");
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  QPointF origin = device.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
  painter.translate(-origin * device.logicalDpiX() / 25.4);
  for (int page = firstPage; page <= lastPage; ++page) {
    if (page > firstPage && !device.newPage()) throw ReportError("The printer or file refused a new page.");
    prepared.paint(painter, page);
  }
  if (!painter.end()) throw ReportError("The report could not be finished on the printer or file.");
}

QImage PageImage(const Report& report, int page, int dotsPerInch) {
  EnsureGuiApplication();
  QSizeF paper = PageSizeMm(report);
  QImage image(qRound(paper.width() * dotsPerInch / 25.4), qRound(paper.height() * dotsPerInch / 25.4),
               QImage::Format_RGB32);
  const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  PreparedReport prepared(report);
  if (page < 0 || page >= prepared.pageCount()) return image;
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  prepared.paint(painter, page);
  return image;
}

namespace {

// QPdfWriter streams its pages into this device, which hands them to the never-half-written file.
class AtomicFileDevice : public QIODevice {
 public:
  explicit AtomicFileDevice(AtomicFile& file) : file_(file) { open(QIODevice::WriteOnly); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    try {
      file_.Write(std::string_view(data, static_cast<std::size_t>(size)));
    } catch (const FileWriteError& error) {
      failure_ = error.what();
      return -1;
    }
    return size;
  }

 public:
  const std::string& failure() const { return failure_; }

 private:
  AtomicFile& file_;
  std::string failure_;
};

void CheckFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    throw ReportError("Cannot write the report to " + file.string() + ": the folder " + folder.string() +
                      " does not exist.");
}

}  // namespace

void WritePdf(const Report& report, const std::filesystem::path& file) {
  EnsureGuiApplication();
  CheckFolder(file);
  try {
    AtomicFile out(file);
    AtomicFileDevice device(out);
    {
      QPdfWriter writer(&device);
      writer.setTitle(Q(TitleOf(report)));
      writer.setCreator(QStringLiteral("Year End"));
      Paint(report, writer);
    }
    if (!device.failure().empty()) throw ReportError(device.failure());
    out.Commit();
  } catch (const FileWriteError& error) {
    throw ReportError(error.what());
  }
}

void WriteText(const Report& report, const std::filesystem::path& file) {
  CheckFolder(file);
  try {
    WriteFileAtomically(file, RenderText(report));
  } catch (const FileWriteError& error) {
    throw ReportError(error.what());
  }
}

}  // namespace yearend::reports
