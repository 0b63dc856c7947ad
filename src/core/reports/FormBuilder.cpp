// Form page assembly.
#include "reports/FormBuilder.h"

#include "reports/ReportRenderer.h"

namespace yearend::reports {

namespace {
constexpr double kWidthSlack = 0.01;  // a box as wide as its text keeps it on one line
}  // namespace

void FormBuilder::Add(FormItem item) {
  item.face = face_;
  if (valuesOnly_) {
    if (item.kind == FormItem::Kind::Line) return;
    if (item.kind == FormItem::Kind::Box) {
      if (item.text.empty()) return;
      // The stationery has the box; only its value is printed, where the box is.
      item.kind = FormItem::Kind::Text;
      item.face = false;
    }
  }
  page_.items.push_back(std::move(item));
}

void FormBuilder::Value(double x, double y, const std::string& text, bool bold, Align align, double fontPt) {
  const bool valuesOnly = valuesOnly_;
  valuesOnly_ = false;
  face_ = false;
  Text(x, y, text, bold, align, fontPt);
  face_ = true;
  valuesOnly_ = valuesOnly;
}

void FormBuilder::Text(double x, double y, const std::string& text, bool bold, Align align, double fontPt) {
  if (text.empty() || valuesOnly_) return;
  FormItem item;
  item.kind = FormItem::Kind::Text;
  item.xMm = x;
  item.yMm = y;
  item.text = text;
  item.fontPt = Size(fontPt);
  item.bold = bold;
  item.align = align;
  item.face = face_;
  page_.items.push_back(std::move(item));
}

FormItem FormBuilder::SizedItem(FormItem::Kind kind, double x, double y, double width, double height,
                               const std::string& text, Align align, bool bold, double fontPt) const {
  FormItem item;
  item.kind = kind;
  item.xMm = x;
  item.yMm = y;
  item.widthMm = width;
  item.heightMm = height;
  item.text = text;
  item.fontPt = Size(fontPt);
  item.bold = bold;
  item.align = align;
  return item;
}

void FormBuilder::TextIn(double x, double y, double width, double height, const std::string& text, bool bold,
                         Align align, double fontPt) {
  if (text.empty() || valuesOnly_) return;
  Add(SizedItem(FormItem::Kind::Text, x, y, width, height, text, align, bold, fontPt));
}

double FormBuilder::Flow(double x, double y, const std::vector<CaptionPiece>& pieces, double fontPt,
                         double rightEdge) {
  double size = Size(fontPt);
  auto width = [&pieces](double pt) {
    double sum = 0;
    for (const CaptionPiece& piece : pieces) sum += TextWidthMm(piece.text, pt, piece.bold);
    return sum;
  };
  if (rightEdge > 0)
    while (size > kLeastFontPt && x + width(size) > rightEdge) size = std::max(kLeastFontPt, size - 0.25);
  for (const CaptionPiece& piece : pieces) {
    if (piece.text.empty()) continue;
    // Each piece gets the box of its own width, so that the rule of the renderer leaves it as it is.
    const double pieceWidth = TextWidthMm(piece.text, size, piece.bold);
    if (!valuesOnly_) {
      face_ = !piece.struck.has_value();
      Add(SizedItem(FormItem::Kind::Text, x, y, pieceWidth + kWidthSlack, 0, piece.text, Align::Left,
                    piece.bold, size));
      face_ = true;
      page_.items.back().strikeOut = piece.struck.value_or(false);
    }
    // Values that follow a caption stay where they would be beside it.
    x += pieceWidth;
  }
  return x;
}

void FormBuilder::Box(double x, double y, double width, double height, const std::string& text, Align align,
                      bool bold, double fontPt) {
  Add(SizedItem(FormItem::Kind::Box, x, y, width, height, text, align, bold, fontPt));
}

void FormBuilder::Field(double x, double y, double width, double height, const std::string& text, Align align,
                        bool bold, double fontPt) {
  const bool valuesOnly = valuesOnly_;
  valuesOnly_ = false;
  face_ = false;
  TextIn(x, y, width, height, text, bold, align, fontPt);
  face_ = true;
  valuesOnly_ = valuesOnly;
}

void FormBuilder::HorizontalRule(double x, double y, double width, bool bold) { Rule(x, y, width, 0, bold); }

void FormBuilder::VerticalRule(double x, double y, double height, bool bold) { Rule(x, y, 0, height, bold); }

void FormBuilder::Rule(double x, double y, double width, double height, bool bold) {
  FormItem item;
  item.kind = FormItem::Kind::Line;
  item.xMm = x;
  item.yMm = y;
  item.widthMm = width;
  item.heightMm = height;
  item.bold = bold;
  Add(std::move(item));
}

}  // namespace yearend::reports
