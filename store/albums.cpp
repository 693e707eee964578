#include "store/albums.h"

#include "store/autonumber.h"
#include "store/program.h"

namespace cx {

namespace {
QString name(const char *n) { return QString::fromLatin1(n); }

// Reads the album by its title and artist into the album buffer.
StorageCode readAlbum(Table &albums, const QString &title, const QString &artist)
{
    albums.clear();
    albums.buffer().set(name("ALB:Album"), title);
    albums.buffer().set(name("ALB:Artist"), artist);
    return albums.get(albums.decl().keyIndex(name("KeyAlbum")));
}

AlbumNumber numberRead(const Table &albums, StorageCode code)
{
    if (code == StorageCode::NoError)
        return {StorageCode::NoError, albums.buffer().number(name("ALB:AlbumID"))};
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
    if (code == StorageCode::RecordNotFound)
        code = readAlbum(albums, title, compilationArtist());
    return numberRead(albums, code);
}

bool songCanHaveAlbum(const Record &song)
{
    return !song.text(name("MUS:Album")).isEmpty() || !song.text(name("MUS:Artist")).isEmpty();
}

void takeAlbumFieldsFromSong(Record &album, const Record &song)
{
    for (const char *field : {"Artist", "Album", "Media", "FileNumber", "ReleaseDate", "CategoryID", "Notes"})
        album.set(name("ALB:") + name(field), song.get(name("MUS:") + name(field)));
}

AlbumNumber addAlbumForSong(Program &program, const Record &song)
{
    if (!songCanHaveAlbum(song))
        return {};
    const QString title = song.text(name("MUS:Album"));
    const QString artist = song.text(name("MUS:Artist"));
    Table &albums = program.table(TableId::Album);
    for (int attempt = 0; attempt < kNewNumberAttempts; ++attempt) {
        const HighestNumber highest = highestNumber(program, TableId::Album);
        if (!highest.ok())
            return {highest.code, 0};
        albums.clear();
        takeAlbumFieldsFromSong(albums.buffer(), song);
        albums.buffer().set(name("ALB:AlbumID"), highest.number + 1);
        const StorageCode added = albums.add();
        if (added == StorageCode::NoError)
            return {StorageCode::NoError, highest.number + 1};
        // Not added. The song takes a number only from an album that is
        // stored: the one another copy may have added a moment ago, or a new
        // one under the next number when that copy took only the number.
        const AlbumNumber found = findAlbum(program, title, artist);
        if (found.found() || found.readFailed() || added != StorageCode::DuplicateKey)
            return found;
    }
    return {};
}

} // namespace cx
