/*
 * Drives a BatchProcess through a small state machine. begin moves Ready to Running, NothingToDo
 * or Stopped, and each tick runs one process tick. Every way out of Running goes through endAs,
 * which calls finish. A cancel is kept in a flag, so one made during a tick takes effect after
 * that tick.
 */
#include "maintenance/batchrun.h"

#include <algorithm>

namespace cx {

BatchRun::BatchRun(BatchProcess &process) : m_process(process) {}

BatchRun::~BatchRun()
{
    // Runs that already ended were finished by endAs.
    if (m_state == State::Running)
        m_process.finish();
}

bool BatchRun::begin()
{
    // A repeated begin does nothing and reports whether the run is still going.
    if (m_state != State::Ready)
        return m_state == State::Running;
    if (!m_process.begin()) {
        // failed() separates a shown failure from an empty workload.
        m_state = m_process.failed() ? State::Stopped : State::NothingToDo;
        return false;
    }
    m_state = State::Running;
    return true;
}

bool BatchRun::tick()
{
    if (m_state != State::Running)
        return false;
    if (m_cancelRequested) {
        endAs(State::Cancelled);
        return false;
    }
    m_inTick = true;
    const bool more = m_process.tick();
    m_inTick = false;
    ++m_ticks;
    if (!more) {
        endAs(m_process.failed() ? State::Stopped : State::Completed);
        return false;
    }
    // Catches a cancel requested while the process was ticking.
    if (m_cancelRequested) {
        endAs(State::Cancelled);
        return false;
    }
    return true;
}

void BatchRun::cancel()
{
    if (m_state != State::Running)
        return;
    m_cancelRequested = true;
    // Inside a tick the process is between two records of one transaction:
    // the tick ends first, and tick() finishes the run.
    if (!m_inTick)
        endAs(State::Cancelled);
}

void BatchRun::endAs(State state)
{
    m_state = state;
    m_process.finish();
}

int BatchRun::percent() const
{
    if (m_state == State::Completed)
        return 100;
    return std::clamp(m_process.percent(), 0, 100);
}

QString BatchRun::statusText() const
{
    if (m_state == State::Completed)
        return tr("Process Completed");
    return m_process.statusText();
}

QString BatchRun::percentText() const
{
    if (m_ticks == 0 && m_state != State::Completed)
        return tr("0% Completed");
    return percentText(percent());
}

QString BatchRun::percentText(int percent)
{
    // Width 3 pads with spaces: 5 gives "  5% Completed".
    return tr("%1% Completed").arg(percent, 3);
}

BatchRun::State runToEnd(BatchProcess &process, int cancelAfterTicks)
{
    BatchRun run(process);
    if (!run.begin())
        return run.state();
    for (;;) {
        // Checked before each tick, so 0 cancels right after begin and 2 allows at most two ticks.
        if (cancelAfterTicks >= 0 && run.ticks() >= cancelAfterTicks) {
            run.cancel();
            break;
        }
        if (!run.tick())
            break;
    }
    return run.state();
}

} // namespace cx
