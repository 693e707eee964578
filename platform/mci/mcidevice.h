#pragma once
// The "cdaudio" device of the command interface, over one CD drive or disc
// image. It takes the command strings
//
//   open cdaudio shareable             close cdaudio
//   status cdaudio ready               status cdaudio mode
//   status cdaudio number of tracks    status cdaudio current track
//   status cdaudio length              status cdaudio length track n
//   status cdaudio position            status cdaudio position track n
//   set cdaudio time format tmsf | ms | msf
//   play cdaudio    play cdaudio from p    stop cdaudio    pause cdaudio
//
// (words in any case, blanks between them as they come) and answers as a
// drive does: "1" (the device number) to open, "true"/"false" to ready, the
// mode words "not ready", "open", "stopped", "playing" and "paused", numbers
// for counts, lengths as minutes:seconds:frames ("04:05:20", also in the tmsf
// format) or milliseconds in ms, positions as minutes:seconds:frames on the
// disc (msf), track:minutes:seconds:frames into the track (tmsf) or
// milliseconds on the disc (ms). Positions on the disc count the two seconds
// before the first track, as the disc's own addresses do: the first track of
// a disc usually starts at 00:02:00.
//
// Open and close frame a use of the device: the time format set is kept until
// the close. A command sent while the device is not open opens it for itself
// and closes it again, so it answers in the default msf format and a "set"
// then changes nothing. "open" of the device while it is open fails with
// error 265.
//
// "ready" is "false" while the drive is shut and holds no disc it can read; a
// drive with its door open is ready to be told things, and says "open" as its
// mode. A disc image is a drive with a disc in it: one that cannot be read
// answers as a drive without a disc, one that is not there as no drive.
//
// Not thread-safe: the device lives on the drive thread (MciSession), except
// setDeviceName().
#include "platform/mci/cddrive.h"
#include "platform/mci/mcichannel.h"

#include <QMutex>

#include <functional>
#include <memory>

namespace cx
{

class MciDevice : public MciChannel
{
public:
    // Makes the drive for a device name (a drive's path, an image's file name,
    // empty for the system's default drive); nullptr when there is none.
    using DriveFactory = std::function<std::unique_ptr<CdDrive>(const QString &deviceName)>;

    explicit MciDevice(DriveFactory factory, const QString &deviceName = {});
    ~MciDevice() override;

    // The drive or image to use from the next open on; any thread.
    void setDeviceName(const QString &name);

    MciReply send(const QString &command) override;

private:
    enum class TimeFormat { Msf, Tmsf, Ms };

    CdDrive *currentDrive();
    MciReply status(CdDrive &drive, TimeFormat format, const QStringList &item);
    MciReply play(CdDrive &drive, TimeFormat format, const QStringList &words);
    MciReply transport(CdDrive &drive, const QString &verb);

    DriveFactory m_factory;
    mutable QMutex m_nameLock;
    QString m_name; // guarded by m_nameLock
    std::unique_ptr<CdDrive> m_drive;
    QString m_driveName;
    bool m_open = false;
    TimeFormat m_format = TimeFormat::Msf;
};

} // namespace cx
