// Form page assembly.
#include "reports/FormPageBuilder.h"

#include <QFont>
#include <QFontMetricsF>

#include "reports/ReportRenderer.h"

namespace yearend::reports {

namespace {

FormItem Item(FormItem::Kind kind, double x, double y, double width, double height) {
  FormItem item;
  item.kind = kind;
  item.xMm = x;
  item.yMm = y;
  item.widthMm = width;
  item.heightMm = height;
  return item;
}

// Width of a text in the renderer's font, measured at a high resolution so that it holds on paper.
double WidthMm(const std::string& text, double fontPt, bool bold) {
  EnsureGuiApplication();
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(fontPt * 10);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  const double points = QFontMetricsF(font).horizontalAdvance(QString::fromStdString(text)) / 10 * 72 /
                        QFontMetricsF(font).fontDpi();
  return points * 25.4 / 72;
}

}  // namespace

void FormPageBuilder::Text(double x, double y, const std::string& text, bool bold, Align align, double fontPt) {
  if (text.empty()) return;
  FormItem item = Item(FormItem::Kind::Text, x, y, 0, 0);
  item.text = text;
  item.fontPt = Size(fontPt);
  item.bold = bold;
  item.align = align;
  page_.items.push_back(std::move(item));
}

void FormPageBuilder::TextIn(double x, double y, double width, double height, const std::string& text, bool bold,
                             Align align, double fontPt) {
  if (text.empty()) return;
  FormItem item = Item(FormItem::Kind::Text, x, y, width, height);
  item.text = text;
  item.fontPt = Size(fontPt);
  item.bold = bold;
  item.align = align;
  page_.items.push_back(std::move(item));
}

double FormPageBuilder::Flow(double x, double y, const std::vector<FormCaptionPiece>& pieces, double fontPt) {
  const double size = Size(fontPt);
  for (const FormCaptionPiece& piece : pieces) {
    if (piece.text.empty()) continue;
    Text(x, y, piece.text, piece.bold, Align::Left, size);
    page_.items.back().strikeOut = piece.struck;
    x += WidthMm(piece.text, size, piece.bold);
  }
  return x;
}

void FormPageBuilder::Box(double x, double y, double width, double height, const std::string& text, Align align,
                          bool bold, double fontPt) {
  FormItem item = Item(FormItem::Kind::Box, x, y, width, height);
  item.text = text;
  item.fontPt = Size(fontPt);
  item.bold = bold;
  item.align = align;
  page_.items.push_back(std::move(item));
}

void FormPageBuilder::Field(double x, double y, double width, double height, const std::string& text, Align align,
                            bool bold, double fontPt) {
  TextIn(x, y, width, height, text, bold, align, fontPt);
}

void FormPageBuilder::HorizontalRule(double x, double y, double width, bool bold) {
  FormItem item = Item(FormItem::Kind::Line, x, y, width, 0);
  item.bold = bold;
  page_.items.push_back(std::move(item));
}

}  // namespace yearend::reports
