// Report preview: opens on page 1 of n, turns pages by button and key, zooms and saves the report as PDF.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "gui/reports/TFormPreview.h"

using yearend::gui::TFormPreview;
namespace reports = yearend::reports;

namespace {

// Three pages with 1, 11 and 21 detail lines, split by two page breaks, so each page draws a
// different image.
reports::Report ThreePageListing() {
  reports::Listing listing;
  listing.companyName = "ABC PTE LTD";
  listing.title = "CPF Adjustment Listing";
  listing.columns = {{"Employee#", 20}, {"Total", 30, reports::Align::Right}};
  for (int page = 0; page < 3; ++page) {
    if (page > 0) listing.lines.push_back({reports::ListingLine::Kind::PageBreak, {}, false});
    for (int i = 0; i <= page * 10; ++i) listing.detail({"E" + std::to_string(page * 100 + i), "100.00"});
  }
  return reports::Report{listing};
}

}  // namespace

class TFormPreviewTest : public QObject {
  Q_OBJECT

 private slots:
  // Reaches the preview's controls as its public members rather than by object name.
  void opensOnTheFirstPageAndTurnsPages() {
    TFormPreview form(ThreePageListing());
    form.show();
    form.activateWindow();  // the page keys are shortcuts of the active window
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), QString("CPF Adjustment Listing"));
    QCOMPARE(form.LabelPage->text(), QString("Page 1 of 3"));
    QVERIFY(!form.ButtonFirst->isEnabled());
    QVERIFY(!form.ButtonPrior->isEnabled());
    const QImage firstPage = form.PageView->pixmap().toImage();

    // A step clicks its target button, or sends its key to the form when key is not Key_unknown,
    // then gives the page expected; PageDown on page 3 must stay on page 3.
    struct Step {
      QWidget* target;  // a button to click, or the form for a key
      Qt::Key key;
      int page;
    } steps[] = {
        {form.ButtonNext, Qt::Key_unknown, 2},
        {form.ButtonLast, Qt::Key_unknown, 3},
        {&form, Qt::Key_PageDown, 3},
        {form.ButtonPrior, Qt::Key_unknown, 2},
        {&form, Qt::Key_Home, 1},
        {&form, Qt::Key_End, 3},
        {form.ButtonFirst, Qt::Key_unknown, 1},
        {&form, Qt::Key_PageDown, 2},
    };
    for (const Step& step : steps) {
      if (step.key == Qt::Key_unknown)
        QTest::mouseClick(step.target, Qt::LeftButton);
      else
        QTest::keyClick(step.target, step.key);
      QCOMPARE(form.LabelPage->text(), QString("Page %1 of 3").arg(step.page));
      // Next is enabled only below page 3 and Prior only above page 1.
      QCOMPARE(form.ButtonNext->isEnabled(), step.page < 3);
      QCOMPARE(form.ButtonPrior->isEnabled(), step.page > 1);
    }
    // The last step lands on page 2, whose image must differ from page 1's.
    QVERIFY(form.PageView->pixmap().toImage() != firstPage);
  }

  void zoomsBetweenWholePageAndActualSize() {
    TFormPreview form(ThreePageListing());
    // A fixed size gives the whole-page fit a definite viewport height.
    form.resize(800, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Measured in logical pixels, so high-DPI screens give the same numbers.
    auto shown = [&] { return form.PageView->pixmap().deviceIndependentSize(); };
    QVERIFY(form.fitsWholePage());
    QVERIFY(shown().height() <= form.PageArea->maximumViewportSize().height());

    QTest::mouseClick(form.ButtonActualSize, Qt::LeftButton);
    QVERIFY(!form.fitsWholePage());
    QVERIFY(form.ButtonActualSize->isChecked() && !form.ButtonFit->isChecked());
    // 210 mm / 25.4 × 96 dpi ≈ 793.7 pixels at 96 dpi; 3 pixels allow for rounding.
    QVERIFY(qAbs(shown().width() - 210 / 25.4 * form.logicalDpiX()) < 3);  // A4 at the screen's size

    QTest::mouseClick(form.ButtonFit, Qt::LeftButton);
    QVERIFY(shown().height() <= form.PageArea->maximumViewportSize().height());
  }

  // Saves from a form that was never shown and checks the file starts with the PDF signature
  // "%PDF-".
  void savesTheReportAsPdf() {
    QTemporaryDir folder;
    TFormPreview form(ThreePageListing());
    QString file = folder.filePath("cpf.pdf");
    QVERIFY(form.SaveAsPdf(file));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
  }
};

// QTEST_MAIN builds the main function that creates the application object and runs every private
// slot of TFormPreviewTest.
QTEST_MAIN(TFormPreviewTest)
#include "TFormPreviewTest.moc"
