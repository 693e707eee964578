#pragma once
// A disc image in place of a drive with a disc in it: a cue sheet over its
// data files, a cdrdao TOC file or a Nero image. Its contents are read again
// at every open, so a changed image is a new disc; it has no door, and it
// plays by a clock without sound.
#include "platform/mci/cddrive.h"
#include "platform/mci/simulatedtransport.h"

#include <QString>

namespace cx
{

class ImageDrive : public CdDrive
{
public:
    ImageDrive(const QString &path, std::shared_ptr<const PlayClock> clock);

    // Whether a file name names a disc image rather than a drive (by its ending).
    static bool looksLikeImage(const QString &name);

    bool open() override;
    void close() override {}
    Media media() override { return m_media; }
    DiscToc toc() const override { return m_toc; }
    bool play(qint32 from, qint32 to) override;
    bool pause() override;
    bool resume() override;
    bool stop() override;
    std::optional<Status> status() override;

    // Why the image could not be read, for a log; empty when it was.
    QString problem() const { return m_problem; }

private:
    QString m_path;
    SimulatedTransport m_transport;
    Media m_media = Media::Unreadable;
    DiscToc m_toc;
    QString m_problem;
};

} // namespace cx
