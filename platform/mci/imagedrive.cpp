/*
 * Reads a disc image's table of contents at each open and hands it to a SimulatedTransport, which
 * every play, pause, resume, stop and status call passes through. A cue sheet goes to the cue
 * parser; cdrdao and Nero files go to the CD library. A file with an unknown ending is tried as
 * each kind in turn. Only a missing file makes open fail; an unreadable image still opens, with
 * media Unreadable and problem() saying why.
 */
#include "platform/mci/imagedrive.h"

#include "platform/mci/cdiotoc.h"
#include "platform/mci/cuesheet.h"
#include "platform/mci/tocfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace cx
{

namespace
{

enum class ImageKind { Cue, CdrdaoToc, Nero, Unknown };

ImageKind kindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"cue")
        return ImageKind::Cue;
    if (suffix == u"toc")
        return ImageKind::CdrdaoToc;
    if (suffix == u"nrg")
        return ImageKind::Nero;
    return ImageKind::Unknown;
}

// A TOC or Nero image through the CD library.
std::optional<DiscToc> libraryToc(const QString &path, ImageKind kind)
{
    quietCdioLog();
    QByteArray name = QFile::encodeName(path);
    // The temporary copy is used only for cdrdao files. It holds the text passed through
    // TocFile::withAbsolutePaths with the image's folder, and the library opens the copy instead
    // of the original. The copy is removed at return, after the library handle is destroyed.
    QTemporaryFile copy(QDir::temp().filePath(QStringLiteral("cantorix-XXXXXX.toc")));
    if (kind == ImageKind::CdrdaoToc) {
        QFile original(path);
        if (!original.open(QIODevice::ReadOnly))
            return std::nullopt;
        // Reading one byte past the limit tells an oversized file from one exactly at the limit.
        const QByteArray text = original.read(TocFile::kMaxBytes + 1);
        // flush puts the bytes into the file before the library opens it by name.
        if (text.size() > TocFile::kMaxBytes || !copy.open() ||
            copy.write(TocFile::withAbsolutePaths(text, QFileInfo(path).absolutePath())) < 0 ||
            !copy.flush())
            return std::nullopt;
        name = QFile::encodeName(copy.fileName());
    }
    CdIo_t *cdio = kind == ImageKind::CdrdaoToc ? cdio_open_cdrdao(name.constData())
                                                : cdio_open_nrg(name.constData());
    // readCdioToc gives nullopt for a null handle, so a failed library open needs no separate
    // branch.
    std::optional<DiscToc> toc = readCdioToc(cdio);
    if (cdio)
        cdio_destroy(cdio);
    return toc;
}

} // namespace

ImageDrive::ImageDrive(const QString &path, std::shared_ptr<const PlayClock> clock)
    : m_path(path), m_transport(std::move(clock))
{
}

bool ImageDrive::looksLikeImage(const QString &name)
{
    return kindOf(name) != ImageKind::Unknown;
}

bool ImageDrive::open()
{
    const QFileInfo info(m_path);
    if (!info.isFile())
        return false; // no image there: as a drive that is not connected
    const ImageKind kind = kindOf(m_path);
    std::optional<DiscToc> toc;
    // The message is cleared at every open, so it describes only this reading of the image.
    m_problem.clear();
    if (kind == ImageKind::Cue || kind == ImageKind::Unknown) {
        const CueSheetResult read = CueSheet::read(m_path);
        if (read.ok())
            toc = read.toc;
        else
            m_problem = read.error;
    }
    // Named otherwise: perhaps one of the kinds the library reads.
    for (ImageKind other : {ImageKind::CdrdaoToc, ImageKind::Nero}) {
        // With an unknown ending, a cue result wins; otherwise cdrdao is tried, then Nero. The
        // first message set is kept, so for an unknown ending the cue parser's reason is the one
        // reported.
        if (!toc && (kind == other || kind == ImageKind::Unknown)) {
            toc = libraryToc(m_path, other);
            if (!toc && m_problem.isEmpty())
                m_problem = QStringLiteral("the CD library read no tracks from it");
        }
    }
    if (toc) {
        m_toc = *toc;
        m_media = Media::Ready;
        // The transport gets the new table on success, or an empty one on failure, at every open.
        m_transport.load(m_toc);
    } else {
        m_toc = {};
        m_media = Media::Unreadable;
        m_transport.load({});
    }
    return true;
}

bool ImageDrive::play(qint32 from, qint32 to)
{
    // This and the other transport calls return true whatever the transport does, so MciDevice
    // never gets DriveFailed from an image.
    m_transport.play(from, to);
    return true;
}

bool ImageDrive::pause()
{
    m_transport.pause();
    return true;
}

bool ImageDrive::resume()
{
    m_transport.resume();
    return true;
}

bool ImageDrive::stop()
{
    m_transport.stop();
    return true;
}

std::optional<CdDrive::Status> ImageDrive::status()
{
    return m_transport.status();
}

} // namespace cx
