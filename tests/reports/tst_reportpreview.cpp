// The report preview: its zoom list and the four factors worked out from the
// window, page moves, marks and the print dialog that keeps the chosen pages,
// saving a page as SVG, and the window as a person sees it.
#include "common/screenshots.h"
#include "platform/report/pagequeue.h"
#include "platform/report/reportwriter.h"
#include "platform/ui/prompter.h"
#include "reports/pageview.h"
#include "reports/previewcontroller.h"
#include "reports/previewprintdialog.h"
#include "reports/reportpreview.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace cx;

namespace
{

// A page list of `count` pages, each saying which page it is.
void makePages(PageQueue &pages, int count)
{
    ReportLayout l;
    l.body = QRect(500, 1000, 7500, 9000);
    l.font = layout::font(QStringLiteral("Arial"), 24, 700);
    ReportBand band;
    band.rect = QRect(0, 0, 7500, 9000);
    band.controls = {
        layout::field(1, QRect(0, 0, 7500, 500), QStringLiteral("text"), {}, Justify::Center),
        layout::box(2, QRect(0, 600, 7500, 8000), 0xff000000, 0xffe0e0e0)};
    l.details = {band};
    ReportWriter writer(l);
    int n = 0;
    // The callback captures n by reference, so each printDetail call prints the loop's current
    // page number; n is 0 until the loop starts.
    writer.setValues([&n](const QString &) { return QStringLiteral("Body of page %1").arg(n); });
    // Pages go to the page list rather than a printer, so the preview tests can read them back.
    writer.routeToPageList(pages, ReportWriter::letterSize(false));
    // The band is as tall as the body, so each printDetail call gives one page and count calls
    // give count pages. A failing QVERIFY here only returns from this helper, and the calling test
    // goes on.
    for (n = 1; n <= count; ++n)
        QVERIFY(writer.printDetail());
    QVERIFY(writer.close());
}

// Returns the text of the first text operation on the shown page, which makePages sets to "Body of
// page N". It returns an empty string if the page has no text.
QString firstText(const PageView *view)
{
    for (const PageOperation &op : view->page().operations())
        if (op.kind == PageOperation::Text)
            return op.text;
    return {};
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT
private slots:
    // Each _data slot feeds rows to the slot of the same name without the suffix, and that slot
    // reads them with QFETCH.
    void zoomFactors_data();
    void zoomFactors();
    void zoomSteps_data();
    void zoomSteps();
    void keepPages_data();
    void keepPages();
    void window();
    void printDialog();
    void onePageCannotJump();
    void saveAsMetafile();
};

void TestReportPreview::zoomFactors_data()
{
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<QSizeF>("page"); // page 1 at 100%, plus 10
    QTest::addColumn<double>("fitWidth");
    QTest::addColumn<double>("quarterWidth");
    QTest::addColumn<double>("quarterHeight");
    QTest::addColumn<double>("fitPage");
    // startEntry is an index into the zoom list. 0 is Width, and entry k is k × 25%, up to entry 8
    // at 200%.
    QTest::addColumn<int>("startEntry");
    // Letter at 96 to the inch: 816 x 1056, plus 10.
    const QSizeF letter(826, 1066);
    // In every row fitPage is the smaller of the two quarter factors. The start entry is fitPage
    // counted in quarters and held between 2 and 8: 0.5 gives entry 2.
    QTest::newRow("ordinary window")
        << QSizeF(825, 600) << letter << 0.96 << 0.75 << 0.5 << 0.5 << 2;
    // fitPage 0.25 would give entry 1, but the start entry does not go below 2 (50%).
    QTest::newRow("small window: at least 50%")
        << QSizeF(400, 300) << letter << 0.45 << 0.25 << 0.25 << 0.25 << 2;
    QTest::newRow("tall window: fit page 75%")
        << QSizeF(900, 1300) << letter << 1.05 << 1.0 << 1.0 << 1.0 << 4;
    // fitPage 2.75 would give entry 11, but the list ends at 8, so 200% is chosen.
    QTest::newRow("huge window: no more than 200%")
        << QSizeF(2500, 3000) << letter << 2.99 << 3.0 << 2.75 << 2.75 << 8;
    // Width and height are swapped here: the page is 1066 wide and 826 high.
    QTest::newRow("landscape page")
        << QSizeF(1200, 900) << QSizeF(1066, 826) << 1.1 << 1.0 << 1.0 << 1.0 << 4;
}

void TestReportPreview::zoomFactors()
{
    QFETCH(QSizeF, window);
    QFETCH(QSizeF, page);
    QFETCH(double, fitWidth);
    QFETCH(double, quarterWidth);
    QFETCH(double, quarterHeight);
    QFETCH(double, fitPage);
    QFETCH(int, startEntry);
    PageQueue pages;
    // The controller needs no pages to work out factors. workOutFactors takes the window and page
    // sizes and sets the four factors and the start entry.
    PreviewController c(pages);
    c.workOutFactors(window, page);
    QCOMPARE(c.fitWidth(), fitWidth);
    QCOMPARE(c.quarterWidth(), quarterWidth);
    QCOMPARE(c.quarterHeight(), quarterHeight);
    QCOMPARE(c.fitPage(), fitPage);
    QCOMPARE(c.zoomEntry(), startEntry);
}

void TestReportPreview::zoomSteps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("in");
    QTest::addColumn<int>("to");
    // Fit width is 0.96 here (window 825 wide).
    QTest::newRow("in from 25%") << 1 << true << 2;
    // Entry 1 is the smallest and entry 8 the largest, so a step past either end leaves the entry
    // unchanged.
    QTest::newRow("out from 25% stays") << 1 << false << 1;
    QTest::newRow("in from 200% stays") << 8 << true << 8;
    QTest::newRow("out from 200%") << 8 << false << 7;
    // Fit width 0.96 lies between 75% (entry 3) and 100% (entry 4). Zooming in from Width goes to
    // the entry above it, and zooming out goes to the one below.
    QTest::newRow("in from Width: the entry above fit width") << 0 << true << 4;
    QTest::newRow("out from Width: the entry of fit width") << 0 << false << 3;
}

void TestReportPreview::zoomSteps()
{
    QFETCH(int, from);
    QFETCH(bool, in);
    QFETCH(int, to);
    PageQueue pages;
    PreviewController c(pages);
    // These are the window and page of the "ordinary window" row, so fit width is 0.96.
    c.workOutFactors(QSizeF(825, 600), QSizeF(826, 1066));
    c.setZoomEntry(from);
    if (in)
        c.zoomIn();
    else
        c.zoomOut();
    QCOMPARE(c.zoomEntry(), to);
    // The factor: fit width for "Width", otherwise a quarter step per entry.
    QCOMPARE(c.factor(), to == 0 ? 0.96 : to * 0.25);
    // The list labels match the entries: entry 0 reads "Width", and entry 3 reads "75%".
    QCOMPARE(PreviewController::zoomEntries().value(to),
             to == 0 ? QStringLiteral("Width") : QStringLiteral("%1%").arg(to * 25));
}

void TestReportPreview::keepPages_data()
{
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("kept");
    // The range travels through the data table as an int and is cast back to the enum in
    // keepPages.
    QTest::newRow("marked pages only")
        << QList<int>{2, 5} << int(PreviewController::Range::Marked) << 1 << 10 << QList<int>{2, 5};
    QTest::newRow("unmarked pages only")
        << QList<int>{2, 5} << int(PreviewController::Range::Unmarked) << 1 << 10
        << QList<int>{1, 3, 4, 6, 7, 8, 9, 10};
    // A page range needs no marks. From and to count from 1 and include both ends.
    QTest::newRow("range 3 to 4") << QList<int>{} << int(PreviewController::Range::Pages) << 3 << 4
                                  << QList<int>{3, 4};
    // With All, the marks and the from/to values are ignored.
    QTest::newRow("all pages") << QList<int>{7} << int(PreviewController::Range::All) << 3 << 4
                               << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

void TestReportPreview::keepPages()
{
    QFETCH(QList<int>, marked);
    QFETCH(int, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, kept);
    PageQueue pages;
    makePages(pages, 10);
    // The file names are read before the controller drops pages, so the loop below can tell which
    // files were deleted.
    const QStringList files = pages.fileNames();
    PreviewController c(pages);
    for (int page : marked) {
        // The mark is toggled on the page made current by goTo, so each page in the list gets
        // exactly one mark.
        c.goTo(page);
        c.toggleMark();
    }
    QCOMPARE(c.markedCount(), marked.size());
    // Standing on the last page shows how the current page is pulled back when fewer pages remain.
    c.goTo(10);
    c.keepPages(PreviewController::Range(range), from, to);
    QCOMPARE(pages.count(), kept.size());
    // Each dropped page's file is gone. Each kept file keeps its name and moves to its page's
    // place in kept, so the order is preserved.
    for (int page = 1; page <= 10; ++page) {
        const bool keep = kept.contains(page);
        QCOMPARE(QFile::exists(files.at(page - 1)), keep);
        if (keep)
            QCOMPARE(pages.fileName(int(kept.indexOf(page))), files.at(page - 1));
    }
    // The current page was 10. It stays 10 if every page remains; otherwise it becomes the new
    // last page, e.g. 2 when only pages 2 and 5 are kept.
    QCOMPARE(c.currentPage(), qMin(10, int(kept.size())));
}

void TestReportPreview::window()
{
    PageQueue pages;
    makePages(pages, 10);
    ScriptedPrompter prompter;
    ReportPreview preview(pages, prompter);
    // This size is the window the start factor is worked out from.
    preview.resize(900, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.windowTitle(), QStringLiteral("Report Preview"));
    QCOMPARE(preview.statusLabel()->text(), QStringLiteral("Page 1 of 10"));
    QCOMPARE(firstText(preview.pageView()), QStringLiteral("Body of page 1"));
    // On page 1 of 10, first and previous are off, while next and Go To are on.
    QVERIFY(!preview.action(QStringLiteral("first"))->isEnabled());
    QVERIFY(!preview.action(QStringLiteral("previous"))->isEnabled());
    QVERIFY(preview.action(QStringLiteral("next"))->isEnabled());
    QVERIFY(preview.action(QStringLiteral("goToPage"))->isEnabled());
    QCOMPARE(preview.action(QStringLiteral("exit"))->toolTip(),
             QStringLiteral("Exit (Cancel Print)"));
    QCOMPARE(preview.action(QStringLiteral("mark"))->toolTip(), QStringLiteral("Mark This Page"));
    QCOMPARE(preview.zoomList()->toolTip(), QStringLiteral("Select Zoom Size"));
    // Nine entries: Width, then 25% to 200% in quarter steps.
    QCOMPARE(preview.zoomList()->count(), 9);
    // The starting zoom is the fit-page factor, at least 50%.
    const PreviewController &c = preview.controller();
    QCOMPARE(preview.zoomList()->currentIndex(), c.zoomEntry());
    // The start factor is fitPage, raised to 0.5 when the page would fit smaller, as the
    // zoomFactors rows show.
    QCOMPARE(c.factor(), qMax(0.5, c.fitPage()));
    saveScreenshot(&preview, QStringLiteral("report-preview"));

    // Going to the last page turns next and last off and previous on.
    preview.action(QStringLiteral("last"))->trigger();
    QCOMPARE(preview.statusLabel()->text(), QStringLiteral("Page 10 of 10"));
    QCOMPARE(firstText(preview.pageView()), QStringLiteral("Body of page 10"));
    QVERIFY(!preview.action(QStringLiteral("next"))->isEnabled());
    QVERIFY(!preview.action(QStringLiteral("last"))->isEnabled());
    QVERIFY(preview.action(QStringLiteral("previous"))->isEnabled());
    preview.action(QStringLiteral("previous"))->trigger();
    QCOMPARE(preview.statusLabel()->text(), QStringLiteral("Page 9 of 10"));

    // Marks follow the page shown.
    preview.action(QStringLiteral("mark"))->trigger();
    // The mark action's checked state is reloaded on each move, so it is checked only while a
    // marked page is shown.
    QVERIFY(preview.action(QStringLiteral("mark"))->isChecked());
    preview.action(QStringLiteral("next"))->trigger();
    QVERIFY(!preview.action(QStringLiteral("mark"))->isChecked());
    preview.action(QStringLiteral("previous"))->trigger();
    QVERIFY(preview.action(QStringLiteral("mark"))->isChecked());
    // Moving between pages left the single mark on page 9, where it was set.
    QCOMPARE(preview.controller().markedCount(), 1);

    // Zoom: the page view is the page plus 10 times the factor.
    preview.applyZoom(8);
    QCOMPARE(preview.pageView()->factor(), 2.0);
    const QSizeF at100 = preview.pageView()->pageSizeAt100();
    // The view is the page at 100% plus 10, times the factor, rounded up. For example, a width of
    // 816 at 100% gives ceil(826 × 2) = 1652.
    QCOMPARE(preview.pageView()->width(), int(std::ceil((at100.width() + 10) * 2)));
    // Zooming in from the last entry leaves the entry at 8.
    preview.zoomIn();
    QCOMPARE(preview.controller().zoomEntry(), 8);
    // Scrolled, the arrows move by 51 and 52.
    QScrollBar *v = preview.scrollArea()->verticalScrollBar();
    QScrollBar *h = preview.scrollArea()->horizontalScrollBar();
    // Both bars start from 100, so the arrow steps are measured from a known place.
    v->setValue(100);
    h->setValue(100);
    QTest::keyClick(&preview, Qt::Key_Down);
    QTest::keyClick(&preview, Qt::Key_Right);
    QCOMPARE(v->value(), 151);
    QCOMPARE(h->value(), 152);
    // Zooming out to what fits resets the scroll positions.
    preview.applyZoom(1);
    QCOMPARE(v->value(), 0);
    QCOMPARE(h->value(), 0);
    saveScreenshot(&preview, QStringLiteral("report-preview-25"));

    int result = 0;
    // finished carries the code the preview ended with. Exit gives 2 and keeps every page in the
    // list; print gives 1.
    connect(&preview, &ReportPreview::finished, this, [&result](int r) { result = r; });
    preview.action(QStringLiteral("exit"))->trigger();
    QCOMPARE(result, 2);
    QCOMPARE(pages.count(), 10);
}

void TestReportPreview::printDialog()
{
    PageQueue pages;
    makePages(pages, 10);
    ScriptedPrompter prompter;
    ReportPreview preview(pages, prompter);
    preview.show();
    for (int page : {2, 5}) {
        // showPage and toggleMark on the preview mark pages 2 and 5 through its controller.
        preview.showPage(page);
        preview.toggleMark();
    }
    {
        // Each dialog is scoped so that it is destroyed before the next one is made.
        PreviewPrintDialog dialog(preview.controller());
        // The marked choice shows how many pages are marked, here 2; the & marks its shortcut
        // letter.
        QCOMPARE(dialog.markedPages()->text(), QStringLiteral("2 &Marked Pages Only"));
        QVERIFY(dialog.markedPages()->isEnabled());
        QVERIFY(dialog.unmarkedPages()->isEnabled());
        QVERIFY(dialog.allPages()->isChecked());
        // The spin boxes start at the whole run, 1 to 10, and cannot go past the page count.
        QCOMPARE(dialog.fromBox()->value(), 1);
        QCOMPARE(dialog.toBox()->value(), 10);
        QCOMPARE(dialog.toBox()->maximum(), 10);
        // A changed spin box chooses the range and is held by the other box.
        dialog.toBox()->setValue(4);
        QVERIFY(dialog.rangeOfPages()->isChecked());
        // From cannot exceed to: asking for 7 while to is 4 leaves from at 4.
        dialog.fromBox()->setValue(7);
        QCOMPARE(dialog.fromBox()->value(), 4);
        dialog.fromBox()->setValue(3);
        // To cannot fall below from: asking for 2 while from is 3 leaves to at 3.
        dialog.toBox()->setValue(2);
        QCOMPARE(dialog.toBox()->value(), 3);
        saveScreenshot(&dialog, QStringLiteral("report-preview-print"));
    }
    // Without marks both mark choices are off; with every page marked, the
    // unmarked choice is.
    PageQueue three;
    // A fresh three-page list with its own controller, so the preview's marks do not count here.
    makePages(three, 3);
    PreviewController c(three);
    {
        PreviewPrintDialog dialog(c);
        QCOMPARE(dialog.markedPages()->text(), QStringLiteral("&Marked Pages Only"));
        // With no marks, neither mark choice is offered, and the label loses its count.
        QVERIFY(!dialog.markedPages()->isEnabled());
        QVERIFY(!dialog.unmarkedPages()->isEnabled());
    }
    // Marking all three pages leaves no unmarked page to print.
    for (int page = 1; page <= 3; ++page) {
        c.goTo(page);
        c.toggleMark();
    }
    {
        PreviewPrintDialog dialog(c);
        QVERIFY(dialog.markedPages()->isEnabled());
        QVERIFY(!dialog.unmarkedPages()->isEnabled());
    }

    // "Print.." with a range: the preview ends with 1 and the list holds the range.
    int result = 0;
    connect(&preview, &ReportPreview::finished, this, [&result](int r) { result = r; });
    // print opens the dialog modally and blocks in it. This zero timer runs inside that loop,
    // finds the dialog and accepts it with pages 3 to 4; setting a spin box also selects the range
    // choice.
    QTimer::singleShot(0, this, [] {
        auto *dialog = qobject_cast<PreviewPrintDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->fromBox()->setValue(3);
        dialog->toBox()->setValue(4);
        dialog->accept();
    });
    // The trigger returns only after the dialog has closed and the preview has ended.
    preview.action(QStringLiteral("print"))->trigger();
    QCOMPARE(result, 1);
    QCOMPARE(pages.count(), 2);
}

void TestReportPreview::onePageCannotJump()
{
    PageQueue pages;
    makePages(pages, 1);
    ScriptedPrompter prompter;
    ReportPreview preview(pages, prompter);
    preview.show();
    // With a single page there is nowhere to jump, so Go To, next and previous are all off.
    QCOMPARE(preview.statusLabel()->text(), QStringLiteral("Page 1 of 1"));
    QVERIFY(!preview.action(QStringLiteral("goToPage"))->isEnabled());
    QVERIFY(!preview.action(QStringLiteral("next"))->isEnabled());
    QVERIFY(!preview.action(QStringLiteral("previous"))->isEnabled());

    // No pages at all: "Page 0 of 0", nothing to do.
    PageQueue none;
    // The same prompter serves both previews.
    ReportPreview empty(none, prompter);
    empty.show();
    QCOMPARE(empty.statusLabel()->text(), QStringLiteral("Page 0 of 0"));
    // With no pages at all, print is off.
    QVERIFY(!empty.action(QStringLiteral("print"))->isEnabled());
}

void TestReportPreview::saveAsMetafile()
{
    // The temporary directory and everything written into it are removed when dir goes out of
    // scope.
    QTemporaryDir dir;
    PageQueue pages;
    makePages(pages, 3);
    ScriptedPrompter prompter;
    ReportPreview preview(pages, prompter);
    preview.show();
    // Page 2 is made current, so its text must appear in the saved file.
    preview.showPage(2);
    QString caption, filter, answer = dir.filePath(QStringLiteral("page2.svg"));
    // The chooser stands in for the file dialog. It records the caption and filter it was given
    // and returns answer, so an empty answer acts as a cancel.
    preview.setFileChooser([&](const QString &c, const QString &f) {
        caption = c;
        filter = f;
        return answer;
    });
    preview.action(QStringLiteral("saveMetafile"))->trigger();
    QCOMPARE(caption, QStringLiteral("Save Current Page to MetaFile..."));
    QVERIFY2(filter.contains(QStringLiteral("SVG")) && filter.contains(QStringLiteral("*.svg")),
             qPrintable(filter));
    QFile svg(answer);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    // The SVG keeps the page's text as text, so the body line can be found in the file.
    QVERIFY(QString::fromUtf8(svg.readAll()).contains(QStringLiteral("Body of page 2")));
    // A save that succeeds shows no message.
    QVERIFY(prompter.shown.isEmpty());

    // Cancelled: nothing is written.
    answer.clear();
    // The cancel shows no message either: after this and the next save the count is only 1.
    preview.action(QStringLiteral("saveMetafile"))->trigger();
    // A place that cannot be written: a message, the preview goes on.
    answer = dir.filePath(QStringLiteral("no/such/dir/page.svg"));
    // A path under folders that do not exist cannot be written. One message is shown, and the
    // preview stays open for the PDF save that follows.
    preview.action(QStringLiteral("saveMetafile"))->trigger();
    QCOMPARE(prompter.shown.size(), 1);
    QVERIFY(prompter.shown.first().text.contains(QStringLiteral("could not be written")));

    // Every page as one PDF file.
    answer = dir.filePath(QStringLiteral("all.pdf"));
    // savePdf uses the same chooser, and afterwards the page list still holds all 3 pages.
    preview.action(QStringLiteral("savePdf"))->trigger();
    QVERIFY(QFile::exists(answer));
    QCOMPARE(pages.count(), 3);
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
