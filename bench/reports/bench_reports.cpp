// The Standard "Songs by Artist" report of a generated catalogue (100,000
// songs by default), run as the progress window runs it (ticks of 25 records)
// into its page list, then the page list to PDF; against the floor of drawing
// the same text lines with the same fonts into the same number of pages by
// plain painting, with no database and no page files, in the same run. Then
// the program's memory after the run against before it, and how long the
// preview takes to show a page of the run (any page, chosen at random).
//
// Usage: bench_reports [songs] [--dir directory]   (default 100000)
// A catalogue already in the directory (songs-<count>.db) is used again.
#include "generatedcatalogue.h"

#include "platform/report/fontmap.h"
#include "platform/report/pageimage.h"
#include "platform/report/pagepainter.h"
#include "platform/report/pagequeue.h"
#include "platform/report/printpages.h"
#include "reports/pageview.h"
#include "reports/reportenvironment.h"
#include "reports/reportpreview.h"
#include "reports/reportrun.h"
#include "reports/songreports.h"
#include "store/fieldnames.h"
#include "store/opentable.h"
#include "store/program.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

using namespace cx;

namespace
{

// The program's resident memory, in MB (what the system counts for it).
double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * 4096 / (1024.0 * 1024.0);
}

double heapMB()
{
    return mallinfo2().uordblks / (1024.0 * 1024.0);
}

// The engine's part of the heap: its page cache (capped at 32 MB for the
// connection every window shares) and its statements.
double engineMB()
{
    return engineMemoryInUse() / (1024.0 * 1024.0);
}

// What the floor draws: each page's text lines with their fonts and places.
struct FloorText {
    int font;
    QPoint at;
    QString text;
};
struct FloorPage {
    QList<FloorText> texts;
};

QPrinter *pdfPrinter(const QString &path)
{
    auto *printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setFullPage(true);
    return printer;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qint64 count = 100000;
    QString dir;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--dir") && i + 1 < args.size())
            dir = args.at(++i);
        else
            count = args.at(i).toLongLong();
    }
    QTemporaryDir scratch;
    if (dir.isEmpty())
        dir = scratch.path();
    QDir().mkpath(dir);
    const QString db = QDir(dir).filePath(QStringLiteral("songs-%1.db").arg(count));
    if (!QFileInfo::exists(db)) {
        std::printf("Building a catalogue of %lld songs...\n", count);
        if (buildCatalogue(db, count) < 0)
            return 1;
    }

    ScriptedPrompter prompter;
    Program program(db, prompter);
    if (!openTable(program, TableId::Songs) || !openTable(program, TableId::Categories))
        return 1;
    program.settings.dateFormat = QStringLiteral("d2");
    // The generator's twelve categories, so the report prints their names.
    if (program.table(TableId::Categories).isEmpty()) {
        Table &categories = program.table(TableId::Categories);
        for (int id = 0; id < 12; ++id) {
            categories.clear();
            categories.buffer().set(cat::CategoryID, id);
            categories.buffer().set(cat::Category, QStringLiteral("Category %1").arg(id));
            if (categories.add() != StorageCode::NoError)
                return 1;
        }
    }
    program.criteria.reportStyle = QStringLiteral("Standard");
    program.criteria.selectedOrAll = QStringLiteral("All");
    program.criteria.previewRequested = true;

    // The report's pages are kept for the preview figures below; the
    // environment's preview takes them over.
    QTemporaryDir work;
    ReportEnvironment env;
    env.pageFolder = work.path();
    env.criteria = [](const QString &) { return true; };
    std::unique_ptr<QPrinter> printer(pdfPrinter(work.filePath(QStringLiteral("printed.pdf"))));
    env.printer = printer.get();

    // Warm up once on a small part (fonts loaded, statements prepared), so the
    // memory measured before the run is the program's as it stands.
    {
        ReportEnvironment warm = env;
        warm.preview = [](PageQueue &, const QString &, std::function<void(int)> done) { done(2); };
        ReportRun run(program, warm, songReportDefinition(SongReport::ByArtist));
        if (run.start())
            for (int i = 0; i < 10 && run.tick(); ++i)
                ;
        run.abandon();
        run.finish();
    }
    malloc_trim(0);
    const double rssBefore = residentMB();
    const double heapBefore = heapMB();
    const double engineBefore = engineMB();

    // 1. The report into its page list, tick by tick.
    QStringList files;
    QTemporaryDir kept;
    QElapsedTimer t;
    double runSeconds = 0, rssAtEnd = 0;
    qint64 pages = 0;
    env.preview = [&](PageQueue &queue, const QString &, std::function<void(int)> done) {
        runSeconds = t.nsecsElapsed() / 1e9;
        rssAtEnd = residentMB();
        pages = queue.count();
        // Move the page files aside: the run frees its list when it ends.
        for (int i = 0; i < queue.count(); ++i) {
            const QString to = kept.filePath(QFileInfo(queue.fileName(i)).fileName());
            QFile::rename(queue.fileName(i), to);
            files << to;
        }
        done(2);
    };
    t.start();
    int ticks = 0;
    {
        ReportRun run(program, env, songReportDefinition(SongReport::ByArtist));
        if (!run.start())
            return 1;
        while (run.tick())
            ++ticks;
        run.finish();
    }
    malloc_trim(0);
    const double rssAfter = residentMB();
    const double heapAfter = heapMB();
    const double engineAfter = engineMB();

    // 2. The page list to PDF.
    PageQueue queue(work.path());
    for (const QString &f : std::as_const(files))
        queue.append(f);
    const QString ourPdf = work.filePath(QStringLiteral("report.pdf"));
    t.restart();
    const QString error = savePagesAsPdf(queue, ourPdf);
    const double pdfSeconds = t.nsecsElapsed() / 1e9;
    if (!error.isEmpty()) {
        std::printf("PDF failed: %s\n", qPrintable(error));
        return 1;
    }

    // 3. The preview: the page shown for random pages of the run.
    QList<double> turns;
    {
        ReportPreview preview(queue, prompter);
        preview.resize(900, 1000);
        preview.show();
        QCoreApplication::processEvents();
        QRandomGenerator rng(1997);
        for (int i = 0; i < 200; ++i) {
            const int page = 1 + int(rng.bounded(queue.count()));
            QElapsedTimer turn;
            turn.start();
            preview.showPage(page);
            preview.pageView()->repaint();
            turns << turn.nsecsElapsed() / 1e6;
        }
        preview.hide();
    }
    std::sort(turns.begin(), turns.end());

    // 4. The floor: the same text lines, fonts and pages painted straight into
    // a PDF file from memory (read from the page files beforehand, untimed).
    QList<FloorPage> floor;
    QList<ReportFont> floorFonts;
    for (const QString &f : std::as_const(files)) {
        PageImage page;
        if (!page.load(f))
            return 1;
        FloorPage fp;
        for (const PageOperation &op : page.operations()) {
            if (op.kind != PageOperation::Text)
                continue;
            const ReportFont &font = page.fonts().at(op.font);
            qsizetype index = floorFonts.indexOf(font);
            if (index < 0) {
                floorFonts << font;
                index = floorFonts.size() - 1;
            }
            fp.texts << FloorText{int(index), op.rect.topLeft(), op.text};
        }
        floor << fp;
    }
    QList<QFont> qfonts;
    for (const ReportFont &f : std::as_const(floorFonts))
        qfonts << pageFont(f);
    qint64 lines = 0;
    t.restart();
    {
        std::unique_ptr<QPrinter> plain(pdfPrinter(work.filePath(QStringLiteral("floor.pdf"))));
        QPainter painter(plain.get());
        painter.scale(plain->logicalDpiX() / 1000.0, plain->logicalDpiY() / 1000.0);
        bool first = true;
        for (const FloorPage &page : std::as_const(floor)) {
            if (!first)
                plain->newPage();
            first = false;
            int font = -1;
            for (const FloorText &text : page.texts) {
                if (text.font != font) {
                    painter.setFont(qfonts.at(text.font));
                    font = text.font;
                }
                painter.drawText(text.at, text.text);
                ++lines;
            }
        }
    }
    const double floorSeconds = t.nsecsElapsed() / 1e9;

    std::printf("\nStandard Songs by Artist, %lld songs: %lld pages, %lld text lines, %d ticks of "
                "25 records\n",
                count, pages, lines, ticks);
    std::printf("report into its page list          %8.2f s\n", runSeconds);
    std::printf("page list to PDF                   %8.2f s\n", pdfSeconds);
    std::printf("report to PDF, in all              %8.2f s\n", runSeconds + pdfSeconds);
    std::printf("floor: same lines painted to PDF   %8.2f s\n", floorSeconds);
    std::printf("ratio report / floor               %8.2f   (goal: within 2)\n",
                (runSeconds + pdfSeconds) / floorSeconds);
    std::printf("resident memory before the run     %8.1f MB\n", rssBefore);
    std::printf("resident memory at the run's end   %8.1f MB (every page made, the list on disk)\n",
                rssAtEnd);
    std::printf("resident memory after the run      %8.1f MB (+%.1f MB; goal: within 50)\n",
                rssAfter, rssAfter - rssBefore);
    std::printf(
        "heap in use before / after         %8.1f / %.1f MB, of which the engine's page cache and\n"
        "                                   statements %.1f / %.1f MB\n",
        heapBefore, heapAfter, engineBefore, engineAfter);
    std::printf(
        "preview, page shown (200 pages)    median %.1f ms, slowest %.1f ms (goal: under 50)\n",
        turns.at(turns.size() / 2), turns.last());
    qint64 onDisk = 0;
    for (const QString &f : std::as_const(files))
        onDisk += QFileInfo(f).size();
    std::printf("page files on disk                 %8.1f MB (%.1f KB a page)\n", onDisk / 1e6,
                pages > 0 ? onDisk / 1e3 / pages : 0.0);
    std::printf("PDF sizes: report %.1f MB, floor %.1f MB\n", QFileInfo(ourPdf).size() / 1e6,
                QFileInfo(work.filePath(QStringLiteral("floor.pdf"))).size() / 1e6);
    return 0;
}
