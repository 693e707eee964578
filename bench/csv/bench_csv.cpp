// The comma-separated import and export on a large generated catalogue,
// each against the sqlite3 shell doing the same in the same run:
//  - import: the generator's songs written as a CSV file with a header line,
//    imported through the import process (field reading, categories by name,
//    media list, all eleven keys with their sort keys, a commit every tick),
//    against the shell's .import of the same rows into the same schema with
//    the same indexes (the sort-key columns given text of the same length:
//    the shell cannot compute collation keys);
//  - export: every song with all 23 fields and a header through the export
//    process (the songs read ahead under the QUICKSCAN hint), against the
//    shell's CSV mode writing the same columns in the same order;
//  - for both, the longest tick (the time the window does not answer) and
//    the heap in use at its highest, on this size and on a tenth of it:
//    memory must not grow with the file.
// Usage: bench_csv [songs] [work directory]   (default 1000000, a temporary directory)
#include "generatedcatalogue.h"

#include "csv/exportcontroller.h"
#include "csv/exportprocess.h"
#include "csv/importcontroller.h"
#include "csv/importprocess.h"
#include "maintenance/batchrun.h"
#include "platform/storage/database.h"
#include "platform/storage/schema.h"
#include "store/fieldnames.h"
#include "store/opentable.h"
#include "store/program.h"
#include "store/standardmedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

using namespace cx;

namespace {

QString quoted(const QString &text)
{
    QString t = text;
    return QLatin1Char('"') + t.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// As the shell's own CSV quoting: only where needed.
QString shellField(const QVariant &v)
{
    QString t = v.toString();
    if (t.contains(QLatin1Char('"')) || t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('\n')))
        return quoted(t);
    return t;
}

QString categoryName(qint64 id) { return id == 0 ? QString() : QStringLiteral("Category %1").arg(id); }

// The songs as a user's file: a header of field names, texts in quotes,
// numbers bare, the category by its name.
void writeImportFile(const QString &path, qint64 count)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    out.write("MUS:Artist,MUS:Title,MUS:Album,MUS:Media,MUS:FileNumber,MUS:ReleaseDate,CAT:Category,"
              "MUS:ChartNumber,MUS:TrackNumber,MUS:Side,MUS:Time,MUS:BeatsPerMinute,MUS:Style,MUS:Composer\r\n");
    SongGenerator gen;
    QString line;
    for (qint64 i = 0; i < count; ++i) {
        const GeneratedSong s = gen.next();
        line = QStringList{quoted(s.artist), quoted(s.title), quoted(s.album), quoted(s.media),
                           quoted(s.fileNumber), QString::number(s.releaseDate), quoted(categoryName(s.categoryId)),
                           QString::number(s.chart), QString::number(s.track), quoted(s.side),
                           QString::number(s.time), QString::number(s.bpm), quoted(s.style), quoted(s.composer)}
                   .join(QLatin1Char(','));
        out.write(line.toUtf8());
        out.write("\r\n");
    }
}

// The same rows for the shell: every column of the songs table in order, the
// sort-key columns given the folded text (of the same length), the numbers 1,
// 2, 3 ... and no album (as the import gives them), the category's number.
void writeShellFile(const QString &path, qint64 count)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    const TableDecl &decl = tableDecl(TableId::Songs);
    const QStringList keyed = schema::sortKeyFields(decl);
    Record r(&decl);
    SongGenerator gen;
    for (qint64 i = 0; i < count; ++i) {
        GeneratedSong s = gen.next();
        s.id = i + 1;
        s.albumId = 0;
        fillSong(r, s);
        QStringList row;
        for (int f = 0; f < decl.fields.size(); ++f)
            row << shellField(r.value(f));
        for (const QString &k : keyed)
            row << shellField(r.text(k).toCaseFolded());
        for (int m = 0; m < decl.memos.size(); ++m)
            row << QString();
        row << QStringLiteral("1");
        out.write(row.join(QLatin1Char(',')).toUtf8());
        out.write("\n");
    }
}

// A new catalogue with all its tables and the shipped media list.
void makeCatalogue(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    ScriptedPrompter prompter;
    Program program(path, prompter);
    for (TableId id : allTables()) {
        if (!openTable(program, id))
            qFatal("cannot open %s", qPrintable(path));
    }
    fillStandardMedia(program);
    for (TableId id : allTables())
        closeTable(program, id);
}

struct Run {
    double seconds = 0;
    double longestTickMs = 0;
    double heapPeakMiB = 0;   // the program's own heap, without the engine's
    double enginePeakMiB = 0; // the engine's (page caches of both connections, statements)
    qint64 ticks = 0;
    bool ok = false;
};

double engineMiB() { return engineMemoryInUse() / (1024.0 * 1024.0); }
double heapMiB() { return mallinfo2().uordblks / (1024.0 * 1024.0) - engineMiB(); }

// Ticks a process to its end as the progress window would, timing each tick.
Run runTimed(BatchProcess &process)
{
    Run run;
    BatchRun batch(process);
    QElapsedTimer total;
    total.start();
    if (!batch.begin())
        return run;
    for (;;) {
        QElapsedTimer tick;
        tick.start();
        const bool more = batch.tick();
        run.longestTickMs = std::max(run.longestTickMs, tick.nsecsElapsed() / 1e6);
        run.heapPeakMiB = std::max(run.heapPeakMiB, heapMiB());
        run.enginePeakMiB = std::max(run.enginePeakMiB, engineMiB());
        ++run.ticks;
        if (!more)
            break;
    }
    run.seconds = total.nsecsElapsed() / 1e9;
    run.ok = batch.state() == BatchRun::State::Completed;
    return run;
}

Run importFile(const QString &catalogue, const QString &file)
{
    ScriptedPrompter prompter;
    Program program(catalogue, prompter);
    ImportController controller(program);
    if (controller.openFile(file) != ImportController::Opened::Ok)
        return {};
    controller.autoAssign();
    std::unique_ptr<ImportProcess> process = controller.takeProcess();
    if (!process)
        return {};
    Run run = runTimed(*process);
    if (!prompter.shown.isEmpty())
        std::printf("import said: %s\n", qPrintable(prompter.shown.first().text));
    return run;
}

Run exportFile(const QString &catalogue, const QString &file)
{
    ScriptedPrompter prompter;
    Program program(catalogue, prompter);
    ExportProcess process(program, file, ExportController::offeredFields(), true);
    Run run = runTimed(process);
    if (!prompter.shown.isEmpty())
        std::printf("export said: %s\n", qPrintable(prompter.shown.first().text));
    return run;
}

double shell(const QString &program, const QStringList &arguments, const QString &outputFile = {})
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    if (!outputFile.isEmpty())
        p.setStandardOutputFile(outputFile);
    p.start(program, arguments);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::printf("sqlite3 failed: %s\n", p.readAllStandardError().constData());
    return t.nsecsElapsed() / 1e9;
}

qint64 fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    qint64 n = 0;
    while (!f.atEnd())
        n += f.readLine().endsWith('\n') ? 1 : 0;
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 count = argc > 1 ? QString::fromLatin1(argv[1]).toLongLong() : 1000000;
    const qint64 small = std::max<qint64>(1, count / 10);
    QTemporaryDir temp;
    const QString work = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QDir().mkpath(work);
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite.isEmpty()) {
        std::printf("the sqlite3 shell is needed\n");
        return 1;
    }
    const QString ours = work + QStringLiteral("/ours.db");
    const QString shells = work + QStringLiteral("/shell.db");
    const QString oursSmall = work + QStringLiteral("/ours-small.db");
    const QString importCsv = work + QStringLiteral("/songs.csv");
    const QString importSmallCsv = work + QStringLiteral("/songs-small.csv");
    const QString shellCsv = work + QStringLiteral("/shell-rows.csv");
    std::printf("songs: %lld (and %lld for the memory comparison)\n", count, small);

    writeImportFile(importCsv, count);
    writeImportFile(importSmallCsv, small);
    writeShellFile(shellCsv, count);
    std::printf("import file: %.1f MB\n", QFileInfo(importCsv).size() / 1e6);

    // Import: ours, then the shell's, each into a new catalogue of the same schema.
    makeCatalogue(oursSmall);
    const Run importSmall = importFile(oursSmall, importSmallCsv);
    makeCatalogue(ours);
    const Run imported = importFile(ours, importCsv);
    makeCatalogue(shells);
    const double shellImport =
        shell(sqlite, {shells, QStringLiteral(".mode csv"), QStringLiteral(".import ") + shellCsv + QStringLiteral(" crxdata")});
    for (const QString &f : {importCsv, importSmallCsv, shellCsv})
        QFile::remove(f);
    {
        ScriptedPrompter prompter;
        Program program(ours, prompter);
        if (!openTable(program, TableId::Songs) || program.table(TableId::Songs).count() != count)
            std::printf("IMPORT INCOMPLETE\n");
    }

    // Export: ours, then the shell's CSV mode, from the same catalogue.
    const QString exportCsv = work + QStringLiteral("/export.csv");
    const QString exportSmallCsv = work + QStringLiteral("/export-small.csv");
    const QString shellExportCsv = work + QStringLiteral("/shell-export.csv");
    const Run exportSmall = exportFile(oursSmall, exportSmallCsv);
    const Run exported = exportFile(ours, exportCsv);
    QStringList columns;
    for (const ExportField &f : ExportController::offeredFields()) {
        const QString bare = f.name.section(QLatin1Char(':'), 1);
        columns << (f.name.startsWith(QLatin1String("CAT:")) ? QStringLiteral("c.") + bare : QStringLiteral("s.") + bare);
    }
    const QString query = QStringLiteral("SELECT ") + columns.join(QLatin1Char(','))
                          + QStringLiteral(" FROM crxdata s LEFT JOIN CRXCAT c ON c.CategoryID = s.CategoryID"
                                           " ORDER BY s.k_Artist, s.k_Title, s.rowid");
    const double shellExport = shell(sqlite, {QStringLiteral("-csv"), QStringLiteral("-header"), ours, query}, shellExportCsv);
    const qint64 ourLines = fileLines(exportCsv), shellLines = fileLines(shellExportCsv);
    if (ourLines != shellLines || ourLines != count + 1)
        std::printf("EXPORT LINES DIFFER: %lld against %lld\n", ourLines, shellLines);

    std::printf("import, ours:               %.1f s (%.0f songs/s)\n", imported.seconds, count / imported.seconds);
    std::printf("import, sqlite3 .import:    %.1f s (%.0f songs/s)\n", shellImport, count / shellImport);
    std::printf("ratio import ours/shell:    %.2fx (goal: within 1.5x)\n", imported.seconds / shellImport);
    std::printf("export, ours:               %.1f s (%.0f songs/s)\n", exported.seconds, count / exported.seconds);
    std::printf("export, sqlite3 -csv:       %.1f s (%.0f songs/s)\n", shellExport, count / shellExport);
    std::printf("ratio export ours/shell:    %.2fx (goal: within 1.5x)\n", exported.seconds / shellExport);
    std::printf("longest tick, import:       %.1f ms over %lld ticks (%lld songs); %.1f ms over %lld ticks (%lld songs)\n",
                imported.longestTickMs, imported.ticks, count, importSmall.longestTickMs, importSmall.ticks, small);
    std::printf("longest tick, export:       %.1f ms over %lld ticks (%lld songs); %.1f ms over %lld ticks (%lld songs)\n",
                exported.longestTickMs, exported.ticks, count, exportSmall.longestTickMs, exportSmall.ticks, small);
    std::printf("heap at most, import:       %.1f MiB (%lld songs), %.1f MiB (%lld songs), ratio %.2f;"
                " the engine's %.1f / %.1f MiB\n",
                imported.heapPeakMiB, count, importSmall.heapPeakMiB, small, imported.heapPeakMiB / importSmall.heapPeakMiB,
                imported.enginePeakMiB, importSmall.enginePeakMiB);
    std::printf("heap at most, export:       %.1f MiB (%lld songs), %.1f MiB (%lld songs), ratio %.2f;"
                " the engine's %.1f / %.1f MiB\n",
                exported.heapPeakMiB, count, exportSmall.heapPeakMiB, small, exported.heapPeakMiB / exportSmall.heapPeakMiB,
                exported.enginePeakMiB, exportSmall.enginePeakMiB);
    if (!imported.ok || !exported.ok || !importSmall.ok || !exportSmall.ok)
        std::printf("A RUN DID NOT COMPLETE\n");
    return 0;
}
