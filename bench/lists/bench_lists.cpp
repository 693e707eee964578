// The page-loaded list on generated catalogues, driven headless in the song
// order "by artist" as the song window uses it: opening to the first page, a
// locator jump, 100 page-downs, Ctrl+End, a change of order keeping the
// highlighted song, a media range, and the thumb rebuild. Each figure is the
// median of several runs, in milliseconds, for each catalogue size, with the
// ratio of the largest size to the smallest: a list that never counts or walks
// the table costs about the same on every size. Then the memory an open list
// holds (its heap, and the engine's, after it has been paged through) in KiB:
// it must not grow with the catalogue either.
//
// Then the album browse on the same catalogues, with one album for every
// twelve songs (about 83,000 at a million songs): opening, a locator jump,
// 100 page-downs, Ctrl+End, a change of tab keeping the album, a category
// tab's first page; and the album form's song list opening on an album of
// 500 songs.
//
// Usage: bench_lists [songs ...] [--dir directory]   (default 10000 1000000)
// A catalogue already in the directory (songs-<count>.db) is used again.
#include "generatedcatalogue.h"

#include "albums/albumsongs.h"
#include "albums/browsealbumscontroller.h"
#include "lists/listcontroller.h"
#include "store/fieldnames.h"
#include "store/opentable.h"
#include "store/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

using namespace cx;

namespace
{

constexpr int kRuns = 7;
constexpr int kPage = 30;

int key(FieldName name)
{
    return tableDecl(TableId::Songs).keyIndex(name);
}

QList<ListOrder> songOrders()
{
    return {{key(mus::SongsByArtist), LocatorKind::Text, ThumbKind::Sampled,
             ThumbSampler::lettersAndDigits()},
            {key(mus::SongsByTitle), LocatorKind::Text, ThumbKind::Sampled, ThumbSampler::letters()},
            {key(mus::SongsByMedia), LocatorKind::Text, ThumbKind::Sampled, ThumbSampler::letters()}};
}
enum { ByArtist, ByTitle, ByMedia };

QList<ListField> songFields()
{
    QList<ListField> out;
    for (FieldName f : {mus::Artist, mus::Title, mus::Album, mus::Media, mus::FileNumber,
                        mus::Time, mus::ReleaseDate, mus::BeatsPerMinute,
                        mus::UserDefinedKeyField, mus::LastPlayed, mus::Style, mus::ID,
                        mus::Side, mus::TrackNumber, mus::CategoryID, mus::ChartNumber})
        out << ListField{f, {}};
    return out;
}

// The median of kRuns runs of `measured`, each after `prepare` (not timed).
double median(const std::function<void()> &measured, const std::function<void()> &prepare = {})
{
    QList<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        measured();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

using Figures = std::map<QString, double>;
QStringList names; // in the order measured
// KiB the open list holds, by catalogue: its own, and the engine's (page
// cache and statements, bounded by the cache size).
std::map<QString, std::pair<double, double>> held;

double heapKiB()
{
    return mallinfo2().uordblks / 1024.0;
}

double engineKiB()
{
    return engineMemoryInUse() / 1024.0;
}

void note(Figures &f, const char *name, double ms)
{
    const QString n = QString::fromLatin1(name);
    if (!names.contains(n))
        names << n;
    f[n] = ms;
}

bool measure(const QString &path, Figures &out)
{
    ScriptedPrompter prompter;
    Program program(path, prompter);
    if (!openTable(program, TableId::Songs))
        return false;
    if (const QByteArray cache = qgetenv("CANTORIX_BENCH_CACHE_KIB"); !cache.isEmpty()
        && program.database().exec(QStringLiteral("PRAGMA cache_size=-") + QString::fromLatin1(cache))
               != StorageCode::NoError)
        return false;
    Table &songs = program.table(TableId::Songs);
    bool ok = true;
    auto check = [&](bool good, const char *what) {
        if (!good) {
            std::printf("  %s failed\n", what);
            ok = false;
        }
    };

    // opening: a new list, its first page and its thumb
    note(out, "open to the first page", median([&] {
             ListController list(program, TableId::Songs, songOrders(), songFields());
             list.setPageSize(kPage);
             check(list.reloadTop() && list.rows().size() == kPage, "open");
         }));

    const double heapBefore = heapKiB(), engineBefore = engineKiB();
    ListController list(program, TableId::Songs, songOrders(), songFields());
    list.setPageSize(kPage);
    check(list.reloadTop(), "reload");

    note(out, "locator jump (\"M\")",
         median([&] { list.typeCharacter(QLatin1Char('M')); }, [&] { list.top(); }));
    check(list.highlighted() && list.value(list.highlightedRow(), mus::Artist)
                                    .toString()
                                    .startsWith(u'M'),
          "locator");

    note(out, "100 page-downs",
         median(
             [&] {
                 for (int i = 0; i < 100; ++i)
                     list.pageDown();
             },
             [&] { list.top(); }));
    note(out, "  each of them", out[QStringLiteral("100 page-downs")] / 100);

    note(out, "Ctrl+End", median([&] { list.bottom(); }, [&] { list.top(); }));

    qint64 kept = 0;
    note(out, "order change keeping the song",
         median(
             [&] {
                 list.setOrder(ByTitle);
                 list.reloadAt(kept);
             },
             [&] {
                 list.setOrder(ByArtist);
                 list.reloadTop();
                 list.typeCharacter(QLatin1Char('M'));
                 kept = list.highlighted()->place.position;
             }));
    check(list.highlighted() && list.highlighted()->place.position == kept, "order change");

    Record cd(&songs.decl());
    cd.set(mus::Media, QStringLiteral("CD"));
    note(out, "media range, first page", median([&] {
             list.setOrder(ByMedia);
             list.setRange(1, cd, cd);
             list.reloadTop();
         }));
    note(out, "media range, 100 page-downs",
         median(
             [&] {
                 for (int i = 0; i < 100; ++i)
                     list.pageDown();
             },
             [&] { list.top(); }));
    note(out, "  each of them ", out[QStringLiteral("media range, 100 page-downs")] / 100);
    note(out, "media range, Ctrl+End", median([&] { list.bottom(); }, [&] { list.top(); }));
    check(list.value(list.highlightedRow(), mus::Media).toString() == u"CD",
          "media range");

    // The thumb alone: the first and last rows of the view and the 100 samples.
    PageReader reader(songs);
    reader.setKey(key(mus::SongsByArtist));
    const int artist = songs.decl().fieldIndex(mus::Artist);
    note(out, "thumb rebuild", median([&] {
             ListPlace place;
             check(reader.step(nullptr, true, place) == StorageCode::NoError, "thumb: first row");
             const QString first = songs.buffer().text(artist);
             check(reader.step(nullptr, false, place) == StorageCode::NoError, "thumb: last row");
             ThumbSampler thumb;
             thumb.sampleTexts(first, songs.buffer().text(artist),
                               ThumbSampler::lettersAndDigits());
         }));
    list.setOrder(ByArtist);
    list.reloadTop();
    note(out, "thumb drag to 50", median([&] { list.moveThumb(50); }, [&] { list.top(); }));
    check(prompter.shown.isEmpty(), "no message");
    // After every move above, the list and the statements and pages it keeps.
    const double engine = engineKiB() - engineBefore;
    held[path] = {heapKiB() - heapBefore - engine, engine};
    return ok;
}

constexpr qint64 kBigAlbum = 900000000;
constexpr int kBigAlbumSongs = 500;

// One album for each album the generated songs came in (the same generator
// again: twelve songs an album), and one album of 500 songs. Names that
// another album by the same artist already has get the album's number.
bool addAlbums(Program &program, qint64 songCount)
{
    if (!openTable(program, TableId::Album))
        return false;
    Table &albums = program.table(TableId::Album);
    if (!albums.isEmpty())
        return true;
    std::printf("adding the albums...\n");
    std::fflush(stdout);
    Table &songs = program.table(TableId::Songs);
    SongGenerator gen;
    std::optional<WriteTransaction> tx(std::in_place, program.database());
    qint64 added = 0;
    auto add = [&](const GeneratedSong &s) {
        albums.clear();
        albums.buffer().set(alb::AlbumID, s.albumId);
        albums.buffer().set(alb::Artist, s.artist);
        albums.buffer().set(alb::Album, s.album);
        albums.buffer().set(alb::Media, s.media);
        albums.buffer().set(alb::FileNumber, s.fileNumber);
        albums.buffer().set(alb::ReleaseDate, s.releaseDate);
        albums.buffer().set(alb::CategoryID, s.categoryId);
        StorageCode code = albums.add();
        if (code == StorageCode::DuplicateKey) {
            albums.buffer().set(alb::Album, QStringLiteral("%1 %2").arg(s.album).arg(s.albumId));
            code = albums.add();
        }
        if (++added % 50000 == 0 && code == StorageCode::NoError) {
            if (tx->commit() != StorageCode::NoError)
                return false;
            tx.emplace(program.database());
        }
        return code == StorageCode::NoError;
    };
    for (qint64 i = 0; i < songCount; ++i) {
        const GeneratedSong s = gen.next();
        if (s.track == 1 && !add(s))
            return false;
    }
    GeneratedSong big = gen.next();
    big.albumId = kBigAlbum;
    big.album = QStringLiteral("Five Hundred Songs");
    if (!add(big))
        return false;
    for (int t = 1; t <= kBigAlbumSongs; ++t) {
        GeneratedSong s = gen.next();
        s.albumId = kBigAlbum;
        s.track = t;
        s.id = kBigAlbum + t;
        fillSong(songs.buffer(), s);
        if (songs.add() != StorageCode::NoError)
            return false;
    }
    if (tx->commit() != StorageCode::NoError)
        return false;
    (void)program.database().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return true;
}

bool measureAlbums(const QString &path, qint64 songCount, Figures &out)
{
    ScriptedPrompter prompter;
    Program program(path, prompter);
    if (!openTable(program, TableId::Songs) || !addAlbums(program, songCount)
        || !openTable(program, TableId::Categories))
        return false;
    bool ok = true;
    auto check = [&](bool good, const char *what) {
        if (!good) {
            std::printf("  %s failed\n", what);
            ok = false;
        }
    };
    using Tab = BrowseAlbumsController;

    note(out, "albums: open to the first page", median([&] {
             BrowseAlbumsController browse(program);
             browse.list().setPageSize(kPage);
             check(browse.open() && browse.list().rows().size() == kPage, "albums: open");
         }));

    BrowseAlbumsController browse(program);
    browse.list().setPageSize(kPage);
    check(browse.open(), "albums: reload");
    ListController &list = browse.list();
    note(out, "albums: locator jump (\"M\")",
         median([&] { list.typeCharacter(QLatin1Char('M')); }, [&] { list.top(); }));
    check(list.highlighted() && list.value(list.highlightedRow(), alb::Album).toString().startsWith(u'M'),
          "albums: locator");
    // At 10,000 songs there are about 830 albums: the list reaches the end
    // after 28 page-downs, and the rest read nothing. Each page-down that
    // moved is the figure to compare.
    int moved = 0;
    note(out, "albums: 100 page-downs",
         median(
             [&] {
                 moved = 0;
                 for (int i = 0; i < 100; ++i) {
                     const qint64 first = list.rows().first().place.position;
                     list.pageDown();
                     moved += list.rows().first().place.position != first;
                 }
             },
             [&] { list.top(); }));
    note(out, "  each that moved the page", out[QStringLiteral("albums: 100 page-downs")] / qMax(1, moved));
    note(out, "albums: Ctrl+End", median([&] { list.bottom(); }, [&] { list.top(); }));
    note(out, "albums: tab change keeping the album",
         median([&] { check(browse.setTab(Tab::ByArtist), "albums: tab change"); },
                [&] {
                    check(browse.setTab(Tab::ByAlbum), "albums: back to Album");
                    list.typeCharacter(QLatin1Char('M'));
                }));
    // The category tab takes the category record fetched last.
    program.table(TableId::Categories).buffer().set(cat::CategoryID, 5);
    note(out, "albums: category tab, first page",
         median([&] { check(browse.setTab(Tab::ByCategory), "albums: category tab"); },
                [&] { check(browse.setTab(Tab::ByAlbum), "albums: back to Album"); }));
    check(list.rows().size() == kPage && list.value(0, alb::CategoryID).toLongLong() == 5, "albums: category range");

    note(out, "album form: 500-song list opens", median([&] {
             AlbumSongs songs(program);
             songs.list().setPageSize(kPage);
             check(songs.load(kBigAlbum) && songs.list().rows().size() == kPage, "album form: song list");
         }));
    check(prompter.shown.isEmpty(), "albums: no message");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<qint64> sizes;
    QString dir;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--dir" && i + 1 < args.size())
            dir = args.at(++i);
        else
            sizes << args.at(i).toLongLong();
    }
    if (sizes.isEmpty())
        sizes = {10000, 1000000};
    QTemporaryDir temp;
    if (dir.isEmpty())
        dir = temp.path();
    QDir().mkpath(dir);

    std::map<qint64, Figures> results;
    for (const qint64 n : sizes) {
        const QString path = QDir(dir).filePath(QStringLiteral("songs-%1.db").arg(n));
        if (!QFileInfo::exists(path)) {
            std::printf("building %lld songs...\n", n);
            std::fflush(stdout);
            const double s = buildCatalogue(path, n);
            if (s < 0)
                return 1;
            std::printf("  %.1f s\n", s);
        }
        if (!measure(path, results[n]) || !measureAlbums(path, n, results[n]))
            return 1;
    }

    std::printf("\n%-34s", "milliseconds (median of 7)");
    for (const qint64 n : sizes)
        std::printf("%14lld", n);
    if (sizes.size() > 1)
        std::printf("%10s", "ratio");
    std::printf("\n");
    for (const QString &name : std::as_const(names)) {
        std::printf("%-34s", qPrintable(name));
        for (const qint64 n : sizes)
            std::printf("%14.3f", results[n][name]);
        if (sizes.size() > 1) {
            const double small = results[sizes.first()][name];
            std::printf("%10.2f", small > 0 ? results[sizes.last()][name] / small : 0.0);
        }
        std::printf("\n");
    }
    const auto printHeld = [&](const char *name, double std::pair<double, double>::*part) {
        std::printf("%-34s", name);
        QList<double> kib;
        for (const qint64 n : sizes)
            kib << held[QDir(dir).filePath(QStringLiteral("songs-%1.db").arg(n))].*part;
        for (double k : kib)
            std::printf("%14.0f", k);
        if (kib.size() > 1)
            std::printf("%10.2f", kib.first() > 0 ? kib.last() / kib.first() : 0.0);
        std::printf("\n");
    };
    std::printf("\nKiB held by the open list, after all of the above\n");
    printHeld("the list itself", &std::pair<double, double>::first);
    printHeld("the engine (cache, statements)", &std::pair<double, double>::second);
    return 0;
}
