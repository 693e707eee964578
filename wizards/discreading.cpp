#include "wizards/discreading.h"

#include "platform/mci/disctoc.h"
#include "store/cdtime.h"

#include <QCoreApplication>

#include <algorithm>

namespace cx
{

namespace
{

QString text(const char *source)
{
    return QCoreApplication::translate("cx::CompactDiscReader", source);
}

// The commands of one read. ask() is for the replies the read depends on: an
// error there means the drive went away or refused, and the read must not
// go on with lengths made of error texts.
struct Talk {
    MciChannel &drive;
    bool failed = false;

    QString send(const QString &command) { return sendMci(drive, command); }
    QString ask(const QString &command)
    {
        const QString result = send(command);
        failed = failed || isMciError(result);
        return result;
    }
};

// Every track's length, in the time format the device answers in now.
void readLengths(Talk &talk, DiscReading &r, ReadingProgress &progress)
{
    r.lengths.clear();
    r.total = 0;
    for (int i = 1; i <= r.trackCount && !talk.failed; ++i) {
        progress.setStatus(text("Track %1 of %2").arg(i).arg(r.trackCount));
        const qint64 length =
            mciTimeToTime(talk.ask(QStringLiteral("status cdaudio length track %1").arg(i)));
        r.lengths.append(length);
        r.total += length;
        progress.step();
    }
}

DiscReading ended(DiscReading r, DiscReading::Outcome outcome)
{
    r.outcome = outcome;
    return r;
}

} // namespace

DiscReading readDisc(MciChannel &drive, bool identifierOnly, bool forWizard,
                     ReadingProgress &progress)
{
    using Outcome = DiscReading::Outcome;
    DiscReading r;
    Talk talk{drive};
    const QString close = QStringLiteral("close cdaudio");

    if (mciNumber(talk.send(QStringLiteral("open cdaudio shareable"))) != 1)
        return ended(r, Outcome::NotAvailable);
    if (mciNumber(talk.send(QStringLiteral("status cdaudio ready"))) == 0) {
        // Closed again: left open, the device would refuse the next read's
        // open ("already open") after the disc was put in.
        talk.send(close);
        return ended(r, Outcome::NotReady);
    }
    if (talk.send(QStringLiteral("status cdaudio mode")) == u"open") {
        talk.send(close);
        return ended(r, Outcome::DoorOpen);
    }

    progress.begin();
    progress.setTitle(text("Reading CD"));
    progress.setStatus(text("Serial Number"));

    // The identifier, in the tmsf format.
    talk.send(QStringLiteral("set cdaudio time format tmsf"));
    r.trackCount = int(std::clamp<qint64>(
        mciNumber(talk.ask(QStringLiteral("status cdaudio number of tracks"))), 0, 1000));
    // A disc of no tracks (or of more than a disc holds) is no disc to read.
    if (talk.failed || r.trackCount < 1 || r.trackCount > kMaxTracks) {
        talk.send(close);
        return ended(r, Outcome::NotReady);
    }
    const qint64 disc = mciTimeToTime(talk.ask(QStringLiteral("status cdaudio length")));
    const qint64 track1 = mciTimeToTime(talk.ask(QStringLiteral("status cdaudio length track 1")));
    const qint64 track2 =
        r.trackCount > 1 ? mciTimeToTime(talk.ask(QStringLiteral("status cdaudio length track 2")))
                         : 0;
    const qint64 track3 =
        r.trackCount > 2 ? mciTimeToTime(talk.ask(QStringLiteral("status cdaudio length track 3")))
                         : 0;
    if (talk.failed) {
        talk.send(close);
        return ended(r, Outcome::NotReady);
    }
    r.identifier = cdIdentifier(r.trackCount, disc, track1, track2, track3);
    if (identifierOnly && !forWizard) {
        talk.send(close);
        return ended(r, Outcome::Read);
    }
    progress.step();
    talk.send(close);

    // The lengths. The device is closed now, so each command opens it for
    // itself and answers in minutes:seconds:frames whatever the format set.
    talk.send(QStringLiteral("set cdaudio time format ms"));
    readLengths(talk, r, progress);
    if (!talk.failed)
        r.discLength = mciTimeToTime(talk.ask(QStringLiteral("status cdaudio length")));
    if (talk.failed)
        return ended(r, Outcome::NotReady);

    // Lengths that do not add up to the disc's within 100 seconds are read
    // once more, with the device open in the tmsf format.
    if (qAbs(r.discLength - r.total) > 10000) {
        talk.send(close);
        talk.send(QStringLiteral("open cdaudio shareable"));
        progress.setTitle(text("Verifying CD"));
        talk.send(QStringLiteral("set cdaudio time format tmsf"));
        readLengths(talk, r, progress);
        r.verified = true;
        // Closed too, so that the player or the next read can open it.
        talk.send(close);
        if (talk.failed)
            return ended(r, Outcome::NotReady);
    }

    if (r.total > 480000 && correctEnhancedLengths(r.lengths, r.total, r.discLength)) {
        progress.setStatus(text("Enhanced CD Detected"));
        r.enhanced = true;
    }
    return ended(r, Outcome::Read);
}

bool correctEnhancedLengths(QList<qint64> &lengths, qint64 total, qint64 discLength)
{
    if (total <= 480000 || lengths.size() < 2)
        return false;
    for (qsizetype i = 0; i + 1 < lengths.size(); ++i)
        if (lengths.at(i) <= lengths.at(i + 1))
            return false;
    // The one sign that the lengths run to the end of the disc: the first
    // track's reaches it. Falling lengths alone are no such sign (a long
    // first movement, then shorter ones), and taking them for one cut a
    // 41-minute track of an 81-minute disc to a minute.
    if (lengths.first() < discLength - kToTheEndSlack)
        return false;
    // Time values count hundredths from 1: the difference of two is one
    // hundredth short of a time value.
    for (qsizetype i = 0; i + 1 < lengths.size(); ++i)
        lengths[i] = lengths.at(i) - lengths.at(i + 1) + 1;
    return true;
}

} // namespace cx
