#include "maintenance/testalbumids.h"

#include "platform/storage/sortkey.h"
#include "store/albums.h"
#include "store/autonumber.h"
#include "store/fieldnames.h"
#include "store/program.h"

namespace cx {

// The free-number checks read through A_Songs, the second declaration over the
// songs file, so the song being repaired stays in the songs buffer.
TestAlbumIDs::TestAlbumIDs(Program &program)
    : TableWalk(program, {TableId::Songs,
                          mus::SongsByAlbum,
                          {TableId::Songs, TableId::ASongs, TableId::Album},
                          25,
                          QCoreApplication::translate("cx::TestAlbumIDs", "Testing Link Integrity")})
{
}

bool TestAlbumIDs::prepare()
{
    const HighestNumber highest = highestNumber(program(), TableId::ASongs);
    if (!highest.ok()) {
        fail(MessageId::RecordRetrievalError, table(TableId::Songs).label());
        return false;
    }
    m_nextNumber = highest.number + 1;
    return true;
}

TableWalk::Row TestAlbumIDs::handle()
{
    Record &song = walked().buffer();
    const Record before = song;
    const QString title = song.text(mus::Album);
    const QString artist = song.text(mus::Artist);
    const QByteArray titleKey = collationKey(title);
    const QByteArray artistKey = collationKey(artist);

    if (!m_last || m_last->title != titleKey || m_last->artist != artistKey) {
        const AlbumNumber found = findAlbumOrCompilation(program(), title, artist);
        if (found.readFailed())
            return fail(MessageId::RecordRetrievalError, table(TableId::Album).label());
        song.set(mus::AlbumID, found.id);
        m_last = LastLookup{titleKey, artistKey, found.id};
    } else if (song.number(mus::AlbumID) == 0) {
        // The same album as the song before: an unlinked song joins it, a
        // linked one keeps its number.
        song.set(mus::AlbumID, m_last->albumId);
    }

    if (song.number(mus::ID) == 0) {
        // Another copy may have numbered songs since the start: try upward
        // until a number is free.
        Table &numbers = table(TableId::ASongs);
        const int key = numbers.decl().keyIndex(asongs::KeyID);
        for (;;) {
            numbers.clear();
            numbers.buffer().set(asongs::ID, m_nextNumber);
            const StorageCode code = numbers.get(key);
            if (code == StorageCode::RecordNotFound)
                break;
            if (code != StorageCode::NoError)
                return fail(MessageId::RecordRetrievalError, walked().label());
            ++m_nextNumber;
        }
        song.set(mus::ID, m_nextNumber);
        ++m_nextNumber;
    }

    // An unchanged song is not written: writing it would only tell every other
    // copy that has it open in a form that it was changed.
    if (song == before)
        return Row::Next;
    return store();
}

} // namespace cx
