#pragma once
// The table of contents of a compact disc: where each track starts and where
// the disc ends, in sectors (frames: 75 to the second) counted from the start
// of the first track's program area (the logical sector numbers of the drive;
// the disc's own addresses are 150 frames, two seconds, further on).
#include <QList>
#include <QString>

namespace cx
{

constexpr int kFramesPerSecond = 75;
// The lead-in before logical sector 0, in frames: the two seconds by which a
// disc address (minutes:seconds:frames on the disc) exceeds a sector number.
constexpr int kLeadInFrames = 150;
// A disc holds at most 99 tracks.
constexpr int kMaxTracks = 99;

struct TocTrack {
    int number = 0;
    qint32 start = 0; // first sector of the track (its index 1)
    bool audio = true;

    bool operator==(const TocTrack &) const = default;
};

struct DiscToc {
    QList<TocTrack> tracks; // in track order, numbered 1, 2, 3 ...
    qint32 leadOut = 0;     // the sector after the last track

    bool operator==(const DiscToc &) const = default;

    // Tracks numbered from 1 without a gap, at rising sectors before the lead-out.
    bool isValid() const;
    int trackCount() const { return int(tracks.size()); }
    bool hasTrack(int number) const { return number >= 1 && number <= trackCount(); }
    qint32 trackStart(int number) const { return tracks.at(number - 1).start; }
    // Frames from the track's start to the next track's start (the lead-out for the last).
    qint32 trackFrames(int number) const;
    // Frames from the first track's start to the lead-out.
    qint32 discFrames() const;
    // The track that holds a sector: the last one starting at or before it
    // (the first track for a sector before it).
    int trackAt(qint32 sector) const;
};

// "mm:ss:ff" for a number of frames; minutes take a third digit from 100 on.
QString framesToMsf(qint64 frames);
// Milliseconds for a number of frames, rounded down.
qint64 framesToMs(qint64 frames);
// Frames for milliseconds, to the nearest frame.
qint64 msToFrames(qint64 ms);

} // namespace cx
