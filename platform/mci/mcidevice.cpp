/*
 * Interprets command strings for the one device "cdaudio", against a CdDrive that the factory
 * makes. send() lowercases and splits a command, checks the verb, the device and the argument
 * words, and only then opens or asks the drive, passing on to status(), play() or transport().
 * Without an explicit "open", each command opens the drive for itself, reads times as MSF and
 * closes it again. An "open" keeps the drive and any format set until "close". The device name
 * sits behind a mutex and is taken up at the next open.
 */
#include "platform/mci/mcidevice.h"

#include <QStringList>

#include <optional>

namespace cx
{

namespace
{

MciReply answer(const QString &text = {})
{
    return {0, text};
}

MciReply fail(MciError error)
{
    return MciReply::failure(error);
}

// A whole number of one to maxDigits decimal digits.
std::optional<qint64> digitsOf(const QString &text, int maxDigits)
{
    // Empty text or more than maxDigits characters fails. The cap keeps n far from overflow: ten
    // digits stay below 10^10.
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    qint64 n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// "m[:s[:f]]" as frames: minutes up to three digits, seconds below 60,
// frames below 75.
std::optional<qint64> msfFrames(const QStringList &parts)
{
    if (parts.isEmpty() || parts.size() > 3)
        return std::nullopt;
    const std::optional<qint64> m = digitsOf(parts.at(0), 3);
    // Missing seconds or frames count as 0, so "2" is (2 × 60) × 75 = 9000 frames.
    const std::optional<qint64> s = parts.size() > 1 ? digitsOf(parts.at(1), 2) : qint64(0);
    const std::optional<qint64> f = parts.size() > 2 ? digitsOf(parts.at(2), 2) : qint64(0);
    if (!m || !s || !f || *s >= 60 || *f >= kFramesPerSecond)
        return std::nullopt;
    return (*m * 60 + *s) * kFramesPerSecond + *f;
}

} // namespace

MciDevice::MciDevice(DriveFactory factory, const QString &deviceName)
    : m_factory(std::move(factory)), m_name(deviceName)
{
}

MciDevice::~MciDevice()
{
    // Only a device opened by "open" still holds its drive open; send closes a per-command open
    // before it returns.
    if (m_open && m_drive)
        m_drive->close();
}

void MciDevice::setDeviceName(const QString &name)
{
    // The lock pairs with the copy taken in currentDrive, so a name set while commands run is read
    // whole.
    QMutexLocker lock(&m_nameLock);
    m_name = name;
}

CdDrive *MciDevice::currentDrive()
{
    // The drive in use stays until the device is closed; a new name counts
    // from the next open on. The drive object itself stays between uses, so
    // an image's playing goes on as a drive's would.
    if (!m_open) {
        QString name;
        {
            QMutexLocker lock(&m_nameLock);
            name = m_name;
        }
        // A drive is made only when there is none or the name has changed. With no factory the
        // drive is null, and send answers NotAvailable.
        if (!m_drive || name != m_driveName) {
            m_drive = m_factory ? m_factory(name) : nullptr;
            m_driveName = name;
        }
    }
    return m_drive.get();
}

MciReply MciDevice::send(const QString &command)
{
    // Case and spacing do not matter: "PLAY  CDAudio From 1:00" becomes play, cdaudio, from, 1:00.
    const QStringList words = command.simplified().toLower().split(u' ', Qt::SkipEmptyParts);
    static const QStringList kVerbs = {QStringLiteral("open"),   QStringLiteral("close"),
                                       QStringLiteral("status"), QStringLiteral("set"),
                                       QStringLiteral("play"),   QStringLiteral("stop"),
                                       QStringLiteral("pause")};
    // Checks run in order: an unknown or absent verb, then a missing device word, then a device
    // other than cdaudio.
    if (words.isEmpty() || !kVerbs.contains(words.first()))
        return fail(MciError::UnknownCommand);
    if (words.size() < 2)
        return fail(MciError::MissingParameter);
    if (words.at(1) != u"cdaudio")
        return fail(MciError::UnknownDevice);
    const QString &verb = words.first();
    const QStringList rest = words.mid(2);

    if (verb == u"open") {
        // "shareable" is accepted and ignored; any other word is refused.
        if (!rest.isEmpty() && rest != QStringList{QStringLiteral("shareable")})
            return fail(MciError::BadParameter);
        // mciResult turns this error into "Error:1".
        if (m_open)
            return fail(MciError::AlreadyOpen);
        CdDrive *drive = currentDrive();
        if (!drive || !drive->open())
            return fail(MciError::NotAvailable);
        m_open = true;
        // Each open and each close resets the time format to MSF.
        m_format = TimeFormat::Msf;
        return answer(QStringLiteral("1"));
    }
    if (verb == u"close") {
        if (!rest.isEmpty())
            return fail(MciError::BadParameter);
        if (!m_open)
            return fail(MciError::NotOpen);
        // m_drive is non-null here, because m_open is set only after currentDrive returned a drive
        // that opened.
        m_drive->close();
        m_open = false;
        m_format = TimeFormat::Msf;
        return answer();
    }

    // The words are checked before the drive is asked anything.
    TimeFormat newFormat = TimeFormat::Msf;
    if (verb == u"set") {
        // Exactly "time format X" must follow: "set cdaudio time format" lacks a word and is
        // MissingParameter, while a fourth word is BadParameter.
        if (rest.size() < 3)
            return fail(MciError::MissingParameter);
        if (rest.size() > 3 || rest.at(0) != u"time" || rest.at(1) != u"format")
            return fail(MciError::BadParameter);
        if (rest.at(2) == u"tmsf")
            newFormat = TimeFormat::Tmsf;
        else if (rest.at(2) == u"ms")
            newFormat = TimeFormat::Ms;
        else if (rest.at(2) != u"msf")
            return fail(MciError::BadParameter);
    } else if ((verb == u"stop" || verb == u"pause") && !rest.isEmpty()) {
        return fail(MciError::BadParameter);
    } else if (verb == u"status" && rest.isEmpty()) {
        return fail(MciError::MissingParameter);
    }

    // A device that is not open is opened for this one command.
    const bool ownUse = !m_open;
    CdDrive *drive = currentDrive();
    // Per-command use needs the drive to open; a device already opened skips this.
    if (ownUse && (!drive || !drive->open()))
        return fail(MciError::NotAvailable);
    // A one-off command always reads times as MSF, because set stores a format only while the
    // device is open.
    const TimeFormat format = ownUse ? TimeFormat::Msf : m_format;
    MciReply reply;
    if (verb == u"set") {
        // A set on a closed device opens the drive and is accepted, yet changes nothing.
        if (!ownUse)
            m_format = newFormat;
    } else if (verb == u"status") {
        reply = status(*drive, format, rest);
    } else if (verb == u"play") {
        reply = play(*drive, format, rest);
    } else {
        reply = transport(*drive, verb);
    }
    if (ownUse)
        drive->close();
    return reply;
}

namespace
{

QString lengthText(qint64 frames, bool ms)
{
    return ms ? QString::number(framesToMs(frames)) : framesToMsf(frames);
}

} // namespace

MciReply MciDevice::status(CdDrive &drive, TimeFormat format, const QStringList &item)
{
    enum class Item {
        Ready,
        Mode,
        Tracks,
        Length,
        TrackLength,
        CurrentTrack,
        Position,
        TrackPosition
    };
    Item what;
    int track = 0;
    // Multi-word items are matched as one string, so "number of tracks" is a single item.
    const QString joined = item.join(u' ');
    if (joined == u"ready") {
        what = Item::Ready;
    } else if (joined == u"mode") {
        what = Item::Mode;
    } else if (joined == u"number of tracks") {
        what = Item::Tracks;
    } else if (joined == u"length") {
        what = Item::Length;
    } else if (joined == u"current track") {
        what = Item::CurrentTrack;
    } else if (joined == u"position") {
        what = Item::Position;
    } else if ((item.first() == u"length" || item.first() == u"position") && item.size() >= 2 &&
               item.at(1) == u"track") {
        // "length track" alone is MissingParameter and a fourth word is BadParameter. The number
        // may have up to three digits; whether the disc has that track is checked later.
        if (item.size() == 2)
            return fail(MciError::MissingParameter);
        if (item.size() > 3)
            return fail(MciError::BadParameter);
        const std::optional<qint64> n = digitsOf(item.at(2), 3);
        if (!n)
            return fail(MciError::BadParameter);
        what = item.first() == u"length" ? Item::TrackLength : Item::TrackPosition;
        track = int(*n);
    } else {
        return fail(MciError::BadParameter);
    }

    const CdDrive::Media media = drive.media();
    // Ready answers true for an open door as well as a readable disc. Ready and mode are the only
    // items that answer without a readable disc.
    if (what == Item::Ready)
        return answer(media == CdDrive::Media::Ready || media == CdDrive::Media::DoorOpen
                          ? QStringLiteral("true")
                          : QStringLiteral("false"));
    if (what == Item::Mode && media == CdDrive::Media::DoorOpen)
        return answer(QStringLiteral("open"));
    if (what == Item::Mode && media != CdDrive::Media::Ready)
        return answer(QStringLiteral("not ready"));
    // Every other item needs a readable disc.
    if (media != CdDrive::Media::Ready)
        return fail(MciError::NotReady);

    const DiscToc toc = drive.toc();
    const bool ms = format == TimeFormat::Ms;
    // MSF and ms positions add the 150-frame lead-in, so sector 0 reads "00:02:00" or 2000. TMSF
    // gives the track and the offset into it: sector 3075 in track 2, which starts at 3000, gives
    // "02:00:01:00".
    const auto position = [&](qint32 sector) -> QString {
        if (format == TimeFormat::Tmsf) {
            const int t = toc.trackAt(sector);
            return QStringLiteral("%1:").arg(t, 2, 10, QChar(u'0')) +
                   framesToMsf(qint64(sector) - toc.trackStart(t));
        }
        return lengthText(qint64(sector) + kLeadInFrames, ms);
    };
    // Items answered from the table of contents alone return before the drive's status is asked
    // for.
    switch (what) {
    case Item::Tracks:
        return answer(QString::number(toc.trackCount()));
    case Item::Length:
        return answer(lengthText(toc.discFrames(), ms));
    case Item::TrackLength:
    case Item::TrackPosition:
        // Track 0, or a number above the track count, is OutOfRange.
        if (!toc.hasTrack(track))
            return fail(MciError::OutOfRange);
        if (what == Item::TrackLength)
            return answer(lengthText(toc.trackFrames(track), ms));
        return answer(position(toc.trackStart(track)));
    default:
        break;
    }
    const std::optional<CdDrive::Status> now = drive.status();
    // The remaining items need the drive's current state, and its absence is DriveFailed.
    if (!now)
        return fail(MciError::DriveFailed);
    switch (what) {
    case Item::Mode:
        switch (now->mode) {
        case CdDrive::Mode::Playing:
            return answer(QStringLiteral("playing"));
        case CdDrive::Mode::Paused:
            return answer(QStringLiteral("paused"));
        case CdDrive::Mode::Stopped:
            break;
        }
        // Stopped falls through to the shared "stopped" answer.
        return answer(QStringLiteral("stopped"));
    case Item::CurrentTrack:
        return answer(QString::number(toc.trackAt(now->sector)));
    default:
        // Only Position reaches here.
        return answer(position(now->sector));
    }
}

MciReply MciDevice::play(CdDrive &drive, TimeFormat format, const QStringList &words)
{
    if (!words.isEmpty() && words.first() != u"from")
        return fail(MciError::BadParameter);
    // "play cdaudio from" with no position is MissingParameter; words after the position are
    // BadParameter.
    if (words.size() == 1)
        return fail(MciError::MissingParameter);
    if (words.size() > 2)
        return fail(MciError::BadParameter);
    if (drive.media() != CdDrive::Media::Ready)
        return fail(MciError::NotReady);
    const DiscToc toc = drive.toc();
    const qint32 first = toc.tracks.first().start;

    qint64 from = 0;
    if (words.isEmpty()) {
        // On from where the drive is; a pause is taken up where it was.
        const std::optional<CdDrive::Status> now = drive.status();
        // A bare play on a paused drive resumes rather than starting a new play, so the end point
        // already set is kept.
        if (now && now->mode == CdDrive::Mode::Paused)
            return drive.resume() ? answer() : fail(MciError::DriveFailed);
        from = now ? now->sector : first;
        // A position at or past the lead-out, or no known position, starts again at the first
        // track.
        if (from >= toc.leadOut)
            from = first;
    } else {
        const QString &p = words.at(1);
        if (format == TimeFormat::Ms) {
            const std::optional<qint64> ms = digitsOf(p, 10);
            if (!ms)
                return fail(MciError::BadParameter);
            // Positions count the lead-in: 2000 ms is (150000 + 500) / 1000 = 150 frames, which is
            // sector 0.
            from = msToFrames(*ms) - kLeadInFrames;
        } else if (format == TimeFormat::Msf) {
            const std::optional<qint64> frames = msfFrames(p.split(u':'));
            if (!frames)
                return fail(MciError::BadParameter);
            // "0:2:0" is 150 − 150 = sector 0; "0:0:0" is −150, raised below to the first track's
            // start.
            from = *frames - kLeadInFrames;
        } else {
            QStringList parts = p.split(u':');
            const std::optional<qint64> track = digitsOf(parts.takeFirst(), 2);
            const std::optional<qint64> into = parts.isEmpty() ? qint64(0) : msfFrames(parts);
            if (!track || !into)
                return fail(MciError::BadParameter);
            if (!toc.hasTrack(int(*track)))
                return fail(MciError::OutOfRange);
            // TMSF "3:0:10" is track 3's start plus (0 × 60 + 10) × 75 = 750 frames; the track
            // number may have two digits.
            from = toc.trackStart(int(*track)) + *into;
        }
        // An explicit position at or past the lead-out is refused, unlike the bare play, which
        // wraps to the first track.
        if (from >= toc.leadOut)
            return fail(MciError::OutOfRange);
    }
    // The two seconds before the first track hold no sound to play.
    if (from < first)
        from = first;
    // Every play runs to the lead-out; no end position is taken.
    return drive.play(qint32(from), toc.leadOut) ? answer() : fail(MciError::DriveFailed);
}

MciReply MciDevice::transport(CdDrive &drive, const QString &verb)
{
    // Stop and pause both need a readable disc.
    if (drive.media() != CdDrive::Media::Ready)
        return fail(MciError::NotReady);
    if (verb == u"stop")
        return drive.stop() ? answer() : fail(MciError::DriveFailed);
    // A pause while not playing leaves the drive as it is.
    const std::optional<CdDrive::Status> now = drive.status();
    // With no known status the pause is still attempted; only a known non-playing state skips it.
    if (now && now->mode != CdDrive::Mode::Playing)
        return answer();
    return drive.pause() ? answer() : fail(MciError::DriveFailed);
}

} // namespace cx
