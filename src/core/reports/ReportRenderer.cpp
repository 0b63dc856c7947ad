// Painting of listings and form documents with QPainter, and PDF output.
#include "reports/ReportRenderer.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QIODevice>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QTextLayout>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "common/AtomicFile.h"
#include "reports/FreeTypeCache.h"
#include "reports/PdfFaces.h"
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

const PageSetup& SetupOf(const Report& report) {
  return std::visit([](const auto& content) -> const PageSetup& { return content.page; }, report.content);
}

const std::string& TitleOf(const Report& report) {
  return std::visit([](const auto& content) -> const std::string& { return content.title; }, report.content);
}

constexpr int kLayoutDotsPerInch = 1200;  // the PDF's resolution, at which every text is measured and set
constexpr double kMmPerDot = 25.4 / kLayoutDotsPerInch;
constexpr double kShrinkStepPt = 0.25;

// The report font at one size on a device of the PDF's resolution: its metrics, and the width of every text
// measured in it so far. Metrics of a font are costly to make, a form asks for hundreds of widths a page,
// and most of them are captions that come again on every page. Unhinted widths scale with the resolution,
// so the lines set here stand alike on the PDF, the printer and the preview.
class MeasuredFont {
 public:
  MeasuredFont(const QFont& font, QPaintDevice* device) : metrics_(font, device) {}
  const QFontMetricsF& metrics() const { return metrics_; }
  double advance(const QString& text) {
    // Amounts and names differ from page to page: what a long run measured is let go now and then.
    if (widths_.size() > kWidthsKept) widths_.clear();
    auto found = widths_.constFind(text);
    if (found != widths_.constEnd()) return *found;
    const double width = metrics_.horizontalAdvance(text);
    widths_.insert(text, width);
    return width;
  }

 private:
  static constexpr qsizetype kWidthsKept = 20000;
  QFontMetricsF metrics_;
  QHash<QString, double> widths_;
};

// A device where nothing is kept, at the resolution every text is set at.
QImage LayoutImage() {
  QImage image(1, 1, QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(kLayoutDotsPerInch / 0.0254));
  image.setDotsPerMeterY(qRound(kLayoutDotsPerInch / 0.0254));
  return image;
}

// Where each thread measures and shapes.
QPaintDevice* LayoutDevice() {
  thread_local QImage device = LayoutImage();
  return &device;
}

// Each thread that draws keeps its own fonts.
MeasuredFont& Font(double fontPt, bool bold) {
  thread_local std::map<std::pair<double, bool>, std::unique_ptr<MeasuredFont>> fonts;
  auto& found = fonts[{fontPt, bold}];
  if (!found) found = std::make_unique<MeasuredFont>(ReportFont(fontPt, bold), LayoutDevice());
  return *found;
}

double WidthMmOf(const QString& text, double fontPt, bool bold) {
  return Font(fontPt, bold).advance(text) * kMmPerDot;
}

// A text set in its place: the size it got and where each of its lines stands, in millimetres.
struct SetLines {
  struct Line {
    QString text;
    double xMm = 0, baselineMm = 0;
  };
  double fontPt = 0;
  bool bold = false;
  std::vector<Line> lines;
  QRectF coveredMm;  // what the lines cover
};

// Where a text goes: a box it must keep inside (width above 0), or a point it hangs from.
struct TextPlace {
  double xMm = 0, yMm = 0, widthMm = 0;
  double heightMm = 0;  // 0: the lines go down as far as they need; else they are centred in it
  Align align = Align::Left;
  bool wrap = true;  // a cell of a listing keeps to its one line
};

// Greedy word wrap; a word longer than the width stays whole on a line of its own.
QStringList WrapLines(const QString& text, MeasuredFont& font, double widthDots) {
  QStringList out;
  for (const QString& paragraph : text.split('\n')) {
    if (font.advance(paragraph) <= widthDots) {
      out << paragraph;
      continue;
    }
    QString line;
    bool started = false;
    for (const QString& word : paragraph.split(' ')) {
      if (!started) {
        line = word;
        started = true;
      } else if (line.trimmed().isEmpty() || font.advance(line + ' ' + word) <= widthDots) {
        line += ' ' + word;
      } else {
        out << line;
        line = word;
      }
    }
    out << line;
  }
  return out;
}

// The one rule of every text of every report: it fits its box as it is, or wrapped inside it (where the
// box lets it take more lines), or else it is shrunk until it fits, down to a least size; it is never cut.
SetLines SetText(const QString& text, double fontPt, bool bold, const TextPlace& place) {
  const bool boxed = place.widthMm > 0;
  const double least = std::min(fontPt, kLeastFontPt);
  const double width = place.widthMm / kMmPerDot, height = place.heightMm / kMmPerDot;
  double size = fontPt;
  QStringList lines;
  for (;;) {
    MeasuredFont& font = Font(size, bold);
    const QFontMetricsF& metrics = font.metrics();
    if (!boxed) {
      lines = text.split('\n');
      break;
    }
    lines = place.wrap ? WrapLines(text, font, width) : text.split('\n');
    double widest = 0;
    for (const QString& line : lines) widest = std::max(widest, font.advance(line));
    const double block = static_cast<double>(lines.size() - 1) * metrics.lineSpacing() + metrics.height();
    // One line may stand taller than a flat box; more lines must keep inside it.
    const bool fits = widest <= width && (height <= 0 || lines.size() == 1 || block <= height);
    if (fits) break;
    if (size <= least) {
      // Nothing fits: a flat box keeps the text on its line rather than stacking words past its height.
      if (height > 0) lines = text.split('\n');
      break;
    }
    size = std::max(least, size - kShrinkStepPt);
  }
  MeasuredFont& font = Font(size, bold);
  const QFontMetricsF& metrics = font.metrics();
  SetLines set;
  set.fontPt = size;
  set.bold = bold;
  const double spacing = metrics.lineSpacing() * kMmPerDot, lineHeight = metrics.height() * kMmPerDot;
  const double block = static_cast<double>(lines.size() - 1) * spacing + lineHeight;
  double top = place.yMm;
  if (boxed && place.heightMm > 0) top += (place.heightMm - block) / 2;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const double lineWidth = font.advance(lines[i]) * kMmPerDot;
    double x = place.xMm;
    if (place.align == Align::Right) x += (boxed ? place.widthMm : 0) - lineWidth;
    if (place.align == Align::Center) x += ((boxed ? place.widthMm : 0) - lineWidth) / 2;
    const double lineTop = top + static_cast<double>(i) * spacing;
    set.lines.push_back({lines[i], x, lineTop + metrics.ascent() * kMmPerDot});
    if (lines[i].isEmpty()) continue;
    set.coveredMm = set.coveredMm.united(QRectF(x, lineTop, lineWidth, lineHeight));
  }
  return set;
}

// A line shaped once per thread, text and font, as drawText would shape it, with each glyph placed from the
// baseline's start: the captions of a form come again on every page and in every document. Only a line
// of one run is kept (one font, no fallback); nullptr has the caller draw the text itself.
std::atomic<bool> keepShapedLines{true};

const QGlyphRun* ShapedLine(const QString& text, double fontPt, bool bold) {
  if (!keepShapedLines.load(std::memory_order_relaxed)) return nullptr;
  struct Shaped {
    bool kept = false;
    QGlyphRun run;
  };
  thread_local std::map<std::pair<double, bool>, QHash<QString, Shaped>> shapedByFont;
  QHash<QString, Shaped>& shaped = shapedByFont[{fontPt, bold}];
  // Amounts and names differ from page to page: what a long run shaped is let go now and then.
  if (shaped.size() > 20000) shaped.clear();
  auto found = shaped.constFind(text);
  if (found == shaped.constEnd()) {
    Shaped line;
    QTextLayout layout(text, ReportFont(fontPt, bold), LayoutDevice());
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() == 1 && textLine.isValid()) {
      QGlyphRun run = runs.front();
      QList<QPointF> positions = run.positions();
      const double ascent = textLine.ascent();
      for (QPointF& position : positions) position.ry() -= ascent;
      run.setPositions(positions);
      line = {true, run};
    }
    found = shaped.insert(text, line);
  }
  return found->kept ? &found->run : nullptr;
}

// Drawing in millimetres on any device: positions are scaled here rather than by a painter transform,
// because a transform would scale the point sizes of the fonts as well. Optionally keeps where every text
// and rule went, for the checks that no text leaves its box.
class Canvas {
 public:
  explicit Canvas(QPainter& painter, PageGeometry* geometry = nullptr)
      : painter_(painter), dotsPerMm_(painter.device()->logicalDpiX() / 25.4), geometry_(geometry) {}

  QRectF Rect(double x, double y, double width, double height) const {
    return {x * dotsPerMm_, y * dotsPerMm_, width * dotsPerMm_, height * dotsPerMm_};
  }

  // Sets the text in its place and draws each line at its own baseline, never clipped.
  void Text(const QString& text, double fontPt, bool bold, bool strikeOut, const TextPlace& place) {
    if (text.isEmpty()) return;
    const SetLines set = SetText(text, fontPt, bold, place);
    painter_.setFont(ReportFont(set.fontPt, set.bold, strikeOut));
    // Kept lines are shaped at the layout's resolution: a printer or screen at another shapes its own.
    const QPaintDevice* device = painter_.device();
    const bool atLayoutResolution = device->logicalDpiX() == kLayoutDotsPerInch &&
                                    device->logicalDpiY() == kLayoutDotsPerInch &&
                                    painter_.transform().isIdentity();
    for (const SetLines::Line& line : set.lines) {
      const QPointF baseline(line.xMm * dotsPerMm_, line.baselineMm * dotsPerMm_);
      const QGlyphRun* run =
          strikeOut || !atLayoutResolution ? nullptr : ShapedLine(line.text, set.fontPt, set.bold);
      if (run)
        painter_.drawGlyphRun(baseline, *run);
      else
        painter_.drawText(baseline, line.text);
    }
    if (geometry_)
      geometry_->texts.push_back({text.toStdString(), fontPt, set.fontPt, set.coveredMm,
                                  QRectF(place.xMm, place.yMm, place.widthMm, place.heightMm)});
  }

  void Line(double x1, double y1, double x2, double y2, double widthMm) {
    painter_.setPen(QPen(Qt::black, widthMm * dotsPerMm_, Qt::SolidLine, Qt::FlatCap));
    painter_.drawLine(QPointF(x1 * dotsPerMm_, y1 * dotsPerMm_), QPointF(x2 * dotsPerMm_, y2 * dotsPerMm_));
    painter_.setPen(Qt::black);
    if (geometry_) geometry_->rules.emplace_back(x1, y1, x2, y2);
  }

  void Box(QRectF boxMm, double widthMm) {
    painter_.setPen(QPen(Qt::black, widthMm * dotsPerMm_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(Rect(boxMm.x(), boxMm.y(), boxMm.width(), boxMm.height()));
    painter_.setPen(Qt::black);
    if (geometry_) {
      geometry_->rules.emplace_back(boxMm.topLeft(), boxMm.topRight());
      geometry_->rules.emplace_back(boxMm.bottomLeft(), boxMm.bottomRight());
      geometry_->rules.emplace_back(boxMm.topLeft(), boxMm.bottomLeft());
      geometry_->rules.emplace_back(boxMm.topRight(), boxMm.bottomRight());
    }
  }

 private:
  QPainter& painter_;
  double dotsPerMm_;
  PageGeometry* geometry_;
};

void PaintListingPage(Canvas& canvas, const layout::ListingLayout& layout, int page) {
  using Kind = ListingLine::Kind;
  const Listing& listing = layout.listing();
  const layout::Heading& heading = layout.heading();
  const double body = listing.page.fontPt;
  const double lineHeight = LineHeightMm(body);
  const double left = layout.leftMm(), right = layout.rightMm(), width = right - left;
  // One line of text in its box (a cell, or the width of the page).
  auto line = [&](const QString& text, double pt, bool bold, double x, double y, double boxWidth,
                  double height, Align align) {
    canvas.Text(text, pt, bold, false, {x, y, boxWidth, height, align, false});
  };

  // Heading: the company and title on the left, the date and page number on the right.
  QString date;
  if (!listing.printDate.isNull()) date = "Date : " + Q(listing.printDate.dmy());
  if (!listing.printTime.empty()) date += (date.isEmpty() ? "Time : " : " ") + Q(listing.printTime);
  QString pageText = QStringLiteral("Page %1 of %2").arg(page + 1).arg(layout.pages().size());
  const double companyHeight = LineHeightMm(heading.companyPt), titleHeight = LineHeightMm(heading.titlePt);
  double dateWidth = date.isEmpty() ? 0 : WidthMmOf(date, body, false) + 3;
  double pageWidth = WidthMmOf(pageText, body, false) + 3;
  line(Q(listing.companyName), heading.companyPt, true, left, heading.companyY, width - dateWidth,
       companyHeight, Align::Left);
  line(date, body, false, left, heading.companyY, width, companyHeight, Align::Right);
  line(Q(listing.title), heading.titlePt, true, left, heading.titleY, width - pageWidth, titleHeight,
       Align::Left);
  line(pageText, body, false, left, heading.titleY, width, titleHeight, Align::Right);
  for (size_t i = 0; i < listing.subtitles.size(); ++i)
    line(Q(listing.subtitles[i]), body, false, left, heading.subtitleY + static_cast<double>(i) * lineHeight,
         width, lineHeight, Align::Left);
  canvas.Line(left, heading.upperRuleY, right, heading.upperRuleY, kThinRule);

  const std::vector<double>& edges = layout.columnEdges();
  auto cell = [&](size_t column, const QString& text, bool bold, double y) {
    double cellLeft = edges[column] + kCellPadding,
           cellRight = std::min(edges[column + 1], right) - kCellPadding;
    line(text, body, bold, cellLeft, y, cellRight - cellLeft, lineHeight, listing.columns[column].align);
  };
  auto cells = [&](const std::vector<std::string>& texts, bool bold, double y) {
    for (size_t i = 0; i < listing.columns.size() && i < texts.size(); ++i) cell(i, Q(texts[i]), bold, y);
  };

  // Column captions; a one-line caption sits on the lower line, next to the figures.
  if (heading.captionLines > 0) {
    for (size_t i = 0; i < listing.columns.size(); ++i) {
      QStringList parts = Q(listing.columns[i].caption).split('\n');
      double y = heading.captionY + static_cast<double>(heading.captionLines - parts.size()) * lineHeight;
      for (const QString& part : parts) {
        cell(i, part, true, y);
        y += lineHeight;
      }
    }
    canvas.Line(left, heading.lowerRuleY, right, heading.lowerRuleY, kThinRule);
  }

  for (const layout::PlacedLine& placed : layout.pages()[page].lines) {
    const ListingLine& listed = *placed.line;
    const bool bold = listed.bold || listed.kind == Kind::Total || listed.kind == Kind::GroupHeader;
    switch (listed.kind) {
      case Kind::Detail:
        cells(listed.cells, bold, placed.textYMm);
        break;
      case Kind::GroupFooter:
        canvas.Line(left, placed.yMm + 0.5, right, placed.yMm + 0.5, kThinRule);
        cells(listed.cells, bold, placed.textYMm);
        break;
      case Kind::Total: {
        canvas.Line(left, placed.yMm + 0.5, right, placed.yMm + 0.5, kThinRule);
        cells(listed.cells, bold, placed.textYMm);
        double below = placed.textYMm + lineHeight + 0.2;
        canvas.Line(left, below, right, below, kThinRule);
        canvas.Line(left, below + 0.5, right, below + 0.5, kThinRule);
        break;
      }
      case Kind::GroupHeader:
      case Kind::Text:
        if (!listed.cells.empty())
          line(Q(listed.cells[0]), body, bold, left, placed.textYMm, width, lineHeight, Align::Left);
        break;
      case Kind::Blank:
      case Kind::PageBreak:
        break;
    }
  }
}

// What of a form page is painted: all of it (the screen, a printer), or its face or its values apart (a PDF
// draws each face once and lays it under its pages).
enum class FormLayer { Whole, Face, Values };

void PaintFormPage(Canvas& canvas, const FormPage& page, FormLayer layer = FormLayer::Whole) {
  auto drawn = [layer](bool face) {
    return layer == FormLayer::Whole || (layer == FormLayer::Face) == face;
  };
  for (const FormItem& item : page.items) {
    const QString text = Q(item.text);
    switch (item.kind) {
      case FormItem::Kind::Line:
        if (!drawn(item.face)) break;
        canvas.Line(item.xMm, item.yMm, item.xMm + item.widthMm, item.yMm + item.heightMm,
                    item.bold ? kThickRule : kThinRule);
        break;
      case FormItem::Kind::Box:
        if (drawn(item.face))
          canvas.Box(QRectF(item.xMm, item.yMm, item.widthMm, item.heightMm),
                     item.bold ? kThickRule : kThinRule);
        if (drawn(false))
          canvas.Text(
              text, item.fontPt, item.bold, item.strikeOut,
              {item.xMm + kCellPadding, item.yMm, item.widthMm - 2 * kCellPadding, item.heightMm, item.align});
        break;
      case FormItem::Kind::Text:
        if (!drawn(item.face)) break;
        canvas.Text(text, item.fontPt, item.bold, item.strikeOut,
                    {item.xMm, item.yMm, item.widthMm, item.widthMm > 0 ? item.heightMm : 0, item.align});
        break;
    }
  }
}

// The face of a form page as a key: two pages with the same key share one drawing of their face. Empty
// when the page has no face.
std::string FaceKey(const FormPage& page) {
  std::string key;
  auto add = [&key](const auto& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  for (const FormItem& item : page.items) {
    if (!item.face) continue;
    add(item.kind);
    add(item.xMm);
    add(item.yMm);
    add(item.widthMm);
    add(item.heightMm);
    add(item.bold);
    if (item.kind != FormItem::Kind::Text) continue;
    add(item.fontPt);
    add(item.align);
    add(item.strikeOut);
    add(item.text.size());
    key += item.text;
  }
  return key;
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

  void paint(QPainter& painter, int page, PageGeometry* geometry = nullptr) const {
    Canvas canvas(painter, geometry);
    if (listing_)
      PaintListingPage(canvas, *listing_, page);
    else
      PaintFormPage(canvas, std::get<FormDocument>(report_.content).pageAt(page));
  }

  // Paints a form page's values only and hands the page back, for its face; a listing's page is all values.
  std::optional<FormPage> paintValues(QPainter& painter, int page) const {
    Canvas canvas(painter);
    if (listing_) {
      PaintListingPage(canvas, *listing_, page);
      return std::nullopt;
    }
    FormPage built = std::get<FormDocument>(report_.content).pageAt(page);
    PaintFormPage(canvas, built, FormLayer::Values);
    return built;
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

void KeepShapedLines(bool on) { keepShapedLines = on; }

void EnsureGuiApplication() {
  LinkFreeTypeCache();
  QCoreApplication* existing = QCoreApplication::instance();
  if (qobject_cast<QGuiApplication*>(existing)) return;
  if (existing)
    throw ReportError("Reports cannot be drawn in this program: it runs without graphics support.");
  // Lives until the end of the process: later reports reuse it.
  static std::unique_ptr<QGuiApplication> application = StartOffscreenApplication();
}

double TextWidthMm(const std::string& text, double fontPt, bool bold) {
  EnsureGuiApplication();
  return WidthMmOf(Q(text), fontPt, bold);
}

PageGeometry PageGeometryOf(const Report& report, int page) {
  EnsureGuiApplication();
  PageGeometry geometry;
  PreparedReport prepared(report);
  if (page < 0 || page >= prepared.pageCount()) return geometry;
  QImage device = LayoutImage();
  QPainter painter(&device);
  prepared.paint(painter, page, &geometry);
  return geometry;
}

QSizeF PageSizeMm(const Report& report) { return layout::PaperSizeMm(SetupOf(report)); }

int PageCount(const Report& report) {
  EnsureGuiApplication();
  return PreparedReport(report).pageCount();
}

namespace {

// Sets the device's paper and orientation from the report's, and starts a painter on it at the paper's corner.
void BeginPainting(const Report& report, QPagedPaintDevice& device, QPainter& painter) {
  const PageSetup& setup = SetupOf(report);
  QPageLayout wanted(
      QPageSize(setup.paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4),
      setup.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(0, 0, 0, 0));
  // A printer may keep margins of its own; the painter's origin is then moved back to the paper's corner.
  wanted.setMode(device.pageLayout().mode());
  device.setPageLayout(wanted);
  if (!painter.begin(&device)) throw ReportError("The report could not be started on the printer or file.");
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  QPointF origin = device.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
  painter.translate(-origin * device.logicalDpiX() / 25.4);
}

void EndPainting(QPainter& painter) {
  if (!painter.end()) throw ReportError("The report could not be finished on the printer or file.");
}

}  // namespace

void Paint(const Report& report, QPagedPaintDevice& device, int firstPage, int lastPage) {
  EnsureGuiApplication();
  PreparedReport prepared(report);
  const int count = prepared.pageCount();
  if (lastPage < 0 || lastPage >= count) lastPage = count - 1;
  firstPage = std::max(firstPage, 0);

  QPainter painter;
  BeginPainting(report, device, painter);
  for (int page = firstPage; page <= lastPage; ++page) {
    if (page > firstPage && !device.newPage()) throw ReportError("The printer or file refused a new page.");
    prepared.paint(painter, page);
  }
  EndPainting(painter);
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

void CheckFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    throw ReportError("Cannot write the report to " + file.string() + ": the folder " + folder.string() +
                      " does not exist.");
}

}  // namespace

namespace {

// Each face a PDF of this process drew, by its key: the captions and rules of a form come again in every
// document of a run, and in every run of a long-lived program.
std::atomic<bool> keepFaces{true};

class FaceDrawings {
 public:
  std::shared_ptr<const std::string> Pdf(const Report& report, const std::string& key, const FormPage& page) {
    if (!keepFaces.load(std::memory_order_relaxed)) return std::make_shared<const std::string>(Draw(report, page));
    {
      std::lock_guard lock(mutex_);
      if (auto found = drawn_.find(key); found != drawn_.end()) return found->second;
    }
    // Drawn outside the lock: the workers of a run draw their documents' faces side by side.
    auto pdf = std::make_shared<const std::string>(Draw(report, page));
    std::lock_guard lock(mutex_);
    // Faces that vary from page to page are let go now and then.
    if (drawn_.size() >= kFacesKept) drawn_.clear();
    return drawn_.emplace(key, pdf).first->second;
  }

  void Forget() {
    std::lock_guard lock(mutex_);
    drawn_.clear();
  }

 private:
  static std::string Draw(const Report& report, const FormPage& page) {
    QByteArray bytes;
    {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter writer(&buffer);
      QPainter painter;
      BeginPainting(report, writer, painter);
      Canvas canvas(painter);
      PaintFormPage(canvas, page, FormLayer::Face);
      EndPainting(painter);
    }
    return bytes.toStdString();
  }

  static constexpr std::size_t kFacesKept = 64;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const std::string>> drawn_;
};

FaceDrawings& Faces() {
  static FaceDrawings faces;
  return faces;
}

constexpr int kPagesInMemory = 100;

// Writes the report as a PDF into `write`. The values of form pages are painted by Qt's PDF engine; each
// face is drawn once and laid under the pages that have it, so its texts are shaped, subset and compressed
// once rather than on every page.
void WritePdfTo(const Report& report, const QString& title, const QString& creator, const PdfSink& write) {
  EnsureGuiApplication();
  PreparedReport prepared(report);
  const int count = prepared.pageCount();
  const PageSetup& setup = SetupOf(report);
  std::vector<std::shared_ptr<const std::string>> faces;
  std::map<std::string, int> faceIndex;
  std::vector<int> faceOf(static_cast<std::size_t>(count), -1);
  // A long document's values wait in a file rather than in memory.
  const bool onDisk = count > kPagesInMemory;
  QByteArray values;
  QBuffer buffer(&values);
  QTemporaryFile file(QDir::tempPath() + QStringLiteral("/yearend-XXXXXX.pdf"));
  QIODevice& device = onDisk ? static_cast<QIODevice&>(file) : buffer;
  if (!device.open(QIODevice::ReadWrite))
    throw ReportError("The report could not be drawn: no room for a temporary file in " +
                      QDir::tempPath().toStdString() + ".");
  {
    QPdfWriter writer(&device);
    if (!title.isEmpty()) writer.setTitle(title);
    writer.setCreator(creator);
    QPainter painter;
    BeginPainting(report, writer, painter);
    for (int page = 0; page < count; ++page) {
      if (page > 0 && !writer.newPage()) throw ReportError("The printer or file refused a new page.");
      const std::optional<FormPage> built = prepared.paintValues(painter, page);
      if (!built) continue;
      std::string key = FaceKey(*built);
      if (key.empty()) continue;
      key.append(reinterpret_cast<const char*>(&setup.paper), sizeof setup.paper);
      key.append(reinterpret_cast<const char*>(&setup.orientation), sizeof setup.orientation);
      auto [found, added] = faceIndex.emplace(key, static_cast<int>(faces.size()));
      if (added) faces.push_back(Faces().Pdf(report, key, *built));
      faceOf[static_cast<std::size_t>(page)] = found->second;
    }
    EndPainting(painter);
  }
  if (onDisk && !file.flush()) throw ReportError("The report could not be drawn: the temporary file could not be written.");
  if (faces.empty()) {
    if (!onDisk) {
      write(std::string_view(values.constData(), static_cast<std::size_t>(values.size())));
      return;
    }
    file.seek(0);
    while (!file.atEnd()) {
      const QByteArray chunk = file.read(1 << 20);
      write(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
    }
    return;
  }
  if (onDisk)
    LayFacesUnderFile(file.fileName().toStdString(), faces, faceOf, write);
  else
    LayFacesUnder(std::string_view(values.constData(), static_cast<std::size_t>(values.size())), faces, faceOf,
                  write);
}

}  // namespace

void KeepDrawnFaces(bool on) {
  keepFaces = on;
  if (!on) Faces().Forget();
}

std::string PdfBytes(const Report& report, const std::string& creator) {
  std::string pdf;
  WritePdfTo(report, {}, Q(creator), [&pdf](std::string_view bytes) { pdf += bytes; });
  if (pdf.empty()) throw ReportError("The document is empty.");
  return pdf;
}

void WritePdf(const Report& report, const std::filesystem::path& file) {
  EnsureGuiApplication();
  CheckFolder(file);
  try {
    AtomicFile out(file);
    WritePdfTo(report, Q(TitleOf(report)), QStringLiteral("Year End"),
               [&out](std::string_view bytes) { out.Write(bytes); });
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
