// FormPageBuilder: puts the texts, boxes and rules of one page of an official form together, in
// millimetres from the paper's top left corner, with a default text size.
#pragma once

#include <string>
#include <vector>

#include "reports/Report.h"

namespace yearend::reports {

// A piece of a caption set on a line after the previous one; struck pieces are drawn with a line through.
struct FormCaptionPiece {
  std::string text;
  bool struck = false;
  bool bold = false;
};

class FormPageBuilder {
 public:
  explicit FormPageBuilder(double fontPt) : fontPt_(fontPt) {}

  // Text hanging from (x, y): starts there (Left), ends there (Right) or is centred on it.
  void Text(double x, double y, const std::string& text, bool bold = false, Align align = Align::Left,
            double fontPt = 0);
  // Text wrapped inside a width (and clipped to a height when one is given).
  void TextIn(double x, double y, double width, double height, const std::string& text, bool bold = false,
              Align align = Align::Left, double fontPt = 0);
  // Sets the pieces one after another from x; returns where the last one ends.
  double Flow(double x, double y, const std::vector<FormCaptionPiece>& pieces, double fontPt = 0);
  // A ruled box, with its text aligned inside and centred vertically.
  void Box(double x, double y, double width, double height, const std::string& text = {},
           Align align = Align::Right, bool bold = false, double fontPt = 0);
  // A value placed where the form has its field, without a rule around it.
  void Field(double x, double y, double width, double height, const std::string& text,
             Align align = Align::Left, bool bold = false, double fontPt = 0);
  void HorizontalRule(double x, double y, double width, bool bold = false);

  FormPage Take() { return std::move(page_); }

 private:
  double Size(double fontPt) const { return fontPt > 0 ? fontPt : fontPt_; }
  double fontPt_;
  FormPage page_;
};

}  // namespace yearend::reports
