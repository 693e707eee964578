// Disc image files read by the program itself: cue sheets (where the tracks of
// a sheet lie, from its lines and the sizes of its data files, and the sheets
// that describe no disc) and the names in cdrdao TOC files.
#include "common/discimage.h"
#include "platform/mci/cuesheet.h"
#include "platform/mci/tocfile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace cx;
using namespace Qt::StringLiterals;

namespace
{
// Sizes of the data files by name, in sectors of 2352 bytes (u"a.bin=100"_s).
CueSheet::DataSize sizes(const QStringList &files)
{
    // Each entry is name=sectors or name=sectors=extra, and the size is sectors×2352 plus the
    // extra bytes: a.bin=100=1000 gives 236200. The second argument is ignored. A name not in the
    // list gives -1, which is how the missing-file and mp3 rows get a file of no size.
    return [files](const QString &name, const QString &) -> qint64 {
        for (const QString &f : files)
            if (f.section(u'=', 0, 0) == name)
                return f.section(u'=', 1, 1).toLongLong() * 2352 + f.section(u'=', 2).toLongLong();
        return -1;
    };
}

// "start start ... / leadOut", the starts of audio tracks plain and of data tracks with a "d".
QString describe(const DiscToc &toc)
{
    QStringList starts;
    for (const TocTrack &t : toc.tracks)
        starts << QString::number(t.start) + (t.audio ? QString() : QStringLiteral("d"));
    return starts.join(u' ') + u" / " + QString::number(toc.leadOut);
}
} // namespace

class TestDiscImages : public QObject
{
    Q_OBJECT

private slots:
    void sheets_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("disc"); // describe(), or "error" for a sheet that is no disc

        // Track 2's INDEX 01 at 01:00:00 is 60 s × 75 = 4500 sectors in. INDEX 00 only marks its
        // pregap, so the start comes from INDEX 01.
        QTest::newRow("one file")
            << "FILE \"a.bin\" BINARY\n"
               "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
               "  TRACK 02 AUDIO\n    INDEX 00 00:58:00\n    INDEX 01 01:00:00\n"
            << QStringList{u"a.bin=9000"_s} << u"0 4500 / 9000"_s;
        // Keywords match in any case and CRLF ends lines. REM, PERFORMER and TITLE lines are
        // passed over, and a quoted file name may hold a space.
        QTest::newRow("windows line ends, lower case, comments")
            << "REM GENRE Rock\r\nPERFORMER \"Someone\"\r\nfile \"a b.bin\" binary\r\n"
               "  track 1 audio\r\n    TITLE \"One\"\r\n    index 1 00:00:00\r\n"
            << QStringList{u"a b.bin=750"_s} << u"0 / 750"_s;
        // Positions restart at each FILE, so track 2 begins after all 1000 sectors of 1.wav.
        QTest::newRow("a file for each track")
            << "FILE \"1.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
               "FILE \"2.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
            << QStringList{u"1.wav=1000"_s, u"2.wav=500"_s} << u"0 1000 / 1500"_s;
        // Track 2's INDEX 00 at 900 lies in 1.wav. Its start is INDEX 01 at the head of 2.wav,
        // which is 1000 on the disc.
        QTest::newRow("a gap at the end of the previous file")
            << "FILE \"1.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
               "  TRACK 02 AUDIO\n    INDEX 00 00:12:00\n"
               "FILE \"2.wav\" WAVE\n    INDEX 01 00:00:00\n"
            << QStringList{u"1.wav=1000"_s, u"2.wav=500"_s} << u"0 1000 / 1500"_s;
        // POSTGAP 00:01:00 adds 75 sectors after track 1, and PREGAP 00:02:00 adds 150 before
        // track 2; neither comes from the data file. Track 2 starts at 750 + 75 + 150 = 975, and
        // the lead-out is at 1500 + 225 = 1725.
        QTest::newRow("pregap and postgap add silence")
            << "FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n    POSTGAP "
               "00:01:00\n"
               "  TRACK 02 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 00:10:00\n"
            << QStringList{u"a.bin=1500"_s} << u"0 975 / 1725"_s;
        // MODE1/2352 makes track 2 a data track, shown with a d. Its INDEX 01 at 00:20:00 is
        // sector 1500.
        QTest::newRow("enhanced disc: a data track after the audio")
            << "FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
               "  TRACK 02 MODE1/2352\n    INDEX 01 00:20:00\n"
            << QStringList{u"a.bin=2000"_s} << u"0 1500d / 2000"_s;
        // The size is given in bytes: 750 sectors of 2048 for the MODE1/2048 track, then 250 of
        // 2352 for the audio. Track 2 starts at 00:10:00, which is 750, and the lead-out is 750 +
        // 250 = 1000.
        QTest::newRow("sectors of another size")
            << "FILE \"a.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
               "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n"
            << QStringList{QStringLiteral("a.bin=0=%1").arg(750 * 2048 + 250 * 2352)}
            << u"0d 750 / 1000"_s;
        // 100 sectors plus 1000 bytes, less than one 2352-byte sector, gives a lead-out of 100.
        QTest::newRow("a part sector at the end is left out")
            << u"FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"_s
            << QStringList{u"a.bin=100=1000"_s} << u"0 / 100"_s;
        // Tracks lie one second (75 sectors) apart from 0. Track 99 starts at 7350 and runs to the
        // lead-out at 7500.
        QTest::newRow("99 tracks") << []() -> QString {
            QString s = QStringLiteral("FILE \"a.bin\" BINARY\n");
            for (int i = 1; i <= 99; ++i)
                s += QStringLiteral("TRACK %1 AUDIO\nINDEX 01 %2\n")
                         .arg(i)
                         .arg(testdisc::cueTime((i - 1) * 75));
            return s;
        }() << QStringList{u"a.bin=7500"_s}
            << []() -> QString {
            QStringList starts;
            for (int i = 0; i < 99; ++i)
                starts << QString::number(i * 75);
            return starts.join(u' ') + QStringLiteral(" / 7500");
        }();

        // Error rows mostly share a.bin of 9000 sectors, so the refusal comes from the sheet
        // unless a row names another file.
        const QStringList ab{u"a.bin=9000"_s};
        QTest::newRow("no tracks") << u"REM empty\nFILE \"a.bin\" BINARY\n"_s << ab << u"error"_s;
        QTest::newRow("nothing at all") << u""_s << ab << u"error"_s;
        // Bytes that are not text must be refused even with a keyword after them.
        QTest::newRow("binary junk")
            << QString::fromLatin1("\x01\x02\xff\xfe TRACK") << ab << u"error"_s;
        QTest::newRow("track before file")
            << u"TRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"a.bin\" BINARY\n"_s << ab << u"error"_s;
        QTest::newRow("index outside a track")
            << u"FILE \"a.bin\" BINARY\nINDEX 01 00:00:00\n"_s << ab << u"error"_s;
        // Track 1 has only INDEX 00, so it has no start.
        QTest::newRow("track without index 01")
            << u"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 00 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:10:00\n"_s
            << ab << u"error"_s;
        QTest::newRow("last track without index 01")
            << u"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\n"_s << ab << u"error"_s;
        QTest::newRow("track numbers skip")
            << "FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
               "TRACK 03 AUDIO\nINDEX 01 00:10:00\n"
            << ab << u"error"_s;
        QTest::newRow("track 0") << u"FILE \"a.bin\" BINARY\nTRACK 00 AUDIO\nINDEX 01 00:00:00\n"_s
                                 << ab << u"error"_s;
        // The same sheet as the 99-track row with one track more must be refused.
        QTest::newRow("100 tracks") << []() -> QString {
            QString s = QStringLiteral("FILE \"a.bin\" BINARY\n");
            for (int i = 1; i <= 100; ++i)
                s += QStringLiteral("TRACK %1 AUDIO\nINDEX 01 %2\n")
                         .arg(i)
                         .arg(testdisc::cueTime((i - 1) * 75));
            return s;
        }() << ab
            << u"error"_s;
        // A seconds field of 61 and a frames field of 75 are both out of range for mm:ss:ff, with
        // 75 frames to a second.
        QTest::newRow("61 seconds")
            << u"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:61:00\n"_s << ab << u"error"_s;
        QTest::newRow("75 frames")
            << u"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:75\n"_s << ab << u"error"_s;
        QTest::newRow("not a time")
            << u"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 0:0\n"_s << ab << u"error"_s;
        QTest::newRow("quote not closed")
            << u"FILE \"a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"_s << ab << u"error"_s;
        QTest::newRow("unknown mode")
            << u"FILE \"a.bin\" BINARY\nTRACK 01 VIDEO\nINDEX 01 00:00:00\n"_s << ab << u"error"_s;
        // Track 2's INDEX 01 at 00:05:00 lies before its INDEX 00 at 00:10:00.
        QTest::newRow("indexes going back") << "FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 "
                                               "00:00:00\nTRACK 02 AUDIO\nINDEX 00 00:10:00\n"
                                               "INDEX 01 00:05:00\n"
                                            << ab << u"error"_s;
        QTest::newRow("a track starting before the one before")
            << u"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:10:00\nTRACK 02 AUDIO\nINDEX 01 00:05:00\n"_s
            << ab << u"error"_s;
        // gone.bin is not among the sizes, so the callback gives -1.
        QTest::newRow("missing data file")
            << u"FILE \"gone.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"_s << ab
            << u"error"_s;
        // 02:10:00 is sector 9750, past the 9000 sectors of a.bin.
        QTest::newRow("data file shorter than the sheet")
            << u"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 02:10:00\n"_s
            << ab << u"error"_s;
        // 02:00:00 is sector 9000, the very end of a.bin, which leaves track 2 no sectors.
        QTest::newRow("last track of no length")
            << u"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 02:00:00\n"_s
            << ab << u"error"_s;
        // With no sizes given, the mp3 data file has no size either, and the sheet must give no
        // disc.
        QTest::newRow("mp3 data") << u"FILE \"a.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"_s
                                  << QStringList{} << u"error"_s;
    }
    void sheets()
    {
        QFETCH(QString, sheet);
        QFETCH(QStringList, files);
        QFETCH(QString, disc);
        // parse() takes the sheet as UTF-8 bytes and asks sizes() for each data file's length
        // instead of reading files.
        const CueSheetResult result = CueSheet::parse(sheet.toUtf8(), sizes(files));
        if (disc == u"error") {
            // On an error row, the failure message shows whatever tracks were still returned.
            QVERIFY2(!result.ok(), qPrintable(describe(result.toc)));
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(describe(result.toc), disc);
    }

    // read() finds the data files beside the sheet: a path from another
    // computer by its last part, a WAVE file by its data chunk.
    void filesBesideTheSheet()
    {
        QTemporaryDir dir;
        // A RIFF/WAVE header with a 16-byte fmt chunk and then a 4-byte LIST chunk before data, so
        // the data chunk does not sit right after fmt and must be found by walking the chunks. The
        // RIFF size field is left zero.
        QByteArray wave = QByteArray("RIFF", 4) + QByteArray(4, '\0') + QByteArray("WAVE", 4) +
                          QByteArray("fmt ", 4) + QByteArray("\x10\0\0\0", 4) +
                          QByteArray(16, '\0') + QByteArray("LIST", 4) +
                          QByteArray("\x04\0\0\0", 4) + QByteArray("abcd", 4) +
                          QByteArray("data", 4);
        // 1500 sectors of 2352 bytes, appended little-endian as the data chunk's size.
        const qint64 dataBytes = 1500 * 2352;
        for (int i = 0; i < 4; ++i)
            wave.append(char((dataBytes >> (8 * i)) & 0xff));
        QFile w(testdisc::writeFile(dir.path(), QStringLiteral("song.wav"), wave));
        // resize() extends the file past the header by the data bytes, filled with zeros.
        QVERIFY(w.open(QIODevice::ReadWrite) && w.resize(wave.size() + dataBytes));
        w.close();
        // A 750-sector image named first is made beside the sheet. album.cue refers to it by a
        // Windows path whose last part alone matches.
        QVERIFY(
            !testdisc::makeCue(dir.path(), QList<qint64>{750}, QStringLiteral("first")).isEmpty());
        const QString cue = testdisc::writeFile(
            dir.path(), QStringLiteral("album.cue"),
            "FILE \"C:\\Rips\\first.bin\" BINARY\n  TRACK 01 AUDIO\n"
            "    INDEX 01 00:00:00\n"
            "FILE \"song.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");
        const CueSheetResult result = CueSheet::read(cue);
        QVERIFY2(result.ok(), qPrintable(result.error));
        // 750 sectors of first.bin are followed by 1500 of WAVE data: track 2 starts at 750, and
        // the lead-out is at 2250.
        QCOMPARE(describe(result.toc), QStringLiteral("0 750 / 2250"));
        // A RIFF file whose form is not WAVE gives -1.
        QCOMPARE(CueSheet::waveDataBytes("RIFF....AVI ", 100), qint64(-1));
    }

    void tocFileNames_data()
    {
        QTest::addColumn<QByteArray>("toc");
        QTest::addColumn<QByteArray>("copy");
        // A relative name after FILE gains the directory passed to withAbsolutePaths.
        QTest::newRow("file") << QByteArray("CD_DA\nTRACK AUDIO\nFILE \"a.bin\" 0 01:00:00\n")
                              << QByteArray(
                                     "CD_DA\nTRACK AUDIO\nFILE \"/images/a.bin\" 0 01:00:00\n");
        // AUDIOFILE and DATAFILE names are rewritten the same way, and spacing and a subdirectory
        // are kept.
        QTest::newRow("audiofile and datafile")
            << QByteArray("AUDIOFILE \"x.wav\" 0\nDATAFILE  \"sub/d.bin\"\n")
            << QByteArray("AUDIOFILE \"/images/x.wav\" 0\nDATAFILE  \"/images/sub/d.bin\"\n");
        // A name starting with / is left alone.
        QTest::newRow("absolute kept")
            << QByteArray("FILE \"/x/a.bin\" 0") << QByteArray("FILE \"/x/a.bin\" 0");
        // Text after // is a comment and is not rewritten.
        QTest::newRow("comment kept") << QByteArray("// FILE \"a.bin\"\nFILE \"b.bin\"")
                                      << QByteArray("// FILE \"a.bin\"\nFILE \"/images/b.bin\"");
        // Only the strings of the file keywords change. A quoted CD_TEXT value that looks like a
        // file name stays as it is.
        QTest::newRow("other strings kept") << QByteArray("CD_TEXT { TITLE \"a.bin\" }")
                                            << QByteArray("CD_TEXT { TITLE \"a.bin\" }");
        // An escaped quote does not end the string; the name is copied with its escape intact.
        QTest::newRow("escaped quote")
            << QByteArray("FILE \"a\\\"b.bin\" 0") << QByteArray("FILE \"/images/a\\\"b.bin\" 0");
        // A name holding an octal escape is left exactly as written.
        QTest::newRow("octal escape kept")
            << QByteArray("FILE \"a\\101.bin\" 0") << QByteArray("FILE \"a\\101.bin\" 0");
        // An unclosed string is copied unchanged.
        QTest::newRow("string not closed")
            << QByteArray("FILE \"a.bin") << QByteArray("FILE \"a.bin");
    }
    void tocFileNames()
    {
        QFETCH(QByteArray, toc);
        QFETCH(QByteArray, copy);
        QCOMPARE(TocFile::withAbsolutePaths(toc, QStringLiteral("/images")), copy);
    }
};

QTEST_GUILESS_MAIN(TestDiscImages)
#include "tst_discimages.moc"
