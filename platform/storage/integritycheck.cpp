#include "platform/storage/integritycheck.h"

#include "platform/storage/connection.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

namespace cx {

namespace {
// One stored tree from sqlite_master: classify keeps only rows with a root page, so these are
// tables and indexes, and damage to an index is charged to its table.
struct SchemaObject {
    QString name;
    QString table; // the table an index belongs to; its own name for a table
    bool index = false;
};

// Our own bookkeeping tables and the engine's schema are not catalogue tables:
// damage there is damage to the file.
bool catalogueTable(const QString &table)
{
    // The test ignores case, so names such as "CX_log" or "SQLITE_stat1" also count as the file's
    // own and their damage goes to fileDetails, not to a TableDamage.
    return !table.startsWith(QLatin1String("cx_"), Qt::CaseInsensitive)
           && !table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// A nonzero return makes the engine abandon the running statement with SQLITE_INTERRUPT; the
// argument is the address of m_cancelled given in run().
int progressHandler(void *cancelled) { return static_cast<std::atomic<bool> *>(cancelled)->load() ? 1 : 0; }
} // namespace

// False both when the table's rows are damaged and when the table is not in the report at all, so
// false does not mean rows are damaged; classify makes at most one entry per lower-case name.
bool IntegrityReport::keysOnly(const QString &table) const
{
    for (const TableDamage &d : tables)
        if (d.table.compare(table, Qt::CaseInsensitive) == 0)
            return !d.rowsDamaged;
    return false;
}

void IntegrityCheck::cancel()
{
    // The flag is set before the mutex is taken, so a run() that has not opened its connection yet
    // sees it at its first look and never starts.
    m_cancelled = true;
    QMutexLocker lock(&m_mutex);
    // sqlite3_interrupt is called only while run() has the handle published, never on one already
    // closed.
    if (m_db)
        sqlite3_interrupt(m_db);
}

IntegrityReport IntegrityCheck::run()
{
    IntegrityReport report;
    if (m_cancelled) {
        report.outcome = IntegrityReport::Outcome::Interrupted;
        return report;
    }
    sqlite3 *db = nullptr;
    // On failure the outcome stays Failed (the default) and the error carries the engine's result
    // code and its generic text.
    const int rc = openConnection(m_path, ConnectionMode::ReadOnly, &db);
    if (rc != SQLITE_OK) {
        report.error = makeError(StorageCode::SystemError);
        report.error.systemCode = rc;
        report.error.systemText = QString::fromUtf8(sqlite3_errstr(rc));
        return report;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_db = db;
    }
    // The flag is also looked at every few thousand engine steps: a cancel that
    // came between the look above and the start of a statement still stops it.
    sqlite3_progress_handler(db, 10000, progressHandler, &m_cancelled);

    QStringList lines;
    sqlite3_stmt *stmt = nullptr;
    int step = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (step == SQLITE_OK && !m_cancelled) {
        // One row may hold several messages separated by newlines; they are split and trimmed so
        // that classify's patterns anchored at ^ and $ match each message.
        while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                lines << line.trimmed();
        }
    }
    sqlite3_finalize(stmt);
    // The mask reduces an extended result code to its primary code; a cancel wins over every other
    // outcome, even after the check finished.
    if (m_cancelled || (step & 0xff) == SQLITE_INTERRUPT) {
        report.outcome = IntegrityReport::Outcome::Interrupted;
    } else if (step == SQLITE_DONE) {
        // Exactly one line "ok" is Intact; anything else, even no lines at all, goes to classify,
        // which reports Damaged.
        if (lines == QStringList{QStringLiteral("ok")})
            report.outcome = IntegrityReport::Outcome::Intact;
        else
            report = classify(db, lines, false);
        // A cancel during classify's tree walk leaves a report with only part of the damage, so it
        // is marked Interrupted.
        if (m_cancelled)
            report.outcome = IntegrityReport::Outcome::Interrupted;
    } else if ((step & 0xff) == SQLITE_CORRUPT || (step & 0xff) == SQLITE_NOTADB) {
        // The check itself stopped on damage (a tree it could not walk while
        // comparing indexes with rows): what it said so far, and a walk of
        // every tree, tell where.
        const QString engine = QString::fromUtf8(sqlite3_errmsg(db));
        // The lines gathered before the stop may name no page, so every tree is walked to find the
        // one that cannot be read.
        report = classify(db, lines, true);
        // When nothing was tied to a table or to the file, the engine's own message is kept as
        // file damage, so a Damaged report never comes back empty.
        if (report.tables.isEmpty() && !report.fileDamaged) {
            report.fileDamaged = true;
            report.fileDetails << engine;
        }
        if (m_cancelled)
            report.outcome = IntegrityReport::Outcome::Interrupted;
    } else {
        // Any other failure (busy, I/O) leaves the outcome Failed, with the full extended code in
        // systemCode.
        report.error = makeError(StorageCode::SystemError);
        report.error.systemCode = step;
        report.error.systemText = QString::fromUtf8(sqlite3_errmsg(db));
    }
    {
        QMutexLocker lock(&m_mutex);
        // Unpublished before the close, so that a late cancel() cannot interrupt a closed handle.
        m_db = nullptr;
    }
    sqlite3_close_v2(db);
    return report;
}

bool IntegrityCheck::quickCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    if (openConnection(path, ConnectionMode::ReadOnly, &db) != SQLITE_OK)
        return false;
    sqlite3_stmt *stmt = nullptr;
    bool intact = false;
    // Only a first row reading "ok" gives true; a failure to open, prepare or step gives false,
    // the same as damage.
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        intact = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), "ok") == 0;
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return intact;
}

IntegrityReport IntegrityCheck::classify(sqlite3 *db, const QStringList &lines, bool walkEveryTree)
{
    IntegrityReport report;
    report.outcome = IntegrityReport::Outcome::Damaged;

    // SQL names ignore case, so every lookup from the check's lines goes through toLower().
    QHash<QString, SchemaObject> objects; // by lower-case name
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, tbl_name, type FROM sqlite_master WHERE rootpage>0", -1, &stmt, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            SchemaObject o;
            o.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            o.table = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
            o.index = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2)), "index") == 0;
            objects.insert(o.name.toLower(), o);
        }
    }
    sqlite3_finalize(stmt);

    QMap<QString, TableDamage> damage; // by lower-case table name
    // Merges into one TableDamage per lower-case table name, and rowsDamaged stays true once set:
    // an index line and then a row line for "items" give one entry with rowsDamaged true and two
    // details.
    auto note = [&](const QString &table, bool rows, const QString &line) {
        if (!catalogueTable(table)) {
            report.fileDamaged = true;
            report.fileDetails << line;
            return;
        }
        TableDamage &d = damage[table.toLower()];
        d.table = table;
        d.rowsDamaged = d.rowsDamaged || rows;
        d.details << line;
    };

    // indexLine takes the last word after "index " ("row 5 missing from index items_name" gives
    // "items_name"), used only when it names a known object; rowLine takes the table before the
    // dot ("NULL value in items.name" gives "items"); pageLine takes the first page number.
    static const QRegularExpression indexLine(QStringLiteral("\\bindex (\\S+)$"));
    static const QRegularExpression rowLine(QStringLiteral("^(?:NULL value in|CHECK constraint failed in) \"?([^.\" ]+)"));
    static const QRegularExpression pageLine(QStringLiteral("\\b[Pp]age (\\d+)"));
    QStringList pageLines;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("***")))
            continue; // "*** in database main ***"
        QRegularExpressionMatch m = indexLine.match(line);
        if (m.hasMatch() && objects.contains(m.captured(1).toLower())) {
            // An index entry missing, one too many, or a duplicate in a unique index.
            note(objects.value(m.captured(1).toLower()).table, false, line);
            continue;
        }
        m = rowLine.match(line);
        if (m.hasMatch()) {
            note(m.captured(1), true, line);
            continue;
        }
        if (line.contains(QLatin1String("never used")) || line.startsWith(QLatin1String("Freelist"))
            || !pageLine.match(line).hasMatch()) {
            report.fileDamaged = true; // pages in no table, the free list, or anything unknown
            report.fileDetails << line;
            continue;
        }
        pageLines << line;
    }

    // Pages are walked only when a line names a page or the check stopped on damage, since dbstat
    // reads every page of every tree.
    if (!pageLines.isEmpty() || walkEveryTree) {
        // Which table or index the damaged pages belong to: walk each one's
        // pages. A walk that fails marks its tree as damaged.
        QHash<qint64, QString> owner;
        QList<SchemaObject> unreadable;
        for (const SchemaObject &o : std::as_const(objects)) {
            // Returns what has been noted so far; run() then marks the report Interrupted.
            if (m_cancelled)
                return report;
            sqlite3_stmt *walk = nullptr;
            int rc = sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name=?", -1, &walk, nullptr);
            if (rc == SQLITE_OK) {
                const QByteArray name = o.name.toUtf8();
                sqlite3_bind_text(walk, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
                // Maps each page number to the lower-case name of its tree; a walk that ends in
                // anything other than SQLITE_DONE, prepare failures included, puts the object in
                // unreadable.
                while ((rc = sqlite3_step(walk)) == SQLITE_ROW)
                    owner.insert(sqlite3_column_int64(walk, 0), o.name.toLower());
            }
            sqlite3_finalize(walk);
            if (rc != SQLITE_DONE)
                unreadable << o;
        }
        for (const QString &line : std::as_const(pageLines)) {
            const QString name = owner.value(pageLine.match(line).captured(1).toLongLong());
            if (!name.isEmpty()) {
                const SchemaObject o = objects.value(name);
                // A page of an index damages only keys; a page of a table damages rows.
                note(o.table, !o.index, line);
            } else if (unreadable.isEmpty()) {
                report.fileDamaged = true;
                report.fileDetails << line;
            }
        }
        for (const SchemaObject &o : std::as_const(unreadable))
            note(o.table, !o.index, QStringLiteral("the pages of %1 cannot be read").arg(o.name));
    }
    // The QMap gives the tables ordered by lower-case name.
    report.tables = damage.values();
    return report;
}

} // namespace cx
