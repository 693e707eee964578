#pragma once
// A catalogue in a temporary directory with the shipped media list, and
// files written beside it, for the import and export tests.
#include "csv/importcontroller.h"
#include "csv/importprocess.h"
#include "maintenance/batchrun.h"
#include "maintenance/fixture.h"
#include "store/standardmedia.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct CsvCatalogue : MaintenanceCatalogue {
    CsvCatalogue()
    {
        cx::TableUse use(*program, {cx::TableId::Media});
        cx::fillStandardMedia(*program);
    }

    QString file(const QByteArray &bytes, const QString &name = QStringLiteral("songs.csv"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The targets' index by the field's name ("MUS:Title").
    static int target(const QString &name)
    {
        const auto &targets = cx::importTargets();
        for (int i = 0; i < targets.size(); ++i)
            if (QString(targets.at(i)) == name)
                return i;
        qFatal("no target %s", qPrintable(name));
    }
};

// The import's status line while another copy holds the lock.
constexpr const char *kWaitingText = "Waiting for another copy of Cantorix...";

// Another copy of the program that takes the catalogue's write lock and keeps
// it, on a connection of its own made before the import starts.
class LockHolder
{
public:
    explicit LockHolder(const QString &path) : m_db(path)
    {
        m_connected = m_db.connect(false) == cx::StorageCode::NoError;
    }
    ~LockHolder() { release(); }
    bool connected() const { return m_connected; }

    // Takes the lock and returns once it is held; keeps it for ms, or until release().
    bool hold(int ms)
    {
        release();
        m_begun = m_held = m_releaseAsked = false;
        m_thread = std::thread([this, ms] {
            cx::WriteTransaction tx(m_db, 60'000);
            std::unique_lock lock(m_mutex);
            m_held = tx.begun() == cx::StorageCode::NoError;
            m_begun = true;
            m_changed.notify_all();
            if (!m_held)
                return;
            m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_releaseAsked; });
            m_held = false;
            (void)tx.commit();
        });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_begun; });
        return m_held;
    }
    bool holding()
    {
        std::lock_guard lock(m_mutex);
        return m_held;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_releaseAsked = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    cx::Database m_db;
    bool m_connected = false;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_begun = false, m_held = false, m_releaseAsked = false;
};
