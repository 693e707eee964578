#pragma once
// The catalogue's album rules, for every window and process that finds or
// makes the album of a song: an album is known by its title and artist
// (ALB:KeyAlbum, case ignored); a new album takes its values from the song and
// the number after the highest. Everything reads and writes through the album
// table's buffer; the album table must be open.
#include "platform/storage/storageerror.h"

#include <QString>

namespace cx {

class Program;
class Record;

// An album's number, or why there is none.
struct AlbumNumber {
    StorageCode readError = StorageCode::NoError; // a read that failed other than "not found"
    qint64 id = 0;                                // 0: no album (none found, none stored)
    bool found() const { return id != 0; }
    bool readFailed() const { return readError != StorageCode::NoError; }
};

// The album with this title by this artist.
AlbumNumber findAlbum(Program &program, const QString &title, const QString &artist);
// The album processes' rule: the album by the artist, failing that the album
// of that title by the compilation artist.
AlbumNumber findAlbumOrCompilation(Program &program, const QString &title, const QString &artist);
// The artist under which compilations are kept.
QString compilationArtist();

// Whether a song can have an album at all: one with neither album title nor
// artist cannot. Such an album row is in none of the album keys, so it could
// never be found again, and every such song would make another one.
bool songCanHaveAlbum(const Record &song);

// The album fields a new album takes from its song (MUS:): artist, album,
// media, file number, release, category and notes. The other album fields are
// left as they are, the number too.
void takeAlbumFieldsFromSong(Record &album, const Record &song);

// Adds a new album for the song (MUS:) under the number after the highest and
// returns the number of the album stored for it. It is made without a
// transaction of its own (inside a caller's, it runs in that one), so another
// copy may store an album in between: when the add fails, the album by the
// song's title and artist is looked up again and taken when another copy has
// just added it; when only the number was taken the next one is tried
// (kNewNumberAttempts in all). Any other failure returns no album (0), so the
// caller leaves the song without one: a song never takes the number of an
// album that is not stored. A song that can have no album gets none.
AlbumNumber addAlbumForSong(Program &program, const Record &song);

} // namespace cx
