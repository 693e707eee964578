#pragma once
// A drive the tests set up by hand: what it holds, whether it is there at
// all, and a failure after a number of calls (a drive pulled out while
// reading). Its disc plays by the clock it is given.
#include "platform/mci/cddrive.h"
#include "platform/mci/simulatedtransport.h"

struct FakeDrive : cx::CdDrive {
    bool present = true;
    Media held = Media::Ready;
    cx::DiscToc disc;
    cx::SimulatedTransport transport;
    int callsLeft = -1; // calls answered before the drive goes away; -1 for ever

    FakeDrive(const cx::DiscToc &toc, std::shared_ptr<const cx::PlayClock> clock)
        : disc(toc), transport(std::move(clock))
    {
        transport.load(toc);
    }
    bool alive()
    {
        if (callsLeft == 0)
            return false;
        if (callsLeft > 0)
            --callsLeft;
        return present;
    }
    bool open() override { return alive(); }
    void close() override {}
    Media media() override { return alive() ? held : Media::NoDisc; }
    cx::DiscToc toc() const override { return disc; }
    bool play(qint32 from, qint32 to) override
    {
        return alive() && (transport.play(from, to), true);
    }
    bool pause() override { return alive() && (transport.pause(), true); }
    bool resume() override { return alive() && (transport.resume(), true); }
    bool stop() override { return alive() && (transport.stop(), true); }
    std::optional<Status> status() override
    {
        if (!alive())
            return std::nullopt;
        return transport.status();
    }
};

// A table of contents from track lengths in frames, the first track at sector 0.
inline cx::DiscToc tocOf(const QList<qint64> &frames)
{
    cx::DiscToc toc;
    qint32 at = 0;
    for (int i = 0; i < frames.size(); ++i) {
        toc.tracks.append({i + 1, at, true});
        at += qint32(frames.at(i));
    }
    toc.leadOut = at;
    return toc;
}
