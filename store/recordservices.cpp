#include "store/recordservices.h"

#include "platform/storage/sortkey.h"
#include "platform/storage/transaction.h"
#include "store/fieldnames.h"
#include "store/opentable.h"
#include "store/program.h"
#include "store/standardmessage.h"

#include <QCoreApplication>

namespace cx {

namespace {

// How a child's link value must equal the parent's. The key finds the
// candidates either way; it sorts texts that differ in case (and ß beside
// SS, é composed beside e and an accent) as one, which is right only for a
// link that means the same.
enum class Match {
    AsKey, // numbers by value, texts as the key compares them, case ignored
    Exact, // texts character for character (a file number "x7" is not "X7")
};

// The link between a parent record and the child entries that carry its value.
struct Link {
    TableId child;
    FieldName key;   // the child's key whose first component is the link field
    FieldName field; // the child's link field
    Match match = Match::AsKey;
};

bool isText(const QVariant &a, const QVariant &b)
{
    return a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString;
}

// Equal as the key sees them: numbers by value, texts without regard to case.
bool sameKeyValue(const QVariant &a, const QVariant &b)
{
    if (isText(a, b))
        return collationKey(a.toString()) == collationKey(b.toString());
    return a.toLongLong() == b.toLongLong();
}

bool sameLinkValue(Match match, const QVariant &a, const QVariant &b)
{
    if (match == Match::Exact && isText(a, b))
        return a.toString() == b.toString();
    return sameKeyValue(a, b);
}

bool isBlank(const QVariant &v)
{
    return v.typeId() == QMetaType::QString ? v.toString().isEmpty() : v.toLongLong() == 0;
}

class Service
{
public:
    Service(Program &program, TableId table) : m_program(program), m_id(table), m_table(program.table(table)) {}

    // The service's one write transaction over every table it touches. A
    // failure shows "Transaction Error" for `operation` and returns false.
    bool begin(const QString &operation)
    {
        m_tx.emplace(m_program.database());
        if (m_tx->begun() == StorageCode::NoError)
            return true;
        m_program.savedError = m_program.database().error();
        standardMessage(m_program, MessageId::TransactionError, m_table.label(), operation);
        return false;
    }
    // Rolled back before any message is shown: no copy waits on our lock while it is up.
    void rollback()
    {
        if (m_tx)
            m_tx->rollback();
    }
    // Commits; a refused commit rolls back and shows `failure` for the table.
    bool commit(MessageId failure)
    {
        if (m_tx->commit() == StorageCode::NoError)
            return true;
        return failed(failure, m_table.label());
    }

    Table &child(TableId id) { return m_program.table(id); }

    // Positions the child's key at the value (further components at their
    // lowest). Returns NoError when the next entry carries the value,
    // RecordNotFound when it does not, or the read error.
    StorageCode seek(const Link &link, const QVariant &value)
    {
        Table &t = child(link.child);
        const int key = t.decl().keyIndex(link.key);
        const int field = t.decl().fieldIndex(link.field);
        t.clear();
        for (int f : t.decl().keyFields(key))
            t.clearToLowest(f);
        t.buffer().setValue(field, value);
        t.setToKeyValues(key);
        return readSame(link, value);
    }

    // Reads on to the next entry that carries the value. Entries the key
    // holds beside it without being equal as the link asks are passed over,
    // not taken for the end: equal keys keep the order they were added in,
    // so "X7" may come between two "x7".
    StorageCode readSame(const Link &link, const QVariant &value)
    {
        Table &t = child(link.child);
        // A blank value is in no optional key: nothing refers to it.
        if (isBlank(value))
            return StorageCode::RecordNotFound;
        for (;;) {
            const StorageCode code = t.next();
            if (code == StorageCode::RecordNotAvailable)
                return StorageCode::RecordNotFound;
            if (code != StorageCode::NoError)
                return code;
            const QVariant found = t.buffer().get(link.field);
            if (!sameKeyValue(found, value))
                return StorageCode::RecordNotFound;
            if (sameLinkValue(link.match, found, value))
                return StorageCode::NoError;
        }
    }

    // A restrict: false (message shown) when a child refers to the value.
    bool allowed(const Link &link, const QVariant &value)
    {
        const StorageCode code = seek(link, value);
        if (code == StorageCode::RecordNotFound)
            return true;
        if (code != StorageCode::NoError)
            return failed(MessageId::RecordRetrievalError, child(link.child).label());
        // Roll back before the message: no copy waits on our lock while it is shown.
        rollback();
        standardMessage(m_program, MessageId::DeleteRestricted, child(link.child).label());
        return false;
    }

    // Deletes every child carrying the value; beforeEach may refuse (message shown).
    bool cascadeDelete(const Link &link, const QVariant &value, const std::function<bool()> &beforeEach = {})
    {
        Table &t = child(link.child);
        for (StorageCode code = seek(link, value);; code = readSame(link, value)) {
            if (code == StorageCode::RecordNotFound)
                return true;
            if (code != StorageCode::NoError)
                return failed(MessageId::RecordRetrievalError, t.label());
            if (beforeEach && !beforeEach())
                return false;
            if (t.remove() != StorageCode::NoError)
                return failed(MessageId::DeleteError, t.label());
        }
    }

    // Gives every child carrying the old value the new one.
    bool cascadeUpdate(const Link &link, const QVariant &oldValue, const QVariant &newValue)
    {
        Table &t = child(link.child);
        const QString field = link.field;
        for (StorageCode code = seek(link, oldValue);; code = readSame(link, oldValue)) {
            if (code == StorageCode::RecordNotFound)
                return true;
            if (code != StorageCode::NoError)
                return failed(MessageId::RecordRetrievalError, t.label());
            t.buffer().set(field, newValue);
            if (t.put() != StorageCode::NoError)
                return failed(MessageId::UpdateError, t.label());
        }
    }

    // Keeps the storage error for the message, which is shown after the roll back.
    bool failed(MessageId id, const QString &text1, const QString &text2 = {})
    {
        m_program.savedError = m_program.database().error();
        rollback();
        standardMessage(m_program, id, text1, text2);
        return false;
    }

    Program &m_program;
    TableId m_id;
    Table &m_table;
    std::optional<WriteTransaction> m_tx;
};

QList<TableId> deleteTables(TableId id)
{
    switch (id) {
    case TableId::Songs:
        return {TableId::PlaylistDetails};
    case TableId::Categories:
        return {TableId::Album, TableId::Songs};
    case TableId::Media:
        return {TableId::Songs};
    case TableId::Album:
        return {TableId::Songs, TableId::ASongs, TableId::PlaylistDetails};
    case TableId::PlaylistMaster:
        return {TableId::PlaylistDetails};
    default:
        return {};
    }
}

QList<TableId> updateTables(TableId id)
{
    switch (id) {
    case TableId::Categories:
        return {TableId::Album, TableId::Songs};
    case TableId::Media:
        return {TableId::Songs};
    case TableId::Album:
        return {TableId::Songs, TableId::ASongs};
    default:
        return {};
    }
}

// Opens the other tables of a service that are not open yet, and closes exactly those again.
class ExtraTables
{
public:
    ExtraTables(Program &program, const QList<TableId> &tables) : m_program(program)
    {
        for (TableId id : tables) {
            if (program.useCount(id) > 0)
                continue;
            if (!openTable(program, id)) {
                m_ok = false;
                return;
            }
            m_opened << id;
        }
    }
    ~ExtraTables()
    {
        for (TableId id : std::as_const(m_opened))
            closeTable(m_program, id);
    }
    bool ok() const { return m_ok; }

private:
    Program &m_program;
    QList<TableId> m_opened;
    bool m_ok = true;
};

const Link songsInPlaylists{TableId::PlaylistDetails, pla::KeyID, pla::ID};
// An album's file number reaches the songs whose file number is the same
// text exactly: "x7" and "X7" are two boxes of the shelf, and deleting one
// album must not take the other's songs with it.
const Link songsOfFileNumber{TableId::ASongs, asongs::KeyFileNumber, asongs::FileNumber, Match::Exact};
// A media name is looked up by its key everywhere (the song form, the
// wizards, the import): a song's "cd" is the listed "CD", so a rename or a
// delete of "CD" concerns it too.
const Link songsOfMedia{TableId::Songs, mus::SongsByMedia, mus::Media};

} // namespace

ServiceResult ruleDelete(Program &program, TableId id)
{
    Service s(program, id);
    Table &table = s.m_table;
    const qint64 position = table.position();
    ExtraTables extra(program, deleteTables(id));
    if (!extra.ok() || !s.begin(QCoreApplication::translate("RecordServices", "Delete")))
        return ServiceFailed;
    if (table.reget(position) != StorageCode::NoError) {
        s.failed(MessageId::RecordRetrievalError, table.label());
        return ServiceFailed;
    }
    const Record &r = table.buffer();
    bool allowed = true;
    switch (id) {
    case TableId::Songs:
        allowed = s.allowed(songsInPlaylists, r.get(mus::ID));
        break;
    case TableId::Categories: {
        const QVariant category = r.get(cat::CategoryID);
        allowed = s.allowed({TableId::Album, alb::KeyCategory, alb::CategoryID}, category)
                  && s.allowed({TableId::Songs, mus::SongsByCategory, mus::CategoryID}, category);
        break;
    }
    case TableId::Media:
        allowed = s.allowed(songsOfMedia, r.get(med::Media));
        break;
    case TableId::Album: {
        const QVariant fileNumber = r.get(alb::FileNumber);
        const QVariant albumId = r.get(alb::AlbumID);
        // A song still listed in a play list is never deleted under it, by
        // either rule: its play-list lines would point at nothing.
        auto notInPlaylist = [&s](TableId songs, FieldName songId) {
            return [&s, songs, songId] { return s.allowed(songsInPlaylists, s.child(songs).buffer().number(songId)); };
        };
        allowed = s.cascadeDelete(songsOfFileNumber, fileNumber, notInPlaylist(TableId::ASongs, asongs::ID))
                  && s.cascadeDelete({TableId::Songs, mus::KeyAlbumID, mus::AlbumID}, albumId,
                                     notInPlaylist(TableId::Songs, mus::ID));
        break;
    }
    case TableId::PlaylistMaster:
        allowed = s.cascadeDelete({TableId::PlaylistDetails, pla::KeyPlaylistID, pla::PlaylistID},
                                  r.get(pld::PlaylistID));
        break;
    default:
        break;
    }
    if (!allowed) {
        s.rollback();
        return ServiceFailed;
    }
    if (table.reget(position) != StorageCode::NoError || table.remove() != StorageCode::NoError) {
        s.failed(MessageId::DeleteError, table.label());
        return ServiceFailed;
    }
    return s.commit(MessageId::DeleteError) ? ServiceDone : ServiceFailed;
}

ServiceResult ruleUpdate(Program &program, TableId id, bool fromForm)
{
    Service s(program, id);
    Table &table = s.m_table;
    ExtraTables extra(program, updateTables(id));
    if (!extra.ok() || !s.begin(QCoreApplication::translate("RecordServices", "Update")))
        return ServiceFailed;
    const qint64 position = table.position();
    const StorageCode written = table.put();
    if (written == StorageCode::ChangedByOther) {
        program.savedError = program.database().error();
        s.rollback();
        if (fromForm)
            standardMessage(program, MessageId::ChangedRecordShown);
        else
            standardMessage(program, MessageId::UpdateError,
                            QCoreApplication::translate("RecordServices", "Record Changed by Another Station"));
        // Show the other copy's version, watched again for the next write.
        table.watch();
        if (table.reget(position) != StorageCode::NoError) {
            standardMessage(program, MessageId::RecordRetrievalError, table.label());
            return ServiceFailed;
        }
        return ServiceChangedByOther;
    }
    if (written != StorageCode::NoError) {
        s.failed(MessageId::UpdateError, table.label());
        return ServiceFailed;
    }

    const std::optional<Record> &before = program.remembered(id);
    auto changed = [&](FieldName field) { return before && before->get(field) != table.buffer().get(field); };
    auto old = [&](FieldName field) { return before->get(field); };
    auto now = [&](FieldName field) { return table.buffer().get(field); };
    bool ok = true;
    switch (id) {
    case TableId::Categories:
        if (changed(cat::CategoryID)) {
            const Link albums{TableId::Album, alb::KeyCategory, alb::CategoryID};
            const StorageCode used = s.seek(albums, old(cat::CategoryID));
            if (used == StorageCode::NoError) {
                s.rollback();
                standardMessage(program, MessageId::UpdateRestricted, s.child(TableId::Album).label());
                table.buffer().set(cat::CategoryID, old(cat::CategoryID));
                return ServiceFailed;
            }
            if (used != StorageCode::RecordNotFound) {
                s.failed(MessageId::RecordRetrievalError, s.child(TableId::Album).label());
                return ServiceFailed;
            }
            ok = s.cascadeUpdate({TableId::Songs, mus::SongsByCategory, mus::CategoryID}, old(cat::CategoryID),
                                 now(cat::CategoryID));
        }
        break;
    case TableId::Media:
        if (changed(med::Media))
            ok = s.cascadeUpdate(songsOfMedia, old(med::Media), now(med::Media));
        break;
    case TableId::Album:
        if (changed(alb::FileNumber))
            ok = s.cascadeUpdate(songsOfFileNumber, old(alb::FileNumber), now(alb::FileNumber));
        if (ok && changed(alb::AlbumID))
            ok = s.cascadeUpdate({TableId::Songs, mus::KeyAlbumID, mus::AlbumID}, old(alb::AlbumID),
                                 now(alb::AlbumID));
        break;
    default:
        break;
    }
    if (!ok)
        return ServiceFailed;
    return s.commit(MessageId::UpdateError) ? ServiceDone : ServiceFailed;
}

} // namespace cx
