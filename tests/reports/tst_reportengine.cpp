// The report engine on its own: bands flowing onto pages, controls drawn
// where the layout puts them (read back from PDF with pdftotext), text that
// does not fit, page files, copies and collation, and the printer's failures.
#include "common/glyphs.h"
#include "common/pdfwords.h"
#include "platform/report/fontmap.h"
#include "platform/report/pageimage.h"
#include "platform/report/pagepainter.h"
#include "platform/report/pagequeue.h"
#include "platform/report/printpages.h"
#include "platform/report/reportwriter.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace cx;

namespace
{

// A small layout: a one-inch header and footer, a body from y = 1.5 to 4.0
// inches, and a one-inch detail band with a field, a right-aligned field and
// a memo. Two bands fit on a page.
ReportLayout smallLayout()
{
    ReportLayout l;
    l.name = QStringLiteral("Small");
    l.jobTitle = QStringLiteral("Small Report");
    l.body = QRect(500, 1500, 7000, 2500);
    l.font = layout::font(QStringLiteral("Arial"), 10);
    l.header.rect = QRect(500, 500, 7000, 900);
    l.header.controls = {
        layout::withFont(layout::text(1, QRect(0, 0, 7000, 200), QStringLiteral("Header Title"),
                                      Justify::Center),
                         layout::font(QStringLiteral("Arial"), 10, 700)),
        layout::box(2, QRect(0, 300, 7000, 400), 0xff000000, 0xffc0c0c0)};
    l.footer.rect = QRect(500, 9000, 7000, 300);
    l.footer.controls = {layout::pageNumber(3, QRect(5000, 0, 2000, 200),
                                            QStringLiteral("@pPage <<<#p"), Justify::Right)};
    ReportBand detail;
    detail.name = QStringLiteral("detail");
    detail.rect = QRect(0, 0, 7000, 1000);
    detail.controls = {
        layout::field(10, QRect(100, 0, 2000, 200), QStringLiteral("name"), {}),
        layout::field(11, QRect(3000, 0, 1000, 200), QStringLiteral("number"), {}, Justify::Right),
        layout::memo(12, QRect(4500, 0, 2000, 600), QStringLiteral("notes"))};
    l.details = {detail};
    return l;
}

// A formatter that understands the page-number pattern well enough for the test.
QString testFormat(const QVariant &value, const QString &picture)
{
    if (picture == QStringLiteral("@pPage <<<#p"))
        return QStringLiteral("Page ") + value.toString().rightJustified(4, QLatin1Char(' '));
    return value.toString();
}

QString pdfFonts(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT
private slots:
    void bandsFlowOntoPages();
    void textIsCutAtTheControlsEdge();
    void memoWrapsInsideItsRectangle();
    void pageFileRoundTrip();
    void damagedPageFilesAreRefused_data();
    void damagedPageFilesAreRefused();
    void copiesAndCollation_data();
    void copiesAndCollation();
    void printerProblems();
    void printerRouteSpoolsUntilClose();
    void unknownFacesFallBack();
    void everyScriptPrintsItsGlyphs_data();
    void everyScriptPrintsItsGlyphs();
    void pageCountMarkAndSvg();

private:
    QTemporaryDir m_dir;
    // Prints rows ("name", "number", "notes") with the small layout to a PDF
    // and returns its words.
    QList<PdfPage> printRows(const QList<QVariantMap> &rows, const QString &pdfName,
                             ReportLayout layout = smallLayout());
};

QList<PdfPage> TestReportEngine::printRows(const QList<QVariantMap> &rows, const QString &pdfName,
                                           ReportLayout layout)
{
    PageQueue pages;
    ReportWriter writer(std::move(layout));
    writer.setFormatter(testFormat);
    QVariantMap current;
    writer.setValues([&current](const QString &name) { return current.value(name); });
    writer.routeToPageList(pages, ReportWriter::letterSize(false));
    for (const QVariantMap &row : rows) {
        current = row;
        if (!writer.printDetail())
            return {};
    }
    if (!writer.endPage() || !writer.close())
        return {};
    const QString pdf = m_dir.filePath(pdfName);
    const QString error = savePagesAsPdf(pages, pdf);
    if (!error.isEmpty()) {
        qWarning() << error;
        return {};
    }
    return readPdfWords(pdf);
}

void TestReportEngine::bandsFlowOntoPages()
{
    QList<QVariantMap> rows;
    for (int i = 1; i <= 5; ++i)
        rows << QVariantMap{{QStringLiteral("name"), QStringLiteral("Name%1").arg(i)},
                            {QStringLiteral("number"), i * 100}};
    const QList<PdfPage> pages = printRows(rows, QStringLiteral("flow.pdf"));
    // Five one-inch bands, two to a 2.5-inch body: three pages.
    QCOMPARE(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        const PdfPage &page = pages.at(p);
        QCOMPARE(qRound(page.width), 8500);
        QCOMPARE(qRound(page.height), 11000);
        // Header on every page, centred over the 7-inch band at x = 0.5.
        const PdfWord *title = page.find(QStringLiteral("Header"));
        QVERIFY(title);
        QVERIFY2(qAbs(title->y - 500) < 60, qPrintable(QString::number(title->y)));
        const PdfWord *titleEnd = page.find(QStringLiteral("Title"));
        QVERIFY(qAbs((title->x + titleEnd->right) / 2 - 4000) < 40);
        // Footer: the page number right-aligned at x = 7.5 inches.
        QCOMPARE(page.lineAt(9000), QStringLiteral("Page %1").arg(p + 1));
        QVERIFY(qAbs(page.words.last().right - 7500) < 30);
    }
    // Bands one below the other from the top of the body.
    const PdfWord *second = pages.at(0).find(QStringLiteral("Name2"));
    QVERIFY(second);
    QVERIFY2(qAbs(second->y - 2500) < 50, qPrintable(QString::number(second->y)));
    QVERIFY(qAbs(second->x - 600) < 20);
    QVERIFY(pages.at(1).find(QStringLiteral("Name3")));
    QVERIFY(!pages.at(1).find(QStringLiteral("Name5")));
    QVERIFY(pages.at(2).find(QStringLiteral("Name5")));
    // The right-aligned number ends at the control's right edge (x = 0.5 + 4.0).
    const PdfWord *number = pages.at(0).find(QStringLiteral("200"));
    QVERIFY(number);
    QVERIFY2(qAbs(number->right - 4500) < 30, qPrintable(QString::number(number->right)));
}

void TestReportEngine::textIsCutAtTheControlsEdge()
{
    const QString longName =
        QStringLiteral("Averyveryverylongnamethatcannotpossiblyfitintwoinches");
    const QList<PdfPage> pages =
        printRows({{{QStringLiteral("name"), longName}}}, QStringLiteral("cut.pdf"));
    QCOMPARE(pages.size(), 1);
    const PdfPage &page = pages.first();
    const PdfWord *word = nullptr;
    for (const PdfWord &w : page.words)
        if (w.text.startsWith(QStringLiteral("Avery")))
            word = &w;
    QVERIFY(word);
    // Whole characters up to the edge of the 2-inch control at x = 0.6.
    QVERIFY(longName.startsWith(word->text));
    QVERIFY(word->text.size() < longName.size());
    QVERIFY2(word->right <= 2600 + 5, qPrintable(QString::number(word->right)));
    QVERIFY(word->right > 2400);
}

void TestReportEngine::memoWrapsInsideItsRectangle()
{
    // Ten words of about half an inch each: four lines fit the 0.6-inch high
    // control at 10 points (line spacing about 0.16 inch); the rest is left out.
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0'));
    const QList<PdfPage> pages = printRows(
        {{{QStringLiteral("notes"), words.join(QLatin1Char(' '))}}}, QStringLiteral("memo.pdf"));
    QCOMPARE(pages.size(), 1);
    QList<PdfWord> memo;
    for (const PdfWord &w : pages.first().words)
        if (w.text.startsWith(QStringLiteral("word")))
            memo << w;
    QVERIFY(memo.size() > 4);
    QVERIFY(memo.size() < 40);
    QSet<int> lines;
    for (const PdfWord &w : memo) {
        QVERIFY(w.x >= 5000 - 5);
        QVERIFY2(w.right <= 7000 + 5, qPrintable(w.text));
        QVERIFY(w.bottom <= 1500 + 600 + 60);
        lines << qRound(w.y / 50);
    }
    QCOMPARE(lines.size(), 3);
    // In order, none missing in between.
    for (int i = 0; i < memo.size(); ++i)
        QCOMPARE(memo.at(i).text, words.at(i));
}

void TestReportEngine::pageFileRoundTrip()
{
    PageImage page;
    page.setSize(QSize(8500, 11000));
    const quint16 f = page.fontIndex(layout::font(QStringLiteral("Arial"), 8, 700, 0xff112233));
    QCOMPARE(page.fontIndex(layout::font(QStringLiteral("Arial"), 8, 700, 0xff112233)), f);
    page.addText(100, 200, f, QStringLiteral("Björk – 日本語 😀"));
    page.addLine(QPoint(1, 2), QPoint(300, 2), 0xff000000, 5);
    page.addBox(QRect(10, 20, 30, 40), 0xff000000, 0xffc0c0c0, 0);
    page.addImage(QRect(0, 0, 100, 100), QStringLiteral("/nowhere/logo.gif"));
    const QString file = m_dir.filePath(QStringLiteral("one.cxpage"));
    QVERIFY(page.save(file));
    PageImage back;
    QVERIFY(back.load(file));
    QCOMPARE(back.size(), page.size());
    QCOMPARE(back.fonts(), page.fonts());
    QCOMPARE(back.operations().size(), 4);
    QCOMPARE(back.operations().at(0).text, QStringLiteral("Björk – 日本語 😀"));
    QCOMPARE(back.operations().at(1).rect, QRect(1, 2, 299, 0));
    QVERIFY(back.operations().at(2).filled);
    QCOMPARE(back.operations().at(2).fill, QRgb(0xffc0c0c0));
    QCOMPARE(back.operations().at(3).text, QStringLiteral("/nowhere/logo.gif"));
    QCOMPARE(back.toBytes(), page.toBytes());
}

void TestReportEngine::damagedPageFilesAreRefused_data()
{
    PageImage page;
    page.setSize(QSize(8500, 11000));
    page.addText(1, 2, page.fontIndex(layout::font(QStringLiteral("Arial"), 8)),
                 QStringLiteral("text"));
    const QByteArray good = page.toBytes();

    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another file") << QByteArray("%PDF-1.4 something else");
    QByteArray version = good;
    version[4] = 9;
    QTest::newRow("unknown version") << version;
    for (int cut : {5, 12, 20, int(good.size()) - 1})
        QTest::addRow("cut at %d", cut) << good.left(cut);
    QTest::newRow("trailing bytes") << good + QByteArray("x");
    QByteArray hugeCount = good;
    // The operation count sits after the one font; make it enormous.
    const qsizetype countAt = good.size() - (1 + 4 + 4 + 2 + 4 + 4) - 4;
    hugeCount[countAt + 3] = char(0x7f);
    QTest::newRow("operation count beyond the file") << hugeCount;
    QByteArray badFont = good;
    badFont[good.size() - (2 + 4 + 4)] = 7; // font index 7 of 1
    QTest::newRow("font index beyond the fonts") << badFont;
    QByteArray longText = good;
    longText[good.size() - 4 - 1] = char(0x7f); // text length's top byte
    QTest::newRow("text longer than the file") << longText;
}

void TestReportEngine::damagedPageFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    PageImage page;
    QVERIFY(!page.fromBytes(bytes));
    QVERIFY(page.isEmpty());
    const QString file = m_dir.filePath(QStringLiteral("damaged.cxpage"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QString error;
    QVERIFY(!page.load(file, &error));
    QVERIFY(error.contains(QStringLiteral("not a page")));
}

void TestReportEngine::copiesAndCollation_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("one copy") << 1 << true << false
                              << QStringList{QStringLiteral("First"), QStringLiteral("Second")};
    QTest::newRow("last page first")
        << 2 << true << true
        << QStringList{QStringLiteral("Second"), QStringLiteral("First"), QStringLiteral("Second"),
                       QStringLiteral("First")};
    QTest::newRow("collated") << 3 << true << false
                              << QStringList{QStringLiteral("First"), QStringLiteral("Second"),
                                             QStringLiteral("First"), QStringLiteral("Second"),
                                             QStringLiteral("First"), QStringLiteral("Second")};
    QTest::newRow("not collated") << 2 << false << false
                                  << QStringList{QStringLiteral("First"), QStringLiteral("First"),
                                                 QStringLiteral("Second"),
                                                 QStringLiteral("Second")};
}

void TestReportEngine::copiesAndCollation()
{
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, reverse);
    QFETCH(QStringList, order);
    PageQueue pages;
    ReportLayout l = smallLayout();
    l.details.first().rect.setHeight(2500); // one band a page
    ReportWriter writer(l);
    QString name;
    writer.setValues([&name](const QString &source) {
        return source == QStringLiteral("name") ? QVariant(name) : QVariant();
    });
    writer.routeToPageList(pages, ReportWriter::letterSize(false));
    for (const QString &n : {QStringLiteral("First"), QStringLiteral("Second")}) {
        name = n;
        QVERIFY(writer.printDetail());
    }
    QVERIFY(writer.close());
    QCOMPARE(pages.count(), 2);

    // A PDF file makes no copies by itself: the pages are sent again.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath(QStringLiteral("copies.pdf"));
    printer.setOutputFileName(pdf);
    printer.setCopyCount(7);
    printer.setPageOrder(reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    QVERIFY(!printerMakesCopies(printer));
    QCOMPARE(printPages(pages, printer, copies, collate), QString());
    QStringList printed;
    for (const PdfPage &page : readPdfWords(pdf))
        printed << page.texts().at(2); // after the header's two words
    QCOMPARE(printed, order);
    // The printer's own settings are as they were.
    QCOMPARE(printer.copyCount(), 7);
}

void TestReportEngine::printerProblems()
{
    PageQueue pages;
    ReportWriter writer(smallLayout());
    writer.routeToPageList(pages, ReportWriter::letterSize(false));
    QVERIFY(writer.printDetail());
    QVERIFY(writer.close());

    // A folder that does not exist, and one that cannot be written.
    const QString missing = m_dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
    QString error = savePagesAsPdf(pages, missing);
    QVERIFY2(error.contains(QStringLiteral("cannot be written")), qPrintable(error));
    QVERIFY(!QFile::exists(missing));

    // A file printer with no file (what the toolkit gives when no queue is set up).
    QPrinter none;
    none.setOutputFormat(QPrinter::PdfFormat);
    QVERIFY(none.outputFileName().isEmpty());
    error = printPages(pages, none);
    QVERIFY2(error.contains(QStringLiteral("No printer")), qPrintable(error));

    // A queue that has gone since it was chosen. The toolkit puts the default
    // queue in place of a name it does not know, so this is shown only where
    // it keeps the name (no print system, or one without a default queue).
    QPrinter gone;
    gone.setOutputFormat(QPrinter::NativeFormat);
    gone.setPrinterName(QStringLiteral("cantorix-no-such-queue"));
    if (gone.outputFormat() == QPrinter::NativeFormat &&
        gone.printerName() == QStringLiteral("cantorix-no-such-queue")) {
        error = printPages(pages, gone);
        QVERIFY2(error.contains(QStringLiteral("not available")), qPrintable(error));
    } else if (gone.outputFormat() == QPrinter::PdfFormat) {
        QVERIFY(!printerProblem(gone).isEmpty());
    }
}

void TestReportEngine::printerRouteSpoolsUntilClose()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath(QStringLiteral("direct.pdf"));
    printer.setOutputFileName(pdf);
    {
        ReportWriter writer(smallLayout());
        writer.routeToPrinter(printer);
        for (int i = 0; i < 3; ++i)
            QVERIFY(writer.printDetail());
        QCOMPARE(writer.pageCount(), 2);
        QVERIFY(!QFile::exists(pdf));
        writer.abort();
        QVERIFY(writer.close());
    }
    QVERIFY2(!QFile::exists(pdf), "an abandoned run printed");

    ReportWriter writer(smallLayout());
    writer.routeToPrinter(printer);
    for (int i = 0; i < 3; ++i)
        QVERIFY(writer.printDetail());
    QVERIFY(writer.close());
    QCOMPARE(readPdfWords(pdf).size(), 2);
}

void TestReportEngine::unknownFacesFallBack()
{
    QCOMPARE(installedFace(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    QCOMPARE(installedFace(QStringLiteral("MS Sans Serif")), QStringLiteral("Liberation Sans"));
    QCOMPARE(installedFace(QStringLiteral(" times new roman ")),
             QStringLiteral("Liberation Serif"));
    QCOMPARE(installedFace(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    QCOMPARE(installedFace(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
    QCOMPARE(installedFace(QStringLiteral("No Such Face 1234")), fallbackFace());
    QCOMPARE(installedFace(QString()), fallbackFace());

    ReportLayout l = smallLayout();
    l.font = layout::font(QStringLiteral("No Such Face 1234"), 10);
    l.font.points = 1e12; // junk size: the default size instead, no endless text
    const QList<PdfPage> pages = printRows({{{QStringLiteral("name"), QStringLiteral("Fallback")}}},
                                           QStringLiteral("fallback.pdf"), l);
    QCOMPARE(pages.size(), 1);
    const PdfWord *word = pages.first().find(QStringLiteral("Fallback"));
    QVERIFY(word);
    QVERIFY(word->bottom - word->y < 200);
    QVERIFY(pdfFonts(m_dir.filePath(QStringLiteral("fallback.pdf")))
                .contains(QStringLiteral("LiberationSans")));
}

void TestReportEngine::everyScriptPrintsItsGlyphs_data()
{
    QTest::addColumn<QString>("text");
    for (const ScriptSample &sample : kScriptSamples)
        QTest::newRow(sample.script) << QString::fromUtf8(sample.text);
}

void TestReportEngine::everyScriptPrintsItsGlyphs()
{
    // The layouts name Latin faces; a character such a face lacks is drawn
    // from a fallback face that has it, on the page and in the PDF alike.
    QFETCH(QString, text);
    for (int weight : {400, 700}) {
        const QFont font = pageFont(layout::font(QStringLiteral("MS Sans Serif"), 8, weight));
        const GlyphCheck glyphs = checkGlyphs(font, text);
        QVERIFY2(glyphs.boxes == 0, qPrintable(QStringLiteral("%1 boxes; faces %2")
                                                   .arg(glyphs.boxes)
                                                   .arg(glyphs.faces.join(u", "))));
    }
    const QList<PdfPage> pages =
        printRows({{{QStringLiteral("name"), text}}},
                  QStringLiteral("%1.pdf").arg(QString::fromUtf8(QTest::currentDataTag())));
    QCOMPARE(pages.size(), 1);
    // Right-to-left text is drawn in display order, one glyph after another;
    // pdftotext reads it back as single letters, so only left-to-right text
    // is compared as words.
    if (text.isRightToLeft())
        return;
    const QString words = pages.first().allText();
    for (const QString &word : text.split(u' '))
        QVERIFY2(words.contains(word), qPrintable(words));
}

void TestReportEngine::pageCountMarkAndSvg()
{
    PageImage page;
    page.setSize(QSize(8500, 11000));
    const quint16 f = page.fontIndex(layout::font(QStringLiteral("Arial"), 12));
    page.addText(1000, 1000, f,
                 QStringLiteral("of ") + PageImage::pageCountMark() + QStringLiteral(" pages"));
    page.addText(1000, 2000, f, PageImage::pageCountMark());
    const QString svg = m_dir.filePath(QStringLiteral("page.svg"));
    QVERIFY(PagePainter::saveAsSvg(page, svg, 42));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains(QStringLiteral("<svg")));
    // The first mark only is replaced, by the count in five places.
    QVERIFY2(text.contains(QStringLiteral("of 42    pages")), qPrintable(text.left(3000)));
    QCOMPARE(text.count(PageImage::pageCountMark().toHtmlEscaped()), 1);
    QVERIFY(text.contains(QStringLiteral("8.5in")) || text.contains(QStringLiteral("215.9mm")));

    QVERIFY(
        !PagePainter::saveAsSvg(page, m_dir.filePath(QStringLiteral("no/such/dir/page.svg")), 1));
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
