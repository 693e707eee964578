#include "platform/mci/simulatedtransport.h"

namespace cx
{

SimulatedTransport::SimulatedTransport(std::shared_ptr<const PlayClock> clock)
    : m_clock(std::move(clock))
{
}

void SimulatedTransport::load(const DiscToc &toc)
{
    if (toc == m_toc)
        return;
    m_toc = toc;
    m_mode = CdDrive::Mode::Stopped;
    m_sector = firstSector();
}

void SimulatedTransport::play(qint32 from, qint32 to)
{
    m_mode = CdDrive::Mode::Playing;
    m_sector = from;
    m_end = to;
    m_since = m_clock->nowMs();
}

void SimulatedTransport::pause()
{
    m_sector = position(); // which may find the range played to its end
    if (m_mode == CdDrive::Mode::Playing)
        m_mode = CdDrive::Mode::Paused;
}

void SimulatedTransport::resume()
{
    if (m_mode != CdDrive::Mode::Paused)
        return;
    m_mode = CdDrive::Mode::Playing;
    m_since = m_clock->nowMs();
}

void SimulatedTransport::stop()
{
    m_mode = CdDrive::Mode::Stopped;
    m_sector = firstSector();
}

CdDrive::Status SimulatedTransport::status()
{
    const qint32 at = position();
    return {m_mode, at};
}

qint32 SimulatedTransport::position()
{
    if (m_mode != CdDrive::Mode::Playing)
        return m_sector;
    // From the start of the run, so that the position never drifts however
    // often it is asked for.
    const qint64 played = (m_clock->nowMs() - m_since) * kFramesPerSecond / 1000;
    if (played >= qint64(m_end) - m_sector) {
        stop();
        return m_sector;
    }
    return m_sector + qint32(played);
}

} // namespace cx
