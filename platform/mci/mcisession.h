#pragma once
// The program's line to the CD drive. A drive can take seconds to answer
// (spinning up, reading its contents), so the device is talked to on a thread
// of its own and never from the interface thread.
//
// What is sent is a conversation: a function that sends its commands one
// after another through the channel and works out a result from the
// replies. Conversations run one at a time, in the order they were handed
// over, so the commands of one (a "set ... time format" and the lengths that
// depend on it) are never mixed with another window's.
//
// Two ways to wait for one:
// - call() runs it and waits in a local event loop: the interface keeps
//   painting and running its timers, and the caller goes on with the result
//   as if it had been answered at once. Code that reads like the procedures it
//   implements (the disc reader) uses this. A window that waits so keeps the
//   user's input away for the time (InputBlocker of platform/ui), as a modal
//   window would.
// - post() runs it and hands the result to a callback on the interface
//   thread later: for timer-driven work (the player's poll) that must not wait.
//
// A command that has not been answered after commandTimeout() gives up the
// wait (call() returns nothing); until that command comes back, further
// calls and posts are refused at once instead of queueing behind it.
//
// Conversations keep what they need by value: one that was given up on may
// finish after its caller has gone.
#include "platform/mci/mcichannel.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QThread;

namespace cx
{

class MciSession : public QObject
{
    Q_OBJECT
public:
    // Inline runs each conversation at once on the caller's thread: for tests
    // over scripted channels, where nothing can be slow.
    enum class Run { Threaded, Inline };

    explicit MciSession(std::unique_ptr<MciChannel> channel, Run run = Run::Threaded,
                        QObject *parent = nullptr);
    ~MciSession() override;

    // The channel conversations run over (for setup before the first one, and
    // for inline sessions; a threaded session's channel belongs to its thread).
    MciChannel &channel() { return *m_channel; }

    void setCommandTimeout(int ms) { m_timeoutMs = ms; }
    int commandTimeout() const { return m_timeoutMs; }
    // A command has outlasted the timeout and has not come back yet.
    bool isStalled() const { return overdue(); }

    // Runs the conversation after those handed over before it and returns its
    // result; nothing when the drive stopped answering (see above) or the
    // application is quitting.
    template <class F>
    auto call(F conversation) -> std::optional<std::invoke_result_t<F, MciChannel &>>
    {
        using R = std::invoke_result_t<F, MciChannel &>;
        auto result = std::make_shared<std::optional<R>>();
        if (!wait(
                [result, c = std::move(conversation)](MciChannel &ch) mutable { *result = c(ch); }))
            return std::nullopt;
        return std::move(*result);
    }

    // Runs the conversation after those before it and then calls done(result)
    // on this object's thread, unless context has gone by then. False when
    // the drive has stopped answering (nothing is run).
    template <class F, class Done> bool post(F conversation, QObject *context, Done done)
    {
        using R = std::invoke_result_t<F, MciChannel &>;
        auto result = std::make_shared<std::optional<R>>();
        return enqueue(
            [result, c = std::move(conversation)](MciChannel &ch) mutable { *result = c(ch); },
            context, [result, d = std::move(done)]() mutable { d(std::move(**result)); });
    }

private:
    using Job = std::function<void(MciChannel &)>;
    struct Pending;
    class Watched;

    bool wait(Job job);
    bool enqueue(Job job, QObject *context, std::function<void()> done);
    void dispatch(const std::shared_ptr<Pending> &pending);
    bool overdue() const;

    // When the running command was sent (0 while none runs); shared with the
    // drive thread, which may outlive this object (see the destructor).
    std::shared_ptr<std::atomic<qint64>> m_commandSince = std::make_shared<std::atomic<qint64>>(0);
    std::unique_ptr<MciChannel> m_channel;
    std::unique_ptr<Watched> m_watched; // the channel with the watch on each command
    Run m_run;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;   // lives on m_thread
    QObject *m_notifier = nullptr; // on this object's thread: where finished conversations report
    int m_timeoutMs = 30000;
};

} // namespace cx
