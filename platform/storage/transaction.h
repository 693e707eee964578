#pragma once
// Transactions as scoped objects, named for how they lock. Each one ends when
// it goes out of scope: a write transaction or a savepoint that was not
// committed is rolled back, so no path (an early return, a failure in the
// middle) can leave one open or half kept. rollback() ends one at once, for
// the rule that a transaction is rolled back before a message is shown: no
// other copy waits on our lock while the user reads it.
//
// A roll back also puts back every copy of stored rows kept in memory (each
// Table's buffer, stored copy, position), as it was when the transaction or
// savepoint began (see TransactionParticipant).
#include "platform/storage/database.h"

namespace cx {

// A write transaction over the whole catalogue: BEGIN IMMEDIATE, which takes
// the write lock at once and waits up to waitMs for another copy's write to
// end. Only one is open at a time on the connection.
class WriteTransaction
{
public:
    explicit WriteTransaction(Database &db, int waitMs = Database::kDefaultWaitMs);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    // NoError when the transaction began; TransactionFailed (the engine's
    // reason kept in the database's error) when the lock did not come within
    // the wait or a transaction was already open; FileNotOpen without a connection.
    [[nodiscard]] StorageCode begun() const { return m_begun; }
    // Begun, and neither committed nor rolled back yet.
    bool isOpen() const;
    // Keeps everything written. A refused commit leaves the transaction open
    // (the engine's own answer to a busy reader); roll it back or let it go.
    [[nodiscard]] StorageCode commit();
    // Keeps nothing. The database's error stays the one that caused it.
    void rollback();

private:
    Database &m_db;
    StorageCode m_begun;
    quint64 m_serial = 0;
};

// A savepoint inside the open write transaction: what is done after it can be
// undone alone, keeping what the transaction did before it.
class Savepoint
{
public:
    explicit Savepoint(Database &db);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    // NoError, or TransactionFailed when no write transaction is open.
    [[nodiscard]] StorageCode begun() const { return m_begun; }
    bool isOpen() const;
    // Keeps what was done since the savepoint, as part of the enclosing
    // transaction (which can still roll it back).
    [[nodiscard]] StorageCode commit();
    // Undoes what was done since the savepoint; the transaction goes on.
    void rollback();

private:
    Database &m_db;
    StorageCode m_begun;
    quint64 m_serial = 0;
};

// A deferred read transaction: every read inside it sees one state of the
// catalogue (another copy's commit lands before or after it, never inside),
// and the engine takes its shared lock once instead of once a statement. It
// holds no write lock, but it keeps the log from being checkpointed past it:
// end it with the work it frames, never hold it across an event or a message.
// Inside another transaction it does nothing: those reads are one already.
class ReadTransaction
{
public:
    explicit ReadTransaction(Database &db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

    // Whether this object began a transaction (false inside another one, or
    // when the begin was refused: the reads then run each on their own).
    bool isOwn() const { return m_own; }

private:
    Database &m_db;
    bool m_own;
};

} // namespace cx
