#pragma once
// One CD drive as the command interface sees it: what is in it, the disc's
// table of contents, and playing. A real drive answers through the CD library;
// a disc image stands in for a drive with a disc in it and plays by a clock.
#include "platform/mci/disctoc.h"

#include <optional>

namespace cx
{

class CdDrive
{
public:
    enum class Media {
        Ready,      // a disc whose contents were read
        NoDisc,     // the drive is shut and holds no disc it can read
        DoorOpen,   // the tray or door is open
        Unreadable, // a disc image whose contents cannot be read
    };
    enum class Mode { Stopped, Playing, Paused };
    struct Status {
        Mode mode = Mode::Stopped;
        qint32 sector = 0; // where the drive is on the disc
    };

    virtual ~CdDrive() = default;

    // Takes hold of the drive, or reads the image afresh. False when there is
    // no such drive or image; the other calls are then not made.
    virtual bool open() = 0;
    virtual void close() = 0;

    // What is in the drive now.
    virtual Media media() = 0;
    // The disc's contents; valid while media() is Ready.
    virtual DiscToc toc() const = 0;

    // Plays from one sector up to (not including) another. False when the
    // drive refused.
    virtual bool play(qint32 from, qint32 to) = 0;
    virtual bool pause() = 0;
    virtual bool resume() = 0;
    virtual bool stop() = 0;
    // Nothing when the drive cannot say.
    virtual std::optional<Status> status() = 0;
};

} // namespace cx
