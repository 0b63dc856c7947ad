// A report is data plus layout: either a listing (titled pages of columns, groups and totals) or a form
// document (pages of positioned text and boxes, for the official forms). Renderers turn it into a PDF,
// plain text, a preview or printed pages.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "common/Date.h"
#include "common/Error.h"

namespace yearend {
class Ui;
}

namespace yearend::reports {

class ReportError : public yearend::Error {
 public:
  using yearend::Error::Error;
};

enum class Align { Left, Right, Center };

// A text too long for its place is set smaller, down to this size; never cut.
inline constexpr double kLeastFontPt = 5;
enum class Orientation { Portrait, Landscape };
enum class PaperSize { A4, Letter };

struct PageSetup {
  PaperSize paper = PaperSize::A4;
  Orientation orientation = Orientation::Portrait;
  double marginMm = 12;
  double fontPt = 8;  // body text of listings
};

struct Column {
  std::string caption;  // may hold "\n" for a two-line heading
  double widthMm = 20;
  Align align = Align::Left;
};

struct ListingLine {
  enum class Kind {
    Detail,       // one cell per column
    GroupHeader,  // cells[0] printed across the line, bold
    GroupFooter,  // one cell per column, ruled above
    Total,        // one cell per column, ruled above and below, bold
    Text,         // cells[0] printed across the line
    Blank,
    PageBreak,
  };
  Kind kind = Kind::Detail;
  std::vector<std::string> cells;
  bool bold = false;
};

struct Listing {
  std::string companyName;             // first heading line
  std::string title;                   // e.g. "CPF Adjustment Listing"
  std::vector<std::string> subtitles;  // e.g. "Query : ALL"
  Date printDate;                      // printed in the heading; empty: not printed
  std::string printTime;               // printed after the date when not empty, e.g. "14:05"
  std::vector<Column> columns;
  std::vector<ListingLine> lines;
  std::vector<std::string> closingLines;  // after the last line, e.g. "-- COMPLETED PROCESS --"
  PageSetup page;
  std::string caption;  // of the preview window; the title when empty

  // Conveniences for builders.
  Listing& detail(std::vector<std::string> cells);
  Listing& text(std::string line, bool bold = false);
  Listing& groupHeader(std::string line);
  Listing& total(std::vector<std::string> cells);
};

// Positions are from the top left corner of the paper.
// Text: with a width, the text is aligned inside x .. x + width, and centred in the height when one is
// given; a text too long for its box is wrapped inside it (where the height lets it take more lines) or
// else shrunk until it fits, never cut. Without a width, x is where the text starts (Left), ends (Right) or
// its middle (Center). y is the top of the text. "\n" starts a new line.
// Box: a ruled rectangle; its text, if any, is set inside it by the same rule and centred vertically.
// Line: from (x, y) to (x + width, y + height); bold draws it thicker.
struct FormItem {
  enum class Kind { Text, Box, Line };
  Kind kind = Kind::Text;
  double xMm = 0, yMm = 0, widthMm = 0, heightMm = 0;
  std::string text{};  // "{}": a Box or Line may leave it out without a missing-initializer warning
  double fontPt = 9;
  bool bold = false;
  Align align = Align::Left;
  bool strikeOut = false;  // the official forms strike out the wording that does not apply
  // Part of the form's face, alike on every page of its kind: a caption, a rule, a box's rule (never a
  // box's text). A PDF draws each face once and lays it under the pages that have it.
  bool face = false;
};

struct FormPage {
  std::vector<FormItem> items;
};

// Pages of a long form document built one at a time when they are painted, so that thousands of forms
// never sit in memory together. build(i) must give the same page each time it is asked.
struct FormPageSource {
  int count = 0;
  std::function<FormPage(int index)> build;
};

struct FormDocument {
  std::string title;    // also the caption of the preview window
  PageSetup page;
  std::vector<FormPage> pages;                   // the pages, when they are made up front
  std::shared_ptr<const FormPageSource> source;  // else: pages made on demand

  int pageCount() const { return source ? source->count : static_cast<int>(pages.size()); }
  // Page i (0-based), built when the document has a source.
  FormPage pageAt(int index) const;
};

struct Report {
  std::variant<Listing, FormDocument> content;
};

// The forms of a selection of employees read once: who gets one, in order, and the pages of each, built
// from what was read (from memory alone, so on any thread) when they are painted.
class EmployeeForms {
 public:
  // shape: the title and paper of every form; page(i): page i of all the forms one after another.
  EmployeeForms(FormDocument shape, std::function<FormPage(int index)> page)
      : shape_(std::move(shape)), page_(std::move(page)) {}

  // The employee's form comes next, with so many pages.
  void Add(const std::string& empNo, int pages = 1);
  // A notice for the user, such as a year without its company row.
  void Notice(std::string text) { notices_.push_back(std::move(text)); }

  // The employees in order; one with two forms is there twice.
  const std::vector<std::string>& Employees() const { return employees_; }
  // Shows the notices, each in turn.
  void Tell(Ui& ui) const;
  // The employee's forms, their pages built when painted; no page for an employee not added.
  FormDocument Form(const std::string& empNo) const;
  // Every form, its pages built now.
  FormDocument Forms() const;

 private:
  FormDocument shape_;
  std::function<FormPage(int)> page_;
  std::vector<std::string> employees_;
  std::map<std::string, std::vector<int>> pagesOf_;
  int pageCount_ = 0;
  std::vector<std::string> notices_;
};

}  // namespace yearend::reports
