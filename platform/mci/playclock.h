#pragma once
// The clock a simulated drive plays by. The program's clock is the system's
// monotonic one; tests move a clock of their own by hand.
#include <QtGlobal>

#include <atomic>

namespace cx
{

class PlayClock
{
public:
    virtual ~PlayClock() = default;
    // Milliseconds from some fixed moment; never goes back.
    virtual qint64 nowMs() const = 0;
};

class SteadyPlayClock : public PlayClock
{
public:
    qint64 nowMs() const override;
};

// A clock that stands still until it is moved.
class ManualPlayClock : public PlayClock
{
public:
    qint64 nowMs() const override { return m_now.load(); }
    void advance(qint64 ms) { m_now += ms; }

private:
    std::atomic<qint64> m_now{0};
};

} // namespace cx
