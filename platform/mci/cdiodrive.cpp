/*
 * Drives a real CD drive through libcdio with one open handle that its destructor releases. media
 * checks the tray, rereads the contents through a fresh handle after a disc change, and caches the
 * table of contents that toc returns. Play, pause and status go to the library's audio calls, with
 * sectors converted to and from minute-second-frame addresses.
 */
#include "platform/mci/cdiodrive.h"

#include "platform/mci/cdiotoc.h"

#include <cdio/audio.h>
#include <cdio/mmc.h>

#include <QFile>

namespace cx
{

struct CdioDrive::Handle {
    CdIo_t *cdio = nullptr;
    ~Handle()
    {
        if (cdio)
            cdio_destroy(cdio);
    }
};

namespace
{
msf_t msfOf(qint32 sector)
{
    msf_t msf;
    cdio_lsn_to_msf(sector, &msf);
    return msf;
}
} // namespace

CdioDrive::CdioDrive(const QString &device) : m_device(device) {}

CdioDrive::~CdioDrive() = default;

bool CdioDrive::open()
{
    quietCdioLog();
    // An empty path asks the library for its default drive; if none is found there is no drive to
    // open.
    m_path = QFile::encodeName(m_device);
    if (m_path.isEmpty()) {
        char *found = cdio_get_default_device(nullptr);
        if (!found)
            return false;
        m_path = found;
        cdio_free(found);
    }
    return reopen();
}

bool CdioDrive::reopen()
{
    // The old handle and the cached contents go first, so a failed reopen leaves no handle and
    // every other call answers as for no drive.
    m_handle.reset();
    m_toc = {};
    CdIo_t *cdio = cdio_open(m_path.constData(), DRIVER_DEVICE);
    if (!cdio)
        return false;
    m_handle = std::make_unique<Handle>();
    m_handle->cdio = cdio;
    return true;
}

void CdioDrive::close()
{
    m_handle.reset();
    m_toc = {};
}

CdDrive::Media CdioDrive::media()
{
    if (!m_handle)
        return Media::NoDisc;
    // An open tray also drops the cached contents, so the next check with the tray shut reads them
    // afresh.
    if (mmc_get_tray_status(m_handle->cdio) == 1) {
        m_toc = {};
        return Media::DoorOpen;
    }
    // The library keeps the contents it read once; after a change of disc a
    // fresh handle reads the new ones.
    if (cdio_get_media_changed(m_handle->cdio) == 1 || m_toc.tracks.isEmpty()) {
        // An empty cache is read on the current handle; only contents cached from an earlier disc
        // need a fresh one.
        if (!m_toc.tracks.isEmpty() && !reopen())
            return Media::NoDisc;
        const std::optional<DiscToc> toc = readCdioToc(m_handle->cdio);
        m_toc = toc.value_or(DiscToc{});
    }
    return m_toc.tracks.isEmpty() ? Media::NoDisc : Media::Ready;
}

bool CdioDrive::play(qint32 from, qint32 to)
{
    if (!m_handle)
        return false;
    msf_t start = msfOf(from);
    // The end is the last sector played.
    msf_t end = msfOf(to - 1);
    return cdio_audio_play_msf(m_handle->cdio, &start, &end) == DRIVER_OP_SUCCESS;
}

bool CdioDrive::pause()
{
    return m_handle && cdio_audio_pause(m_handle->cdio) == DRIVER_OP_SUCCESS;
}

bool CdioDrive::resume()
{
    return m_handle && cdio_audio_resume(m_handle->cdio) == DRIVER_OP_SUCCESS;
}

bool CdioDrive::stop()
{
    return m_handle && cdio_audio_stop(m_handle->cdio) == DRIVER_OP_SUCCESS;
}

std::optional<CdDrive::Status> CdioDrive::status()
{
    if (!m_handle)
        return std::nullopt;
    cdio_subchannel_t sub{};
    if (cdio_audio_read_subchannel(m_handle->cdio, &sub) != DRIVER_OP_SUCCESS)
        return std::nullopt;
    Status s;
    switch (sub.audio_status) {
    case CDIO_MMC_READ_SUB_ST_PLAY:
        s.mode = Mode::Playing;
        break;
    case CDIO_MMC_READ_SUB_ST_PAUSED:
        s.mode = Mode::Paused;
        break;
    default:
        // Any other audio status, including none or an error, counts as stopped.
        s.mode = Mode::Stopped;
        break;
    }
    s.sector = qint32(cdio_msf_to_lsn(&sub.abs_addr));
    return s;
}

} // namespace cx
