#pragma once
// One table declaration at work: its record buffer, its position in an order,
// and the keyed-table operations (open, create, positioning, reading, adding,
// writing back, deleting, counting, key rebuild, change detection).
#include "platform/storage/database.h"
#include "platform/storage/record.h"
#include "platform/storage/transaction.h"
#include "platform/storage/viewlimits.h"

#include <QHash>

#include <optional>

namespace cx {

class Table : public TransactionParticipant
{
public:
    Table(Database &db, const TableDecl &decl);
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const TableDecl &decl() const { return m_decl; }
    Record &buffer() { return m_buffer; }
    const Record &buffer() const { return m_buffer; }
    Database &database() const { return m_db; }
    QString name() const { return m_decl.fileName; } // for messages
    QString label() const { return m_decl.label; }
    const StorageError &error() const { return m_db.error(); }

    // --- open and create
    // NoError, FileNotFound, TableLocked, KeysDamaged, KeysOutdated (sort keys
    // made under other collation rules, indexes intact), LayoutDiffers (an
    // older or newer structure version), LayoutDamaged (another layout at the
    // declared version), NotACatalogue, AccessDenied or SystemError.
    [[nodiscard]] StorageCode open();
    [[nodiscard]] StorageCode create();
    void close();
    bool isOpen() const { return m_open; }
    // Rewrites a table stored under an older layout in place, keeping its
    // records. A newer version is refused (LayoutDiffers), and so is the
    // declared one (LayoutDamaged when its layout differs): nothing is written.
    [[nodiscard]] StorageCode upgrade();
    // Recomputes every key of the table from its records, in one transaction.
    [[nodiscard]] StorageCode build();
    // The same rebuild a slice at a time, so that a progress window can show it:
    // beginBuild() starts the transaction and drops the indexes; each
    // buildStep() recomputes the sort keys of up to `rows` records, and once
    // they are all done makes one index; the last step commits and sets done.
    // A failed step has rolled back. abandonBuild() rolls back a rebuild in
    // progress, leaving the table as it was.
    [[nodiscard]] StorageCode beginBuild();
    [[nodiscard]] StorageCode buildStep(int rows, bool &done);
    void abandonBuild();
    bool isBuilding() const { return m_build.has_value(); }
    int buildPercent() const; // 0 to 100
    // The record count the catalogue keeps, whether the table is open or not;
    // -1 when it keeps none.
    qint64 keptCount() { return storedCount(); }
    // "QUICKSCAN=on" also makes next() and previous() read ahead: a walk of
    // the table's own order fetches its records a batch at a time (the
    // batch grows to kReadAheadRows), so that a long walk costs about what one
    // ordered query does. A record read ahead is served as it was when its
    // batch was read; any write on this connection, a new order or position,
    // and "QUICKSCAN=off" drop what is held.
    [[nodiscard]] StorageCode sendCommand(const QString &command);
    static constexpr int kReadAheadRows = 256;

    // --- the buffer
    void clear() { m_buffer.clear(); }
    void clearToLowest(int field) { m_buffer.clearToLowest(field); }
    void clearToHighest(int field) { m_buffer.clearToHighest(field); }

    // --- positioning and reading (key index into decl().keys; -1 = physical order)
    void setOrder(int key);           // before the first entry (after the last, reading backwards)
    void setToKeyValues(int key);     // at the first entry >= the buffer (the last <= backwards)
    void setPhysical() { setOrder(-1); }
    [[nodiscard]] StorageCode next();
    [[nodiscard]] StorageCode previous();
    [[nodiscard]] StorageCode get(int key); // the first entry equal to the buffer's components
    // The first entry whose key components equal those of `record`, read into
    // `record`; the buffer, the current record and the order stay as they are.
    // For values a list only shows, which must not move what other windows read.
    [[nodiscard]] StorageCode lookup(int key, Record &record);
    qint64 position() const { return m_current; } // 0 when there is no current record
    [[nodiscard]] StorageCode reget(qint64 position);
    // Positions the order so that next() (or previous()) reads the record at position.
    [[nodiscard]] StorageCode setToPosition(int key, qint64 position);
    qint64 count(); // kept by the catalogue, never counted: the same for 10 or 1,000,000 records
    bool isEmpty();

    // --- writing
    [[nodiscard]] StorageCode add();
    bool isDuplicate(int key); // would the buffer duplicate another record's entry in this unique key?
    [[nodiscard]] StorageCode put();
    [[nodiscard]] StorageCode remove();
    void watch() { m_watchNextRead = true; }

    // Reads one step in an order, within a view's limits (views and lists
    // build on this; the limits' key is the cursor's).
    struct Cursor {
        enum Side { FromEnd, FromValues, Nothing };
        int key = -1;
        Side forward = FromEnd;
        Side backward = FromEnd;
        QVariantList values; // key column values (sort keys for strings)
        qint64 forwardAfter = 0;   // rowid bound for forward reads: > (values, forwardAfter)
        qint64 backwardBefore = 0; // rowid bound for backward reads: < (values, backwardBefore)
    };
    // Everything in memory about the current record: the buffer, the record
    // as stored, the position, the cursor and the change detection. A
    // transaction keeps one per level and puts it back when that level is
    // rolled back; a form keeps one around a window it calls, since every
    // window shares this table's buffer and position (a song form may move
    // the album table to look an album up), and its own record must be the
    // one written when it goes on.
    struct State {
        Record buffer, stored;
        Cursor cursor;
        qint64 current = 0, currentVersion = 0;
        bool watchNextRead = false, watched = false;
    };
    State state() const;
    void restore(const State &state);

    [[nodiscard]] StorageCode step(Cursor &cursor, bool forward);
    [[nodiscard]] StorageCode step(Cursor &cursor, bool forward, const ViewLimits &limits);
    Cursor &cursor() { return m_cursor; }
    // The query of one step: from an end of the order or from key values, in
    // one direction, with the terms of ViewLimits::where().
    QString stepSql(int key, bool fromValues, bool forward, const QString &where = {}) const;
    // Key column values of the buffer for one key (sort keys for strings).
    QVariantList keyValues(int key) const;
    QVariantList keyValuesOf(const Record &record, int key) const;

private:
    void transactionBegun() override;
    void transactionEnded(bool kept) override;

    StorageCode checkStructure();
    // next() or previous() under the QUICKSCAN hint.
    StorageCode stepAhead(bool forward);
    StorageCode readCurrent(Statement &s, int firstKeyColumn, int key, Cursor *cursor);
    void readRecord(Statement &s, Record &record) const;
    QString getSql(int key) const;
    // The first entry of a key equal to values: into `into`, or (nullptr) into
    // the buffer as the current record.
    StorageCode readByKey(int key, const QVariantList &values, Record *into);
    QVariantList rowValues() const; // fields, sort keys, memos (insert/update order)
    // Recomputes the sort keys of up to `rows` records after m_buildAfter.
    StorageCode recomputeSortKeys(int rows, bool &done);
    StorageCode createIndexes();
    StorageCode writeStructureRow(const QString &conflict);
    // Ends a create, upgrade or rebuild in `tx`: the rest of the structure,
    // then the commit; rolled back when code or any of it failed.
    StorageCode completeStructure(WriteTransaction &tx, StorageCode code, bool rebuilt);
    StorageCode createCountTriggers();
    qint64 storedCount(); // -1 when the catalogue keeps no count for the table
    // Whether the stored columns are the declared ones, names and types in order.
    StorageCode compareLayout(bool &same);
    StorageCode finishRewrite(WriteTransaction &tx, StorageCode code, bool sortKeysKept = false);
    // Whether an upgrade may carry the stored sort keys over (see upgrade()).
    bool canKeepSortKeys(const QHash<QString, QString> &oldColumns);
    QString selectList() const;

    Database &m_db;
    const TableDecl &m_decl;
    Record m_buffer;
    Record m_stored; // the current record as it is stored (last read, added or written)
    bool m_open = false;
    Cursor m_cursor;
    qint64 m_current = 0; // rowid of the record last read or added
    qint64 m_currentVersion = 0;
    bool m_watchNextRead = false;
    bool m_watched = false;
    QList<int> m_sortKeyFields; // field indexes that carry a sort-key column
    QString m_selectList, m_insertSql;
    QHash<int, QString> m_stepSql; // step queries without a condition, by key, side and direction

    // Records read ahead for next() and previous() while the QUICKSCAN hint is on.
    struct AheadRow {
        qint64 row = 0, version = 0;
        Record record;
        QVariantList keyValues;
    };
    struct ReadAhead {
        int key = -1;
        bool forward = true;
        QList<AheadRow> rows;
        qsizetype next = 0;      // the next row to serve
        qint64 changes = -1;     // the connection's change count when read
        int batch = 0;           // rows read by the last batch
    };
    bool m_quickScan = false;
    ReadAhead m_ahead;
    // One for each level of the open transaction (the transaction itself,
    // then each savepoint inside it), innermost last.
    QList<State> m_beforeLevels;
    // A rebuild in progress: its transaction, the last row whose sort keys
    // are remade, the span of row numbers, the next index to make.
    std::optional<WriteTransaction> m_build;
    bool m_sortKeysDone = false;
    qint64 m_buildAfter = 0, m_buildFirst = 0, m_buildLast = 0;
    int m_buildIndex = 0;
};

} // namespace cx
