// ReportLayout: where the heading and every line of a listing fall, in millimetres, page by page; the same
// layout drives the PDF, the printer and the preview so that they always break pages alike.
#pragma once

#include <QSizeF>
#include <vector>

#include "reports/Report.h"

namespace yearend::reports::layout {

constexpr double kMmPerPt = 25.4 / 72;
// Baseline-to-baseline distance of one line of text in the given size.
inline double LineHeightMm(double fontPt) { return fontPt * 1.3 * kMmPerPt; }

QSizeF PaperSizeMm(const PageSetup& page);

// Vertical positions of the listing heading, from the top of the paper.
struct Heading {
  double companyPt = 0, titlePt = 0;
  double companyY = 0, titleY = 0, subtitleY = 0;  // tops of the heading lines
  double upperRuleY = 0, captionY = 0, lowerRuleY = 0;
  int captionLines = 0;
  double bodyY = 0;  // top of the first detail line
};

struct PlacedLine {
  const ListingLine* line = nullptr;
  double yMm = 0;       // top of the line's box
  double heightMm = 0;  // box including the space for its rules
  double textYMm = 0;   // top of the text, which is one line high
};

struct ListingPage {
  std::vector<PlacedLine> lines;
};

class ListingLayout {
 public:
  explicit ListingLayout(const Listing& listing);
  ListingLayout(const ListingLayout&) = delete;  // placed lines point into closing_
  ListingLayout& operator=(const ListingLayout&) = delete;

  const Listing& listing() const { return listing_; }
  const Heading& heading() const { return heading_; }
  const std::vector<ListingPage>& pages() const { return pages_; }
  QSizeF paperMm() const { return paper_; }
  double leftMm() const { return listing_.page.marginMm; }
  double rightMm() const { return paper_.width() - listing_.page.marginMm; }
  // Left edges of the columns; the last entry is the right edge of the last column.
  const std::vector<double>& columnEdges() const { return edges_; }

 private:
  void Place(const ListingLine& line);
  void NewPage();

  const Listing& listing_;
  QSizeF paper_;
  Heading heading_;
  std::vector<double> edges_;
  std::vector<ListingLine> closing_;
  std::vector<ListingPage> pages_;
  double y_ = 0;
};

}  // namespace yearend::reports::layout
