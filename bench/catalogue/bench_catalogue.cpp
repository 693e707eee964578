// Builds a large catalogue of generated songs and prints, measured in this run:
//  - adding throughput through the storage layer against the sqlite3 shell's
//    .import of the same rows into the same schema with the same indexes;
//  - start-up to the frame on that catalogue against a catalogue of 1,000 songs
//    (the start must not depend on the catalogue's size);
//  - the background check of the catalogue (the engine's full check, on its
//    own read-only connection) on that catalogue against the small one, the
//    engine's quick check of the same file, and how soon a check stops when
//    the program ends;
//  - the first open after a new structure version of the songs table (the
//    upgrade that rewrites the table in place), on that catalogue against the
//    small one;
//  - bytes on disk per song.
// Usage: bench_catalogue [songs] [work directory]   (default 1000000, a temporary directory)
#include "generatedcatalogue.h"

#include "platform/storage/integritycheck.h"
#include "platform/storage/schema.h"
#include "platform/storage/sortkey.h"
#include "store/fieldnames.h"
#include "store/opentable.h"
#include "store/program.h"
#include "shell/mainframe.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>

using namespace cx;

namespace {

QString csvField(const QVariant &v)
{
    QString t = v.toString();
    if (t.contains(QLatin1Char('"')) || t.contains(QLatin1Char(',')))
        t = QLatin1Char('"') + t.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    return t;
}

// Seconds to read every song in artist order: through Table::next, and as one
// plain ordered query walked to its end (the floor for any reader).
QPair<double, double> readAllSeconds(const QString &path)
{
    ScriptedPrompter prompter;
    Program program(path, prompter);
    if (!openTable(program, TableId::Songs))
        return {-1, -1};
    Table &songs = program.table(TableId::Songs);
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    songs.setOrder(songs.decl().keyIndex(mus::SongsByArtist));
    while (songs.next() == StorageCode::NoError)
        ++n;
    const double stepped = t.elapsed() / 1000.0;
    t.restart();
    Statement s = program.database().statement(QStringLiteral("SELECT rowid, ver, ")
                                               + schema::dataColumns(songs.decl()).join(QLatin1Char(','))
                                               + QStringLiteral(" FROM crxdata ORDER BY k_Artist, k_Title, rowid"));
    qint64 m = 0;
    while (s.next()) {
        s.text(2);
        ++m;
    }
    s.reset();
    const double plain = t.elapsed() / 1000.0;
    if (n != m)
        std::printf("read counts differ: %lld against %lld\n", n, m);
    return {stepped, plain};
}

// Milliseconds from the start of the program to the frame shown, best of `runs`,
// in the directory of the catalogue (the program works in its working directory).
double startupMs(const QString &directory, int runs)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(directory);
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        {
            ScriptedPrompter prompter;
            Program program(QDir::current().filePath(QStringLiteral("cantorix.db")), prompter);
            MainFrame frame;
            Startup startup(program, frame);
            if (!startup.run())
                return -1;
            QApplication::processEvents();
            best = qMin(best, t.nsecsElapsed() / 1e6);
            frame.close();
        }
    }
    QDir::setCurrent(previous);
    return best;
}

// Seconds for the background check of the whole file; "ok" when intact.
double checkSeconds(const QString &path, bool *intact)
{
    QElapsedTimer t;
    t.start();
    IntegrityCheck check(path);
    *intact = check.run().outcome == IntegrityReport::Outcome::Intact;
    return t.elapsed() / 1000.0;
}

// Seconds for the engine's quick check (page structure only, no index against its rows).
double quickCheckSeconds(const QString &path)
{
    QElapsedTimer t;
    t.start();
    if (!IntegrityCheck::quickCheck(path))
        return -1;
    return t.elapsed() / 1000.0;
}

// Milliseconds from cancel() to the end of a check cancelled `afterMs` after its start.
double cancelMs(const QString &path, int afterMs)
{
    IntegrityCheck check(path);
    QElapsedTimer t;
    std::unique_ptr<QThread> worker(QThread::create([&] { check.run(); }));
    worker->start();
    QThread::msleep(afterMs);
    t.start();
    check.cancel();
    worker->wait();
    return t.nsecsElapsed() / 1e6;
}

// Seconds to open the songs of a catalogue stored under the structure version
// before this one: the open upgrades the table in place.
double upgradeSeconds(const QString &path)
{
    {
        Database db(path);
        if (db.connect(false) != StorageCode::NoError
            || db.exec(QStringLiteral("UPDATE cx_structure SET version=version-1 WHERE name='crxdata'"))
                   != StorageCode::NoError)
            return -1;
    }
    QElapsedTimer t;
    t.start();
    ScriptedPrompter prompter;
    Program program(path, prompter);
    if (!openTable(program, TableId::Songs) || !prompter.shown.isEmpty())
        return -1;
    return t.elapsed() / 1000.0;
}

qint64 databaseBytes(const QString &path)
{
    qint64 n = 0;
    for (const char *suffix : {"", "-wal"})
        n += QFileInfo(path + QString::fromLatin1(suffix)).size();
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 count = argc > 1 ? QString::fromLatin1(argv[1]).toLongLong() : 1000000;
    QTemporaryDir temp;
    const QString work = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    const QString large = work + QStringLiteral("/large");
    const QString small = work + QStringLiteral("/small");
    const QString importDir = work + QStringLiteral("/import");
    for (const QString &d : {large, small, importDir}) {
        QDir(d).removeRecursively();
        QDir().mkpath(d);
    }
    qputenv("XDG_CONFIG_HOME", (work + QStringLiteral("/config")).toUtf8());
    const QString ours = large + QStringLiteral("/cantorix.db");
    const QString imported = importDir + QStringLiteral("/cantorix.db");
    const QString csv = importDir + QStringLiteral("/songs.csv");
    const TableDecl &decl = tableDecl(TableId::Songs);
    std::printf("songs: %lld\n", count);

    // 1. Through the storage layer, committing every 50,000 songs.
    const double oursSeconds = buildCatalogue(ours, count);
    if (oursSeconds < 0)
        return 1;

    // 2. The same rows, with their sort-key columns, through the sqlite3 shell's .import
    //    into the same schema with the same indexes.
    {
        QFile out(csv);
        out.open(QIODevice::WriteOnly);
        QTextStream ts(&out);
        Record r(&decl);
        SongGenerator gen;
        const QStringList keyed = schema::sortKeyFields(decl);
        for (qint64 i = 0; i < count; ++i) {
            fillSong(r, gen.next());
            QStringList row;
            for (int f = 0; f < decl.fields.size(); ++f)
                row << csvField(r.value(f));
            // The shell cannot compute collation keys: give it text of the same
            // length to index (the folded text), so that it does the same index work.
            for (const QString &k : keyed)
                row << csvField(r.text(k).toCaseFolded());
            for (int m = 0; m < decl.memos.size(); ++m)
                row << QString();
            row << QStringLiteral("1");
            ts << row.join(QLatin1Char(',')) << '\n';
        }
    }
    {
        ScriptedPrompter prompter;
        Program program(imported, prompter);
        if (!openTable(program, TableId::Songs))
            return 1;
    }
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    double importSeconds = 0;
    if (!shell.isEmpty()) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(shell, {imported, QStringLiteral(".mode csv"), QStringLiteral(".import ") + csv + QStringLiteral(" crxdata")});
        p.waitForFinished(-1);
        importSeconds = t.elapsed() / 1000.0;
        if (p.exitCode() != 0)
            std::printf("import failed: %s\n", p.readAllStandardError().constData());
    }
    QFile::remove(csv);

    // 3. Start-up to the frame, on this catalogue and on a small one.
    if (buildCatalogue(small + QStringLiteral("/cantorix.db"), 1000) < 0)
        return 1;
    startupMs(large, 1); // first start of each directory records it: not measured
    startupMs(small, 1);
    const double largeMs = startupMs(large, 5);
    const double smallMs = startupMs(small, 5);

    const auto [stepped, plain] = readAllSeconds(ours);

    // 4. The background check after start-up.
    const QString smallDb = small + QStringLiteral("/cantorix.db");
    bool largeOk = false, smallOk = false;
    checkSeconds(smallDb, &smallOk); // warm both files alike: the start-up above read them
    const double largeCheck = checkSeconds(ours, &largeOk);
    const double smallCheck = checkSeconds(smallDb, &smallOk);
    const double largeQuick = quickCheckSeconds(ours);
    const double stopEarly = cancelMs(ours, 200);
    const double stopLate = cancelMs(ours, int(largeCheck * 500)); // half way

    // 5. The first open after a new layout of the songs table (last: it rewrites the files).
    const double bytes = double(databaseBytes(ours));
    const double largeUpgrade = upgradeSeconds(ours);
    const double smallUpgrade = upgradeSeconds(smallDb);

    std::printf("add through storage layer: %.1f s (%.0f songs/s)\n", oursSeconds, count / oursSeconds);
    if (importSeconds > 0) {
        std::printf("sqlite3 .import:           %.1f s (%.0f songs/s)\n", importSeconds, count / importSeconds);
        std::printf("ratio storage/import:      %.2fx (goal: within 3x)\n", oursSeconds / importSeconds);
    }
    std::printf("start-up to frame:         %.1f ms with %lld songs, %.1f ms with 1000 songs (ratio %.2f; goal: under 500 ms)\n",
                largeMs, count, smallMs, largeMs / smallMs);
    std::printf("read all in artist order:  %.1f s by next(), %.1f s as one plain query (ratio %.2f)\n", stepped,
                plain, stepped / plain);
    std::printf("background check:          %.2f s with %lld songs (%s), %.3f s with 1000 songs (%s)\n", largeCheck, count,
                largeOk ? "intact" : "DAMAGE REPORTED", smallCheck, smallOk ? "intact" : "DAMAGE REPORTED");
    std::printf("engine's quick check:      %.2f s with %lld songs (does not compare indexes with rows)\n", largeQuick, count);
    std::printf("check stops on cancel in:  %.1f ms (cancelled after 0.2 s), %.1f ms (half way)\n", stopEarly, stopLate);
    std::printf("upgrade of the songs:      %.1f s with %lld songs, %.3f s with 1000 songs\n", largeUpgrade, count,
                smallUpgrade);
    std::printf("bytes on disk per song:    %.0f (catalogue %.1f MB)\n", bytes / count, bytes / 1e6);
    return 0;
}
