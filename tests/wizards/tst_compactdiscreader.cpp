// Reading a CD into the catalogue, from disc images made at test time and
// drives that answer as particular drives do: the identifier, the lengths and
// the second pass, enhanced CDs, the album's songs and the wizard's rows, and
// every way a read can fail without leaving anything half-written.
#include "wizards/cdfixture.h"

#include "platform/mci/disctoc.h"
#include "store/cdtime.h"
#include "wizards/compactdiscreader.h"

#include <QSemaphore>
#include <QTest>

using namespace cx;
using namespace Qt::StringLiterals;

namespace
{

// Returns n copies of one length; n of zero or less gives an empty list.
QStringList repeat(int n, const QString &length)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << length;
    return l;
}

// A cue sheet like testdisc::makeCue's whose last track is a data track, as
// on an enhanced CD: the audio first, then the computer's files.
QString makeEnhancedCue(const QString &dir, const QStringList &lengths)
{
    QString cue = u"FILE \"enhanced.bin\" BINARY\n"_s;
    qint64 at = 0;
    for (int i = 0; i < lengths.size(); ++i) {
        const bool data = i + 1 == lengths.size();
        // Track numbers are padded to two digits; each INDEX 01 sits at the running frame count,
        // so tracks follow one another without gaps.
        cue += u"  TRACK %1 %2\n    INDEX 01 %3\n"_s.arg(i + 1, 2, 10, QChar(u'0'))
                   .arg(data ? u"MODE1/2352"_s : u"AUDIO"_s, testdisc::cueTime(at));
        // After the loop at holds the disc's total frames.
        at += testdisc::frames(lengths.at(i));
    }
    QFile bin(QDir(dir).filePath(u"enhanced.bin"_s));
    // The data file is sized at 2352 bytes per frame to match the sheet; if it cannot be made, an
    // empty string is returned, which callers check with QVERIFY.
    if (!bin.open(QIODevice::WriteOnly | QIODevice::Truncate) || !bin.resize(at * 2352))
        return {};
    // The result of writing the cue sheet is returned; as for the data file, callers treat an
    // empty result as a failed image.
    return testdisc::writeFile(dir, u"enhanced.cue"_s, cue.toUtf8());
}

// Time values of track lengths as the reader takes them (whole seconds).
QList<qint64> times(const QStringList &lengths)
{
    // Each length goes through mciTimeToTime, so 01:00:00 gives 6001 and 02:00:00 gives 12001, as
    // the expected rows below show: hundredths of a second plus one, frames dropped.
    QList<qint64> t;
    for (const QString &l : lengths)
        t << mciTimeToTime(l);
    return t;
}

// Runs one read on a fresh reader and returns what read() returned; the reading is copied out only
// when asked for. The owner is passed even when it is 0.
bool readWith(CdCatalogue &c, bool identifierOnly, bool forWizard,
              RecordedProgress *progress = nullptr, qint64 owner = 0,
              DiscReading *reading = nullptr)
{
    CompactDiscReader reader(*c.program);
    // The no-op deleter lets the reader hold the recorder through a shared_ptr while the caller's
    // stack object keeps its ownership.
    std::shared_ptr<RecordedProgress> shown(progress, [](RecordedProgress *) {});
    if (progress)
        reader.setProgress(shown);
    reader.setWizardOwner(owner);
    const bool read = reader.read(identifierOnly, forWizard);
    if (reading)
        *reading = reader.reading();
    return read;
}

// The wizard rows of one owner: "track artist|title|time".
QStringList rowsOf(CdCatalogue &c, qint64 owner)
{
    QStringList out;
    Table &t = c.table(TableId::AddWizard);
    // The order is set before next(), so the walk covers the whole table in key order; rows of
    // other owners are filtered inside the loop, not by the key.
    t.setOrder(t.decl().keyIndex(aw::KeyInstance));
    while (t.next() == StorageCode::NoError) {
        const Record &r = t.buffer();
        if (r.number(aw::Instance) == owner)
            out << u"%1 %2|%3|%4"_s.arg(r.number(aw::Track))
                       .arg(r.text(aw::Artist), r.text(aw::Title))
                       .arg(r.number(aw::Time));
    }
    return out;
}

// The songs of one album in track order: "id track title|time".
QStringList songsOf(CdCatalogue &c, qint64 albumId)
{
    QStringList out;
    Table &t = c.table(TableId::Songs);
    // Like rowsOf: the whole Songs table walked in album key order, keeping one album's songs.
    t.setOrder(t.decl().keyIndex(mus::KeyAlbumID));
    while (t.next() == StorageCode::NoError) {
        const Record &r = t.buffer();
        if (r.number(mus::AlbumID) == albumId)
            out << u"%1 %2 %3|%4"_s.arg(r.number(mus::ID))
                       .arg(r.number(mus::TrackNumber))
                       .arg(r.text(mus::Title))
                       .arg(r.number(mus::Time));
    }
    return out;
}

} // namespace

class TestCompactDiscReader : public QObject
{
    Q_OBJECT

private slots:
    void identifiers_data()
    {
        QTest::addColumn<QStringList>("tracks");
        QTest::addColumn<QString>("identifier");
        // As the rows show, the identifier starts with the track count padded to two characters,
        // then the disc's time value and the first tracks' time values, cut to 24 characters: one
        // 05:00:00 track gives " 1", "30001", "30001". Frames are dropped, so 01:00:74 counts as
        // 6001.
        QTest::newRow("twelve tracks, 58:21:40")
            << testdisc::twelveTracks() << u"12350101245012390130001"_s;
        QTest::newRow("nine tracks start with a blank")
            << repeat(9, u"03:00:00"_s) << u" 9162001180011800118001"_s;
        QTest::newRow("one track: the count, the disc, track 1")
            << QStringList{u"05:00:00"_s} << u" 13000130001"_s;
        QTest::newRow("two tracks")
            << QStringList{u"01:00:00"_s, u"02:00:00"_s} << u" 218001600112001"_s;
        QTest::newRow("frames are dropped, 74 frames too")
            << QStringList{u"01:00:74"_s, u"02:00:00"_s, u"00:30:10"_s}
            << u" 3211016001120013001"_s;
        QTest::newRow("long tracks: cut to 24 characters")
            << repeat(3, u"20:00:00"_s) << u" 33600011200011200011200"_s;
        QTest::newRow("99 tracks") << repeat(99, u"00:10:00"_s) << u"9999001100110011001"_s;
    }
    void identifiers()
    {
        QFETCH(QStringList, tracks);
        QFETCH(QString, identifier);
        CdCatalogue c;
        c.useDisc(tracks);
        // A total set beforehand, to show that reading only the identifier leaves it alone.
        c.album().set(alb::TotalTime, 777);
        RecordedProgress progress;
        QVERIFY(readWith(c, true, false, &progress));
        QCOMPARE(c.album().text(alb::CDIdentifier), identifier);
        QCOMPARE(c.album().number(alb::TotalTime), qint64(777)); // the identifier alone
        // Reading only the identifier shows a title and one status, with no step.
        QCOMPARE(progress.seen, (QStringList{u"begin"_s, u"title Reading CD"_s,
                                             u"status Serial Number"_s, u"end"_s}));
        QVERIFY(c.prompter.shown.isEmpty());
        QCOMPARE(c.openResult(), u"1"_s); // closed again
    }

    // The full read: every track's length, the disc's into ALB:TotalTime,
    // the status line track by track, a step after the identifier and one a
    // track.
    void lengthsAndProgress()
    {
        CdCatalogue c;
        c.useDisc(testdisc::twelveTracks());
        RecordedProgress progress;
        DiscReading reading;
        // Read for the wizard under owner 3, so the wizard's rows are written as well.
        QVERIFY(readWith(c, false, true, &progress, 3, &reading));
        QCOMPARE(reading.lengths, times(testdisc::twelveTracks()));
        QCOMPARE(c.album().number(alb::TotalTime), mciTimeToTime(u"58:21:40"_s));
        QCOMPARE(c.album().text(alb::CDIdentifier), u"12350101245012390130001"_s);
        // The lengths agree with the disc's length, so no second pass is made.
        QVERIFY(!reading.verified);
        // Thirteen steps: one after the identifier and one for each of the twelve tracks.
        QCOMPARE(progress.steps(), 13);
        QStringList expected{u"begin"_s, u"title Reading CD"_s, u"status Serial Number"_s,
                             u"step"_s};
        for (int i = 1; i <= 12; ++i)
            expected << u"status Track %1 of 12"_s.arg(i) << u"step"_s;
        expected << u"end"_s;
        QCOMPARE(progress.seen, expected);
        QCOMPARE(c.openResult(), u"1"_s);
    }

    // A drive whose lengths disagree with the disc's length by more than 100
    // seconds is asked again with the device open; within 100 seconds it is not.
    void secondPass_data()
    {
        // Each length the closed device answers is moved by this many seconds, 75 frames each, and
        // never below zero; while the device is open, answers pass unchanged.
        QTest::addColumn<int>("offBySeconds"); // added to every length while the device is closed
        QTest::addColumn<bool>("verified");
        QTest::newRow("far off: read again") << -200 << true;
        QTest::newRow("within 100 seconds: kept") << 8 << false; // 12 × 8 = 96 seconds
        // Twelve tracks nine seconds off make 108 seconds, over the 100-second limit.
        QTest::newRow("just over 100 seconds: read again") << 9 << true;
    }
    void secondPass()
    {
        QFETCH(int, offBySeconds);
        QFETCH(bool, verified);
        CdCatalogue c;
        const QString cue = testdisc::makeCue(c.discs.path(), testdisc::twelveTracks());
        auto channel = std::make_unique<RewritingChannel>();
        channel->device = std::make_unique<MciDevice>(cdDriveFactory(c.clock), cue);
        channel->whenClosed = [offBySeconds](int, const QString &reply) {
            return framesToMsf(std::max<qint64>(0, testdisc::frames(reply) + offBySeconds * 75));
        };
        c.useChannel(std::move(channel));
        RecordedProgress progress;
        DiscReading reading;
        QVERIFY(readWith(c, false, true, &progress, 1, &reading));
        QCOMPARE(reading.verified, verified);
        QCOMPARE(progress.seen.contains(u"title Verifying CD"_s), verified);
        QList<qint64> expected = times(testdisc::twelveTracks());
        // Kept lengths carry the drift: eight seconds add 800 to each time value.
        if (!verified)
            for (qint64 &t : expected)
                t += offBySeconds * 100;
        QCOMPARE(reading.lengths, expected);
        // The second pass adds one step for each of the twelve tracks: 13 + 12 = 25.
        QCOMPARE(progress.steps(), verified ? 25 : 13);
        QCOMPARE(c.openResult(), u"1"_s); // not left open after the second pass
    }

    // Drives that answer each track's length up to the end of the disc report
    // more than 80 minutes in all: each length but the last becomes the
    // difference to the next. Only a drive seen doing so is corrected: its
    // first track reaches the end of the disc. An audio disc that is simply
    // longer keeps its lengths, falling ones too, and so does an enhanced
    // disc whose drive answers each track's own length.
    void enhancedDiscs_data()
    {
        QTest::addColumn<QStringList>("tracks");
        QTest::addColumn<bool>("dataTrack"); // the last track holds data
        QTest::addColumn<bool>("toTheEnd");
        QTest::addColumn<bool>("enhanced");
        // Sixty and a half minutes in all; answered to the end of the disc, track 1 alone reports
        // all of it and the sum goes far past 80 minutes.
        const QStringList six{u"10:00:00"_s, u"12:00:00"_s, u"09:30:00"_s,
                              u"11:00:00"_s, u"08:00:00"_s, u"10:00:00"_s};
        // Falling lengths that total 81 minutes, yet track 1's 41 minutes does not reach the
        // disc's end, so the drive is not taken as one answering to the end.
        const QStringList falling{u"41:00:00"_s, u"30:00:00"_s, u"10:00:00"_s};
        const QStringList withData = falling + QStringList{u"05:00:00"_s};
        QTest::newRow("lengths to the end of the disc") << six << false << true << true;
        QTest::newRow("the same disc read right") << six << false << false << false;
        QTest::newRow("an 85-minute audio disc") << repeat(5, u"17:00:00"_s) << false << false << false;
        QTest::newRow("an 81-minute audio disc whose lengths fall")
            << falling << false << false << false;
        QTest::newRow("an enhanced disc read right") << withData << true << false << false;
        QTest::newRow("an enhanced disc read to the end of the disc")
            << withData << true << true << true;
    }
    void enhancedDiscs()
    {
        QFETCH(QStringList, tracks);
        QFETCH(bool, dataTrack);
        QFETCH(bool, toTheEnd);
        QFETCH(bool, enhanced);
        CdCatalogue c;
        const QString cue = dataTrack ? makeEnhancedCue(c.discs.path(), tracks)
                                      : testdisc::makeCue(c.discs.path(), tracks);
        QVERIFY(!cue.isEmpty());
        auto channel = std::make_unique<RewritingChannel>();
        channel->device = std::make_unique<MciDevice>(cdDriveFactory(c.clock), cue);
        if (toTheEnd) {
            // A track's answer is its own length plus every later one, so track 1 answers the
            // whole disc; set for both closed and open so the second pass sees the same answers.
            const auto toEnd = [tracks](int track, const QString &) {
                qint64 frames = 0;
                for (int i = track - 1; i < tracks.size(); ++i)
                    frames += testdisc::frames(tracks.at(i));
                return framesToMsf(frames);
            };
            channel->whenClosed = toEnd;
            channel->whenOpen = toEnd;
        }
        c.useChannel(std::move(channel));
        RecordedProgress progress;
        DiscReading reading;
        QVERIFY(readWith(c, false, true, &progress, 1, &reading));
        QCOMPARE(reading.enhanced, enhanced);
        QCOMPARE(progress.seen.contains(u"status Enhanced CD Detected"_s), enhanced);
        // Corrected or not, the lengths end up as the disc's real ones.
        QCOMPARE(reading.lengths, times(tracks));
        // The rows carry the corrected lengths.
        QCOMPARE(rowsOf(c, 1).first(),
                 u"1 Various|Track 1|%1"_s.arg(mciTimeToTime(tracks.first())));
    }

    // "Load Song Information from CD Player" into an album that has songs for
    // tracks 1 to 5 of a 7-track disc: those take the disc's times, 6 and 7
    // are added with the album's fields under the next song numbers.
    void albumSongs()
    {
        CdCatalogue c;
        const QStringList tracks{u"01:00:00"_s, u"02:00:00"_s, u"03:00:00"_s, u"04:00:00"_s,
                                 u"05:00:00"_s, u"06:00:00"_s, u"07:00:00"_s};
        c.useDisc(tracks);
        // Songs 11 to 15 of album 4 hold tracks 1 to 5 with time 5 and a composer, to see which
        // fields the read changes.
        for (int t = 1; t <= 5; ++t)
            c.add(TableId::Songs, {{u"MUS:ID"_s, 10 + t},
                                   {u"MUS:AlbumID"_s, 4},
                                   {u"MUS:TrackNumber"_s, t},
                                   {u"MUS:Title"_s, u"Song %1"_s.arg(t)},
                                   {u"MUS:Time"_s, 5},
                                   {u"MUS:Composer"_s, u"Kept"_s}});
        // A track 6 of another album: it must not be taken as album 4's, and its ID 40 is the
        // highest, so the added songs become 41 and 42.
        c.add(TableId::Songs,
              {{u"MUS:ID"_s, 40}, {u"MUS:AlbumID"_s, 9}, {u"MUS:TrackNumber"_s, 6}});
        c.album().clear();
        c.album().set(alb::AlbumID, 4);
        c.album().set(alb::Artist, u"The Band"_s);
        c.album().set(alb::Album, u"Seven"_s);
        c.album().set(alb::Media, u"CD"_s);
        c.album().set(alb::FileNumber, u"F-12"_s);
        c.album().set(alb::ReleaseDate, 71000);
        c.album().set(alb::CategoryID, 3);
        QVERIFY(readWith(c, false, false));
        QVERIFY(c.prompter.shown.isEmpty());
        // The disc's total: 1 + 2 + … + 7 = 28 minutes.
        QCOMPARE(c.album().number(alb::TotalTime), mciTimeToTime(u"28:00:00"_s));
        QCOMPARE(songsOf(c, 4),
                 (QStringList{u"11 1 Song 1|6001"_s, u"12 2 Song 2|12001"_s, u"13 3 Song 3|18001"_s,
                              u"14 4 Song 4|24001"_s, u"15 5 Song 5|30001"_s,
                              u"41 6 Track 6|36001"_s, u"42 7 Track 7|42001"_s}));
        QVERIFY(c.get(TableId::Songs, "MUS:KeyID", {{u"MUS:ID"_s, 42}}));
        const Record &added = c.table(TableId::Songs).buffer();
        QCOMPARE(added.text(mus::Artist), u"The Band"_s);
        QCOMPARE(added.text(mus::Album), u"Seven"_s);
        QCOMPARE(added.text(mus::Media), u"CD"_s);
        QCOMPARE(added.text(mus::FileNumber), u"F-12"_s);
        QCOMPARE(added.number(mus::ReleaseDate), qint64(71000));
        QCOMPARE(added.number(mus::CategoryID), qint64(3));
        // Added songs take the album's fields only; the composer is blank, while an existing song
        // keeps its own.
        QCOMPARE(added.text(mus::Composer), QString());
        QVERIFY(c.get(TableId::Songs, "MUS:KeyID", {{u"MUS:ID"_s, 13}}));
        QCOMPARE(c.table(TableId::Songs).buffer().text(mus::Composer), u"Kept"_s);
    }

    void albumWithoutNumberGetsNoSongs()
    {
        CdCatalogue c;
        c.useDisc({u"01:00:00"_s, u"02:00:00"_s});
        // With AlbumID cleared, the identifier is still stored but no song is written.
        c.album().clear();
        QVERIFY(readWith(c, false, false));
        QVERIFY(!c.album().text(alb::CDIdentifier).isEmpty());
        QVERIFY(c.table(TableId::Songs).isEmpty());
    }

    // The wizard's read twice in a row changes the times of the same rows
    // and adds none; rows of other wizards and what the user typed stay.
    void wizardRowsReadTwice()
    {
        CdCatalogue c;
        // A row of another wizard, which neither read may touch.
        c.add(TableId::AddWizard,
              {{u"AW:Instance"_s, 8}, {u"AW:Track"_s, 1}, {u"AW:Title"_s, u"Other wizard"_s}});
        c.useDisc({u"01:00:00"_s, u"02:00:00"_s, u"03:00:00"_s});
        c.album().clear();
        c.album().set(alb::Artist, u"An artist whose name runs to forty chars"_s);
        QVERIFY(readWith(c, false, true, nullptr, 7));
        // Rows keep the first 30 characters of the album's 40-character artist.
        const QString artist = u"An artist whose name runs to f"_s; // 30 characters
        QCOMPARE(rowsOf(c, 7), (QStringList{u"1 %1|Track 1|6001"_s.arg(artist),
                                            u"2 %1|Track 2|12001"_s.arg(artist),
                                            u"3 %1|Track 3|18001"_s.arg(artist)}));
        QVERIFY(c.get(TableId::AddWizard, "AW:KeyInstance",
                      {{u"AW:Instance"_s, 7}, {u"AW:Track"_s, 2}}));
        // A title typed by the user, which the second read must keep.
        c.table(TableId::AddWizard).buffer().set(aw::Title, u"Typed"_s);
        QCOMPARE(c.table(TableId::AddWizard).put(), StorageCode::NoError);

        c.useDisc({u"01:30:00"_s, u"02:30:00"_s, u"03:30:00"_s});
        // The artist is cleared before the second read, yet the rows keep the one the first read
        // wrote: only their times change, e.g. 01:30:00 gives 9001.
        c.album().set(alb::Artist, QString());
        QVERIFY(readWith(c, false, true, nullptr, 7));
        QCOMPARE(rowsOf(c, 7),
                 (QStringList{u"1 %1|Track 1|9001"_s.arg(artist), u"2 %1|Typed|15001"_s.arg(artist),
                              u"3 %1|Track 3|21001"_s.arg(artist)}));
        QCOMPARE(rowsOf(c, 8), (QStringList{u"1 |Other wizard|0"_s}));
        QVERIFY(c.table(TableId::Songs).isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("drive");
        QTest::addColumn<QString>("message");
        // False where the drive is missing, pulled out or no longer answering, so opening it again
        // cannot be checked.
        QTest::addColumn<bool>("canOpenAfter");
        QTest::newRow("no drive") << u"none"_s << u"CD player not available."_s << false;
        QTest::newRow("no image where the setting says")
            << u"missing.cue"_s << u"CD player not available."_s << false;
        QTest::newRow("malformed cue sheet") << u"bad.cue"_s << u"CD player not ready."_s << true;
        QTest::newRow("cue sheet over a missing file")
            << u"nodata.cue"_s << u"CD player not ready."_s << true;
        QTest::newRow("cue sheet without tracks")
            << u"notracks.cue"_s << u"CD player not ready."_s << true;
        QTest::newRow("empty drive") << u"empty"_s << u"CD player not ready."_s << true;
        QTest::newRow("door open") << u"door"_s << u"CD player door open."_s << true;
        QTest::newRow("a track count of 0") << u"count 0"_s << u"CD player not ready."_s << true;
        QTest::newRow("a track count of 100")
            << u"count 100"_s << u"CD player not ready."_s << true;
        QTest::newRow("drive pulled out during the identifier")
            << u"pulled 5"_s << u"CD player not ready."_s << false;
        QTest::newRow("drive pulled out during the lengths")
            << u"pulled 20"_s << u"CD player not ready."_s << false;
        QTest::newRow("drive no longer answering")
            << u"hangs"_s << u"CD player not available."_s << false;
    }
    void failures()
    {
        QFETCH(QString, drive);
        QFETCH(QString, message);
        QFETCH(bool, canOpenAfter);
        CdCatalogue c;
        const QString dir = c.discs.path();
        QVERIFY(!testdisc::makeCue(dir, testdisc::twelveTracks()).isEmpty());
        // The INDEX time is cut short, so the sheet is malformed.
        testdisc::writeFile(dir, u"bad.cue"_s,
                            "FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:\n");
        testdisc::writeFile(dir, u"nodata.cue"_s,
                            "FILE \"gone.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
        testdisc::writeFile(dir, u"notracks.cue"_s, "FILE \"disc.bin\" BINARY\n");
        const DiscToc toc = tocOf(
            {18395, 17927, 22570, 22000, 22000, 22000, 22000, 22000, 22000, 22000, 22000, 27723});
        // Shared with the drive thread, which may still be inside a command when the test ends.
        const auto hung = std::make_shared<QSemaphore>();
        // A drive of its own for each read: one pulled out stays out.
        const auto setUp = [&] {
            if (drive == u"none") {
                // A factory that returns no drive.
                c.useFactory([](const QString &) { return std::unique_ptr<CdDrive>(); });
            } else if (drive.endsWith(u".cue")) {
                c.useFactory(cdDriveFactory(c.clock), QDir(dir).filePath(drive));
            } else if (drive.startsWith(u"count")) {
                const QString count = drive.section(u' ', 1);
                // Passes every command to the real image and replaces only the track-count answer.
                struct Counting : MciChannel {
                    std::unique_ptr<MciChannel> inner;
                    QString count;
                    MciReply send(const QString &command) override
                    {
                        MciReply r = inner->send(command);
                        if (command == u"status cdaudio number of tracks")
                            r.text = count;
                        return r;
                    }
                };
                auto counting = std::make_unique<Counting>();
                counting->inner = std::make_unique<MciDevice>(cdDriveFactory(c.clock),
                                                              QDir(dir).filePath(u"disc.cue"_s));
                counting->count = count;
                c.useChannel(std::move(counting));
            } else if (drive == u"hangs") {
                // Each command blocks on the shared semaphore, so the read must give up through
                // the command timeout set below.
                struct Hanging : MciChannel {
                    std::shared_ptr<QSemaphore> gate;
                    MciReply send(const QString &) override
                    {
                        gate->acquire();
                        return {};
                    }
                };
                auto hanging = std::make_unique<Hanging>();
                hanging->gate = hung;
                c.useChannel(std::move(hanging));
                c.program->cdDrive().setCommandTimeout(100);
            } else {
                // FakeDrive holds no disc or an open door, or otherwise takes the number after the
                // space as callsLeft; the row names put 5 inside the identifier and 20 inside the
                // lengths.
                c.useFactory([drive, toc, clock = c.clock](const QString &) {
                    auto fake = std::make_unique<FakeDrive>(toc, clock);
                    if (drive == u"empty")
                        fake->held = CdDrive::Media::NoDisc;
                    else if (drive == u"door")
                        fake->held = CdDrive::Media::DoorOpen;
                    else
                        fake->callsLeft = drive.section(u' ', 1).toInt();
                    return fake;
                });
            }
        };
        // Values set before the read, checked afterwards to prove a failed read leaves them as
        // they were.
        c.album().clear();
        c.album().set(alb::AlbumID, 2);
        c.album().set(alb::CDIdentifier, u"as before"_s);
        c.album().set(alb::TotalTime, 99);
        // Each failure is tried for the album and for the wizard.
        for (const bool forWizard : {false, true}) {
            setUp();
            c.prompter.shown.clear();
            RecordedProgress progress;
            QVERIFY(!readWith(c, false, forWizard, &progress, 1));
            QCOMPARE(c.prompter.shown.size(), 1);
            QCOMPARE(c.prompter.shown.first().caption, u"Error"_s);
            QCOMPARE(c.prompter.shown.first().text, message);
            QCOMPARE(c.prompter.shown.first().icon, Icon::Exclamation);
            // When a progress window was begun, it must also have been ended.
            if (!progress.seen.isEmpty())
                QCOMPARE(progress.seen.last(), u"end"_s);
            QCOMPARE(c.album().text(alb::CDIdentifier), u"as before"_s);
            QCOMPARE(c.album().number(alb::TotalTime), qint64(99));
            QVERIFY(c.table(TableId::Songs).isEmpty());
            QVERIFY(c.table(TableId::AddWizard).isEmpty());
            // After a hung read the drive thread may still be blocked, so the second mode is not
            // tried.
            if (drive == u"hangs")
                break;
        }
        if (canOpenAfter)
            QCOMPARE(c.openResult(), u"1"_s); // the failed read did not leave the drive open
        // Releases any command still blocked, so the drive thread can finish after the test.
        hung->release(1000);
    }

    // The three drive messages come before the progress window: it shows only
    // for a drive found ready.
    void noWindowBeforeTheDriveIsReady()
    {
        CdCatalogue c;
        c.useFactory([](const QString &) { return std::unique_ptr<CdDrive>(); });
        RecordedProgress progress;
        QVERIFY(!readWith(c, true, false, &progress));
        // Only "end" was recorded: no begin, title or status before the drive proved missing.
        QCOMPARE(progress.seen, QStringList{u"end"_s});
    }

    // A write that fails after others succeeded undoes them all: the songs
    // keep their times, no song is added, and the failure is reported.
    void failedWriteUndoesTheRead_data()
    {
        QTest::addColumn<bool>("forWizard");
        QTest::addColumn<QString>("trigger");
        // Aborts inserting track 3, after track 2's insert has already succeeded, so the undo of
        // earlier writes is tested.
        QTest::newRow("album songs")
            << false
            << u"CREATE TRIGGER refuse BEFORE INSERT ON crxdata WHEN NEW.TrackNumber = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s;
        QTest::newRow("wizard rows")
            << true
            << u"CREATE TRIGGER refuse BEFORE INSERT ON CRXAdWiz WHEN NEW.Track = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s;
    }
    void failedWriteUndoesTheRead()
    {
        QFETCH(bool, forWizard);
        QFETCH(QString, trigger);
        CdCatalogue c;
        c.useDisc({u"01:00:00"_s, u"02:00:00"_s, u"03:00:00"_s});
        c.add(TableId::Songs, {{u"MUS:ID"_s, 1},
                               {u"MUS:AlbumID"_s, 4},
                               {u"MUS:TrackNumber"_s, 1},
                               {u"MUS:Time"_s, 5}});
        c.add(TableId::AddWizard, {{u"AW:Instance"_s, 2}, {u"AW:Track"_s, 1}, {u"AW:Time"_s, 5}});
        QCOMPARE(c.program->database().exec(trigger), StorageCode::NoError);
        // Copies of the table buffers, which must be as they were after the undo.
        const Record songBuffer = c.table(TableId::Songs).buffer();
        const Record rowBuffer = c.table(TableId::AddWizard).buffer();
        c.album().clear();
        c.album().set(alb::AlbumID, 4);
        QVERIFY(!readWith(c, false, forWizard, nullptr, 2));
        QCOMPARE(c.prompter.shown.size(), 1);
        QCOMPARE(c.prompter.shown.first().caption, u"Process PUT Error"_s);
        // The song keeps its time 5 and no track 2 or 3 is added; the wizard row likewise keeps
        // its own.
        QCOMPARE(songsOf(c, 4), QStringList{u"1 1 |5"_s});
        QCOMPARE(rowsOf(c, 2), QStringList{u"1 ||5"_s});
        QCOMPARE(c.table(TableId::Songs).buffer(), songBuffer);
        QCOMPARE(c.table(TableId::AddWizard).buffer(), rowBuffer);
        // What was read from the disc is the album's all the same.
        QCOMPARE(c.album().text(alb::CDIdentifier), u" 33600160011200118001"_s);
    }
};

// The moc include is needed because the test class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestCompactDiscReader)
#include "tst_compactdiscreader.moc"
