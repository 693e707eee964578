#pragma once
// A check of the whole catalogue file on a read-only connection of its own, so
// that it can run on a worker thread while the program goes on using the file.
// It runs the engine's full check (structure of every page, and every index
// against its table's rows: flipped bytes in an index show only there) and
// sorts what it finds by table: damage confined to a table's indexes can be
// mended by rebuilding its keys; damage in the rows themselves, or outside
// every table (file header, free list, pages in no table), cannot.
#include "platform/storage/storageerror.h"

#include <QMutex>
#include <QStringList>

#include <atomic>

struct sqlite3;

namespace cx {

struct TableDamage {
    QString table;            // the SQL table (a declaration's file name)
    bool rowsDamaged = false; // false: only its indexes are damaged
    QStringList details;      // the engine's words
};

struct IntegrityReport {
    enum class Outcome { Intact, Damaged, Interrupted, Failed };
    Outcome outcome = Outcome::Failed;
    QList<TableDamage> tables;
    bool fileDamaged = false;  // damage outside the catalogue's tables
    QStringList fileDetails;
    StorageError error;        // for Failed: why the check could not run

    bool keysOnly(const QString &table) const;
};

class IntegrityCheck
{
public:
    explicit IntegrityCheck(const QString &path) : m_path(path) {}
    IntegrityCheck(const IntegrityCheck &) = delete;
    IntegrityCheck &operator=(const IntegrityCheck &) = delete;

    // Runs the check to its end (or until cancelled); blocks, for a worker thread.
    IntegrityReport run();
    // From any thread: a running check stops within moments and reports
    // Interrupted; a check not yet started does not start.
    void cancel();

    // The engine's quick check alone (the structure of every page, no index
    // compared with its rows): true when it finds nothing. It misses damage
    // inside index entries, which is why the check above does not use it;
    // the catalogue benchmark times it for comparison.
    static bool quickCheck(const QString &path);

private:
    // Sorts the check's lines by table; walkEveryTree also walks the pages of
    // every table and index when no line names a page.
    IntegrityReport classify(sqlite3 *db, const QStringList &lines, bool walkEveryTree);

    QString m_path;
    QMutex m_mutex; // guards m_db against cancel() while it is opened or closed
    sqlite3 *m_db = nullptr;
    std::atomic<bool> m_cancelled{false};
};

} // namespace cx
