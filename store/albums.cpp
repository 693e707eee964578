/*
 * Finds albums by title and artist and adds a new album for a song, all through the album table's
 * buffer, which each call clears and overwrites. readAlbum does the keyed read, and numberRead
 * turns its storage code into an AlbumNumber: a found id, no album with no error, or the failing
 * code. addAlbumForSong combines the highest-number read, takeAlbumFieldsFromSong and an add, and
 * falls back on findAlbum when the add fails.
 */
#include "store/albums.h"

#include "store/autonumber.h"
#include "store/fieldnames.h"
#include "store/program.h"

#include <utility>

namespace cx {

namespace {
// Reads the album by its title and artist into the album buffer.
StorageCode readAlbum(Table &albums, const QString &title, const QString &artist)
{
    // Clearing first means the keyed read looks up just this title and artist.
    albums.clear();
    albums.buffer().set(alb::Album, title);
    albums.buffer().set(alb::Artist, artist);
    return albums.get(albums.decl().keyIndex(alb::KeyAlbum));
}

AlbumNumber numberRead(const Table &albums, StorageCode code)
{
    if (code == StorageCode::NoError)
        return {StorageCode::NoError, albums.buffer().number(alb::AlbumID)};
    // Not found is no read failure: id and readError keep their defaults, so found() and
    // readFailed() are both false.
    if (code == StorageCode::RecordNotFound)
        return {};
    return {code, 0};
}
} // namespace

QString compilationArtist() { return QStringLiteral("Various"); }

AlbumNumber findAlbum(Program &program, const QString &title, const QString &artist)
{
    Table &albums = program.table(TableId::Album);
    return numberRead(albums, readAlbum(albums, title, artist));
}

AlbumNumber findAlbumOrCompilation(Program &program, const QString &title, const QString &artist)
{
    Table &albums = program.table(TableId::Album);
    StorageCode code = readAlbum(albums, title, artist);
    // Only a plain miss falls back to the compilation artist; any other read error is returned as
    // it is.
    if (code == StorageCode::RecordNotFound)
        code = readAlbum(albums, title, compilationArtist());
    return numberRead(albums, code);
}

bool songCanHaveAlbum(const Record &song)
{
    return !song.text(mus::Album).isEmpty() || !song.text(mus::Artist).isEmpty();
}

void takeAlbumFieldsFromSong(Record &album, const Record &song)
{
    static constexpr std::pair<FieldName, FieldName> kTaken[] = {
        {alb::Artist, mus::Artist},           {alb::Album, mus::Album},           {alb::Media, mus::Media},
        {alb::FileNumber, mus::FileNumber},   {alb::ReleaseDate, mus::ReleaseDate}, {alb::CategoryID, mus::CategoryID},
        {alb::Notes, mus::Notes},
    };
    for (const auto &[albumField, songField] : kTaken)
        album.set(albumField, song.get(songField));
}

AlbumNumber addAlbumForSong(Program &program, const Record &song)
{
    if (!songCanHaveAlbum(song))
        return {};
    const QString title = song.text(mus::Album);
    const QString artist = song.text(mus::Artist);
    Table &albums = program.table(TableId::Album);
    // Each attempt rereads the highest number: when it is 41 the album is added as 42; when
    // another copy took 42 meanwhile, the next attempt reads 42 and tries 43.
    for (int attempt = 0; attempt < kNewNumberAttempts; ++attempt) {
        const HighestNumber highest = highestNumber(program, TableId::Album);
        if (!highest.ok())
            return {highest.code, 0};
        albums.clear();
        takeAlbumFieldsFromSong(albums.buffer(), song);
        albums.buffer().set(alb::AlbumID, highest.number + 1);
        const StorageCode added = albums.add();
        if (added == StorageCode::NoError)
            return {StorageCode::NoError, highest.number + 1};
        // Not added. The song takes a number only from an album that is
        // stored: the one another copy may have added a moment ago, or a new
        // one under the next number when that copy took only the number.
        const AlbumNumber found = findAlbum(program, title, artist);
        // Returns on a found album, a failed lookup, or any add failure other than a duplicate key
        // (then id 0, no album); only a duplicate key with no album of this title and artist goes
        // round again. The lookup has replaced the album buffer.
        if (found.found() || found.readFailed() || added != StorageCode::DuplicateKey)
            return found;
    }
    // Every attempt lost its number: no album and no read error.
    return {};
}

} // namespace cx
