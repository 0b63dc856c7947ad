// Report preview: opens on page 1 of n, turns pages by button and key, zooms and saves the report as PDF.
#include <QLabel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "gui/reports/ReportPreview.h"
#include "support/FormControls.h"
#include "support/FormTests.h"

using yearend::gui::ReportPreview;
namespace reports = yearend::reports;

namespace {

// Builds a three-page listing whose page blocks hold 1, 11 and 21 detail lines (E0; E100 to E110;
// E200 to E220), so every page looks different and a turned page can be told from the first by its
// image.
reports::Report ThreePageListing() {
  reports::Listing listing;
  listing.companyName = "ABC PTE LTD";
  listing.title = "CPF Adjustment Listing";
  listing.columns = {{"Employee#", 20}, {"Total", 30, reports::Align::Right}};
  for (int page = 0; page < 3; ++page) {
    // A page break goes in only before the second and third blocks, so the three blocks are split
    // by two breaks.
    if (page > 0) listing.lines.push_back({reports::ListingLine::Kind::PageBreak, {}, false});
    for (int i = 0; i <= page * 10; ++i) listing.detail({"E" + std::to_string(page * 100 + i), "100.00"});
  }
  return reports::Report{listing};
}

// Texts of a form in boxes as narrow as the IR8A gives them: the declaration dates and a long nature of a
// gratuity, which the form shrinks to fit its box.
reports::Report DeclarationForm() {
  reports::FormDocument form;
  form.title = "IR8A";
  reports::FormPage page;
  using Kind = reports::FormItem::Kind;
  page.items.push_back({Kind::Box, 60, 40, 17, 4, "15/12/2009", 8});
  page.items.push_back({Kind::Box, 60, 50, 17, 4, "28/04/2009", 8});
  page.items.push_back({Kind::Box, 20, 60, 60, 4, "RETIREMENT GRATUITY FOR 41 YEARS OF SERVICE", 8});
  form.pages.push_back(page);
  return reports::Report{form};
}

}  // namespace

class ReportPreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void opensOnTheFirstPageAndTurnsPages() {
    ReportPreview form(ThreePageListing());
    form.show();
    form.activateWindow();  // the page keys are shortcuts of the active window
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), QString("CPF Adjustment Listing"));
    QCOMPARE(Control<QLabel>(form, "LabelPage")->text(), QString("Page 1 of 3"));
    QVERIFY(!Control<QPushButton>(form, "ButtonFirst")->isEnabled());
    QVERIFY(!Control<QPushButton>(form, "ButtonPrior")->isEnabled());
    // The first page's image is taken before any turn, so it can be compared with the last page
    // reached.
    const QImage firstPage = Control<QLabel>(form, "PageView")->pixmap().toImage();

    // Each step either clicks a button or sends a key to the form, then names the page expected:
    // Next 1→2, Last →3, PageDown on the last page stays at 3, Prior →2, Home →1, End →3, First
    // →1, PageDown →2.
    struct Step {
      QWidget* target;  // a button to click, or the form for a key
      Qt::Key key;
      int page;
    } steps[] = {
        {Control<QPushButton>(form, "ButtonNext"), Qt::Key_unknown, 2},
        {Control<QPushButton>(form, "ButtonLast"), Qt::Key_unknown, 3},
        {&form, Qt::Key_PageDown, 3},
        {Control<QPushButton>(form, "ButtonPrior"), Qt::Key_unknown, 2},
        {&form, Qt::Key_Home, 1},
        {&form, Qt::Key_End, 3},
        {Control<QPushButton>(form, "ButtonFirst"), Qt::Key_unknown, 1},
        {&form, Qt::Key_PageDown, 2},
    };
    for (const Step& step : steps) {
      // Key_unknown marks a step as a click rather than a key press.
      if (step.key == Qt::Key_unknown)
        QTest::mouseClick(step.target, Qt::LeftButton);
      else
        QTest::keyClick(step.target, step.key);
      QCOMPARE(Control<QLabel>(form, "LabelPage")->text(), QString("Page %1 of 3").arg(step.page));
      // Next is enabled only below page 3 and Prior only above page 1, so staying on page 3 after
      // PageDown must leave Next disabled.
      QCOMPARE(Control<QPushButton>(form, "ButtonNext")->isEnabled(), step.page < 3);
      QCOMPARE(Control<QPushButton>(form, "ButtonPrior")->isEnabled(), step.page > 1);
    }
    // The steps end on page 2, whose 11 lines must draw a different image from page 1's single
    // line.
    QVERIFY(Control<QLabel>(form, "PageView")->pixmap().toImage() != firstPage);
  }

  void zoomsBetweenWholePageAndActualSize() {
    ReportPreview form(ThreePageListing());
    // A fixed window size gives the whole-page fit a definite viewport height to stay within.
    form.resize(800, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // deviceIndependentSize divides the pixmap's pixels by its device pixel ratio, so sizes
    // compare in logical pixels on high-DPI screens too.
    auto shown = [&] { return Control<QLabel>(form, "PageView")->pixmap().deviceIndependentSize(); };
    QVERIFY(form.fitsWholePage());
    QVERIFY(shown().height() <= Control<QScrollArea>(form, "PageArea")->maximumViewportSize().height());

    QTest::mouseClick(Control<QPushButton>(form, "ButtonActualSize"), Qt::LeftButton);
    QVERIFY(!form.fitsWholePage());
    QVERIFY(Control<QPushButton>(form, "ButtonActualSize")->isChecked() &&
            !Control<QPushButton>(form, "ButtonFit")->isChecked());
    // A4 is 210 mm wide, so at 96 dpi it should show about 210 / 25.4 × 96 ≈ 793.7 pixels wide; 3
    // pixels allow for rounding.
    QVERIFY(qAbs(shown().width() - 210 / 25.4 * form.logicalDpiX()) < 3);  // A4 at the screen's size

    // Fit must bring the page back within the viewport's height after actual size.
    QTest::mouseClick(Control<QPushButton>(form, "ButtonFit"), Qt::LeftButton);
    QVERIFY(shown().height() <= Control<QScrollArea>(form, "PageArea")->maximumViewportSize().height());
  }

  // What the preview shows is what the saved PDF shows, at every zoom: the same letters in the same places.
  void showsWhatThePdfShowsAtEveryZoom() {
    QTemporaryDir folder;
    ReportPreview form(DeclarationForm());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString file = folder.filePath("ir8a.pdf");
    // The PDF is saved once and then serves as the reference for all three zooms.
    QVERIFY(form.SaveAsPdf(file));
    QPdfDocument pdf;
    QCOMPARE(pdf.load(file), QPdfDocument::Error::None);
    // Each box text must appear whole in the first page's text; on failure the extracted text is
    // printed.
    const QString text = pdf.getAllText(0).text();
    for (const char* whole : {"15/12/2009", "28/04/2009", "RETIREMENT GRATUITY FOR 41 YEARS OF SERVICE"})
      QVERIFY2(text.contains(whole), qPrintable(text));

    for (int zoom : {50, 100, 200}) {
      form.ZoomTo(zoom);
      const QImage shown =
          Control<QLabel>(form, "PageView")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
      // The PDF page is rendered at exactly the preview's pixel size, and both images are
      // converted to one format, so the comparison is of pixels alone.
      const QImage printed = pdf.render(0, shown.size()).convertToFormat(QImage::Format_ARGB32);
      QVERIFY2(shown == printed, qPrintable(QString("zoom %1%").arg(zoom)));
    }
  }

  // The form is never shown here, so saving must work without a visible preview.
  void savesTheReportAsPdf() {
    QTemporaryDir folder;
    ReportPreview form(ThreePageListing());
    QString file = folder.filePath("cpf.pdf");
    QVERIFY(form.SaveAsPdf(file));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Every PDF file begins with the five bytes "%PDF-".
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
  }
};

REGISTER_FORM_TEST(ReportPreviewTest)
#include "ReportPreviewTest.moc"
