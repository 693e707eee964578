#include "platform/mci/mcisession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>

namespace cx
{

namespace
{
qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

// The channel as conversations see it: each command notes when it was sent,
// so the waiting side can tell a drive that stopped answering.
class MciSession::Watched : public MciChannel
{
public:
    Watched(MciChannel &channel, std::shared_ptr<std::atomic<qint64>> since)
        : m_channel(channel), m_since(std::move(since))
    {
    }
    MciReply send(const QString &command) override
    {
        *m_since = std::max<qint64>(1, steadyMs());
        MciReply reply = m_channel.send(command);
        *m_since = 0;
        return reply;
    }

private:
    MciChannel &m_channel;
    std::shared_ptr<std::atomic<qint64>> m_since;
};

struct MciSession::Pending {
    Job job;
    std::function<void()> done; // on the session's thread, after the job
    QPointer<QObject> context;
    bool hasContext = false;
    QEventLoop *loop = nullptr; // the call() waiting for it, if any
    bool finished = false;      // read and written on the session's thread only
};

MciSession::MciSession(std::unique_ptr<MciChannel> channel, Run run, QObject *parent)
    : QObject(parent), m_channel(std::move(channel)),
      m_watched(std::make_unique<Watched>(*m_channel, m_commandSince)), m_run(run)
{
    if (m_run == Run::Threaded) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("cdaudio"));
        m_worker = new QObject;
        m_worker->moveToThread(m_thread);
        connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_notifier = new QObject;
        m_thread->start();
    }
}

MciSession::~MciSession()
{
    if (!m_thread)
        return;
    // The conversation running ends; those still waiting are dropped. A drive
    // that does not come back within this time is left to the end of the
    // process: the thread and everything it uses are let go, not destroyed
    // under it.
    m_thread->quit();
    if (!m_thread->wait(5000)) {
        (void)m_channel.release();
        (void)m_watched.release();
        return;
    }
    delete m_thread;
    delete m_notifier;
}

bool MciSession::overdue() const
{
    const qint64 since = m_commandSince->load();
    return since != 0 && steadyMs() - since > m_timeoutMs;
}

void MciSession::dispatch(const std::shared_ptr<Pending> &pending)
{
    MciChannel *channel = m_watched.get();
    QObject *notifier = m_notifier;
    QMetaObject::invokeMethod(
        m_worker,
        [pending, channel, notifier] {
            pending->job(*channel);
            pending->job = nullptr; // what it holds goes on this thread
            QMetaObject::invokeMethod(
                notifier,
                [pending] {
                    pending->finished = true;
                    if (pending->loop)
                        pending->loop->quit();
                    if (pending->done && (!pending->hasContext || pending->context))
                        pending->done();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

bool MciSession::wait(Job job)
{
    if (m_run == Run::Inline) {
        job(*m_channel);
        return true;
    }
    if (overdue())
        return false;
    auto pending = std::make_shared<Pending>();
    pending->job = std::move(job);
    QEventLoop loop;
    pending->loop = &loop;
    QTimer watchdog;
    watchdog.setInterval(100);
    bool gaveUp = false;
    connect(&watchdog, &QTimer::timeout, &loop, [&] {
        if (!overdue())
            return;
        gaveUp = true;
        loop.quit();
    });
    watchdog.start();
    dispatch(pending);
    loop.exec();
    pending->loop = nullptr;
    return pending->finished && !gaveUp;
}

bool MciSession::enqueue(Job job, QObject *context, std::function<void()> done)
{
    if (m_run == Run::Inline) {
        job(*m_channel);
        QPointer<QObject> guard(context);
        QMetaObject::invokeMethod(
            this,
            [guard, hasContext = context != nullptr, done = std::move(done)] {
                if (done && (!hasContext || guard))
                    done();
            },
            Qt::QueuedConnection);
        return true;
    }
    if (overdue())
        return false;
    auto pending = std::make_shared<Pending>();
    pending->job = std::move(job);
    pending->done = std::move(done);
    pending->context = context;
    pending->hasContext = context != nullptr;
    dispatch(pending);
    return true;
}

} // namespace cx
