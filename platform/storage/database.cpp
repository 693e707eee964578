#include "platform/storage/database.h"

#include "platform/storage/cataloguefiles.h"
#include "platform/storage/checkpointer.h"
#include "platform/storage/connection.h"
#include "platform/storage/filelocks.h"
#include "platform/storage/filesystem.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <atomic>
#include <cstring>

#include <unistd.h>

namespace cx {

namespace {
std::atomic<int> &waitingWriters()
{
    static std::atomic<int> count{0};
    return count;
}

// Marks a file as a catalogue of ours ("CRX1"), so that another program's
// database is refused instead of being filled with our tables.
constexpr int kApplicationId = 0x43525831;

quint32 bigEndian(const unsigned char *bytes, int offset, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | bytes[offset + i];
    return v;
}
} // namespace

static_assert(Statement::Row == SQLITE_ROW && Statement::Done == SQLITE_DONE);

Statement::Statement(Statement &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_generation(other.m_generation)
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        reset();
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_generation = other.m_generation;
    }
    return *this;
}

// A statement the cache has since finalised (the cache was full and emptied,
// or the connection closed) is no longer ours to touch.
bool Statement::isValid() const { return m_stmt && m_db->m_generation == m_generation; }

void Statement::bind(int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        sqlite3_bind_blob(m_stmt, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QString: {
        const QByteArray u = value.toString().toUtf8();
        sqlite3_bind_text(m_stmt, index, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::UnknownType:
        sqlite3_bind_null(m_stmt, index);
        break;
    default:
        sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    }
}

void Statement::bindAll(const QVariantList &values, int first)
{
    for (int i = 0; i < values.size(); ++i)
        bind(first + i, values.at(i));
}

int Statement::step() { return sqlite3_step(m_stmt); }

StorageCode Statement::run()
{
    if (!isValid())
        return m_db ? m_db->setError(StorageCode::FileNotOpen) : StorageCode::FileNotOpen;
    const int rc = step();
    // The engine's message belongs to this failure: taken before the reset.
    const StorageCode code = rc == SQLITE_DONE || rc == SQLITE_ROW
                                 ? StorageCode::NoError
                                 : m_db->setEngineError(rc, QString::fromUtf8(sqlite3_sql(m_stmt)));
    reset();
    return code;
}

void Statement::reset()
{
    if (isValid()) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

qint64 Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

QString Statement::text(int column) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column));
}

QByteArray Statement::blob(int column) const
{
    const auto *p = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(p, sqlite3_column_bytes(m_stmt, column));
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_BLOB:
        return blob(column);
    case SQLITE_NULL:
        return {};
    default:
        return text(column);
    }
}

qint64 engineMemoryInUse() { return sqlite3_memory_used(); }

bool heldByOneProcess(const QString &path)
{
    return fileSystemKindAt(QFileInfo(path).absolutePath()) == FileSystemKind::Network;
}

int openConnection(const QString &path, ConnectionMode mode, sqlite3 **db)
{
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case ConnectionMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case ConnectionMode::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case ConnectionMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    }
    *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), db, flags,
                                   heldByOneProcess(path) ? "unix-excl" : nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(*db);
        *db = nullptr;
        return rc;
    }
    sqlite3_extended_result_codes(*db, 1);
    sqlite3_busy_timeout(*db, Database::kDefaultWaitMs);
    return SQLITE_OK;
}

Database::Database(const QString &path) : m_path(path), m_encodedPath(QFile::encodeName(path))
{
    registerCatalogue(m_path);
}

Database::~Database()
{
    disconnect();
    unregisterCatalogue(m_path);
}

bool Database::locksHeld() const
{
    return !m_db || !m_watch || m_watch->hold() != LockHold::Lost;
}

StorageCode Database::lockLost()
{
    setError(StorageCode::LockLost);
    if (!std::exchange(m_lockLostReported, true)) {
        qWarning().noquote() << "storage: this process no longer holds its locks on" << m_path
                             << "(a descriptor of the file was closed outside the engine); nothing more is written";
        if (m_onLockLost)
            m_onLockLost();
    }
    return StorageCode::LockLost;
}

int Database::committing(void *database)
{
    // Checked as late as can be: since the transaction began, another thread
    // of the program may have closed a descriptor of the file. Whatever the
    // transaction wrote stays in the log uncommitted, as after a roll back.
    auto *self = static_cast<Database *>(database);
    if (self->locksHeld())
        return 0;
    self->m_commitRefused = true;
    return 1;
}

int Database::logWritten(void *database, sqlite3 *db, const char *, int pages)
{
    // The copy of the log into the file runs on its own thread rather than
    // in this commit (the engine's own automatic copy, which this replaces).
    auto *self = static_cast<Database *>(database);
    if (pages >= kCheckpointPages) {
        if (!self->m_checkpointer)
            self->m_checkpointer = std::make_unique<Checkpointer>(self->m_path, self->m_watch);
        self->m_checkpointer->request();
    }
    // The thread's copies reach the log's end only while no write is under
    // way: a writer that never pauses (a long batch) would keep the log from
    // ever starting again, and it would grow without bound. Past this size the
    // copy is made here, between transactions, as the engine would.
    if (pages >= kLogPagesLimit)
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void Database::setCheckpointThread(bool on)
{
    m_checkpointThread = on;
    if (m_db)
        installLogCopies();
}

void Database::installLogCopies()
{
    if (m_checkpointThread)
        sqlite3_wal_hook(m_db, &Database::logWritten, this);
    else
        sqlite3_wal_autocheckpoint(m_db, kCheckpointPages);
}

int Database::writersWaiting() { return waitingWriters().load(); }

int Database::backgroundCheckpoints() const
{
    return m_checkpointsBefore + (m_checkpointer ? m_checkpointer->done() : 0);
}

void Database::dropStatements()
{
    for (sqlite3_stmt *s : std::as_const(m_statements))
        sqlite3_finalize(s);
    m_statements.clear();
    ++m_generation;
}

void Database::disconnect()
{
    // The copy thread goes first: the last connection to close copies the
    // whole log into the file and removes it.
    if (m_checkpointer) {
        const int done = m_checkpointer->done();
        m_checkpointer.reset();
        m_checkpointsBefore += done;
    }
    dropStatements();
    if (m_db) {
        // The last connection to close copies the log into the file and
        // removes it; without the locks this one may not be the last, and
        // the log it knows may not be the one on disk.
        if (!locksHeld())
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(m_db);
    }
    m_db = nullptr;
    // After the engine's close: the watch's descriptors are closed with the
    // last connection of the process to the file.
    m_watch.reset();
    m_commitRefused = false;
    m_reading = false;
    // Closing the connection rolls back whatever was not committed.
    endLevels(1);
}

void Database::endLevels(int from)
{
    // Innermost first, each participant putting back what that level changed.
    while (m_levels.size() >= from && from >= 1) {
        m_levels.removeLast();
        for (TransactionParticipant *p : std::as_const(m_participants))
            p->transactionEnded(false);
    }
}

int Database::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

qint64 Database::lastInsertedRow() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

qint64 Database::totalChanges() const { return m_db ? sqlite3_total_changes64(m_db) : 0; }

std::optional<Database::ChangeStamp> Database::changeStamp()
{
    if (!m_db)
        return std::nullopt;
    Statement version = statement(QStringLiteral("PRAGMA data_version"));
    if (!version.isValid() || !version.next())
        return std::nullopt;
    return ChangeStamp{version.integer(0), totalChanges()};
}

bool Database::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

namespace {
// The engine's own text of what starts: a statement as it was prepared, or
// "-- TRIGGER name" as a trigger fires inside it (so a statement that fires
// triggers is not reported again for each of them).
int traceStatement(unsigned type, void *context, void *, void *text)
{
    if (type == SQLITE_TRACE_STMT) {
        const auto &sink = *static_cast<std::function<void(const QString &)> *>(context);
        sink(QString::fromUtf8(static_cast<const char *>(text)));
    }
    return 0;
}
} // namespace

void Database::traceStatements(std::function<void(const QString &sql)> sink)
{
    m_trace = std::move(sink);
    if (m_db)
        sqlite3_trace_v2(m_db, m_trace ? SQLITE_TRACE_STMT : 0, m_trace ? traceStatement : nullptr,
                         m_trace ? &m_trace : nullptr);
}

StorageCode Database::setError(StorageCode code)
{
    m_error = makeError(code);
    return code;
}

StorageCode Database::setEngineError(int rc, const QString &sql)
{
    if (rc == SQLITE_CONSTRAINT_COMMITHOOK && std::exchange(m_commitRefused, false))
        return lockLost();
    StorageCode code = StorageCode::SystemError;
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        code = StorageCode::TableLocked;
        break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        code = StorageCode::NotACatalogue;
        break;
    case SQLITE_CONSTRAINT:
        code = (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
                   ? StorageCode::DuplicateKey
                   : StorageCode::SystemError;
        break;
    default:
        break;
    }
    m_error = makeError(code);
    m_error.systemCode = rc;
    // The connection's message is the more precise one, when it is about this result.
    m_error.systemText = m_db && sqlite3_extended_errcode(m_db) == rc ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                                                      : QString::fromUtf8(sqlite3_errstr(rc));
    if (code == StorageCode::SystemError)
        m_error.text = m_error.systemText;
    if (code == StorageCode::SystemError || code == StorageCode::NotACatalogue)
        qWarning().noquote() << "storage:" << m_error.systemText << "(" << rc << ")" << sql;
    return code;
}

StorageCode Database::checkFileHeader()
{
    // A file cut short (a failed copy, a full disk) is refused before the engine
    // touches it, so that it stays as it is for the user to recover. A file
    // shorter than its header says is also the normal state while another copy
    // checkpoints its log: the log's pages are copied in page order, page 1
    // (with the new page count) first, and the log still holds the rest. Where
    // a log with content lies beside the file, the engine reads the pages from
    // it and is the judge. The log can vanish between the two looks (the other
    // copy ended, after finishing its checkpoint), so a short file without a
    // log is looked at again before it is refused.
    //
    // The bytes are read through the engine's own handle of the file, which
    // it opened without reading or locking anything yet: a descriptor of our
    // own, once closed, would drop every lock this process holds on the file
    // (another connection's, the program's own while the import connects).
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return setError(StorageCode::AccessDenied);
    constexpr int kLooks = 3;
    constexpr int kHeader = 100;
    for (int look = 1;; ++look) {
        sqlite3_int64 size = 0;
        if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
            return setError(StorageCode::AccessDenied);
        if (size == 0)
            return StorageCode::NoError; // an empty file is an empty catalogue
        unsigned char header[kHeader] = {};
        const int rc = file->pMethods->xRead(file, header, kHeader, 0);
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
            return setError(StorageCode::AccessDenied);
        static const char kMagic[] = "SQLite format 3"; // and its terminating zero
        if (rc == SQLITE_IOERR_SHORT_READ || std::memcmp(header, kMagic, sizeof kMagic) != 0)
            return setError(StorageCode::NotACatalogue);
        quint32 pageSize = bigEndian(header, 16, 2);
        if (pageSize == 1)
            pageSize = 65536;
        const quint32 pages = bigEndian(header, 28, 4);
        const bool sizeValid = bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
        if (!sizeValid || pages == 0 || size >= qint64(pageSize) * pages)
            return StorageCode::NoError;
        if (QFileInfo(m_path + QStringLiteral("-wal")).size() > 0)
            return StorageCode::NoError;
        if (look == kLooks)
            return setError(StorageCode::NotACatalogue);
    }
}

StorageCode Database::connect(bool create)
{
    if (m_db)
        return StorageCode::NoError;
    // Only looked at (stat), never opened: see checkFileHeader().
    const QFileInfo info(m_path);
    const bool exists = info.exists();
    if (!exists && !create)
        return setError(StorageCode::FileNotFound);
    if (exists && (info.isDir() || ::access(m_encodedPath.constData(), R_OK) != 0))
        return setError(StorageCode::AccessDenied);
    m_exclusive = heldByOneProcess(m_path);
    const int rc = openConnection(m_path, create ? ConnectionMode::Create : ConnectionMode::ReadWrite, &m_db);
    if (rc != SQLITE_OK)
        return setEngineError(rc);
    StorageCode code = exists ? checkFileHeader() : StorageCode::NoError;
    if (code == StorageCode::NoError)
        code = configure();
    if (m_exclusive && code == StorageCode::TableLocked) {
        // The first read takes the file for this process; another process
        // holding it is another copy of the program (on this machine or
        // another), not a lock that a wait would see end.
        const StorageError engine = m_error;
        m_error = makeError(StorageCode::InUseElsewhere);
        m_error.systemCode = engine.systemCode;
        m_error.systemText = engine.systemText;
        code = StorageCode::InUseElsewhere;
    }
    if (code != StorageCode::NoError) {
        disconnect();
        return code;
    }
    if (m_trace)
        traceStatements(m_trace);
    // The connection has read the file and holds its locks now: watched from
    // here on (with the process's other connections to it, if any).
    calibrateLockDetection(m_encodedPath, m_exclusive);
    m_watch = LockWatch::forFile(m_encodedPath, m_exclusive);
    return code;
}

StorageCode Database::configure()
{
    sqlite3_busy_timeout(m_db, m_openWaitMs);
    // Read-only checks first: nothing is written to a file that is not ours.
    Statement probe = statement(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!probe.isValid())
        return m_error.code;
    int rc = probe.step();
    const qint64 objects = rc == SQLITE_ROW ? probe.integer(0) : 0;
    probe.reset();
    if (rc != SQLITE_ROW)
        return setEngineError(rc, QStringLiteral("schema probe"));
    Statement appId = statement(QStringLiteral("PRAGMA application_id"));
    rc = appId.step();
    const qint64 id = rc == SQLITE_ROW ? appId.integer(0) : 0;
    appId.reset();
    if (rc != SQLITE_ROW)
        return setEngineError(rc, QStringLiteral("PRAGMA application_id"));
    if (objects > 0 && id != kApplicationId)
        return setError(StorageCode::NotACatalogue);

    Statement mode = statement(QStringLiteral("PRAGMA journal_mode"));
    rc = mode.step();
    const QString journal = rc == SQLITE_ROW ? mode.text(0) : QString();
    mode.reset();
    if (rc != SQLITE_ROW)
        return setEngineError(rc, QStringLiteral("PRAGMA journal_mode"));
    if (journal.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        // Write-ahead logging lets other copies read while one writes, and a copy
        // killed in a transaction leaves the file consistent for the next open.
        Statement wal = statement(QStringLiteral("PRAGMA journal_mode=WAL"));
        rc = wal.step();
        wal.reset();
        if (rc != SQLITE_ROW)
            return setEngineError(rc, QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    if (objects == 0) {
        const StorageCode c = exec(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
        if (c != StorageCode::NoError)
            return c;
    }
    // The log keeps its largest size between uses up to 64 MB, and is cut back
    // to that when it starts again.
    for (const char *pragma : {"PRAGMA synchronous=FULL", "PRAGMA cache_size=-32000", "PRAGMA temp_store=MEMORY",
                               "PRAGMA foreign_keys=OFF", "PRAGMA journal_size_limit=67108864"}) {
        const StorageCode c = exec(QString::fromLatin1(pragma));
        if (c != StorageCode::NoError)
            return c;
    }
    installLogCopies();
    // One more read: a new file has just been switched to the log, and only
    // a read transaction opens the log's shared memory and takes the locks
    // every connection keeps from then on (which calibrateLockDetection looks for).
    Statement again = statement(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    rc = again.step();
    again.reset();
    if (rc != SQLITE_ROW)
        return setEngineError(rc, QStringLiteral("schema probe"));
    sqlite3_commit_hook(m_db, &Database::committing, this);
    sqlite3_busy_timeout(m_db, kDefaultWaitMs);
    clearError();
    return StorageCode::NoError;
}

void Database::setBusyWait(int ms)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}

Statement Database::statement(const QString &sql)
{
    if (!m_db) {
        setError(StorageCode::FileNotOpen);
        return Statement();
    }
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd()) {
        Statement s(this, it.value(), m_generation);
        s.reset();
        return s;
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        setEngineError(rc, sql);
        return Statement();
    }
    // Filters make new statements; keep the cache bounded. A Statement still
    // in a caller's hands sees the new generation and leaves its finalised
    // statement alone (callers use one only before preparing the next).
    if (m_statements.size() >= kMaxCachedStatements)
        dropStatements();
    m_statements.insert(sql, stmt);
    return Statement(this, stmt, m_generation);
}

StorageCode Database::exec(const QString &sql)
{
    if (!m_db)
        return setError(StorageCode::FileNotOpen);
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        return setEngineError(rc, sql);
    return StorageCode::NoError;
}

quint64 Database::beginWrite(int waitMs, StorageCode &code)
{
    if (!m_db) {
        code = setError(StorageCode::FileNotOpen);
        return 0;
    }
    if (!m_levels.isEmpty()) {
        code = setError(StorageCode::TransactionFailed);
        return 0;
    }
    // Without its locks this copy cannot know what the log and the shared
    // memory hold now: nothing is written.
    if (!locksHeld()) {
        code = lockLost();
        return 0;
    }
    sqlite3_busy_timeout(m_db, waitMs);
    // IMMEDIATE takes the write lock at once: a deferred transaction that read
    // first could not be upgraded once another copy has written.
    waitingWriters().fetch_add(1);
    code = exec(QStringLiteral("BEGIN IMMEDIATE"));
    waitingWriters().fetch_sub(1);
    sqlite3_busy_timeout(m_db, kDefaultWaitMs);
    if (code != StorageCode::NoError) {
        const StorageError engine = m_error;
        m_error = makeError(StorageCode::TransactionFailed);
        m_error.systemCode = engine.systemCode;
        m_error.systemText = engine.systemText;
        code = StorageCode::TransactionFailed;
        return 0;
    }
    const quint64 serial = m_nextSerial++;
    m_levels.append(serial);
    for (TransactionParticipant *p : std::as_const(m_participants))
        p->transactionBegun();
    return serial;
}

StorageCode Database::commitWrite()
{
    if (m_levels.size() != 1)
        return setError(StorageCode::TransactionFailed);
    if (const int injected = std::exchange(m_failNextCommit, 0))
        return setEngineError(injected, QStringLiteral("injected commit failure"));
    const StorageCode code = exec(QStringLiteral("COMMIT"));
    if (code == StorageCode::NoError) {
        m_levels.clear();
        for (TransactionParticipant *p : std::as_const(m_participants))
            p->transactionEnded(true);
    }
    return code;
}

quint64 Database::beginSavepoint(StorageCode &code)
{
    // A savepoint outside a transaction would begin a deferred one, which
    // cannot be sure to write: savepoints live inside a WriteTransaction.
    if (m_levels.isEmpty() || !m_db) {
        code = setError(StorageCode::TransactionFailed);
        return 0;
    }
    code = exec(QStringLiteral("SAVEPOINT cx_level%1").arg(m_levels.size() + 1));
    if (code != StorageCode::NoError)
        return 0;
    const quint64 serial = m_nextSerial++;
    m_levels.append(serial);
    for (TransactionParticipant *p : std::as_const(m_participants))
        p->transactionBegun();
    return serial;
}

StorageCode Database::releaseSavepoint(quint64 serial)
{
    const int level = levelOf(serial);
    if (level < 2 || level != m_levels.size())
        return setError(StorageCode::TransactionFailed);
    const StorageCode code = exec(QStringLiteral("RELEASE cx_level%1").arg(level));
    if (code == StorageCode::NoError) {
        m_levels.removeLast();
        // The changes now belong to the enclosing level, which can still lose them.
        for (TransactionParticipant *p : std::as_const(m_participants))
            p->transactionEnded(true);
    }
    return code;
}

void Database::rollbackTo(quint64 serial)
{
    const int level = levelOf(serial);
    if (level < 1)
        return; // already ended
    const StorageError keep = m_error; // the error that caused the roll back is the one to show
    // Whatever the engine answers, nothing of these levels is stored now: the
    // copies in memory go back to how they were when the level began.
    endLevels(level);
    if (sqlite3_get_autocommit(m_db)) {
        // The engine already rolled back the whole transaction (a full disk,
        // an I/O error): the enclosing levels are gone too.
        endLevels(1);
        return;
    }
    const QString sql = level == 1 ? QStringLiteral("ROLLBACK")
                                   : QStringLiteral("ROLLBACK TO cx_level%1; RELEASE cx_level%1").arg(level);
    // A refusal is only logged: the cause stays the error to show, and a
    // transaction the engine still keeps open makes the next begin fail,
    // which is reported there.
    if (exec(sql) != StorageCode::NoError)
        qWarning().noquote() << "storage: roll back refused:" << m_error.describe() << sql;
    m_error = keep;
}

bool Database::beginRead()
{
    if (!m_db || inTransaction())
        return false;
    m_reading = exec(QStringLiteral("BEGIN DEFERRED")) == StorageCode::NoError;
    return m_reading;
}

void Database::endRead()
{
    if (!std::exchange(m_reading, false) || !inTransaction())
        return;
    // A read transaction has nothing to keep or lose: when its end is refused
    // the roll back ends it all the same, and one that fails too has been
    // logged; the next move's begin then joins what is still open.
    if (exec(QStringLiteral("COMMIT")) != StorageCode::NoError)
        (void)exec(QStringLiteral("ROLLBACK"));
}

StorageCode Database::sendCommand(const QString &command)
{
    const QString c = command.trimmed();
    const qsizetype eq = c.indexOf(QLatin1Char('='));
    const QString name = c.left(eq).trimmed();
    const QString value = eq < 0 ? QString() : c.mid(eq + 1).trimmed();
    if (name.compare(QLatin1String("Recover"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int seconds = value.toInt(&ok);
        if (!ok || seconds < 0)
            return setError(StorageCode::InvalidCommand);
        m_openWaitMs = seconds * 1000;
        if (m_db)
            sqlite3_busy_timeout(m_db, m_openWaitMs);
        return StorageCode::NoError;
    }
    if (name.compare(QLatin1String("QUICKSCAN"), Qt::CaseInsensitive) == 0) {
        // A hint for sequential reading; the engine's own read-ahead serves it.
        if (value.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0
            || value.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
            return StorageCode::NoError;
    }
    return setError(StorageCode::InvalidCommand);
}

} // namespace cx
