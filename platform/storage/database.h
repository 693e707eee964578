#pragma once
// The one connection of this program to the catalogue file. Every per-connection
// setting is applied here; statements are prepared once and kept; the current
// storage error (what messages show) lives here because it is program-wide.
#include "platform/storage/storageerror.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace cx {

class Statement
{
public:
    explicit Statement(sqlite3_stmt *stmt = nullptr) : m_stmt(stmt) {}
    bool isValid() const { return m_stmt != nullptr; }
    void bind(int index, const QVariant &value); // 1-based
    void bindAll(const QVariantList &values, int first = 1);
    int step(); // SQLITE_ROW, SQLITE_DONE or an error
    void reset();
    qint64 integer(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    QVariant value(int column) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt;
};

// Something that keeps copies of stored rows in memory (a table's record
// buffer, its copy of the record as stored, its position). It is told when a
// write transaction begins and how it ends, so that after a roll back every
// copy is as it was before the transaction began: a retried write then finds
// its whole change still to be written.
class TransactionParticipant
{
public:
    virtual void transactionBegun() = 0;
    virtual void transactionEnded(bool committed) = 0;

protected:
    ~TransactionParticipant() = default;
};
// Opens a connection to the catalogue file and applies what every connection
// of the program shares: extended result codes and the 2-second busy wait. The
// one place where the engine's open is called. Returns the engine's result;
// on failure *db is null.
enum class ConnectionMode { ReadWrite, Create, ReadOnly };
int openConnection(const QString &path, ConnectionMode mode, sqlite3 **db);

class Database
{
public:
    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return m_path; }
    bool isConnected() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }

    // Connects to an existing catalogue (FileNotFound when there is none), or
    // with create set makes the file first. Checks that an existing file is a
    // catalogue before anything is written to it.
    StorageCode connect(bool create);
    void disconnect();

    // A prepared statement kept for the life of the connection; reset and
    // unbound, ready for use. Invalid (and the error set) if it cannot be prepared.
    Statement statement(const QString &sql);
    // Runs SQL without results; sets the error on failure.
    StorageCode exec(const QString &sql);

    // Write transaction over the whole catalogue; waits up to waitMs for another
    // copy's write to finish.
    StorageCode begin(int waitMs = 2000);
    StorageCode commit();
    StorageCode rollback();
    bool inTransaction() const { return m_inTransaction; }
    void attach(TransactionParticipant *participant) { m_participants.append(participant); }
    void detach(TransactionParticipant *participant) { m_participants.removeAll(participant); }

    // "Recover=n": the next open waits up to n seconds for a lock to clear.
    // "QUICKSCAN=on|off": accepted as a hint.
    StorageCode sendCommand(const QString &command);
    int openWaitMs() const { return m_openWaitMs; }
    void resetOpenWait() { m_openWaitMs = kDefaultWaitMs; }
    void setBusyWait(int ms);

    const StorageError &error() const { return m_error; }
    StorageCode setError(StorageCode code);
    // Maps an engine result to our codes, keeping the engine's text and code.
    StorageCode setEngineError(int rc, const QString &sql = {});
    void clearError() { m_error = StorageError(); }

    // Test hook: the next table open fails with this engine result.
    void failNextOpen(int rc) { m_failNextOpen = rc; }
    int takeInjectedOpenFailure() { return std::exchange(m_failNextOpen, 0); }
    // Test hook: the next commit fails with this engine result and leaves the
    // transaction open, as a commit the engine refuses does.
    void failNextCommit(int rc) { m_failNextCommit = rc; }

    static constexpr int kDefaultWaitMs = 2000;
    static constexpr int kMaxCachedStatements = 256;

private:
    StorageCode checkFileHeader();
    StorageCode configure();
    void endTransaction(bool committed);

    QString m_path;
    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements;
    StorageError m_error;
    bool m_inTransaction = false;
    int m_openWaitMs = kDefaultWaitMs;
    int m_failNextOpen = 0;
    int m_failNextCommit = 0;
    QList<TransactionParticipant *> m_participants;
};

} // namespace cx
