#include "maintenance/copytoalbum.h"

#include "store/albums.h"
#include "store/program.h"

namespace cx {

namespace {
QString name(const char *n) { return QString::fromLatin1(n); }
} // namespace

CopyToAlbum::CopyToAlbum(Program &program)
    : TableWalk(program, {TableId::Songs, {}, {TableId::Songs, TableId::Album}, 1000, QStringLiteral("Copying...")})
{
}

TableWalk::Row CopyToAlbum::handle()
{
    Record &song = walked().buffer();
    if (song.number(name("MUS:AlbumID")) != 0)
        return Row::Next; // linked already: stored unchanged, which is no write at all
    if (!songCanHaveAlbum(song))
        return Row::Next;

    AlbumNumber album = findAlbumOrCompilation(program(), song.text(name("MUS:Album")), song.text(name("MUS:Artist")));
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
    song.set(name("MUS:AlbumID"), album.id);
    return store();
}

} // namespace cx
