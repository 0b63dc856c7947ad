// FormBuilder: puts the texts, boxes and rules of one page of an official form together, in millimetres
// from the paper's top left corner, with a default text size.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/Report.h"

namespace yearend::reports {

// A piece of a caption set on a line after the previous one; struck pieces are drawn with a line through.
// A piece given whether it is struck depends on the page: it is drawn with the values, not the face.
struct CaptionPiece {
  std::string text;
  std::optional<bool> struck{};
  bool bold = false;
};

// Everything it adds is part of the form's face (drawn once for the pages that share it) but the values
// (Value, Field, a box's text) and the caption pieces that are struck or not by the page.
class FormBuilder {
 public:
  explicit FormBuilder(double fontPt) : fontPt_(fontPt) {}

  // Values only, for stationery that has the form printed on it already: captions and rules are left out,
  // boxes keep their text without their rule, and Value texts are kept.
  void SetValuesOnly(bool on) { valuesOnly_ = on; }
  bool valuesOnly() const { return valuesOnly_; }
  double font() const { return fontPt_; }

  // Text hanging from (x, y): starts there (Left), ends there (Right) or is centred on it.
  void Text(double x, double y, const std::string& text, bool bold = false, Align align = Align::Left,
            double fontPt = 0);
  // Text inside a width (and a height when one is given): wrapped or shrunk to fit it, never cut.
  void TextIn(double x, double y, double width, double height, const std::string& text, bool bold = false,
              Align align = Align::Left, double fontPt = 0);
  // A text that is a value of the form: kept when only values are printed.
  void Value(double x, double y, const std::string& text, bool bold = false, Align align = Align::Left,
             double fontPt = 0);
  // Sets the pieces one after another from x; returns where the last one ends. With a right edge, pieces
  // that would run past it are set smaller, together, until they end before it.
  double Flow(double x, double y, const std::vector<CaptionPiece>& pieces, double fontPt = 0,
              double rightEdge = 0);
  // A ruled box, with its text aligned inside and centred vertically.
  void Box(double x, double y, double width, double height, const std::string& text = {},
           Align align = Align::Right, bool bold = false, double fontPt = 0);
  // A box without a rule around it: a value placed where the form has its field.
  void Field(double x, double y, double width, double height, const std::string& text,
             Align align = Align::Left, bool bold = false, double fontPt = 0);
  void HorizontalRule(double x, double y, double width, bool bold = false);
  void VerticalRule(double x, double y, double height, bool bold = false);

  FormPage Take() { return std::move(page_); }
  const FormPage& page() const { return page_; }

 private:
  double Size(double fontPt) const { return fontPt > 0 ? fontPt : fontPt_; }
  void Add(FormItem item);
  // A line item: one of width and height is 0.
  void Rule(double x, double y, double width, double height, bool bold);
  // A text or box item laid in its rectangle, in the page's font size unless one is given.
  FormItem SizedItem(FormItem::Kind kind, double x, double y, double width, double height, const std::string& text,
                     Align align, bool bold, double fontPt) const;
  double fontPt_;
  bool valuesOnly_ = false;
  bool face_ = true;  // false while a value is added
  FormPage page_;
};

}  // namespace yearend::reports
