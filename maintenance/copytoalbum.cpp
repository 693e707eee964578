#include "maintenance/copytoalbum.h"

#include "store/albums.h"
#include "store/fieldnames.h"
#include "store/program.h"

namespace cx {

CopyToAlbum::CopyToAlbum(Program &program)
    : TableWalk(program, {TableId::Songs,
                          {},
                          {TableId::Songs, TableId::Album},
                          1000,
                          QCoreApplication::translate("cx::CopyToAlbum", "Copying...")})
{
}

TableWalk::Row CopyToAlbum::handle()
{
    Record &song = walked().buffer();
    if (song.number(mus::AlbumID) != 0)
        return Row::Next; // linked already: stored unchanged, which is no write at all
    if (!songCanHaveAlbum(song))
        return Row::Next;

    AlbumNumber album = findAlbumOrCompilation(program(), song.text(mus::Album), song.text(mus::Artist));
    // The tick's transaction keeps another copy from taking the new album's
    // number before the add.
    if (!album.found() && !album.readFailed())
        album = addAlbumForSong(program(), song);
    if (album.readFailed())
        return fail(MessageId::RecordRetrievalError, table(TableId::Album).label());
    if (!album.found()) {
        ++m_albumsNotAdded;
        return Row::Next;
    }
    song.set(mus::AlbumID, album.id);
    return store();
}

} // namespace cx
