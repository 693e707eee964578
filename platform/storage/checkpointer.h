#pragma once
// Inside the storage layer only: copies the write-ahead log back into the
// catalogue file on a thread of its own, with a connection of its own.
//
// The engine would otherwise do this inside the commit that finds the log
// past a thousand pages, and that commit (a tick of a batch process, a form's
// OK) would wait for the copy and the disk's flush: tens of milliseconds on
// which the window does not answer. The copy is the engine's passive one: it
// never waits for a lock and never holds up a writer or a reader; what a
// writer adds meanwhile is copied by the next one.
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace cx {

class LockWatch;

class Checkpointer
{
public:
    // watch: the process's locks on the catalogue (see filelocks.h).
    Checkpointer(const QString &path, std::shared_ptr<LockWatch> watch);
    // Finishes the copy under way, closes the connection and joins the thread.
    ~Checkpointer();
    Checkpointer(const Checkpointer &) = delete;
    Checkpointer &operator=(const Checkpointer &) = delete;

    // Asks for a copy soon; requests made while one runs make one more.
    void request();
    // Copies done so far (that found the log and could run).
    int done() const { return m_done.load(); }

private:
    void run();

    QString m_path;
    std::shared_ptr<LockWatch> m_watch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stop = false;
    std::atomic<int> m_done{0};
    std::thread m_thread;
};

} // namespace cx
