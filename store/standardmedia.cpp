#include "store/standardmedia.h"

#include "platform/storage/sortkey.h"
#include "platform/storage/transaction.h"
#include "store/fieldnames.h"
#include "store/program.h"

namespace cx {

namespace {
bool hasMedia(Table &media, const QString &name)
{
    media.clear();
    media.buffer().set(med::Media, name);
    return media.get(media.decl().keyIndex(med::KeyMedia)) == StorageCode::NoError;
}

// Gives every song whose media is `from` the media `to`, walking the songs'
// media key from `from`; false on a failed read or write.
bool renameInSongs(Table &songs, const QString &from, const QString &to)
{
    const TableDecl &d = songs.decl();
    const int key = d.keyIndex(mus::SongsByMedia);
    const int media = d.fieldIndex(mus::Media);
    const QByteArray wanted = collationKey(from);
    for (;;) {
        // From the start of the run each time: a renamed song has left it.
        songs.clear();
        for (int f : d.keyFields(key))
            songs.clearToLowest(f);
        songs.buffer().setText(media, from);
        songs.setToKeyValues(key);
        const StorageCode code = songs.next();
        if (code == StorageCode::RecordNotAvailable)
            return true;
        if (code != StorageCode::NoError)
            return false;
        if (collationKey(songs.buffer().text(media)) != wanted)
            return true;
        songs.buffer().setText(media, to);
        if (songs.put() != StorageCode::NoError)
            return false;
    }
}

// Albums have no media key: the few thousand of them are read once.
bool renameInAlbums(Table &albums, const QString &from, const QString &to)
{
    const int media = albums.decl().fieldIndex(alb::Media);
    albums.setPhysical();
    for (;;) {
        const StorageCode code = albums.next();
        if (code == StorageCode::RecordNotAvailable)
            return true;
        if (code != StorageCode::NoError)
            return false;
        if (albums.buffer().text(media) != from)
            continue;
        albums.buffer().setText(media, to);
        if (albums.put() != StorageCode::NoError)
            return false;
    }
}
} // namespace

QStringList standardMedia()
{
    return {QStringLiteral("CD"),
            QStringLiteral("LP"),
            QStringLiteral("EP"),
            QStringLiteral("7\" Single"),
            QStringLiteral("CD Single"),
            QStringLiteral("Cassette (Dolby B)"),
            QStringLiteral("Cassette (Dolby C)"),
            QStringLiteral("Cassette (Dolby S)"),
            QStringLiteral("Cassette (DBX)"),
            QStringLiteral("Cassette (HX Pro)"),
            QStringLiteral("Cassette (Prerecorded)"),
            QStringLiteral("Other")};
}

void fillStandardMedia(Program &program)
{
    Table &media = program.table(TableId::Media);
    if (!media.isEmpty())
        return;
    // All or none; whatever fails (the lock, an add, the commit) leaves the
    // list empty, and the next start fills it.
    WriteTransaction tx(program.database());
    if (tx.begun() != StorageCode::NoError || !media.isEmpty())
        return;
    for (const QString &name : standardMedia()) {
        media.clear();
        media.buffer().set(med::Media, name);
        if (media.add() != StorageCode::NoError)
            return;
    }
    if (tx.commit() != StorageCode::NoError)
        tx.rollback();
}

void restoreCutMediaNames(Program &program)
{
    const QString whole = QStringLiteral("Cassette (Prerecorded)");
    const QString cut = whole.left(20);
    Table &media = program.table(TableId::Media);
    if (!hasMedia(media, cut) || media.buffer().text(med::Media) != cut || hasMedia(media, whole))
        return;
    // All or nothing: anything that fails rolls back as tx goes, and the next
    // start tries again (another copy writing now is the usual reason).
    WriteTransaction tx(program.database());
    if (tx.begun() != StorageCode::NoError)
        return;
    bool done = hasMedia(media, cut);
    if (done) {
        media.buffer().setText(0, whole);
        done = media.put() == StorageCode::NoError;
    }
    done = done && renameInSongs(program.table(TableId::Songs), cut, whole)
           && renameInAlbums(program.table(TableId::Album), cut, whole) && tx.commit() == StorageCode::NoError;
    if (!done)
        tx.rollback();
}

} // namespace cx
