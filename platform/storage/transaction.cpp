/*
 * Each scoped object asks the database to begin and keeps the serial it returns. A successful
 * commit or release clears that serial. rollback(), which every destructor also runs, rolls back
 * to the serial once. isOpen() checks the serial's level: 1 for the write transaction, above 1 for
 * a savepoint.
 */
#include "platform/storage/transaction.h"

namespace cx {

WriteTransaction::WriteTransaction(Database &db, int waitMs) : m_db(db), m_begun(StorageCode::NoError)
{
    m_serial = m_db.beginWrite(waitMs, m_begun);
}

WriteTransaction::~WriteTransaction() { rollback(); }

bool WriteTransaction::isOpen() const { return m_serial != 0 && m_db.levelOf(m_serial) == 1; }

StorageCode WriteTransaction::commit()
{
    if (!isOpen())
        return m_db.setError(StorageCode::TransactionFailed);
    const StorageCode code = m_db.commitWrite();
    // A refused commit keeps the serial, so the destructor still rolls back.
    if (code == StorageCode::NoError)
        m_serial = 0;
    return code;
}

void WriteTransaction::rollback()
{
    if (m_serial != 0)
        m_db.rollbackTo(std::exchange(m_serial, 0));
}

Savepoint::Savepoint(Database &db) : m_db(db), m_begun(StorageCode::NoError)
{
    m_serial = m_db.beginSavepoint(m_begun);
}

Savepoint::~Savepoint() { rollback(); }

bool Savepoint::isOpen() const { return m_serial != 0 && m_db.levelOf(m_serial) > 1; }

StorageCode Savepoint::commit()
{
    if (!isOpen())
        return m_db.setError(StorageCode::TransactionFailed);
    const StorageCode code = m_db.releaseSavepoint(m_serial);
    if (code == StorageCode::NoError)
        m_serial = 0;
    return code;
}

void Savepoint::rollback()
{
    if (m_serial != 0)
        m_db.rollbackTo(std::exchange(m_serial, 0));
}

ReadTransaction::ReadTransaction(Database &db) : m_db(db), m_own(db.beginRead()) {}

ReadTransaction::~ReadTransaction()
{
    // Only a read this object began is ended here.
    if (m_own)
        m_db.endRead();
}

} // namespace cx
