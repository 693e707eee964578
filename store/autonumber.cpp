#include "store/autonumber.h"

#include "platform/storage/transaction.h"
#include "store/fieldnames.h"
#include "store/program.h"
#include "store/standardmessage.h"

#include <optional>

namespace cx {

namespace {
constexpr int kAttempts = 3;

// The number after the last entry of the number's key (within one play list
// for play-list lines); 0 when the read failed.
qint64 nextNumber(Program &program, TableId id, const Record &prepared)
{
    Table &t = program.table(id);
    const TableDecl &d = t.decl();
    const int field = numberField(id);
    int key = d.primaryKey();
    if (id == TableId::PlaylistDetails) {
        const int list = d.fieldIndex(pla::PlaylistID);
        t.clear();
        t.buffer().setNumber(list, prepared.number(list));
        t.clearToHighest(field);
        t.setToKeyValues(key);
        const StorageCode code = t.previous();
        if (code == StorageCode::NoError)
            return t.buffer().number(list) == prepared.number(list) ? t.buffer().number(field) + 1 : 1;
        if (code == StorageCode::RecordNotAvailable)
            return 1;
    } else if (id == TableId::AddWizard) {
        // A wizard's tracks are numbered within its owner number and side.
        const int owner = d.fieldIndex(aw::Instance);
        const int side = d.fieldIndex(aw::Side);
        t.clear();
        t.buffer().setNumber(owner, prepared.number(owner));
        t.buffer().setValue(side, prepared.value(side));
        t.clearToHighest(field);
        t.setToKeyValues(key);
        const StorageCode code = t.previous();
        if (code == StorageCode::NoError)
            return t.buffer().number(owner) == prepared.number(owner) && t.buffer().value(side) == prepared.value(side)
                       ? t.buffer().number(field) + 1
                       : 1;
        if (code == StorageCode::RecordNotAvailable)
            return 1;
    } else {
        const HighestNumber highest = highestNumber(program, id);
        if (highest.ok())
            return highest.number + 1;
    }
    return 0;
}

// The track after the album's last one, 1 for its first. A song of no album
// has no track to continue: the songs without one are no album's tracks, and
// counting on from them would soon give numbers the song form refuses.
qint64 nextTrack(Program &program, const Record &prepared)
{
    Table &t = program.table(TableId::Songs);
    const TableDecl &d = t.decl();
    const int album = d.fieldIndex(mus::AlbumID);
    const int track = d.fieldIndex(mus::TrackNumber);
    if (prepared.number(album) == 0)
        return 0;
    t.clear();
    t.buffer().setNumber(album, prepared.number(album));
    t.clearToHighest(track);
    t.setToKeyValues(d.keyIndex(mus::KeyAlbumID));
    if (t.previous() == StorageCode::NoError && t.buffer().number(album) == prepared.number(album))
        return t.buffer().number(track) + 1;
    return 1;
}

// The first unique key, in the table's order, that the buffer duplicates
// while its number's own key is free; -1 when there is none.
int otherKeyTaken(Table &t)
{
    const TableDecl &d = t.decl();
    const int numbered = d.primaryKey();
    if (numbered >= 0 && t.isDuplicate(numbered))
        return -1;
    for (int k = 0; k < d.keys.size(); ++k)
        if (k != numbered && d.keys.at(k).unique && t.isDuplicate(k))
            return k;
    return -1;
}
} // namespace

int numberField(TableId table)
{
    const TableDecl &d = tableDecl(table);
    if (table == TableId::PlaylistDetails)
        return d.fieldIndex(pla::PlaylistSeq);
    if (table == TableId::AddWizard)
        return d.fieldIndex(aw::Track);
    const int key = d.primaryKey();
    if (key < 0 || d.keys.at(key).components.size() != 1)
        return -1;
    const int field = d.keyFields(key).first();
    return d.fields.at(field).isString() ? -1 : field;
}

HighestNumber highestNumber(Program &program, TableId id) { return highestNumber(program.table(id), id); }

HighestNumber highestNumber(Table &t, TableId id)
{
    Q_ASSERT(id != TableId::PlaylistDetails && id != TableId::AddWizard && numberField(id) >= 0);
    t.setOrder(t.decl().primaryKey());
    const StorageCode code = t.previous();
    if (code == StorageCode::NoError)
        return {StorageCode::NoError, t.buffer().number(numberField(id))};
    if (code == StorageCode::RecordNotAvailable)
        return {};
    return {code, 0};
}

bool numbersOnInsert(TableId table) { return numberField(table) >= 0; }

bool addWithNextNumber(Program &program, TableId id, int *takenKey)
{
    Table &t = program.table(id);
    const Record prepared = t.buffer();
    if (takenKey)
        *takenKey = -1;
    const int field = numberField(id);
    Database &db = program.database();
    for (;;) {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            // Reading the highest number and adding the next one in one write
            // transaction keeps another copy from taking it in between; when a
            // caller's transaction is already open, that one serves.
            std::optional<WriteTransaction> own;
            if (!db.inWriteTransaction()) {
                own.emplace(db);
                if (own->begun() != StorageCode::NoError)
                    continue;
            }
            qint64 number = 0, track = 0;
            if (field >= 0 && (number = nextNumber(program, id, prepared)) == 0) {
                program.savedError = db.error();
                if (own)
                    own->rollback();
                t.buffer() = prepared;
                standardMessage(program, MessageId::RecordRetrievalError, t.label());
                return false;
            }
            if (id == TableId::Songs)
                track = nextTrack(program, prepared);
            t.buffer() = prepared;
            if (field >= 0)
                t.buffer().setNumber(field, number);
            if (id == TableId::Songs)
                t.buffer().set(mus::TrackNumber, track);
            const StorageCode added = t.add();
            if (added == StorageCode::NoError && (!own || own->commit() == StorageCode::NoError))
                return true;
            if (takenKey && added == StorageCode::DuplicateKey) {
                if (const int key = otherKeyTaken(t); key >= 0) {
                    if (own)
                        own->rollback();
                    t.buffer() = prepared;
                    *takenKey = key;
                    return false;
                }
            }
            // A failed add or commit: the attempt is rolled back as `own` goes.
        }
        // Three adds in a row failed: usually other copies taking the numbers.
        if (standardMessage(program, MessageId::AutoNumberFailed) != Retry) {
            t.buffer() = prepared;
            return false;
        }
    }
}

} // namespace cx
