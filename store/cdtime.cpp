/*
 * Converts the drive's fixed "mm:ss:ff" length replies into time values, and turns time values
 * back into the short minutes-and-seconds texts and the disc identifier used for compact discs.
 */
#include "store/cdtime.h"

#include "store/picture.h"
#include "store/values.h"

namespace cx
{

namespace
{

// Reads the decimal digits at positions at and at+1; the caller must have checked that both exist.
// Any other character, a sign or a blank included, fails.
bool twoDigitsAt(const QString &text, qsizetype at, int &out)
{
    const QChar a = text.at(at);
    const QChar b = text.at(at + 1);
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return false;
    out = (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
    return true;
}

} // namespace

qint64 mciTimeToTime(const QString &reply)
{
    const QString text = reply.trimmed();
    int minutes = 0, seconds = 0, frames = 0;
    // The size is checked first so that every at() after it is in range. "4:05:20" (seven
    // characters) and "04-05-20" both give 0.
    if (text.size() != 8 || text.at(2) != u':' || text.at(5) != u':' ||
        !twoDigitsAt(text, 0, minutes) || !twoDigitsAt(text, 3, seconds) ||
        !twoDigitsAt(text, 6, frames))
        return 0;
    // Only frame 99 rounds up: "04:05:99" gives 4 minutes 6 seconds, while "04:05:98" gives 4
    // minutes 5 seconds.
    if (frames == 99)
        ++seconds;
    // Seconds reach at most 100 (99 plus the rounding), so one subtraction always leaves them
    // under 60.
    if (seconds >= 60) {
        seconds -= 60;
        ++minutes;
    }
    int hours = 0;
    // Minutes also reach at most 100, so one hour is the most ever carried: "99:59:99" becomes 1
    // hour 40 minutes.
    if (minutes >= 60) {
        hours = 1;
        minutes -= 60;
    }
    return timeValue(hours, minutes, seconds);
}

QString formatMinSec(qint64 time)
{
    // Zero and negative values both count as no time.
    if (time <= 0)
        return QString(5, u' ');
    const TimeParts t = timeParts(time);
    // Hours fold into the minutes: 1 hour 5 minutes shows as "65:00".
    const qint64 minutes = qint64(t.hours) * 60 + t.minutes;
    return QString::number(minutes).rightJustified(2, u' ') + u':' +
           QString::number(t.seconds).rightJustified(2, u'0');
}

QString cdIdentifier(int trackCount, qint64 discLength, qint64 track1, qint64 track2, qint64 track3)
{
    // The count's text under @n2 comes first. The lengths follow it as digits with nothing between
    // them.
    QString id = format(trackCount, QStringLiteral("@n2"));
    id += QString::number(discLength) + QString::number(track1);
    if (trackCount > 1)
        id += QString::number(track2);
    if (trackCount > 2)
        id += QString::number(track3);
    // Only the first 24 characters are kept, so the later tracks' digits may be cut off.
    return id.left(24);
}

QString minutesSecondsText(qint64 time)
{
    return format(time, QStringLiteral("@t4")).right(5);
}

} // namespace cx
