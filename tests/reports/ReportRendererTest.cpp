// Report engine: listing pages and headings as the PDF reader sees them, columns of the text rendering,
// form texts, page breaking, devices, and PDF files that are written whole or not at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QPdfWriter>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "reports/FormBuilder.h"
#include "reports/FreeTypeCache.h"
#include "reports/ReportLayout.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRenderer.h"
#include "support/CompanyBuilder.h"
#include "support/MissingTool.h"
#include "support/ScriptedUi.h"
#include "support/SmtpSink.h"

namespace yearend::reports {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

const char* const kLongName = "MUHAMMAD ABDULLAH BIN ISMAIL AL-HAJ SULAIMAN RAHMAN";

std::string EmployeeNo(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "E%04d", n);
  return text;
}

// Two departments, the second starting on a new page; the long name is too wide for its column.
Listing CpfListing(int adminCount, int salesCount) {
  Listing listing;
  listing.companyName = "ABC PTE LTD";
  listing.title = "CPF Adjustment Listing";
  listing.subtitles = {"Query : ALL"};
  listing.printDate = Date::FromYmd(2010, 2, 26);
  listing.columns = {
      {"Employee#", 20}, {"Name", 40}, {"Ordinary\nWages", 28, Align::Right}, {"Employer", 24, Align::Right}};
  int n = 0;
  auto department = [&](const std::string& name, int count) {
    listing.groupHeader("Department : " + name);
    for (int i = 0; i < count; ++i, ++n)
      listing.detail(
          {EmployeeNo(n), n == 3 ? kLongName : "TAN AH KOW " + std::to_string(n), "54,000.00", "9,180.00"});
    listing.lines.push_back(
        {ListingLine::Kind::GroupFooter, {"", "Department total", "999.00", "111.00"}, false});
  };
  department("ADMIN", adminCount);
  listing.lines.push_back({ListingLine::Kind::PageBreak, {}, false});
  department("SALES", salesCount);
  listing.total({"", "Grand Total", "1,234,567.89", "98,765.43"});
  listing.closingLines = {"-- COMPLETED PROCESS --"};
  return listing;
}

// The pages of a PDF as "pdftotext -layout" reads them.
std::vector<std::string> PdfPages(const fs::path& pdf) {
  fs::path text = pdf;
  text.replace_extension(".txt");
  std::string command = "pdftotext -layout '" + pdf.string() + "' '" + text.string() + "'";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "pdftotext failed on " << pdf;
  std::ifstream in(text);
  std::stringstream all;
  all << in.rdbuf();
  std::vector<std::string> pages;
  std::string page;
  for (std::istringstream stream(all.str()); std::getline(stream, page, '\f');) pages.push_back(page);
  if (!pages.empty() && pages.back().find_first_not_of("\n ") == std::string::npos) pages.pop_back();
  return pages;
}

bool HavePdfReader() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string LineWith(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return line;
  ADD_FAILURE() << "no line holds " << text;
  return {};
}

TEST(ReportPdfTest, ListingPagesCarryHeadingsAndTheLastPageTheTotals) {
  if (!HavePdfReader()) YEAREND_SKIP_WHEN_MISSING("pdftotext (poppler-utils) is not installed");
  TempFolder folder;
  Report report{CpfListing(10, 100)};  // the page break, then more than one page of sales staff
  fs::path file = folder.path() / "cpf.pdf";
  WritePdf(report, file);

  ASSERT_EQ(PageCount(report), 3);
  std::vector<std::string> pages = PdfPages(file);
  ASSERT_EQ(pages.size(), 3u);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    for (std::string heading : {"ABC PTE LTD", "CPF Adjustment Listing", "Query : ALL", "26/02/2010",
                                "Employee#", "Ordinary", "Wages", "Employer"})
      EXPECT_NE(pages[i].find(heading), std::string::npos) << heading;
    EXPECT_NE(pages[i].find("Page " + std::to_string(i + 1) + " of 3"), std::string::npos);
  }
  EXPECT_NE(pages[0].find("E0000"), std::string::npos);
  EXPECT_NE(pages[0].find("MUHAMMAD ABDULLAH"), std::string::npos);
  EXPECT_NE(pages[0].find("SULAIMAN RAHMAN"), std::string::npos) << "a long name is set smaller, never cut";
  EXPECT_EQ(pages[0].find("SALES"), std::string::npos) << "the page break starts the next department afresh";
  EXPECT_NE(pages[1].find("Department : SALES"), std::string::npos);
  EXPECT_NE(pages[1].find("E0010"), std::string::npos);
  EXPECT_NE(pages[2].find(EmployeeNo(109)), std::string::npos);
  for (std::string last : {"Grand Total", "1,234,567.89", "98,765.43", "-- COMPLETED PROCESS --"})
    EXPECT_NE(pages[2].find(last), std::string::npos) << last;
}

TEST(ReportTextTest, HeadingsOnceAndAmountsEndUnderTheirCaption) {
  Listing listing = CpfListing(4, 2);
  listing.printTime = "14:05";
  listing.detail({"E0100", "LIM", "1.00", "0.5"});
  std::vector<std::string> lines = Lines(RenderText(Report{listing}));

  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("ABC PTE LTD", 0), 0u);
  EXPECT_TRUE(lines[0].ends_with("Date : 26/02/2010 14:05")) << lines[0];
  EXPECT_EQ(lines[1], "CPF Adjustment Listing");
  EXPECT_EQ(lines[2], "Query : ALL");
  auto lineWith = [&](const std::string& text) { return LineWith(lines, text); };
  const std::string captions = lineWith("Employee#");
  EXPECT_NE(captions.find("Name"), std::string::npos);
  const size_t wagesEnd = captions.find("Wages") + 5, employerEnd = captions.find("Employer") + 8;

  struct Case {
    std::string row, wages, employer;
  } cases[] = {
      {"E0000", "54,000.00", "9,180.00"},
      {"E0003", "54,000.00", "9,180.00"},  // the long name is cut, not pushing the amounts along
      {"E0100", "1.00", "0.5"},
      {"Department total", "999.00", "111.00"},
      {"Grand Total", "1,234,567.89", "98,765.43"},
  };
  for (const Case& c : cases) {
    std::string line = lineWith(c.row);
    EXPECT_EQ(line.find(c.wages) + c.wages.size(), wagesEnd) << line;
    EXPECT_EQ(line.rfind(c.employer) + c.employer.size(), employerEnd) << line;
  }
  EXPECT_EQ(lineWith("E0003").find("SULAIMAN"), std::string::npos);
  EXPECT_EQ(lines.back(), "-- COMPLETED PROCESS --");
}

TEST(ReportLayoutTest, PagesBreakWhereTheyShould) {
  Listing full;
  full.columns = {{"No", 20}};
  for (int i = 0; i < 200; ++i) full.detail({EmployeeNo(i)});
  const size_t perPage = layout::ListingLayout(full).pages()[0].lines.size();
  ASSERT_GT(perPage, 20u);

  // A group heading that would be the last line of a page goes over with its group.
  Listing grouped;
  grouped.columns = full.columns;
  for (size_t i = 0; i + 1 < perPage; ++i) grouped.detail({EmployeeNo(static_cast<int>(i))});
  grouped.groupHeader("Department : SALES");
  grouped.detail({"E9999"});
  layout::ListingLayout groupedLayout(grouped);
  ASSERT_EQ(groupedLayout.pages().size(), 2u);
  EXPECT_EQ(groupedLayout.pages()[1].lines.front().line->kind, ListingLine::Kind::GroupHeader);

  // Page breaks never leave an empty page, and a listing without lines still has its heading page.
  using Kind = ListingLine::Kind;
  Listing breaks;
  for (Kind kind :
       {Kind::PageBreak, Kind::Detail, Kind::PageBreak, Kind::PageBreak, Kind::Detail, Kind::PageBreak})
    breaks.lines.push_back({kind, {"x"}, false});
  EXPECT_EQ(PageCount(Report{breaks}), 2);
  EXPECT_EQ(PageCount(Report{Listing{}}), 1);
  EXPECT_EQ(PageCount(Report{full}), static_cast<int>((200 + perPage - 1) / perPage));
}

FormDocument SampleForm() {
  FormDocument form;
  form.title = "IR8A Report";
  FormPage first;
  first.items = {
      {FormItem::Kind::Text, 15, 12, 0, 0, "FORM IR8A", 16, true},
      {FormItem::Kind::Text, 195, 12, 0, 0, "2010", 14, true, Align::Right},
      {FormItem::Kind::Text, 105, 22, 0, 0, "Return of Employee's Remuneration", 10, false, Align::Center},
      {.kind = FormItem::Kind::Box, .xMm = 15, .yMm = 40, .widthMm = 180, .heightMm = 30},
      {FormItem::Kind::Text, 18, 44, 0, 0, "Full Name of Employee", 9},
      {FormItem::Kind::Text, 100, 44, 0, 0, "TAN AH KOW", 9, true},
      {FormItem::Kind::Text, 18, 52, 0, 0, "FIN(Foreign Identification No.)", 9, false, Align::Left, true},
      {FormItem::Kind::Box, 150, 60, 40, 6, "54,000.00", 9, false, Align::Right},
      {.kind = FormItem::Kind::Line, .xMm = 15, .yMm = 80, .widthMm = 180},
  };
  FormPage second;
  second.items = {{FormItem::Kind::Text, 15, 12, 0, 0, "Employer's declaration", 9}};
  form.pages = {first, second};
  return form;
}

TEST(ReportPdfTest, FormTextsComeBackFromTheirPages) {
  if (!HavePdfReader()) YEAREND_SKIP_WHEN_MISSING("pdftotext (poppler-utils) is not installed");
  TempFolder folder;
  Report report{SampleForm()};
  WritePdf(report, folder.path() / "ir8a.pdf");
  EXPECT_EQ(PageCount(report), 2);
  std::vector<std::string> pages = PdfPages(folder.path() / "ir8a.pdf");
  ASSERT_EQ(pages.size(), 2u);
  for (std::string text : {"FORM IR8A", "2010", "Return of Employee's Remuneration", "Full Name of Employee",
                           "TAN AH KOW", "FIN(Foreign Identification No.)", "54,000.00"})
    EXPECT_NE(pages[0].find(text), std::string::npos) << text;
  EXPECT_NE(pages[1].find("Employer's declaration"), std::string::npos);

  // As text, items at one height share a line in the order of their positions.
  std::string text = RenderText(report);
  std::string nameLine = LineWith(Lines(text), "Full Name of Employee");
  EXPECT_NE(nameLine.find("Full Name of Employee"), std::string::npos) << text;
  EXPECT_GT(nameLine.find("TAN AH KOW"), nameLine.find("Full Name of Employee")) << text;
  EXPECT_LT(text.find("-- Page 2 of 2 --"), text.find("Employer's declaration")) << text;
}

// A form's face (its captions and rules) is drawn once for the pages that share it and laid under each
// page's values: every page reads and looks as it does painted whole, the way a printer gets it.
TEST(ReportPdfTest, PagesThatShareAFaceDrawItOnceAndLookAsDrawnWhole) {
  for (const char* tool : {"pdftotext", "pdftoppm", "compare", "qpdf"})
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
      YEAREND_SKIP_WHEN_MISSING(std::string(tool) + " is not installed: scripts/install-deps");
  EnsureGuiApplication();
  const std::vector<std::string> names = {"TAN AH KOW", "LIM BEE HOON", "SITI BINTE AHMAD"};
  FormDocument form;
  form.title = "IR8A Report";
  for (std::size_t i = 0; i < names.size(); ++i) {
    FormBuilder page(9);
    page.Text(15, 12, "FORM IR8A", true, Align::Left, 16);
    page.Box(15, 40, 180, 30);
    page.Text(18, 44, "Full Name of Employee");
    page.Value(100, 44, names[i], true);
    // The struck piece depends on the page: drawn with the values, so the face stays the same.
    page.Flow(18, 52, {{"Employee's Tax Ref. No. : "}, {"*NRIC", i == 1}, {" / "}, {"FIN", i != 1}});
    page.Box(150, 60, 40, 6, std::to_string(54 + i) + ",000.00", Align::Right);
    if (i == 2) page.HorizontalRule(15, 80, 180);  // a face of its own
    form.pages.push_back(page.Take());
  }
  const Report report{form};
  TempFolder folder;
  const fs::path layered = folder.path() / "layered.pdf", whole = folder.path() / "whole.pdf";
  WritePdf(report, layered);
  {
    QPdfWriter writer(QString::fromStdString(whole.string()));
    Paint(report, writer);
  }

  std::string objects;
  ASSERT_EQ(testing::RunProgram({"qpdf", "--qdf", "--object-streams=disable", layered.string(), "-"}, &objects), 0);
  std::size_t forms = 0;
  for (std::size_t at = objects.find("/Subtype /Form"); at != std::string::npos;
       at = objects.find("/Subtype /Form", at + 1))
    ++forms;
  EXPECT_EQ(forms, 2u);

  const std::vector<std::string> pages = PdfPages(layered), wholePages = PdfPages(whole);
  ASSERT_EQ(pages.size(), names.size());
  EXPECT_EQ(pages, wholePages);
  for (std::size_t i = 0; i < names.size(); ++i)
    for (const std::string& text : {std::string("FORM IR8A"), std::string("Full Name of Employee"), names[i],
                                    std::string("*NRIC / FIN"), std::to_string(54 + i) + ",000.00"})
      EXPECT_NE(pages[i].find(text), std::string::npos) << "page " << i + 1 << ": " << text;

  for (const fs::path& pdf : {layered, whole})
    ASSERT_EQ(testing::RunProgram({"pdftoppm", "-gray", "-r", "75", pdf.string(), (pdf.parent_path() / pdf.stem()).string()}), 0);
  for (std::size_t i = 1; i <= names.size(); ++i) {
    const std::string suffix = "-" + std::to_string(i) + ".pgm";
    std::string count;
    testing::RunProgram({"sh", "-c",
                         "compare -metric AE -fuzz 10% '" + (folder.path() / ("layered" + suffix)).string() + "' '" +
                             (folder.path() / ("whole" + suffix)).string() + "' null: 2>&1"},
                        &count);
    EXPECT_LE(std::strtol(count.c_str(), nullptr, 10), 25) << "page " << i << ": " << count;
  }
}

// What is kept from one document for the next (the glyphs hinted and characters looked up for each font
// subset, the lines shaped) leaves every document as drawn from scratch.
TEST(ReportPdfTest, WhatIsKeptFromOneDocumentLeavesTheNextAsDrawnFromScratch) {
  // The report as a PDF at a resolution (the program writes 1200 dots an inch; a printer may have fewer).
  auto drawn = [](const Report& report, int dotsPerInch) {
    QByteArray bytes;
    {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter writer(&buffer);
      writer.setResolution(dotsPerInch);
      Paint(report, writer);
    }
    std::string pdf(bytes.constData(), static_cast<size_t>(bytes.size()));
    const size_t date = pdf.find("/CreationDate");
    if (date != std::string::npos) pdf.erase(date, pdf.find(')', date) - date);
    return pdf;
  };
  EnsureGuiApplication();
  const Report form{SampleForm()}, listing{CpfListing(3, 2)};
  UseFreeTypeCache(false);
  KeepShapedLines(false);
  const std::string formAlone = drawn(form, 1200), listingAlone = drawn(listing, 1200);
  const std::string formFor300 = drawn(form, 300);
  UseFreeTypeCache(true);
  KeepShapedLines(true);
  FreeTypeCacheCounts before = FreeTypeCacheCountsSoFar();
  for (int round = 0; round < 2; ++round) {
    if (round == 1) before = FreeTypeCacheCountsSoFar();
    EXPECT_EQ(drawn(form, 1200), formAlone) << "round " << round;
    EXPECT_EQ(drawn(listing, 1200), listingAlone) << "round " << round;
  }
  // The second round took every glyph and character from the cache.
  const FreeTypeCacheCounts after = FreeTypeCacheCountsSoFar();
  EXPECT_GT(after.outlineLoads, before.outlineLoads);
  EXPECT_EQ(after.outlinesKept - before.outlinesKept, after.outlineLoads - before.outlineLoads);
  EXPECT_EQ(after.charactersLookedUp, before.charactersLookedUp);
  // Lines kept at the layout's resolution are not drawn at another.
  EXPECT_EQ(drawn(form, 300), formFor300);
}

// The one rule of every text: it fits its box, wraps inside it where the box has the height, or is set
// smaller down to the least size; never cut, and measured as the PDF draws it.
TEST(ReportLayoutTest, TextsFitWrapOrShrinkInTheirBoxes) {
  const std::string value = "RETRENCHMENT ON RESTRUCTURING OF PRODUCTION";
  FormPage page;
  auto add = [&page](FormItem::Kind kind, double width, double height, const std::string& text) {
    FormItem item;
    item.kind = kind;
    item.xMm = 10;
    item.yMm = 10 + 12 * static_cast<double>(page.items.size());
    item.widthMm = width;
    item.heightMm = height;
    item.text = text;
    item.fontPt = 8;
    page.items.push_back(item);
  };
  add(FormItem::Kind::Text, 120, 4, value);       // fits as it is
  add(FormItem::Kind::Text, 60, 0, value);        // wraps: the lines may go down
  add(FormItem::Kind::Text, 60, 9, value);        // wraps inside the height
  add(FormItem::Kind::Box, 60, 4, value);         // one line only: smaller
  add(FormItem::Kind::Box, 17, 4, "15/12/2009");  // a date a little too wide for its box
  add(FormItem::Kind::Text, 5, 4, value);         // cannot fit even at the least size: whole, not cut
  FormDocument document;
  document.pages = {page};
  const Report report{document};
  const PageGeometry geometry = PageGeometryOf(report, 0);
  ASSERT_EQ(geometry.texts.size(), 6u);
  const double line = geometry.texts[0].drawnMm.height();
  auto check = [&](std::size_t i, double pt, int lines) {
    SCOPED_TRACE("text " + std::to_string(i));
    const PlacedText& text = geometry.texts[i];
    EXPECT_EQ(text.text, i == 4 ? "15/12/2009" : value);
    if (pt > 0) {
      EXPECT_DOUBLE_EQ(text.drawnPt, pt);
    }
    if (pt < 0) {
      EXPECT_LT(text.drawnPt, 8);
    }
    if (lines > 1) {
      EXPECT_GT(text.drawnMm.height(), line * 1.5);
    }
    if (lines == 1) {
      EXPECT_LT(text.drawnMm.height(), line * 1.2);
    }
    if (i != 5) {
      EXPECT_LE(text.drawnMm.width(), text.boxMm.width() + 0.001);
    }
  };
  check(0, 8, 1);
  check(1, 8, 2);
  check(2, 8, 2);
  check(3, -1, 0);
  check(4, -1, 1);
  check(5, kLeastFontPt, 1);
  EXPECT_GT(geometry.texts[5].drawnMm.width(), 5);
  EXPECT_LE(geometry.texts[2].drawnMm.height(), 9);

  if (!HavePdfReader()) YEAREND_SKIP_WHEN_MISSING("pdftotext (poppler-utils) is not installed");
  TempFolder folder;
  WritePdf(report, folder.path() / "fit.pdf");
  const std::vector<std::string> pages = PdfPages(folder.path() / "fit.pdf");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("15/12/2009"), std::string::npos);
  EXPECT_NE(pages[0].find(value), std::string::npos);
}

TEST(ReportPdfTest, FileIsWrittenWholeOrNotAtAll) {
  TempFolder folder;
  Report report{CpfListing(3, 3)};

  struct Case {
    std::string name;
    fs::path file;
    bool rootCanWrite;
  } cases[] = {
      {"missing folder", folder.path() / "missing" / "cpf.pdf", false},
      {"a folder in the way", folder.path() / "taken.pdf", false},
      {"read-only folder", folder.path() / "locked" / "cpf.pdf", true},
  };
  fs::create_directory(folder.path() / "taken.pdf");
  fs::create_directory(folder.path() / "locked");
  fs::permissions(folder.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rootCanWrite && geteuid() == 0) continue;  // permissions do not stop root
    try {
      WritePdf(report, c.file);
      ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
      EXPECT_NE(std::string(e.what()).find(c.file.string()), std::string::npos) << e.what();
    }
  }
  std::vector<fs::path> left;
  for (const auto& entry : fs::recursive_directory_iterator(folder.path())) left.push_back(entry.path());
  EXPECT_EQ(left.size(), 2u) << "only the two folders made here remain";
  fs::permissions(folder.path() / "locked", fs::perms::owner_all);

  // An existing file is replaced by the complete new one.
  fs::path file = folder.path() / "cpf.pdf";
  std::ofstream(file) << "old";
  WritePdf(report, file);
  std::ifstream in(file, std::ios::binary);
  std::string start(5, '\0');
  in.read(start.data(), 5);
  EXPECT_EQ(start, "%PDF-");
}

TEST(ReportOutputTest, SendsToTheChosenDevice) {
  TempFolder folder;
  ScriptedUi ui;
  Report report{CpfListing(1, 1)};
  SendReport(ui, report, ReportDevice::Screen);
  SendReport(ui, report, ReportDevice::Printer, {}, 2);
  SendReport(ui, report, ReportDevice::File, folder.path() / "out.pdf");
  EXPECT_EQ(ui.shownReports.size(), 1u);
  ASSERT_EQ(ui.printedReports.size(), 1u);
  EXPECT_EQ(ui.printerIndexes, std::vector<int>{2});
  EXPECT_EQ(std::get<Listing>(ui.printedReports[0].content).title, "CPF Adjustment Listing");
  EXPECT_TRUE(fs::exists(folder.path() / "out.pdf"));
  EXPECT_THROW(SendReport(ui, report, ReportDevice::File), ReportError);
}

}  // namespace
}  // namespace yearend::reports
