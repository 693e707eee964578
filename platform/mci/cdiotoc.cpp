/*
 * Connects the CD library to the program. readCdioToc turns an open library handle into a DiscToc,
 * refusing any count or sector the library marks invalid. quietCdioLog routes the library's
 * messages into a Qt logging category, and it catches only messages sent after it has run.
 */
#include "platform/mci/cdiotoc.h"

#include <cdio/logging.h>

#include <QLoggingCategory>

#include <mutex>

namespace cx
{

namespace
{
Q_LOGGING_CATEGORY(cdioLog, "cantorix.cdio", QtWarningMsg)

void logToQt(cdio_log_level_t level, const char message[])
{
    // Errors and worse go out at info level and the rest at debug. The category shows only
    // warnings by default, so neither appears unless the category is enabled.
    if (level >= CDIO_LOG_ERROR)
        qCInfo(cdioLog, "%s", message);
    else
        qCDebug(cdioLog, "%s", message);
}
} // namespace

void quietCdioLog()
{
    static std::once_flag once;
    // call_once installs the handler a single time, however many threads call this and however
    // often.
    std::call_once(once, [] { cdio_log_set_handler(logToQt); });
}

std::optional<DiscToc> readCdioToc(CdIo_t *cdio)
{
    if (!cdio)
        return std::nullopt;
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    // A disc with no tracks or more than kMaxTracks could never form a valid DiscToc, so it is
    // refused before any track is read.
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 ||
        count > kMaxTracks)
        return std::nullopt;
    DiscToc toc;
    for (int i = 0; i < count; ++i) {
        // Library track numbers run from first upward: with first 3 and count 2, tracks 3 and 4
        // become entries 1 and 2.
        const track_t t = track_t(first + i);
        const lsn_t start = cdio_get_track_lsn(cdio, t);
        if (start == CDIO_INVALID_LSN)
            return std::nullopt;
        // Numbered from 1 as the interface counts them, whatever the disc's
        // first track number.
        toc.tracks.append(
            {i + 1, qint32(start), cdio_get_track_format(cdio, t) == TRACK_FORMAT_AUDIO});
    }
    const lsn_t leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LSN)
        return std::nullopt;
    toc.leadOut = qint32(leadOut);
    // The final check rejects starts that do not rise or that reach the lead-out.
    if (!toc.isValid())
        return std::nullopt;
    return toc;
}

} // namespace cx
