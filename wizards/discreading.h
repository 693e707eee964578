#pragma once
// The conversation with the drive that reads an audio CD: the drive's
// readiness, the track count, the identifier, every track's length and the
// disc's, a second pass when they disagree, and the lengths of an enhanced CD.
// It runs on the drive thread (MciSession) and touches nothing of the
// catalogue: CompactDiscReader writes what it found.
#include "platform/mci/mcichannel.h"
#include "wizards/readingprogress.h"

#include <QList>
#include <QString>

namespace cx
{

struct DiscReading {
    enum class Outcome {
        Read,         // the disc was read
        NotAvailable, // the drive could not be opened (or stopped answering)
        NotReady,     // no disc, a disc that cannot be read, or the drive failed while reading
        DoorOpen,     // the door is open
    };
    Outcome outcome = Outcome::NotAvailable;
    int trackCount = 0;
    QString identifier;
    qint64 discLength = 0; // time value of the whole disc (not read for an identifier alone)
    QList<qint64> lengths; // time values of tracks 1 to trackCount
    qint64 total = 0;      // the lengths added up, as read (before an enhanced CD's correction)
    bool verified = false; // the lengths were read a second time
    bool enhanced = false; // the lengths were taken as reaching to the end of the disc

    bool read() const { return outcome == Outcome::Read; }
};

// Reads the disc through the channel. With identifierOnly (and not forWizard)
// only the identifier is read. The drive is closed again on every way out.
DiscReading readDisc(MciChannel &drive, bool identifierOnly, bool forWizard,
                     ReadingProgress &progress);

// Enhanced CDs: drives that answer every track's length up to the end of the
// disc report more than 80 minutes in all. Each length but the last becomes
// its difference to the next, but only when the drive is seen answering so:
// the lengths fall from track to track and the first one reaches the end of
// the disc (discLength, within kToTheEndSlack). An audio disc longer than 80
// minutes, or an enhanced one read by a drive that answers each track's own
// length, is right as it is: its first track ends where the second begins.
constexpr qint64 kToTheEndSlack = 200; // two seconds, in hundredths
bool correctEnhancedLengths(QList<qint64> &lengths, qint64 total, qint64 discLength);

} // namespace cx
