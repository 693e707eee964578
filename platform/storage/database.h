#pragma once
// The one connection of this program to the catalogue file. Every per-connection
// setting is applied here; statements are prepared once and kept; the current
// storage error (what messages show) lives here because it is program-wide.
#include "platform/storage/storageerror.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace cx {

class Checkpointer;
class Database;
class LockWatch;

// One run of a prepared statement. The statement itself stays prepared in the
// connection's cache; this object only uses it, and cannot be copied, so that
// one statement is never stepped from two places. When it goes out of scope it
// resets the statement and clears its bindings: a read left unfinished would
// otherwise keep the connection's read snapshot open until the statement is
// next used, so that every later read of this copy saw the catalogue as it was
// then, and the log could not be checkpointed.
class Statement
{
public:
    // Step results (the engine's own codes, which the storage layer passes on
    // to Database::setEngineError when a step fails).
    static constexpr int Row = 100;
    static constexpr int Done = 101;

    Statement() = default;
    ~Statement() { reset(); }
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const;
    void bind(int index, const QVariant &value); // 1-based
    void bindAll(const QVariantList &values, int first = 1);
    int step(); // Row, Done or the engine's error
    // The next row: true when one was read; false at the end or on a failure.
    bool next() { return step() == Row; }
    // Runs a statement that returns no rows (an insert, an update) and resets
    // it: NoError, or the failure (set as the database's error).
    [[nodiscard]] StorageCode run();
    void reset();
    int columnCount() const;
    qint64 integer(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    QVariant value(int column) const;

private:
    friend class Database;
    Statement(Database *db, sqlite3_stmt *stmt, quint64 generation)
        : m_db(db), m_stmt(stmt), m_generation(generation)
    {
    }

    Database *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    quint64 m_generation = 0; // the cache's generation the statement was handed out in
};

// Something that keeps copies of stored rows in memory (a table's record
// buffer, its copy of the record as stored, its position). It is told when a
// write transaction or a savepoint inside it begins, and how it ends, so that
// after a roll back every copy is as it was when that level began: a retried
// write then finds its whole change still to be written. Levels nest: each
// transactionBegun() is matched by one transactionEnded(), innermost first;
// kept is true for a commit, and for a savepoint whose changes stay in the
// enclosing transaction.
class TransactionParticipant
{
public:
    virtual void transactionBegun() = 0;
    virtual void transactionEnded(bool kept) = 0;

protected:
    ~TransactionParticipant() = default;
};

// The engine's own memory in use, in bytes, for the whole process.
qint64 engineMemoryInUse();

class Database
{
public:
    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return m_path; }
    bool isConnected() const { return m_db != nullptr; }

    // Connects to an existing catalogue (FileNotFound when there is none), or
    // with create set makes the file first. Checks that an existing file is a
    // catalogue before anything is written to it.
    [[nodiscard]] StorageCode connect(bool create);
    void disconnect();

    // A prepared statement kept for the life of the connection; reset and
    // unbound, ready for use. Invalid (and the error set) if it cannot be prepared.
    Statement statement(const QString &sql);
    // Runs SQL without results; sets the error on failure.
    [[nodiscard]] StorageCode exec(const QString &sql);
    // Rows the last insert, update or delete changed; the row number of the
    // last insert; rows changed since the connection opened.
    int changes() const;
    qint64 lastInsertedRow() const;
    qint64 totalChanges() const;

    // What tells a window whether the catalogue changed since it last read:
    // the engine's count of commits by other connections (another copy of
    // the program, the import's own connection) beside the rows this
    // connection wrote. Two equal stamps: nothing was written in between.
    // Taken as the first read of a read transaction, it is the version that
    // transaction reads. Nothing when the engine cannot say.
    struct ChangeStamp {
        qint64 others = 0;
        qint64 own = 0;
        bool operator==(const ChangeStamp &) const = default;
    };
    std::optional<ChangeStamp> changeStamp();

    // Whether the engine has a transaction open on this connection (a write
    // transaction, or a read transaction of a list's move).
    bool inTransaction() const;
    // Whether a WriteTransaction is open.
    bool inWriteTransaction() const { return !m_levels.isEmpty(); }
    void attach(TransactionParticipant *participant) { m_participants.append(participant); }
    void detach(TransactionParticipant *participant) { m_participants.removeAll(participant); }

    // "Recover=n": the next open waits up to n seconds for a lock to clear.
    // "QUICKSCAN=on|off": accepted as a hint.
    [[nodiscard]] StorageCode sendCommand(const QString &command);
    int openWaitMs() const { return m_openWaitMs; }
    void resetOpenWait() { m_openWaitMs = kDefaultWaitMs; }
    void setBusyWait(int ms);

    // What happens when this connection finds that the process no longer
    // holds its locks on the catalogue (see filelocks.h): the write that found
    // it is refused with LockLost either way, and so is every later one; the
    // program installs an end of the program here, since none of its copies
    // in memory can be trusted any more. Called once, never from inside an
    // engine call.
    void setLockLostHandler(std::function<void()> handler) { m_onLockLost = std::move(handler); }

    const StorageError &error() const { return m_error; }
    // These two record an error and hand its code back, so that a failing
    // call can end with `return db.setError(...)`; the code is the caller's
    // own result, not a result of theirs, so ignoring it is not a fault.
    StorageCode setError(StorageCode code);
    // Maps an engine result to our codes, keeping the engine's text and code.
    StorageCode setEngineError(int rc, const QString &sql = {});
    void clearError() { m_error = StorageError(); }

    // Calls sink with the text of every statement as the engine starts it
    // (bound values as "?"); an empty sink stops it. For tests that check
    // how the engine plans what the program runs.
    void traceStatements(std::function<void(const QString &sql)> sink);

    // Write transactions of this program waiting to begin, on any of its
    // connections: a long batch on a connection of its own commits early
    // to let them in.
    static int writersWaiting();

    // Copies of the write-ahead log into the file made on the checkpoint
    // thread (see checkpointer.h), for tests.
    int backgroundCheckpoints() const;
    // Whether the log is copied on the checkpoint thread (the default), or by
    // the commit that passes kCheckpointPages, as the engine does: for a
    // connection that itself works on a thread of its own.
    void setCheckpointThread(bool on);
    // The log's size in pages after which a commit asks for a copy, and after
    // which the commit makes the copy itself.
    static constexpr int kCheckpointPages = 1000;
    static constexpr int kLogPagesLimit = 16 * kCheckpointPages;

    // Test hook: the next table open fails with this engine result.
    void failNextOpen(int rc) { m_failNextOpen = rc; }
    int takeInjectedOpenFailure() { return std::exchange(m_failNextOpen, 0); }
    // Test hook: the next commit fails with this engine result and leaves the
    // transaction open, as a commit the engine refuses does.
    void failNextCommit(int rc) { m_failNextCommit = rc; }

    static constexpr int kDefaultWaitMs = 2000;
    static constexpr int kMaxCachedStatements = 256;

private:
    // Transactions are begun and ended only through the scoped types of
    // transaction.h, so that none is left open on a path that forgot it.
    friend class WriteTransaction;
    friend class Savepoint;
    friend class ReadTransaction;
    friend class Statement;

    // The write transaction (level 1) and the savepoints inside it (levels 2
    // and up). Each level gets a serial, so that an object whose level has
    // already ended (rolled back from outside) never ends a later one.
    quint64 beginWrite(int waitMs, StorageCode &code);
    StorageCode commitWrite();
    quint64 beginSavepoint(StorageCode &code);
    StorageCode releaseSavepoint(quint64 serial);
    // Ends the level of serial and every level inside it, keeping nothing.
    void rollbackTo(quint64 serial);
    int levelOf(quint64 serial) const { return static_cast<int>(m_levels.indexOf(serial)) + 1; }
    // A deferred read transaction; false (and nothing begun) when the
    // connection is already inside a transaction, whose reads are one already.
    bool beginRead();
    void endRead();

    StorageCode checkFileHeader();
    StorageCode configure();
    // Whether the process still holds the engine's locks (true where that
    // cannot be known); the refusal of a write that found them gone.
    bool locksHeld() const;
    StorageCode lockLost();
    // The engine calls this before every commit: a commit without the locks
    // becomes a roll back.
    static int committing(void *database);
    // The engine calls this after every commit with the log's size in pages.
    static int logWritten(void *database, sqlite3 *db, const char *schema, int pages);
    void installLogCopies();
    void endLevels(int from);
    void dropStatements();

    QString m_path;
    QByteArray m_encodedPath; // as the engine and the kernel name the file
    sqlite3 *m_db = nullptr;
    bool m_exclusive = false; // held by this process alone (a network file system)
    std::shared_ptr<LockWatch> m_watch; // while connected; shared with the process's other connections
    bool m_commitRefused = false; // the commit hook found the locks gone
    bool m_lockLostReported = false;
    std::function<void()> m_onLockLost;
    QHash<QString, sqlite3_stmt *> m_statements;
    quint64 m_generation = 1; // changes whenever cached statements are finalised
    StorageError m_error;
    QList<quint64> m_levels;
    quint64 m_nextSerial = 1;
    bool m_reading = false;
    int m_openWaitMs = kDefaultWaitMs;
    int m_failNextOpen = 0;
    int m_failNextCommit = 0;
    QList<TransactionParticipant *> m_participants;
    std::function<void(const QString &)> m_trace;
    bool m_checkpointThread = true;
    std::unique_ptr<Checkpointer> m_checkpointer; // made at the first large log
    int m_checkpointsBefore = 0; // made by checkpointers of earlier connections
};

} // namespace cx
