// The printed forms and listings of a small demo company page by page: every text stays whole where it
// belongs (none wider than its box, none over another text, none across a rule or off the paper), and the
// first page of each looks as the picture kept in tests/reports/pictures, pixel for pixel within a small
// tolerance. YEAREND_UPDATE_PICTURES=1 (scripts/update-pictures) keeps the pages drawn now as the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "app/CompanySession.h"
#include "demo/DemoInstallation.h"
#include "reports/Appendix8aForm.h"
#include "reports/Appendix8bReport.h"
#include "reports/FreeTypeCache.h"
#include "reports/Ir8aReports.h"
#include "reports/Ir8sForm.h"
#include "reports/PayHistoryReport.h"
#include "reports/ReportRenderer.h"
#include "reports/VoluntaryReport.h"
#include "support/CompanyBuilder.h"
#include "support/ScriptedUi.h"
#include "support/SmtpSink.h"
#include "yearend/ir8a/Ir8aPreparation.h"
#include "support/MissingTool.h"

namespace yearend::reports {
namespace {

namespace fs = std::filesystem;

constexpr double kSlackMm = 0.01;
constexpr int kPictureDotsPerInch = 75;
constexpr int kToleratedPixels = 25;  // a box moved by a millimetre changes far more

struct NamedReport {
  std::string name;  // also the picture's file name
  Report report;
  bool pictured = true;
};

// Every report of the IR8A Form Dialog and the Reports menu on the demo company, each after the run it needs.
std::vector<NamedReport> DemoReports(const fs::path& base) {
  const auto settings = app::ReadInstallationSettings(base);
  const demo::DemoSummary demo = demo::WriteDemoInstallation(settings, {.employees = 30, .seed = 7});
  ScriptedUi ui;
  app::NoPrinters printers;
  app::CompanySession company = app::CompanySession::Open(
      settings, {demo.companyCode, "MASTER", demo.masterPassword, Date::FromYmd(2010, 2, 15)}, ui, printers);
  data::Database& db = company.db();
  const app::Session& session = company.session();
  auto prepare = [&](ir8a::Ir8aRunOptions options) { ir8a::RunIr8aPreparation(db, session, ui, options); };
  auto dialogReport = [&](Ir8aReportMode mode, bool ir8e = false) {
    Ir8aReportRequest request;
    request.mode = mode;
    request.form.ir8e = ir8e;
    request.form.employeeNumber = true;
    request.printTime = "10:00";
    return BuildIr8aReport(db, session, ui, request);
  };

  std::vector<NamedReport> reports;
  prepare({});
  reports.push_back({"ir8a", dialogReport(Ir8aReportMode::Form)});
  reports.push_back({"ir8e", dialogReport(Ir8aReportMode::Form, true)});
  reports.push_back({"ir8a-check", dialogReport(Ir8aReportMode::Checking)});
  reports.push_back({"grand-total", dialogReport(Ir8aReportMode::GrandTotal)});
  reports.push_back({"remuneration", dialogReport(Ir8aReportMode::Remuneration), false});
  // Every employee's IR8S, so that every page's layout is checked, not only those the IR8S file holds.
  Ir8sFormOptions everyIr8s;
  everyIr8s.everyEmployee = true;
  reports.push_back({"ir8s", Report{Ir8sForms(db, session, ui, everyIr8s)}});
  reports.push_back({"appendix-8a", Report{Appendix8aForms(db, session, ui, {})}});
  ir8a::Ir8aRunOptions formE;
  formE.formEMode = true;
  prepare(formE);
  reports.push_back({"form-e", dialogReport(Ir8aReportMode::FormE)});
  ir8a::Ir8aRunOptions medisave;
  medisave.medisaveMode = true;
  prepare(medisave);
  reports.push_back({"medisave", dialogReport(Ir8aReportMode::Medisave), false});
  reports.push_back({"appendix-8b", Report{Appendix8bReport(db, session, {"E00001", "E99999"})}});
  reports.push_back(
      {"appendix-8e", Report{Appendix8bReport(db, session, {"E00001", "E99999", true, true})}, false});
  for (PayHistoryFormat format : {PayHistoryFormat::Landscape, PayHistoryFormat::Portrait}) {
    PayHistoryOptions options;
    options.request = {"200901", "200912", "E00001", "E00030", format};
    const bool landscape = format == PayHistoryFormat::Landscape;
    reports.push_back({landscape ? "pay-history" : "pay-history-portrait",
                       Report{PayHistoryReport(db, session, ui, options)}, landscape});
  }
  reports.push_back(
      {"voluntary", Report{VoluntaryReport(db, session, {"E00001", "E99999", "", false})}, false});
  ir8a::DeleteUserIr8ar(db, session);
  return reports;
}

class FormPagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new testing::TempFolder;
    reports_ = new std::vector<NamedReport>(DemoReports(folder_->path()));
  }
  static void TearDownTestSuite() {
    delete reports_;
    delete folder_;
  }
  static testing::TempFolder* folder_;
  static std::vector<NamedReport>* reports_;
};
testing::TempFolder* FormPagesTest::folder_ = nullptr;
std::vector<NamedReport>* FormPagesTest::reports_ = nullptr;

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string Describe(const PlacedText& text) {
  std::ostringstream out;
  out << '"' << text.text << "\" " << text.drawnPt << "pt at (" << text.drawnMm.x() << ", "
      << text.drawnMm.y() << ") " << text.drawnMm.width() << " x " << text.drawnMm.height() << " mm";
  return out.str();
}

// A rule through the text's letters; the room above the capitals and below the descenders may touch one.
bool Crosses(const QLineF& rule, const QRectF& drawn) {
  const QRectF inner = drawn.adjusted(0.05, 0.3, -0.05, -0.3);
  if (inner.isEmpty()) return false;
  if (rule.y1() == rule.y2()) {
    const double left = std::min(rule.x1(), rule.x2()), right = std::max(rule.x1(), rule.x2());
    return rule.y1() > inner.top() && rule.y1() < inner.bottom() && left < inner.right() &&
           right > inner.left();
  }
  if (rule.x1() == rule.x2()) {
    const double top = std::min(rule.y1(), rule.y2()), bottom = std::max(rule.y1(), rule.y2());
    return rule.x1() > inner.left() && rule.x1() < inner.right() && top < inner.bottom() &&
           bottom > inner.top();
  }
  return false;
}

// What is wrong on the report's pages, one line each.
std::vector<std::string> Faults(const Report& report) {
  std::vector<std::string> faults;
  const QSizeF paper = PageSizeMm(report);
  const int pages = PageCount(report);
  for (int page = 0; page < pages; ++page) {
    const PageGeometry geometry = PageGeometryOf(report, page);
    auto fault = [&](const std::string& what) {
      faults.push_back("page " + std::to_string(page + 1) + ": " + what);
    };
    std::vector<const PlacedText*> texts;
    for (const PlacedText& text : geometry.texts)
      if (!Blank(text.text)) texts.push_back(&text);
    for (const PlacedText* text : texts) {
      if (text->boxMm.width() > 0 && text->drawnMm.width() > text->boxMm.width() + kSlackMm)
        fault(Describe(*text) + " is wider than its box of " + std::to_string(text->boxMm.width()) + " mm");
      if (text->drawnMm.left() < 0 || text->drawnMm.right() > paper.width() || text->drawnMm.top() < 0 ||
          text->drawnMm.bottom() > paper.height())
        fault(Describe(*text) + " leaves the paper");
      for (const QLineF& rule : geometry.rules)
        if (Crosses(rule, text->drawnMm)) {
          fault(Describe(*text) + " runs across a rule");
          break;
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        const QRectF both = texts[i]->drawnMm.intersected(texts[j]->drawnMm);
        if (both.width() > 0.05 && both.height() > 0.3)
          fault(Describe(*texts[i]) + " runs into " + Describe(*texts[j]));
      }
  }
  return faults;
}

TEST_F(FormPagesTest, NoTextLeavesItsPlaceOnAnyPage) {
  for (const NamedReport& named : *reports_) {
    SCOPED_TRACE(named.name);
    ASSERT_GT(PageCount(named.report), 0);
    const std::vector<std::string> faults = Faults(named.report);
    std::string shown;
    for (std::size_t i = 0; i < faults.size() && i < 40; ++i) shown += "\n  " + faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults" << shown;
  }
}

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(FormPagesTest, FirstPagesLookAsTheirPictures) {
  if (!Have("pdftoppm") || !Have("compare"))
    YEAREND_SKIP_WHEN_MISSING(
        "pdftoppm (poppler-utils) or compare (imagemagick) is not installed: scripts/install-deps");
  const fs::path kept = fs::path(YEAREND_SOURCE_DIR) / "tests" / "reports" / "pictures";
  const char* update = std::getenv("YEAREND_UPDATE_PICTURES");
  const bool updating = update && std::string(update) == "1";
  for (const NamedReport& named : *reports_) {
    if (!named.pictured) continue;
    SCOPED_TRACE(named.name);
    const fs::path pdf = folder_->path() / (named.name + ".pdf");
    const fs::path drawn = folder_->path() / named.name;  // pdftoppm adds ".png"
    WritePdf(named.report, pdf);
    ASSERT_EQ(testing::RunProgram({"pdftoppm", "-f", "1", "-l", "1", "-singlefile", "-png", "-gray", "-r",
                                   std::to_string(kPictureDotsPerInch), pdf.string(), drawn.string()}),
              0);
    const fs::path picture = kept / (named.name + ".png");
    if (updating) {
      fs::create_directories(kept);
      fs::copy_file(drawn.string() + ".png", picture, fs::copy_options::overwrite_existing);
      continue;
    }
    ASSERT_TRUE(fs::exists(picture)) << picture << " is missing: scripts/update-pictures draws it";
    std::string count;
    // compare writes the number of differing pixels on standard error.
    testing::RunProgram(
        {"sh", "-c",
         "compare -metric AE -fuzz 10% '" + picture.string() + "' '" + drawn.string() + ".png' null: 2>&1"},
        &count);
    char* end = nullptr;
    const long differing = std::strtol(count.c_str(), &end, 10);
    ASSERT_NE(end, count.c_str()) << "compare: " << count;
    EXPECT_LE(differing, kToleratedPixels)
        << "page 1 differs from " << picture << " in " << differing
        << " pixels; if the change is meant, scripts/update-pictures keeps the new picture";
  }
}

// Every report comes out the same with FreeType's answers, the shaped lines and the drawn faces kept from
// one document for the next as with each drawn from scratch.
TEST_F(FormPagesTest, ReportsAreTheSameWithWhatIsKeptOffAndOn) {
  if (!FreeTypeCacheBuilt()) GTEST_SKIP() << "built without the FreeType cache";
  // The time the PDF was made, and the identifier made from its bytes, differ from one drawing to the next.
  static const std::regex madeAt("/CreationDate \\(D:[0-9Z+\\-']*\\)"),
      identifier("/ID \\[<[0-9a-f]*><[0-9a-f]*>\\]");
  auto drawn = [](const Report& report) {
    return std::regex_replace(std::regex_replace(PdfBytes(report), madeAt, ""), identifier, "");
  };
  auto keep = [](bool on) {
    UseFreeTypeCache(on);
    KeepShapedLines(on);
    KeepDrawnFaces(on);
  };
  for (const NamedReport& named : *reports_) {
    SCOPED_TRACE(named.name);
    keep(false);
    const std::string alone = drawn(named.report);
    keep(true);
    EXPECT_TRUE(drawn(named.report) == alone);
    EXPECT_TRUE(drawn(named.report) == alone) << "drawn again from what the first kept";
  }
}

}  // namespace
}  // namespace yearend::reports
