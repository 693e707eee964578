/*
 * Checks a DiscToc's track list, answers questions about it, and converts frame counts to mm:ss:ff
 * text and milliseconds at 75 frames to the second.
 */
#include "platform/mci/disctoc.h"

namespace cx
{

bool DiscToc::isValid() const
{
    if (tracks.isEmpty() || tracks.size() > kMaxTracks)
        return false;
    qint32 previous = -1;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const TocTrack &t = tracks.at(i);
        // The number must equal the position plus one, and starts must rise strictly; previous
        // starts at -1 so a first track at sector 0 passes.
        if (t.number != i + 1 || t.start < 0 || t.start <= previous)
            return false;
        previous = t.start;
    }
    return leadOut > previous;
}

qint32 DiscToc::trackFrames(int number) const
{
    // A track starting at 1000 with the next at 4000 gives 3000. The number must pass hasTrack
    // first, because trackStart indexes with at().
    const qint32 end = number < trackCount() ? trackStart(number + 1) : leadOut;
    return end - trackStart(number);
}

qint32 DiscToc::discFrames() const
{
    return tracks.isEmpty() ? 0 : leadOut - tracks.first().start;
}

int DiscToc::trackAt(qint32 sector) const
{
    // Starting at 1 gives track 1 for a sector before every start, or for an empty list; the early
    // break relies on rising starts.
    int found = 1;
    for (const TocTrack &t : tracks) {
        if (t.start > sector)
            break;
        found = t.number;
    }
    return found;
}

QString framesToMsf(qint64 frames)
{
    if (frames < 0)
        frames = 0;
    const qint64 minutes = frames / (60 * kFramesPerSecond);
    // 4576 frames gives 1 minute, 61 % 60 = 1 second and 4576 % 75 = 1 frame, so "01:01:01".
    const qint64 seconds = frames / kFramesPerSecond % 60;
    const qint64 rest = frames % kFramesPerSecond;
    return QStringLiteral("%1:%2:%3")
        .arg(minutes, 2, 10, QChar(u'0'))
        .arg(seconds, 2, 10, QChar(u'0'))
        .arg(rest, 2, 10, QChar(u'0'));
}

qint64 framesToMs(qint64 frames)
{
    return frames * 1000 / kFramesPerSecond;
}

qint64 msToFrames(qint64 ms)
{
    // Adding 500 rounds half up: 20 ms is 1500 / 1000, 1.5 frames, and (1500 + 500) / 1000 gives
    // 2.
    return (ms * kFramesPerSecond + 500) / 1000;
}

} // namespace cx
