// Plain-text rendering of reports for the console: columns by width in characters.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "reports/ReportLayout.h"
#include "reports/ReportRenderer.h"

namespace yearend::reports {

namespace {

// Form item positions are divided by this to get a character column, so a text at 40 mm starts at
// column 20.
constexpr double kFormMmPerChar = 2.0;   // a character of a 9 pt form text, roughly
// Pieces are grouped by distance from the first piece of the group, not from each other, so a run
// of texts each 1.5 mm apart still breaks into separate lines.
constexpr double kFormSameLineMm = 2.0;  // form texts this close in height share a text line

QString QStringOf(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Width of a column in characters: about the average letter of the listing's font.
int Characters(double widthMm, double fontPt) {
  // One character is taken as fontPt × 0.2 mm wide, so a 30 mm column at 10 pt gives 15
  // characters; a column never gets fewer than 1.
  return std::max(1, static_cast<int>(std::lround(widthMm / (fontPt * 0.2))));
}

// Cuts the text to width before padding, so the result is always exactly width characters. For
// Center with width 7 and "abc", 2 blanks go before and 2 after.
QString Fit(const QString& text, int width, Align align) {
  QString cut = text.left(width);
  switch (align) {
    case Align::Right:
      return cut.rightJustified(width);
    case Align::Center: {
      qsizetype before = (width - cut.size()) / 2;
      return (QString(before, ' ') + cut).leftJustified(width);
    }
    default:
      return cut.leftJustified(width);
  }
}

class TextPage {
 public:
  // Trailing blanks are dropped so padded rows and right-justified headers end at their last
  // visible character.
  void Add(const QString& line) {
    QString trimmed = line;
    while (trimmed.endsWith(' ')) trimmed.chop(1);
    lines_ << trimmed;
  }
  // With no lines the result is empty; otherwise every line, the last included, ends with a
  // newline.
  std::string Text() const {
    return lines_.isEmpty() ? std::string() : (lines_.join('\n') + '\n').toStdString();
  }

 private:
  QStringList lines_;
};

std::string ListingText(const Listing& listing) {
  using Kind = ListingLine::Kind;
  const double fontPt = listing.page.fontPt;
  std::vector<int> widths;
  int tableWidth = 0;
  for (const Column& column : listing.columns)
    tableWidth += widths.emplace_back(Characters(column.widthMm, fontPt));
  // Widths 10 and 8 give 18 characters; without the last column's blank the table is 17 wide.
  tableWidth = std::max(tableWidth - 1, 0);  // every column keeps one blank after it but the last

  QString date;
  if (!listing.printDate.isNull()) date = "Date : " + QStringOf(listing.printDate.dmy());
  if (!listing.printTime.empty()) date += (date.isEmpty() ? "Time : " : " ") + QStringOf(listing.printTime);
  const QString company = QStringOf(listing.companyName);
  // The rules span the wider of the table and the header line, which needs the company, two blanks
  // and the date.
  const int lineWidth = std::max<int>(tableWidth, static_cast<int>(company.size() + 2 + date.size()));
  const QString rule(lineWidth, '-');

  auto row = [&](const std::vector<QString>& cells) {
    QString out;
    for (size_t i = 0; i < widths.size(); ++i)
      out += Fit(i < cells.size() ? cells[i] : QString(), widths[i] - 1, listing.columns[i].align) + ' ';
    return out;
  };
  auto textRow = [&](const std::vector<std::string>& cells) {
    std::vector<QString> texts;
    for (const std::string& cell : cells) texts.push_back(QStringOf(cell));
    return row(texts);
  };

  TextPage page;
  if (!company.isEmpty() || !date.isEmpty())
    page.Add(company + date.rightJustified(lineWidth - company.size()));
  if (!listing.title.empty()) page.Add(QStringOf(listing.title));
  for (const std::string& subtitle : listing.subtitles) page.Add(QStringOf(subtitle));
  page.Add(rule);
  int captionLines = 0;
  for (const Column& column : listing.columns)
    if (!column.caption.empty())
      captionLines = std::max<int>(captionLines, static_cast<int>(QStringOf(column.caption).count('\n') + 1));
  if (captionLines > 0) {
    for (int line = 0; line < captionLines; ++line) {
      std::vector<QString> cells;
      for (const Column& column : listing.columns) {
        QStringList parts = QStringOf(column.caption).split('\n');
        qsizetype index = line - (captionLines - parts.size());  // one-line captions sit on the lower line
        cells.push_back(index >= 0 ? parts[index] : QString());
      }
      page.Add(row(cells));
    }
    page.Add(rule);
  }

  bool first = true;
  for (const ListingLine& line : listing.lines) {
    const QString lead = line.cells.empty() ? QString() : QStringOf(line.cells[0]);
    switch (line.kind) {
      case Kind::Detail:
        page.Add(textRow(line.cells));
        break;
      case Kind::GroupHeader:
        // A blank line separates each group from what came before, except when the header opens
        // the listing.
        if (!first) page.Add({});
        page.Add(lead);
        break;
      case Kind::GroupFooter:
        page.Add(rule);
        page.Add(textRow(line.cells));
        break;
      case Kind::Total:
        page.Add(rule);
        page.Add(textRow(line.cells));
        page.Add(QString(lineWidth, '='));
        break;
      case Kind::Text:
        page.Add(lead);
        break;
      case Kind::Blank:
      // Plain text has no pages, so a page break becomes just a blank line.
      case Kind::PageBreak:
        page.Add({});
        break;
    }
    first = false;
  }
  if (!listing.closingLines.empty()) {
    page.Add({});
    for (const std::string& closing : listing.closingLines) page.Add(QStringOf(closing));
  }
  return page.Text();
}

// A form page as text: every text is put at the character column of its position, line by line.
std::string FormPageText(const FormPage& formPage) {
  struct Piece {
    double y;
    int column;
    QString text;
  };
  std::vector<Piece> pieces;
  for (const FormItem& item : formPage.items) {
    if (item.kind == FormItem::Kind::Line || item.text.empty()) continue;
    QStringList parts = QStringOf(item.text).split('\n');
    const double lineHeight = layout::LineHeightMm(item.fontPt);
    double y = item.yMm;
    if (item.kind == FormItem::Kind::Box || item.heightMm > 0)
      y += (item.heightMm - static_cast<double>(parts.size()) * lineHeight) / 2;
    for (const QString& part : parts) {
      double anchor = item.xMm;
      if (item.widthMm > 0)
        anchor += item.align == Align::Right    ? item.widthMm
                  : item.align == Align::Center ? item.widthMm / 2
                                                : 0;
      // For right alignment, x 20 and width 30 put the anchor at 50 mm, which is column 25. A
      // 5-character part then starts at column 20. Columns below 0 are clamped to 0.
      double start = anchor / kFormMmPerChar;
      if (item.align == Align::Right) start -= static_cast<double>(part.size());
      if (item.align == Align::Center) start -= static_cast<double>(part.size()) / 2;
      pieces.push_back({y, std::max(0, static_cast<int>(std::lround(start))), part});
      y += lineHeight;
    }
  }
  // A stable sort keeps items at equal heights in their document order.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.y < b.y; });

  TextPage page;
  for (size_t i = 0; i < pieces.size();) {
    size_t end = i;
    while (end < pieces.size() && pieces[end].y - pieces[i].y < kFormSameLineMm) ++end;
    std::stable_sort(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                     pieces.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Piece& a, const Piece& b) { return a.column < b.column; });
    QString line;
    for (; i < end; ++i) {
      // When an earlier piece has already reached past this column, the text follows after one
      // blank instead of overwriting it.
      if (line.size() < pieces[i].column)
        line = line.leftJustified(pieces[i].column);
      else if (!line.isEmpty())
        line += ' ';
      line += pieces[i].text;
    }
    page.Add(line);
  }
  return page.Text();
}

std::string FormText(const FormDocument& document) {
  std::string out;
  const int count = document.pageCount();
  for (int i = 0; i < count; ++i) {
    // Page markers are written only for documents with more than one page, with a blank line
    // before each marker after the first.
    if (count > 1)
      out +=
          (i > 0 ? "\n" : "") + QStringLiteral("-- Page %1 of %2 --\n").arg(i + 1).arg(count).toStdString();
    out += FormPageText(document.pageAt(i));
  }
  return out;
}

}  // namespace

std::string RenderText(const Report& report) {
  // Any content that is not a Listing is read as a FormDocument.
  if (const auto* listing = std::get_if<Listing>(&report.content)) return ListingText(*listing);
  return FormText(std::get<FormDocument>(report.content));
}

}  // namespace yearend::reports
