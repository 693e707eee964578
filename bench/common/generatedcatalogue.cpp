#include "generatedcatalogue.h"

#include "store/fieldnames.h"
#include "store/opentable.h"
#include "store/program.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace cx;

void fillSong(Record &r, const GeneratedSong &s)
{
    r.clear();
    r.set(mus::Artist, s.artist);
    r.set(mus::Title, s.title);
    r.set(mus::Album, s.album);
    r.set(mus::Media, s.media);
    r.set(mus::FileNumber, s.fileNumber);
    r.set(mus::ReleaseDate, s.releaseDate);
    r.set(mus::CategoryID, s.categoryId);
    r.set(mus::ChartNumber, s.chart);
    r.set(mus::TrackNumber, s.track);
    r.set(mus::Time, s.time);
    r.set(mus::BeatsPerMinute, s.bpm);
    r.set(mus::Style, s.style);
    r.set(mus::Composer, s.composer);
    r.set(mus::ID, s.id);
    r.set(mus::AlbumID, s.albumId);
}

double buildCatalogue(const QString &path, qint64 count, const std::function<void(qint64, GeneratedSong &)> &adjust)
{
    ScriptedPrompter prompter;
    Program program(path, prompter);
    if (!openTable(program, TableId::Songs))
        return -1;
    Table &songs = program.table(TableId::Songs);
    SongGenerator gen;
    QElapsedTimer t;
    t.start();
    // Committed every 50,000 songs: one transaction for all of them would keep
    // a log as large as the catalogue.
    std::optional<WriteTransaction> tx(std::in_place, program.database());
    for (qint64 i = 0; i < count; ++i) {
        GeneratedSong song = gen.next();
        if (adjust)
            adjust(i, song);
        fillSong(songs.buffer(), song);
        if (songs.add() != StorageCode::NoError) {
            std::printf("add failed: %s\n", qPrintable(songs.error().describe()));
            return -1;
        }
        if ((i + 1) % 50000 == 0) {
            if (tx->commit() != StorageCode::NoError)
                return -1;
            tx.emplace(program.database());
        }
    }
    if (tx->commit() != StorageCode::NoError)
        return -1;
    const double seconds = t.elapsed() / 1000.0;
    // The log copied into the file, so that every timing starts from the same
    // state; a checkpoint held up by a reader only leaves the log longer.
    (void)program.database().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return seconds;
}
