// The command interface on disc images and on drives set up by hand: every
// command's reply in every time format, playing by a clock, and the answers
// of a missing drive, an empty one, an open door and images that cannot be read.
#include "common/discimage.h"
#include "common/fakedrive.h"
#include "platform/mci/drivefactory.h"
#include "platform/mci/mcidevice.h"

#include <QTemporaryDir>
#include <QTest>

using namespace cx;
using namespace Qt::StringLiterals;

namespace
{

// Runs "command => result" steps (results as sendMci gives them) and "+ms"
// clock moves; returns the first step that did not answer as expected.
QString runSteps(MciDevice &device, ManualPlayClock &clock, const QStringList &steps)
{
    // Steps run in order against one device, so each step sees the state that earlier ones left.
    // The clock moves only on + steps.
    for (const QString &step : steps) {
        if (step.startsWith(u'+')) {
            clock.advance(step.mid(1).toLongLong());
            continue;
        }
        // A step without " => " expects an empty result. The 4 skipped is the length of " => ".
        const qsizetype arrow = step.indexOf(QStringLiteral(" => "));
        const QString command = arrow < 0 ? step : step.left(arrow);
        const QString expected = arrow < 0 ? QString() : step.mid(arrow + 4);
        // Expected texts are written as sendMci returns them, so true appears as 1, false as an
        // empty string and errors as Error:n.
        const QString got = sendMci(device, command);
        if (got != expected)
            return QStringLiteral("%1 gave \"%2\", not \"%3\"").arg(command, got, expected);
    }
    return {};
}

} // namespace

class TestMciDevice : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the twelve-track cue sheet, made once in initTestCase and read by most tests.
    QString m_cue;
    // One manual clock is shared by every device built here, so time passes only when a step
    // advances it. It is never reset between rows; positions count from each row's own play
    // command.
    std::shared_ptr<ManualPlayClock> m_clock = std::make_shared<ManualPlayClock>();

    std::unique_ptr<MciDevice> imageDevice(const QString &path)
    {
        // Each call builds a new, closed device on the real image factory, with the shared clock.
        return std::make_unique<MciDevice>(cdDriveFactory(m_clock), path);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_cue = testdisc::makeCue(m_dir.path(), testdisc::twelveTracks());
        QVERIFY(!m_cue.isEmpty());
    }

    void replies_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reply");

        // Adds a row from plain C strings. open tells replies() to open the device first, and
        // format, when not empty, is set before the command.
        const auto row = [](const char *name, bool open, const char *format, const char *command,
                            int error, const char *reply) {
            QTest::newRow(name) << open << QString::fromLatin1(format)
                                << QString::fromLatin1(command) << error
                                << QString::fromLatin1(reply);
        };
        // The default format, msf: lengths and positions in minutes:seconds:frames,
        // positions counted on the disc (the first track starts at 00:02:00).
        row("msf ready", true, "", "status cdaudio ready", 0, "true");
        row("msf mode", true, "", "status cdaudio mode", 0, "stopped");
        row("msf tracks", true, "", "status cdaudio number of tracks", 0, "12");
        // The disc length is the sum of the track lengths: 58:21:40 is (58×60+21)×75+40 = 262615
        // frames.
        row("msf disc length", true, "", "status cdaudio length", 0, "58:21:40");
        row("msf length 1", true, "", "status cdaudio length track 1", 0, "04:05:20");
        row("msf length 3", true, "", "status cdaudio length track 3", 0, "05:00:70");
        row("msf length 12", true, "", "status cdaudio length track 12", 0, "06:09:48");
        row("msf current track", true, "", "status cdaudio current track", 0, "1");
        // Positions include the 2-second lead-in, so track 1 starts at 00:02:00. Track 2 starts
        // 04:05:20 later, at 04:07:20.
        row("msf position", true, "", "status cdaudio position", 0, "00:02:00");
        row("msf position 2", true, "", "status cdaudio position track 2", 0, "04:07:20");
        row("msf set explicitly", true, "msf", "status cdaudio length track 2", 0, "03:59:02");
        // tmsf: lengths as in msf, positions as track:minutes:seconds:frames into the track.
        row("tmsf disc length", true, "tmsf", "status cdaudio length", 0, "58:21:40");
        row("tmsf length 2", true, "tmsf", "status cdaudio length track 2", 0, "03:59:02");
        row("tmsf tracks", true, "tmsf", "status cdaudio number of tracks", 0, "12");
        // A tmsf position names a track and the time into it, so the start of the disc is track 1
        // at 00:00:00.
        row("tmsf position", true, "tmsf", "status cdaudio position", 0, "01:00:00:00");
        row("tmsf position 3", true, "tmsf", "status cdaudio position track 3", 0, "03:00:00:00");
        row("tmsf position 12", true, "tmsf", "status cdaudio position track 12", 0, "12:00:00:00");
        row("tmsf current track", true, "tmsf", "status cdaudio current track", 0, "1");
        // ms: plain milliseconds, rounded down.
        row("ms disc length", true, "ms", "status cdaudio length", 0, "3501533");
        row("ms length 1", true, "ms", "status cdaudio length track 1", 0, "245266");
        // The lead-in is 2000 ms. Track 2 at 04:07:20, which is 18545 frames, gives 247266.
        row("ms position", true, "ms", "status cdaudio position", 0, "2000");
        row("ms position 2", true, "ms", "status cdaudio position track 2", 0, "247266");
        row("ms tracks", true, "ms", "status cdaudio number of tracks", 0, "12");
        // Words in any case and spacing.
        row("upper case", true, "", "STATUS CDAudio  Number   of tracks", 0, "12");
        // A device that is not open opens itself for the one command and
        // answers in the default format; a "set" changes nothing.
        row("closed length", false, "", "status cdaudio length track 1", 0, "04:05:20");
        // The set ms is sent to the closed device and not kept, so the length still comes back in
        // msf.
        row("closed after set ms", false, "ms", "status cdaudio length track 1", 0, "04:05:20");
        // On a closed device, set answers with no error and no text.
        row("closed set", false, "", "set cdaudio time format ms", 0, "");
        row("closed mode", false, "", "status cdaudio mode", 0, "stopped");
        row("closed ready", false, "", "status cdaudio ready", 0, "true");
        // Open and close.
        row("open twice", true, "", "open cdaudio shareable", 265, "");
        row("open plain", false, "", "open cdaudio", 0, "1");
        row("open what", false, "", "open cdaudio alone", 277, "");
        row("close", true, "", "close cdaudio", 0, "");
        row("close closed", false, "", "close cdaudio", 279, "");
        // Playing commands answer nothing.
        row("play", true, "tmsf", "play cdaudio from 3", 0, "");
        row("stop", true, "", "stop cdaudio", 0, "");
        row("pause stopped", true, "", "pause cdaudio", 0, "");
        // Mistakes.
        row("track 13", true, "", "status cdaudio length track 13", 278, "");
        row("track 0", true, "", "status cdaudio position track 0", 278, "");
        row("track x", true, "", "status cdaudio length track x", 277, "");
        row("track missing", true, "", "status cdaudio length track", 276, "");
        row("status alone", true, "", "status cdaudio", 276, "");
        row("status what", true, "", "status cdaudio volume", 277, "");
        row("format what", true, "", "set cdaudio time format frames", 277, "");
        row("format missing", true, "", "set cdaudio time format", 276, "");
        // In tmsf, 13 is past the last track. 58:24:00 is past the lead-out at 00:02:00 + 58:21:40
        // = 58:23:40.
        row("play past the disc", true, "tmsf", "play cdaudio from 13", 278, "");
        row("play past the end", true, "", "play cdaudio from 58:24:00", 278, "");
        // A seconds field of 60 is out of range, and so is a negative ms value.
        row("play bad seconds", true, "", "play cdaudio from 01:60:00", 277, "");
        row("play bad ms", true, "ms", "play cdaudio from -3000", 277, "");
        row("play from nothing", true, "", "play cdaudio from", 276, "");
        row("stop what", true, "", "stop cdaudio now", 277, "");
        // Unknown verbs and an empty command share one code. A known verb sent to another device
        // name gets its own code.
        row("unknown command", true, "", "eject cdaudio", 274, "");
        row("unknown device", true, "", "status waveaudio mode", 275, "");
        row("nothing", true, "", "", 274, "");
        row("verb alone", true, "", "status", 276, "");
    }
    void replies()
    {
        QFETCH(bool, open);
        QFETCH(QString, format);
        QFETCH(QString, command);
        QFETCH(int, error);
        QFETCH(QString, reply);
        auto device = imageDevice(m_cue);
        if (open)
            QCOMPARE(device->send(QStringLiteral("open cdaudio shareable")).text,
                     QStringLiteral("1"));
        if (!format.isEmpty())
            QCOMPARE(device->send(u"set cdaudio time format " + format).error, 0);
        const MciReply got = device->send(command);
        QCOMPARE(got.error, error);
        QCOMPARE(got.text, reply);
    }

    void resultRules_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("result");
        QTest::addColumn<qint64>("number");
        // true becomes 1 and false an empty string, so callers can test the result for emptiness.
        // Any other text passes through unchanged.
        QTest::newRow("true") << 0 << u"true"_s << u"1"_s << qint64(1);
        QTest::newRow("false") << 0 << u"false"_s << u""_s << qint64(0);
        QTest::newRow("text") << 0 << u"playing"_s << u"playing"_s << qint64(0);
        QTest::newRow("number") << 0 << u"12"_s << u"12"_s << qint64(12);
        QTest::newRow("length") << 0 << u"04:05:20"_s << u"04:05:20"_s << qint64(0);
        // Code 265 alone maps to Error:1. Every other code keeps its number and drops the reply
        // text.
        QTest::newRow("already open") << 265 << u""_s << u"Error:1"_s << qint64(0);
        QTest::newRow("other error") << 281 << u"ignored"_s << u"Error:281"_s << qint64(0);
        // Only the exact lower-case true becomes 1.
        QTest::newRow("True is not true") << 0 << u"True"_s << u"True"_s << qint64(0);
    }
    void resultRules()
    {
        QFETCH(int, error);
        QFETCH(QString, reply);
        QFETCH(QString, result);
        QFETCH(qint64, number);
        // mciNumber reads only a plain whole number, so a time such as 04:05:20, or any text,
        // gives 0.
        QCOMPARE(mciResult({error, reply}), result);
        QCOMPARE(mciNumber(result), number);
        QCOMPARE(isMciError(result), error != 0);
    }

    // sendMci passes at most 99 characters of a command on and keeps at most
    // 127 of a reply.
    void sendMciCuts()
    {
        // A channel that records the command it is handed and answers 300 characters, so both cuts
        // can be measured.
        struct Echo : MciChannel {
            QString last;
            MciReply send(const QString &command) override
            {
                last = command;
                return {0, QString(300, u'x')};
            }
        } echo;
        // 150 characters go in and 300 come back. The reply returns cut to kMciReplyLength, and
        // the command reaches the channel cut to kMciCommandLength.
        QCOMPARE(sendMci(echo, QString(150, u'c')).size(), kMciReplyLength);
        QCOMPARE(echo.last.size(), kMciCommandLength);
    }

    void playing_data()
    {
        QTest::addColumn<QStringList>("steps");
        // Playing from track 2 for 10 s gives 02:00:10:00. The 5 s spent paused add nothing, 2 s
        // more make 12 s, and stop returns to the start of track 1.
        QTest::newRow("play, pause, go on, stop (tmsf)") << QStringList{
            u"open cdaudio shareable => 1"_s,
            u"set cdaudio time format tmsf => "_s,
            u"play cdaudio from 2 => "_s,
            u"+10000"_s,
            u"status cdaudio mode => playing"_s,
            u"status cdaudio current track => 2"_s,
            u"status cdaudio position => 02:00:10:00"_s,
            u"pause cdaudio => "_s,
            u"+5000"_s,
            u"status cdaudio mode => paused"_s,
            u"status cdaudio position => 02:00:10:00"_s,
            u"play cdaudio => "_s,
            u"+2000"_s,
            u"status cdaudio position => 02:00:12:00"_s,
            u"stop cdaudio => "_s,
            u"+2000"_s,
            u"status cdaudio mode => stopped"_s,
            u"status cdaudio position => 01:00:00:00"_s,
            u"status cdaudio current track => 1"_s,
        };
        // Starting 4:05 into track 1, whose length is 04:05:20, leaves 20 frames. A second is 75
        // frames, so play ends up 55 frames into track 2.
        QTest::newRow("into the next track") << QStringList{
            u"open cdaudio shareable => 1"_s,       u"set cdaudio time format tmsf => "_s,
            u"play cdaudio from 1:04:05 => "_s,     u"+1000"_s,
            u"status cdaudio current track => 2"_s, u"status cdaudio position => 02:00:00:55"_s,
        };
        // 12:06:08 leaves 1 s 48 frames of track 12's 06:09:48, about 1.64 s. The disc is still
        // playing after one second and has stopped, back at track 1, after two.
        QTest::newRow("to the end of the disc") << QStringList{
            u"open cdaudio shareable => 1"_s,    u"set cdaudio time format tmsf => "_s,
            u"play cdaudio from 12:06:08 => "_s, u"+1000"_s,
            u"status cdaudio mode => playing"_s, u"+1000"_s,
            u"status cdaudio mode => stopped"_s, u"status cdaudio current track => 1"_s,
        };
        // ms positions count from the disc start, lead-in included. 310000 lies in track 2, which
        // starts at 247266 and lasts 03:59:02.
        QTest::newRow("ms: ten seconds back, as the player's Back does") << QStringList{
            u"open cdaudio shareable => 1"_s,
            u"set cdaudio time format ms => "_s,
            u"play cdaudio from 300000 => "_s,
            u"+20000"_s,
            u"status cdaudio position => 320000"_s,
            u"play cdaudio from 310000 => "_s,
            u"+1000"_s,
            u"status cdaudio position => 311000"_s,
            u"status cdaudio current track => 2"_s,
            u"status cdaudio position track 2 => 247266"_s,
        };
        // 00:00:10 lies before the first track's start at 00:02:00, so play begins there, and one
        // second later the position reads 00:03:00.
        QTest::newRow("msf: from before the first track starts at it") << QStringList{
            u"open cdaudio shareable => 1"_s,
            u"play cdaudio from 00:00:10 => "_s,
            u"+1000"_s,
            u"status cdaudio position => 00:03:00"_s,
        };
        // After stop the position is back at track 1. A play without from therefore starts the
        // disc, and 3 s later it reads 01:00:03:00, not track 5.
        QTest::newRow("play on from a stop starts the disc") << QStringList{
            u"open cdaudio shareable => 1"_s,
            u"set cdaudio time format tmsf => "_s,
            u"play cdaudio from 5 => "_s,
            u"+1000"_s,
            u"stop cdaudio => "_s,
            u"play cdaudio => "_s,
            u"+3000"_s,
            u"status cdaudio position => 01:00:03:00"_s,
        };
        // The second pause changes nothing. Paused time is not counted, so 1 s before the pause
        // and 1 s after give 04:00:02:00.
        QTest::newRow("pause twice, then play") << QStringList{
            u"open cdaudio shareable => 1"_s,
            u"set cdaudio time format tmsf => "_s,
            u"play cdaudio from 4 => "_s,
            u"+1000"_s,
            u"pause cdaudio => "_s,
            u"pause cdaudio => "_s,
            u"+1000"_s,
            u"status cdaudio mode => paused"_s,
            u"play cdaudio => "_s,
            u"+1000"_s,
            u"status cdaudio position => 04:00:02:00"_s,
        };
        // Play on a closed device opens it for that one command, yet the disc keeps playing.
        // 00:12:00 plus 1 s reads 00:13:00, and after close another second reads 00:14:00.
        QTest::newRow("the disc plays on between uses of the device") << QStringList{
            u"play cdaudio from 00:12:00 => "_s,
            u"+1000"_s,
            u"status cdaudio mode => playing"_s,
            u"open cdaudio shareable => 1"_s,
            u"status cdaudio position => 00:13:00"_s,
            u"close cdaudio => "_s,
            u"+1000"_s,
            u"status cdaudio position => 00:14:00"_s,
        };
        // Track 0 does not exist, and a frames field of 75 is out of range.
        QTest::newRow("nothing to play without a disc position") << QStringList{
            u"open cdaudio shareable => 1"_s,
            u"set cdaudio time format tmsf => "_s,
            u"play cdaudio from 0 => Error:278"_s,
            u"play cdaudio from 1:00:75 => Error:277"_s,
        };
    }
    void playing()
    {
        QFETCH(QStringList, steps);
        auto device = imageDevice(m_cue);
        // Each row gets a fresh device but the shared clock. An empty string means every step
        // answered as expected.
        QCOMPARE(runSteps(*device, *m_clock, steps), QString());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("drive");
        QTest::addColumn<QStringList>("steps");
        // With no drive, open fails and so does every other command. Close on the never-opened
        // device gives the closed-device code.
        QTest::newRow("no drive") << u"none"_s
                                  << QStringList{
                                         u"open cdaudio shareable => Error:280"_s,
                                         u"status cdaudio mode => Error:280"_s,
                                         u"close cdaudio => Error:279"_s,
                                     };
        // An absolute path is passed to the real factory unchanged.
        QTest::newRow("no such device") << u"/nonexistent/sr9"_s
                                        << QStringList{
                                               u"open cdaudio shareable => Error:280"_s,
                                               u"status cdaudio ready => Error:280"_s,
                                           };
        QTest::newRow("missing image") << u"missing.cue"_s
                                       << QStringList{
                                              u"open cdaudio shareable => Error:280"_s,
                                          };
        // An empty drive opens, reports not ready (false shows as an empty result) and refuses
        // everything that needs a disc, but close still succeeds.
        QTest::newRow("empty drive") << u"empty"_s
                                     << QStringList{
                                            u"open cdaudio shareable => 1"_s,
                                            u"status cdaudio ready => "_s,
                                            u"status cdaudio mode => not ready"_s,
                                            u"status cdaudio number of tracks => Error:281"_s,
                                            u"play cdaudio from 00:02:00 => Error:281"_s,
                                            u"stop cdaudio => Error:281"_s,
                                            u"close cdaudio => "_s,
                                        };
        // With the door open, ready reads 1 while mode says open, and the disc length is refused.
        QTest::newRow("door open") << u"door"_s
                                   << QStringList{
                                          u"open cdaudio shareable => 1"_s,
                                          u"status cdaudio ready => 1"_s,
                                          u"status cdaudio mode => open"_s,
                                          u"status cdaudio length => Error:281"_s,
                                      };
        // A sheet the parser refuses lets the open succeed, and the device then answers like an
        // empty drive.
        QTest::newRow("malformed cue sheet")
            << u"bad.cue"_s
            << QStringList{
                   u"open cdaudio shareable => 1"_s,
                   u"status cdaudio ready => "_s,
                   u"status cdaudio mode => not ready"_s,
                   u"status cdaudio number of tracks => Error:281"_s,
               };
        QTest::newRow("cue sheet without its data file") << u"nodata.cue"_s
                                                         << QStringList{
                                                                u"open cdaudio shareable => 1"_s,
                                                                u"status cdaudio ready => "_s,
                                                            };
        QTest::newRow("cue sheet without tracks") << u"notracks.cue"_s
                                                  << QStringList{
                                                         u"open cdaudio shareable => 1"_s,
                                                         u"status cdaudio ready => "_s,
                                                     };
        QTest::newRow("junk named as an image") << u"junk.nrg"_s
                                                << QStringList{
                                                       u"open cdaudio shareable => 1"_s,
                                                       u"status cdaudio ready => "_s,
                                                   };
        // After its allowed calls the drive answers like an empty one: ready is false and data
        // commands fail. Once the device is closed, the next command's own open fails.
        QTest::newRow("pulled out while open")
            << u"pulled"_s
            << QStringList{
                   u"open cdaudio shareable => 1"_s,
                   u"status cdaudio number of tracks => 12"_s,
                   u"status cdaudio ready => "_s,
                   u"status cdaudio length track 2 => Error:281"_s,
                   u"close cdaudio => "_s,
                   u"status cdaudio mode => Error:280"_s,
               };
    }
    void failures()
    {
        QFETCH(QString, drive);
        QFETCH(QStringList, steps);
        const QString dir = m_dir.path();
        // The image files are written again for every row into the shared directory. bad.cue has a
        // 61-second index, nodata.cue names a data file that does not exist, notracks.cue has no
        // TRACK line, and junk.nrg is 5000 bytes of the letter j.
        testdisc::writeFile(dir, QStringLiteral("bad.cue"),
                            "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:61:00\n");
        testdisc::writeFile(dir, QStringLiteral("nodata.cue"),
                            "FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
        testdisc::writeFile(dir, QStringLiteral("notracks.cue"),
                            "REM nothing here\nFILE \"disc.bin\" BINARY\n");
        testdisc::writeFile(dir, QStringLiteral("junk.nrg"), QByteArray(5000, 'j'));

        MciDevice::DriveFactory factory;
        if (drive == u"none") {
            // A factory that returns no drive makes every open fail.
            factory = [](const QString &) { return std::unique_ptr<CdDrive>(); };
        } else if (drive == u"empty" || drive == u"door" || drive == u"pulled") {
            // The lambda copies drive, so each fake is set up from the row's own name. The track
            // lengths are in frames and match the image rows: 18395 is 04:05:20 and 27723 is
            // 06:09:48.
            factory = [this, drive](const QString &) {
                auto fake =
                    std::make_unique<FakeDrive>(tocOf({18395, 17927, 22570, 22000, 22000, 22000,
                                                       22000, 22000, 22000, 22000, 22000, 27723}),
                                                m_clock);
                if (drive == u"empty")
                    fake->held = CdDrive::Media::NoDisc;
                else if (drive == u"door")
                    fake->held = CdDrive::Media::DoorOpen;
                else
                    fake->callsLeft = 2; // the open and the track count
                return fake;
            };
        } else {
            // Any other name is an image for the real factory, and a relative name is taken from
            // the test directory.
            factory = cdDriveFactory(m_clock);
            if (!drive.startsWith(u'/'))
                drive = QDir(dir).filePath(drive);
        }
        MciDevice device(factory, drive);
        QCOMPARE(runSteps(device, *m_clock, steps), QString());
    }

    // A cdrdao TOC file is read through the CD library and answers alike.
    void cdrdaoImage()
    {
        // Two tracks share disc.bin and are given by start and length. The disc length is their
        // sum: 18395 + 17927 = 36322 frames, which is 08:04:22.
        const QString toc =
            testdisc::writeFile(m_dir.path(), QStringLiteral("disc.toc"),
                                "CD_DA\n"
                                "TRACK AUDIO\nFILE \"disc.bin\" 0 04:05:20\n"
                                "TRACK AUDIO\nFILE \"disc.bin\" 04:05:20 03:59:02\n");
        auto device = imageDevice(toc);
        QCOMPARE(
            runSteps(*device, *m_clock,
                     {u"open cdaudio shareable => 1"_s, u"status cdaudio number of tracks => 2"_s,
                      u"status cdaudio length track 1 => 04:05:20"_s,
                      u"status cdaudio length track 2 => 03:59:02"_s,
                      u"status cdaudio length => 08:04:22"_s}),
            QString());
    }

    // The image is read again at every open: another disc put in its place is
    // a new disc, which stops whatever was playing.
    void imageReadAtEachOpen()
    {
        QTemporaryDir dir;
        const QString cue =
            testdisc::makeCue(dir.path(), QStringList{u"03:00:00"_s, u"03:00:00"_s});
        auto device = imageDevice(cue);
        // The device is never opened by hand, so each command opens it for itself and reads the
        // image again.
        QCOMPARE(runSteps(*device, *m_clock,
                          {u"play cdaudio from 00:10:00 => "_s, u"+1000"_s,
                           u"status cdaudio mode => playing"_s,
                           u"status cdaudio number of tracks => 2"_s}),
                 QString());
        // A three-track disc is put in the first one's place while it plays. The device, still
        // naming cue, reads it at its next command.
        QVERIFY(
            !testdisc::makeCue(dir.path(), QStringList{u"01:00:00"_s, u"01:00:00"_s, u"01:00:00"_s})
                 .isEmpty());
        QCOMPARE(runSteps(*device, *m_clock,
                          {u"status cdaudio number of tracks => 3"_s,
                           u"status cdaudio mode => stopped"_s}),
                 QString());
    }

    // Another drive or image named while the device is open is used from the
    // next open on.
    void deviceNameAtNextOpen()
    {
        QTemporaryDir dir;
        const QString two = testdisc::makeCue(dir.path(), QStringList{u"03:00:00"_s, u"03:00:00"_s},
                                              QStringLiteral("two"));
        auto device = imageDevice(m_cue);
        QCOMPARE(runSteps(*device, *m_clock, {u"open cdaudio shareable => 1"_s}), QString());
        // The new name is taken while the device is open, but it keeps answering from m_cue's
        // twelve tracks until it is closed. Only the next open reads the two-track sheet.
        device->setDeviceName(two);
        QCOMPARE(runSteps(*device, *m_clock,
                          {u"status cdaudio number of tracks => 12"_s, u"close cdaudio => "_s,
                           u"status cdaudio number of tracks => 2"_s}),
                 QString());
    }
};

QTEST_GUILESS_MAIN(TestMciDevice)
#include "tst_mcidevice.moc"
