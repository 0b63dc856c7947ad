// Listing pagination in millimetres.
#include "reports/ReportLayout.h"

#include <algorithm>

namespace yearend::reports::layout {

namespace {
constexpr double kGroupHeaderSpace = 1.5;  // air above a group heading that does not open the page
constexpr double kRuleSpace = 1.0;         // room for a rule above or below a line of text

int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}
}  // namespace

QSizeF PaperSizeMm(const PageSetup& page) {
  QSizeF size = page.paper == PaperSize::Letter ? QSizeF(215.9, 279.4) : QSizeF(210, 297);
  return page.orientation == Orientation::Landscape ? size.transposed() : size;
}

ListingLayout::ListingLayout(const Listing& listing) : listing_(listing), paper_(PaperSizeMm(listing.page)) {
  const double body = listing.page.fontPt;
  Heading& h = heading_;
  h.companyPt = body + 3;
  h.titlePt = body + 2;
  double y = listing.page.marginMm;
  h.companyY = y;
  y += LineHeightMm(h.companyPt);
  h.titleY = y;
  y += LineHeightMm(h.titlePt);
  h.subtitleY = y;
  y += static_cast<double>(listing.subtitles.size()) * LineHeightMm(body);
  y += kRuleSpace;
  h.upperRuleY = y;
  y += kRuleSpace;
  h.captionY = y;
  // A listing whose columns have no captions (a statement of totals) gets no caption band.
  for (const Column& column : listing.columns)
    if (!column.caption.empty()) h.captionLines = std::max(h.captionLines, LineCount(column.caption));
  y += h.captionLines * LineHeightMm(body);
  if (h.captionLines > 0) {
    y += kRuleSpace * 0.8;
    h.lowerRuleY = y;
    y += kRuleSpace;
  } else {
    h.lowerRuleY = h.upperRuleY;
  }
  h.bodyY = y;

  double x = listing.page.marginMm;
  edges_.push_back(x);
  for (const Column& column : listing.columns) edges_.push_back(x += column.widthMm);

  pages_.emplace_back();
  y_ = h.bodyY;
  // Placed lines keep pointers into closing_, so it is filled completely before anything is placed.
  if (!listing.closingLines.empty()) {
    closing_.push_back({ListingLine::Kind::Blank, {}, false});
    for (const std::string& text : listing.closingLines)
      closing_.push_back({ListingLine::Kind::Text, {text}, false});
  }
  for (const ListingLine& line : listing.lines) Place(line);
  for (const ListingLine& line : closing_) Place(line);
  if (pages_.size() > 1 && pages_.back().lines.empty()) pages_.pop_back();  // a page break at the very end
}

void ListingLayout::NewPage() {
  pages_.emplace_back();
  y_ = heading_.bodyY;
}

void ListingLayout::Place(const ListingLine& line) {
  using Kind = ListingLine::Kind;
  const double lineHeight = LineHeightMm(listing_.page.fontPt);
  const double bottom = paper_.height() - listing_.page.marginMm;
  auto pageIsEmpty = [this] { return pages_.back().lines.empty(); };

  if (line.kind == Kind::PageBreak) {
    if (!pageIsEmpty()) NewPage();
    return;
  }
  if (line.kind == Kind::Blank && pageIsEmpty()) return;  // a page never opens with empty space

  auto textOffset = [&] {
    switch (line.kind) {
      case Kind::GroupHeader:
        return pageIsEmpty() ? 0.0 : kGroupHeaderSpace;
      case Kind::GroupFooter:
      case Kind::Total:
        return kRuleSpace;
      default:
        return 0.0;
    }
  };
  auto boxHeight = [&] { return textOffset() + lineHeight + (line.kind == Kind::Total ? kRuleSpace : 0.0); };
  // A group heading never stands alone at the foot of a page.
  double needed = boxHeight() + (line.kind == Kind::GroupHeader ? lineHeight : 0.0);
  if (y_ + needed > bottom && !pageIsEmpty()) NewPage();

  PlacedLine placed{&line, y_, boxHeight(), y_ + textOffset()};
  pages_.back().lines.push_back(placed);
  y_ += placed.heightMm;
}

}  // namespace yearend::reports::layout
