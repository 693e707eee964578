#include "platform/storage/checkpointer.h"

#include "platform/storage/connection.h"
#include "platform/storage/filelocks.h"


#include <sqlite3.h>

namespace cx {

Checkpointer::Checkpointer(const QString &path, std::shared_ptr<LockWatch> watch)
    : m_path(path), m_watch(std::move(watch)), m_thread([this] { run(); })
{
}

Checkpointer::~Checkpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void Checkpointer::request()
{
    {
        std::lock_guard lock(m_mutex);
        m_requested = true;
    }
    m_wake.notify_one();
}

void Checkpointer::run()
{
    sqlite3 *db = nullptr;
    if (openConnection(m_path, ConnectionMode::ReadWrite, &db) != SQLITE_OK)
        return;
    // The flush of the file after the copy is what makes the copy safe: as
    // the program's own connection does.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_requested || m_stop; });
            if (m_stop)
                break;
            m_requested = false;
        }
        // A copy made without the locks could write pages of a log that
        // another copy has meanwhile started again.
        if (m_watch && m_watch->hold() == LockHold::Lost)
            continue;
        int logged = 0, copied = 0;
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) == SQLITE_OK)
            ++m_done;
    }
    sqlite3_close_v2(db);
}

} // namespace cx
