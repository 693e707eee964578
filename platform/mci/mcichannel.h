#pragma once
// The command-string interface to the CD drive: a command such as
// "status cdaudio length track 3" goes in, a reply text and an error number
// come out. MciDevice answers for a real drive or a disc image; tests put
// scripted channels in its place.
//
// sendMci() is how the program talks through a channel: it cuts the command
// and the reply to the sizes the interface allows and folds the error number
// and the reply into one result text (mciResult()).
#include <QString>

namespace cx
{

// The interface's error numbers. 0 is success; "already open" is the number
// callers recognise (a second open of a device this program holds); the rest
// only need to be told apart from success and from each other in a message.
enum class MciError : int {
    None = 0,
    AlreadyOpen = 265,      // "open" of a device this program has open already
    UnknownCommand = 274,   // the first word is no command of the interface
    UnknownDevice = 275,    // the device named is not "cdaudio"
    MissingParameter = 276, // the command stops short ("status cdaudio length track")
    BadParameter = 277,     // a word or a value the command does not take
    OutOfRange = 278,       // a track or a position the disc does not have
    NotOpen = 279,          // "close" of a device that is not open
    NotAvailable = 280,     // no such drive, or the disc image named does not exist
    NotReady = 281,         // no disc, the door is open, or the disc cannot be read
    DriveFailed = 282,      // the drive refused a command it was given
};

struct MciReply {
    int error = 0;
    QString text;

    bool ok() const { return error == 0; }
    static MciReply failure(MciError e) { return {static_cast<int>(e), {}}; }
};

class MciChannel
{
public:
    virtual ~MciChannel() = default;
    virtual MciReply send(const QString &command) = 0;
};

// Longest command passed on, and longest reply kept (the interface's buffers
// hold 100 and 128 characters with their terminating zero).
constexpr qsizetype kMciCommandLength = 99;
constexpr qsizetype kMciReplyLength = 127;

// The result of a command as the program uses it: for an error number other
// than 0, "Error:" and the number ("Error:1" for an open of a device already
// open); otherwise the reply, with "true" as "1" and "false" as empty.
QString mciResult(const MciReply &reply);

// Sends a command (cut to kMciCommandLength characters) and gives its result
// as mciResult() words it, the reply cut to kMciReplyLength characters first.
QString sendMci(MciChannel &channel, const QString &command);

// A result read as a number: a whole decimal number, surrounding blanks
// allowed; anything else (an "Error:" text, an empty result) counts as 0.
qint64 mciNumber(const QString &result);

// Whether a result is an error ("Error:" followed by a number).
bool isMciError(const QString &result);

} // namespace cx
