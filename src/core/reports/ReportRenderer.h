// ReportRenderer: lays a report out into pages and paints them on a PDF, a printer or a page image; also
// renders it as plain text for the console.
#pragma once

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <filesystem>
#include <string>
#include <vector>

#include "reports/Report.h"

class QPagedPaintDevice;

namespace yearend::reports {

// Qt paints text only under a QGuiApplication: creates one on the "offscreen" platform when the process
// has none. Throws ReportError when the process already runs a console-only QCoreApplication.
void EnsureGuiApplication();

// Writes the report as a PDF file. The file appears complete or not at all (it is written under a temporary
// name beside it and renamed); throws ReportError when it cannot be written.
void WritePdf(const Report& report, const std::filesystem::path& file);

// The report as the bytes of a PDF file, with the given creator in its information; throws ReportError when
// it cannot be drawn. Safe on a worker thread once EnsureGuiApplication ran on the main one.
std::string PdfBytes(const Report& report, const std::string& creator = "Year End");

// The report as plain text: the same headings, columns cut to their width in characters, amounts
// right-aligned. Listings print their headings once; form pages print their texts line by line.
std::string RenderText(const Report& report);
// Writes RenderText's output as a file, which appears complete or not at all.
void WriteText(const Report& report, const std::filesystem::path& file);

int PageCount(const Report& report);

// Width in millimetres of one line of text in the report font, for builders that set texts one after
// another on a line of a form.
double TextWidthMm(const std::string& text, double fontPt, bool bold = false);
QSizeF PageSizeMm(const Report& report);  // the paper, turned for landscape

// Paints pages firstPage .. lastPage (0-based; -1: the last page) on a printer or PDF writer, setting its
// paper and orientation. Throws ReportError when the device cannot be painted on.
void Paint(const Report& report, QPagedPaintDevice& device, int firstPage = 0, int lastPage = -1);
// Each thread keeps the lines it shaped (glyphs and their places) and draws them again as they are; on
// from the start. Off, every line is shaped as it is drawn (the tests compare the two).
void KeepShapedLines(bool on);
// The faces of form pages (captions, rules) are drawn once per process and laid under every page that has
// them; off, each document draws its own (the tests compare the two).
void KeepDrawnFaces(bool on);

// Where the texts and rules of one page went, in millimetres from the paper's top left corner: every text
// with the box it was given (none, for a text hanging off a point) and the size and room it was drawn in,
// after the rule that a text fits its box, wraps inside it or is shrunk, and is never cut.
struct PlacedText {
  std::string text;
  double requestedPt = 0, drawnPt = 0;
  QRectF drawnMm;  // what its lines cover
  QRectF boxMm;    // width 0: a text hanging off a point; height 0: lines go down as far as they need
};
struct PageGeometry {
  std::vector<PlacedText> texts;
  std::vector<QLineF> rules;  // lines and the edges of boxes
};
PageGeometry PageGeometryOf(const Report& report, int page);

// One page as an image at the given resolution, for the screen preview.
QImage PageImage(const Report& report, int page, int dotsPerInch);

}  // namespace yearend::reports
