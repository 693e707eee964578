#pragma once
// Where a read of the CD shows how far it has come: the progress window, or
// nothing. The read calls it from the drive thread through a forwarder that
// hands each call to the interface thread in order (see CompactDiscReader).
#include <QString>

namespace cx
{

class ReadingProgress
{
public:
    virtual ~ReadingProgress() = default;
    // The window opens (after the drive was found ready), at 0 per cent.
    virtual void begin() = 0;
    virtual void setTitle(const QString &title) = 0;
    virtual void setStatus(const QString &status) = 0;
    // One step of 5 per cent, up to 100.
    virtual void step() = 0;
    // The read is over: the window goes.
    virtual void end() = 0;
};

} // namespace cx
