#pragma once
// Playing without sound: where a drive would be on the disc, worked out from
// when it started playing and a clock. Disc images play through this (the CD
// library cannot play them), and it behaves as a drive does: play moves the
// position on 75 sectors a second, pause holds it, play goes on from it, stop
// and the end of the range go back to the first track.
#include "platform/mci/cddrive.h"
#include "platform/mci/playclock.h"

#include <memory>

namespace cx
{

class SimulatedTransport
{
public:
    explicit SimulatedTransport(std::shared_ptr<const PlayClock> clock);

    // The disc in the drive. Another disc than before stops at its first
    // track; the same disc again keeps playing where it is.
    void load(const DiscToc &toc);
    void play(qint32 from, qint32 to);
    void pause();
    // Goes on playing from where a pause left the position.
    void resume();
    void stop();
    CdDrive::Status status();

private:
    // Where the drive is now; at the end of the range it has stopped.
    qint32 position();
    qint32 firstSector() const { return m_toc.tracks.isEmpty() ? 0 : m_toc.tracks.first().start; }

    std::shared_ptr<const PlayClock> m_clock;
    DiscToc m_toc;
    CdDrive::Mode m_mode = CdDrive::Mode::Stopped;
    qint32 m_sector = 0; // the position; while playing, where this run of play began
    qint32 m_end = 0;    // the sector playing stops before
    qint64 m_since = 0;  // while playing, the clock time the run began
};

} // namespace cx
