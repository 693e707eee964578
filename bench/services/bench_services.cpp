// Record services on a large catalogue, measured in one run:
//  - renaming a media format used by a fifth of the songs, through the media
//    record's update service, against one plain SQL UPDATE of the same rows
//    through the same index;
//  - deleting an album with the songs of its number and of its file number.
// It also checks that the rename touched exactly the songs of that format.
// Usage: bench_services [songs] [work directory]   (default 1000000, a temporary directory)
#include "generatedcatalogue.h"

#include "platform/storage/sortkey.h"
#include "store/fieldnames.h"
#include "store/opentable.h"
#include "store/program.h"
#include "store/recordservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace cx;

namespace {
const QString boxed = QStringLiteral("Vinyl Box");

qint64 scalar(Database &db, const QString &sql)
{
    Statement s = db.statement(sql);
    const qint64 v = s.next() ? s.integer(0) : -1;
    s.reset();
    return v;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 count = argc > 1 ? QString::fromLatin1(argv[1]).toLongLong() : 1000000;
    QTemporaryDir temp;
    const QString work = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString path = work + QStringLiteral("/cantorix.db");
    std::printf("songs: %lld, of them on \"%s\": %lld\n", count, qPrintable(boxed), (count + 4) / 5);
    if (buildCatalogue(path, count, [](qint64 i, GeneratedSong &s) {
            if (i % 5 == 0)
                s.media = boxed;
        }) < 0)
        return 1;

    ScriptedPrompter prompter;
    Program program(path, prompter);
    for (TableId id : {TableId::Media, TableId::Songs, TableId::ASongs, TableId::Album, TableId::PlaylistDetails})
        if (!openTable(program, id))
            return 1;
    Database &db = program.database();
    Table &media = program.table(TableId::Media);
    media.clear();
    media.buffer().set(med::Media, boxed);
    if (media.add() != StorageCode::NoError)
        return 1;

    // 1. The rename through the service: the media record and every song of it, one transaction.
    media.clear();
    media.buffer().set(med::Media, boxed);
    if (media.get(0) != StorageCode::NoError)
        return 1;
    program.remembered(TableId::Media) = media.buffer();
    media.buffer().set(med::Media, QStringLiteral("Vinyl Boxes"));
    const qint64 changesBefore = db.totalChanges();
    QElapsedTimer t;
    t.start();
    if (ruleUpdate(program, TableId::Media) != ServiceDone)
        return 1;
    const double serviceSeconds = t.elapsed() / 1000.0;
    const qint64 touched = db.totalChanges() - changesBefore;
    const qint64 renamed = scalar(db, QStringLiteral("SELECT count(*) FROM crxdata WHERE Media='Vinyl Boxes'"));

    // 2. The same rows back, as one plain UPDATE through the same index.
    t.restart();
    {
        WriteTransaction tx(db);
        Statement back =
            db.statement(QStringLiteral("UPDATE crxdata SET Media=?, k_Media=?, ver=ver+1 WHERE k_Media=?"));
        back.bindAll({boxed, collationKey(boxed), collationKey(QStringLiteral("Vinyl Boxes"))});
        if (back.run() != StorageCode::NoError || tx.commit() != StorageCode::NoError)
            return 1;
    }
    const double plainSeconds = t.elapsed() / 1000.0;

    // 3. An album deleted with its songs (by album number and by file number).
    Table &album = program.table(TableId::Album);
    Table &songs = program.table(TableId::Songs);
    songs.clear();
    songs.buffer().set(mus::AlbumID, 1);
    songs.setToKeyValues(songs.decl().keyIndex(mus::KeyAlbumID));
    if (songs.next() != StorageCode::NoError)
        return 1;
    const QString fileNumber = songs.buffer().text(mus::FileNumber);
    album.clear();
    album.buffer().set(alb::AlbumID, 1);
    album.buffer().set(alb::Album, songs.buffer().text(mus::Album));
    album.buffer().set(alb::Artist, songs.buffer().text(mus::Artist));
    album.buffer().set(alb::FileNumber, fileNumber);
    if (album.add() != StorageCode::NoError)
        return 1;
    const qint64 songsBefore = scalar(db, QStringLiteral("SELECT count(*) FROM crxdata"));
    t.restart();
    if (ruleDelete(program, TableId::Album) != ServiceDone)
        return 1;
    const double deleteSeconds = t.elapsed() / 1000.0;
    const qint64 deleted = songsBefore - scalar(db, QStringLiteral("SELECT count(*) FROM crxdata"));

    std::printf("media rename through the update service: %.2f s, %lld songs renamed, %lld rows written%s\n",
                serviceSeconds, renamed, touched,
                touched == renamed + 1 ? " (exactly the songs of that format and the media record)" : " (UNEXPECTED)");
    std::printf("the same rows as one plain UPDATE:        %.2f s (ratio %.2f)\n", plainSeconds,
                serviceSeconds / plainSeconds);
    std::printf("album delete with its songs:              %.3f s, %lld songs deleted (file number %s)\n", deleteSeconds,
                deleted, qPrintable(fileNumber));
    return touched == renamed + 1 ? 0 : 1;
}
