// Importing songs from comma-separated files: the assignment window's logic,
// the fields as songs take them, categories and media made on the way, and
// what happens when a song cannot be added or the file goes bad.
#include "csvcatalogue.h"

#include "csv/csvreader.h"
#include "csv/importworker.h"
#include "maintenance/testalbumids.h"
#include "store/values.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>

#include <atomic>
#include <climits>
#include <random>
#include <csignal>
#include <thread>

using namespace cx;
using namespace Qt::StringLiterals;

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

// Opens a file in the import window with "MUS:Title=2;..." assignments
// (fields counted from 1) and "3=@D2;..." pictures, and takes its process:
// none when the window refused the file or the assignments.
std::unique_ptr<ImportProcess> prepareImport(CsvCatalogue &c, const QString &path, const QString &assign,
                                             const QString &pictures = {}, bool strip = false)
{
    ImportController controller(*c.program);
    if (controller.openFile(path) != ImportController::Opened::Ok)
        return {};
    for (const QString &a : assign.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = a.split(u'=');
        controller.assign(parts.at(1).toInt() - 1, CsvCatalogue::target(parts.at(0)));
    }
    for (const QString &p : pictures.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = p.indexOf(u'=');
        controller.setPicture(p.left(eq).toInt() - 1, p.mid(eq + 1));
    }
    controller.setStripHeader(strip);
    return controller.takeProcess();
}

// Runs the import of a file as prepareImport sets it up; returns how the run ended.
BatchRun::State importFile(CsvCatalogue &c, const QByteArray &bytes, const QString &assign,
                           const QString &pictures = {}, bool strip = false)
{
    std::unique_ptr<ImportProcess> process = prepareImport(c, c.file(bytes), assign, pictures, strip);
    return process ? runToEnd(*process) : BatchRun::State::Ready;
}

QString day(int y, int m, int d) { return QString::number(dayNumber(QDate(y, m, d))); }

const QString kWaiting = QString::fromLatin1(kWaitingText);


} // namespace

class TestCsvImport : public QObject
{
    Q_OBJECT
private slots:
    void edgeCases_data();
    void edgeCases();
    void playingTimes_data();
    void playingTimes();
    void autoGivesTheExportsPictures();
    void mediaListLearnsImportedNames();
    void windowPreparesFromTheFirstTwoLines();
    void autoAssignsFromAHeader();
    void picturesMustBeginWithAt();
    void okNeedsAnAssignment();
    void emptyFileAsksAgain();
    void fileOfNoTextIsRefused();
    void unreadableFileEndsTheImport();
    void encodings_data();
    void encodings();
    void songsAreNumbered();
    void failedBatchGivesBackItsNumbers();
    void failedSongStopsNamingItsLine();
    void refusedCommitKeepsNothingOfTheTick();
    void cancelKeepsEveryLineBefore();
    void fileRemovedWhileImporting();
    void readErrorStopsWithAMessage();
    void binaryJunk();
    void anotherWriterGetsInAtOnce();
    void waitsForAnotherCopy();
    void cancelWhileWaiting();
    void busyCommitRunsTheBatchAgain();
    void killedImportLeavesWholeSongs();
    void percentFollowsTheBytesRead();
};

void TestCsvImport::edgeCases_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("assign");
    QTest::addColumn<QString>("pictures");
    QTest::addColumn<bool>("strip");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("songs");

    const QStringList artistTitleInfo{s("MUS:Artist"), s("MUS:Title"), s("MUS:AdditionalInformation1")};
    QTest::newRow("quoted comma, doubled quotes, unquoted time")
        << QByteArray("\"Smith, John\",\"say \"\"hi\"\" \"\"twice\"\"\",3:45\r\n")
        << s("MUS:Artist=1;MUS:Title=2;MUS:AdditionalInformation1=3") << QString() << false << artistTitleInfo
        << QStringList{s("Smith, John|say \"hi\" \"twice\"|3:45")};
    QTest::newRow("comma at the end, two commas in a row")
        << QByteArray("a,,c,\r\n") << s("MUS:Artist=1;MUS:Title=2;MUS:Album=3;MUS:Style=4") << QString() << false
        << QStringList{s("MUS:Artist"), s("MUS:Title"), s("MUS:Album"), s("MUS:Style")} << QStringList{s("a||c|")};
    QTest::newRow("header only, stripped") << QByteArray("MUS:Artist,MUS:Title\r\n") << s("MUS:Artist=1")
                                           << QString() << true << QStringList{s("MUS:Artist")} << QStringList{};
    QTest::newRow("header stripped, then songs")
        << QByteArray("MUS:Artist,MUS:Title\r\na,b\r\n") << s("MUS:Artist=1;MUS:Title=2") << QString() << true
        << QStringList{s("MUS:Artist"), s("MUS:Title")} << QStringList{s("a|b")};
    QTest::newRow("date under @D2, and a date that does not fit")
        << QByteArray("\"10/31/1959\",a\r\n\"31/31/1959\",b\r\n") << s("MUS:ReleaseDate=1;MUS:Title=2")
        << s("1=@D2") << false << QStringList{s("MUS:ReleaseDate")} << QStringList{day(1959, 10, 31), s("0")};
    QTest::newRow("date left at @S1000 reads as a plain number")
        << QByteArray("\"10/31/1959\",a\r\n\"1959\",b\r\n") << s("MUS:ReleaseDate=1;MUS:Title=2") << QString()
        << false << QStringList{s("MUS:ReleaseDate")} << QStringList{s("0"), s("1959")};
    QTest::newRow("numbers too large for their fields")
        << QByteArray("300,99999999999,-5,12.7,255\r\n")
        << s("MUS:ChartNumber=1;MUS:BeatsPerMinute=2;MUS:TrackNumber=3;MUS:LastPlayed=4;MUS:Time=5") << QString()
        << false
        << QStringList{s("MUS:ChartNumber"), s("MUS:BeatsPerMinute"), s("MUS:TrackNumber"), s("MUS:LastPlayed"),
                       s("MUS:Time")}
        << QStringList{s("0|0|0|12|255")};
    QTest::newRow("blank category, and a line of nothing")
        << QByteArray("a, \r\n,,\r\n , \r\n") << s("MUS:Artist=1;MUS:CategoryID=2") << QString() << false
        << QStringList{s("MUS:Artist"), s("MUS:CategoryID")} << QStringList{s("a|0")};
    QTest::newRow("memo over several lines")
        << QByteArray("a,\"line one\r\nline two\n\nend\"\r\nb,x\r\n") << s("MUS:Artist=1;MUS:Notes=2") << QString()
        << false << QStringList{s("MUS:Artist"), s("MUS:Notes")}
        << QStringList{s("a|line one\r\nline two\n\nend"), s("b|x")};
    QTest::newRow("lines with fewer fields")
        << QByteArray("a,b,c\r\nd\r\n") << s("MUS:Artist=1;MUS:Title=2;MUS:Album=3") << QString() << false
        << QStringList{s("MUS:Artist"), s("MUS:Title"), s("MUS:Album")} << QStringList{s("a|b|c"), s("d||")};
    QTest::newRow("one field to two targets; the side takes its first character")
        << QByteArray("Abc\r\n") << s("MUS:Side=1;MUS:Style=1") << QString() << false
        << QStringList{s("MUS:Side"), s("MUS:Style")} << QStringList{s("A|Abc")};
    QTest::newRow("texts cut to their fields")
        << QByteArray(QByteArray(45, 'a') + "," + QByteArray(300, 'n') + "\r\n") << s("MUS:Title=1;MUS:Recording=2")
        << QString() << false << QStringList{s("MUS:Title"), s("MUS:Recording")}
        << QStringList{QString(40, u'a') + u'|' + QString(256, u'n')};
    QTest::newRow("empty lines between songs") << QByteArray("a\r\n\r\n\r\nb") << s("MUS:Artist=1") << QString()
                                               << false << QStringList{s("MUS:Artist")}
                                               << QStringList{s("a"), s("b")};
    QTest::newRow("one enormous line") << QByteArray(QByteArray(5'000'000, 'x') + "\r\nb") << s("MUS:Title=1")
                                       << QString() << false << QStringList{s("MUS:Title")}
                                       << QStringList{QString(40, u'x'), s("b")};
    QTest::newRow("a line of 100,000 fields")
        << QByteArray(QByteArray("1,").repeated(100'000) + "\r\nz") << s("MUS:Title=1;MUS:Album=9000") << QString()
        << false << QStringList{s("MUS:Title"), s("MUS:Album")} << QStringList{s("1|"), s("z|")};
}

void TestCsvImport::edgeCases()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, assign);
    QFETCH(QString, pictures);
    QFETCH(bool, strip);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, songs);
    CsvCatalogue c;
    QCOMPARE(importFile(c, file, assign, pictures, strip), BatchRun::State::Completed);
    QCOMPARE(c.rows(TableId::Songs, fields), songs);
    QVERIFY2(c.prompter.shown.isEmpty(), qPrintable(c.prompter.captions().join(u", ")));
    QVERIFY(c.allTablesClosed());
    // Every song has a number of its own, 1, 2, 3 ... in the order of the file.
    QCOMPARE(scalar(*c.program, u"SELECT count(*) FROM crxdata WHERE ID <> rowid"_s), 0);
}

// A playing time read under a time picture is taken as the song form takes a
// typed one: more than two hours read hours first was meant as minutes and
// seconds, as spreadsheets write song lengths.
void TestCsvImport::playingTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<qint64>("time");
    auto row = [](const char *text, const char *picture, qint64 time) {
        QTest::addRow("%s under %s", text, picture) << s(text) << s(picture) << time;
    };
    row("2:53", "@t4", timeValue(0, 2, 53));
    row("2:53", "@T4", timeValue(0, 2, 53));
    row("2:53", "@t1", timeValue(0, 2, 53));
    row("59:59", "@t4", timeValue(0, 59, 59));
    row("4:05", "@t4b", timeValue(0, 4, 5));
    row("00:02:53", "@t4", timeValue(0, 2, 53));
    row("0:04:05", "@t4", timeValue(0, 4, 5));
    row("1:59:00", "@t4", timeValue(1, 59, 0));
    row("2:00", "@t4", timeValue(2, 0, 0));
    row("2:00:00", "@t4", timeValue(2, 0, 0));
    row("02:05:00", "@t4", timeValue(2, 5, 0));
    row("10:00:00", "@t4", timeValue(10, 0, 0));
    row("00:00:00", "@t4", 0);
    row("", "@t4", 0);
    row("not a time", "@t4", 0);
}

void TestCsvImport::playingTimes()
{
    QFETCH(QString, text);
    QFETCH(QString, picture);
    QFETCH(qint64, time);
    CsvCatalogue c;
    QByteArray file = "\"" + text.toUtf8() + "\",song\r\n";
    QCOMPARE(importFile(c, file, u"MUS:Time=1;MUS:Title=2"_s, u"1="_s + picture), BatchRun::State::Completed);
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Time"_s}), QStringList{QString::number(time)});
}

// A&uto gives each field the header names the picture the export writes it
// under; a picture the user chose is kept.
void TestCsvImport::autoGivesTheExportsPictures()
{
    CsvCatalogue c;
    ImportController w(*c.program);
    QCOMPARE(w.openFile(c.file("MUS:ReleaseDate,Time,MUS:LastPlayed,title,MUS:ChartNumber,Other,MUS:Artist\r\n"
                               "\"10/31/1959\",\"2:53\",\"03-06-2025\",\"a\",7,x,\"b\"\r\n")),
             ImportController::Opened::Ok);
    w.setPicture(6, u"@s10"_s); // chosen by hand
    w.autoAssign();
    QStringList pictures;
    for (const auto &f : w.fields())
        pictures << f.picture;
    QCOMPARE(pictures, (QStringList{u"@d2"_s, u"@t4"_s, u"@d17-"_s, u"@s40"_s, u"@n3"_s, u"@N30.9"_s, u"@s10"_s}));
    // A first line that names no field gives no picture.
    ImportController plain(*c.program);
    QCOMPARE(plain.openFile(c.file("\"10/31/1959\",2:53\r\n", u"plain.csv"_s)), ImportController::Opened::Ok);
    plain.autoAssign();
    QCOMPARE(plain.fields().at(0).picture, u"@S1000"_s);
    QCOMPARE(plain.fields().at(1).picture, u"@S1000"_s);
}

// Categories and media formats are made on the way, one for each name.
void TestCsvImport::mediaListLearnsImportedNames()
{
    CsvCatalogue c;
    c.add(TableId::Categories, {{u"CAT:CategoryID"_s, 7}, {u"CAT:Category"_s, u"Rock"_s}});
    QCOMPARE(importFile(c,
                        "a,D,Jazzy\r\nb,C,jazzy\r\nc,B,rock\r\nd,MiniDisc,Big Band\r\ne,cd,\r\nf,,Jazzy\r\n"
                        "g,minidisc,\r\n",
                        u"MUS:Artist=1;MUS:Media=2;MUS:CategoryID=3"_s),
             BatchRun::State::Completed);
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Artist"_s, u"MUS:Media"_s, u"MUS:CategoryID"_s}),
             (QStringList{u"a|Cassette (DBX)|8"_s, u"b|Cassette (Dolby C)|8"_s, u"c|Cassette (Dolby B)|7"_s,
                          u"d|MiniDisc|9"_s, u"e|cd|0"_s, u"f||8"_s, u"g|minidisc|0"_s}));
    // The same name in any case is one category (the key ignores case).
    QCOMPARE(c.rows(TableId::Categories, {u"CAT:CategoryID"_s, u"CAT:Category"_s}),
             (QStringList{u"7|Rock"_s, u"8|Jazzy"_s, u"9|Big Band"_s}));
    // The shipped twelve and the one new name: every song's media is in the list.
    const QStringList media = c.rows(TableId::Media, {u"MED:Media"_s});
    QCOMPARE(media.size(), standardMedia().size() + 1);
    QVERIFY(media.contains(u"MiniDisc"_s));
    for (const char *shipped : {"Cassette (DBX)", "Cassette (Dolby C)", "Cassette (Dolby B)"})
        QVERIFY(media.contains(QString::fromLatin1(shipped)));
    QCOMPARE(scalar(*c.program, u"SELECT count(*) FROM crxdata WHERE Media <> '' AND lower(Media) NOT IN "
                                u"(SELECT lower(Media) FROM crxmedia)"_s),
             0);
}

void TestCsvImport::windowPreparesFromTheFirstTwoLines()
{
    CsvCatalogue c;
    ImportController w(*c.program);
    QCOMPARE(w.openFile(c.file("\"a\",1,\"x\",\r\n\"b\",2,3\r\n\"c\",3,\"z\"\r\n")), ImportController::Opened::Ok);
    QStringList names, kinds, values;
    for (const auto &f : w.fields()) {
        names << f.name;
        kinds << ImportController::pictureKind(f.picture);
        values << f.value;
    }
    // The comma at the end of the first line starts no field.
    QCOMPARE(names, (QStringList{u"Field_1"_s, u"Field_2"_s, u"Field_3"_s}));
    // The second line gives the first field quoted, the others unquoted.
    QCOMPARE(kinds, (QStringList{u"Alpha-num"_s, u"Numeric"_s, u"Numeric"_s}));
    QCOMPARE(w.fields().at(1).picture, u"@N30.9"_s);
    QCOMPARE(w.fields().at(0).picture, u"@S1000"_s);
    QCOMPARE(values, (QStringList{u"a"_s, u"1"_s, u"x"_s}));
    QCOMPARE(w.recordNumber(), 1);
    QVERIFY(w.canNext());
    QVERIFY(w.canAuto());
    QVERIFY(w.next());
    QCOMPARE(w.recordNumber(), 2);
    QCOMPARE(w.fields().at(2).value, u"3"_s);
    QVERIFY(!w.canAuto()); // after the first Next
    QVERIFY(w.next());
    QCOMPARE(w.recordNumber(), 3);
    QCOMPARE(w.fields().at(0).value, u"c"_s);
    QVERIFY(!w.canNext()); // the end of the file
    QVERIFY(!w.next());
    // A picture other than @S and @N shows as itself.
    w.setPicture(2, u"@D2"_s);
    QCOMPARE(ImportController::pictureKind(w.fields().at(2).picture), u"@D2"_s);
    // A long value keeps its first hundred characters.
    ImportController longValue(*c.program);
    QCOMPARE(longValue.openFile(c.file(QByteArray(300, 'v'), u"long.csv"_s)), ImportController::Opened::Ok);
    QCOMPARE(longValue.fields().at(0).value, QString(ImportController::kValueLength, u'v'));
}

void TestCsvImport::autoAssignsFromAHeader()
{
    CsvCatalogue c;
    ImportController w(*c.program);
    QCOMPARE(w.openFile(c.file("MUS:Artist,title ,MUS:CategoryID,CAT:Category,Other\r\na,b,3,Jazz,x\r\n")),
             ImportController::Opened::Ok);
    w.assign(4, CsvCatalogue::target(u"MUS:Style"_s)); // kept: A&uto fills only what is free
    w.autoAssign();
    QCOMPARE(w.assignedTo(CsvCatalogue::target(u"MUS:Artist"_s)), 0);
    QCOMPARE(w.assignedTo(CsvCatalogue::target(u"MUS:Title"_s)), 1);
    // The song's category is read by its name: a column of names serves it
    // rather than one of numbers.
    QCOMPARE(w.assignedTo(CsvCatalogue::target(u"MUS:CategoryID"_s)), 3);
    QCOMPARE(w.assignedTo(CsvCatalogue::target(u"MUS:Style"_s)), 4);
    QCOMPARE(w.assignedTo(CsvCatalogue::target(u"MUS:Album"_s)), -1);
    QCOMPARE(w.targetOf(1), CsvCatalogue::target(u"MUS:Title"_s));
    QVERIFY(w.stripHeader());
    std::unique_ptr<ImportProcess> p = w.takeProcess();
    QVERIFY(p);
    QCOMPARE(runToEnd(*p), BatchRun::State::Completed);
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Artist"_s, u"MUS:Title"_s, u"MUS:Style"_s, u"MUS:CategoryID"_s}),
             QStringList{u"a|b|x|1"_s});
    QCOMPARE(c.rows(TableId::Categories, {u"CAT:Category"_s}), QStringList{u"Jazz"_s});

    // A first line that names no field is no header: nothing is assigned and
    // it stays a line to import.
    ImportController plain(*c.program);
    QCOMPARE(plain.openFile(c.file("a,b\r\n", u"plain.csv"_s)), ImportController::Opened::Ok);
    plain.autoAssign();
    QVERIFY(!plain.stripHeader());
    for (int t = 0; t < plain.targetCount(); ++t)
        QCOMPARE(plain.assignedTo(t), -1);
}

void TestCsvImport::picturesMustBeginWithAt()
{
    CsvCatalogue c;
    ImportController w(*c.program);
    QVERIFY(!w.checkPicture(u"d2"_s));
    QCOMPARE(c.prompter.captions(), QStringList{u"Invalid Picture!"_s});
    QCOMPARE(c.prompter.shown.at(0).text, u"Pictures must begin with \"@\""_s);
    QVERIFY(w.checkPicture(u"@d2"_s));
    QCOMPARE(c.prompter.shown.size(), 1);
}

void TestCsvImport::okNeedsAnAssignment()
{
    CsvCatalogue c;
    ImportController w(*c.program);
    QCOMPARE(w.openFile(c.file("a,b\r\n")), ImportController::Opened::Ok);
    QVERIFY(!w.takeProcess());
    QCOMPARE(c.prompter.captions(), QStringList{u"No Fields Selected for Import!"_s});
    QCOMPARE(c.prompter.shown.at(0).text, u"You must select one or more fields to import."_s);
    w.assign(1, 0);
    QVERIFY(w.unassign(0));
    QVERIFY(!w.takeProcess());
    w.assign(1, 0);
    QVERIFY(w.takeProcess());
}

void TestCsvImport::emptyFileAsksAgain()
{
    CsvCatalogue c;
    const QStringList files{c.file({}, u"empty.csv"_s), c.file("\r\n\n\r\n", u"breaks.csv"_s),
                            c.file("a,b\r\n", u"good.csv"_s)};
    int asked = 0;
    ImportController w(*c.program);
    QVERIFY(w.chooseFile([&] { return files.at(asked++); }));
    QCOMPARE(asked, 3);
    QCOMPARE(c.prompter.captions(), (QStringList{u"Attention!"_s, u"Attention!"_s}));
    QCOMPARE(c.prompter.shown.at(0).text, u"That file is empty!  Please pick another file."_s);
    QCOMPARE(w.fileName(), files.at(2));
    QCOMPARE(w.fields().size(), 2);
    // Cancelling the dialog ends the import.
    ImportController cancelled(*c.program);
    QVERIFY(!cancelled.chooseFile([] { return QString(); }));
}

// A picture, an archive or a file with NULs in it is no comma-delimited file:
// it is refused when chosen, with a message, and the dialog opens again;
// nothing is read from it, let alone written.
void TestCsvImport::fileOfNoTextIsRefused()
{
    CsvCatalogue c;
    std::mt19937 random(1997);
    QByteArray junk(300'000, Qt::Uninitialized);
    for (char &ch : junk)
        ch = char(random() % 256);
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));
    const QStringList files{c.file(junk, u"junk.csv"_s), c.file(png, u"cover.csv"_s),
                            c.file(QByteArray("a,b\r\nc\0,d\r\n", 11), u"nul.csv"_s),
                            c.file("a,b\r\n", u"good.csv"_s)};
    const QStringList mediaBefore = c.rows(TableId::Media, {u"MED:Media"_s});
    int asked = 0;
    ImportController w(*c.program);
    QVERIFY(w.chooseFile([&] { return files.at(asked++); }));
    QCOMPARE(asked, 4);
    QCOMPARE(c.prompter.captions(), (QStringList{u"Attention!"_s, u"Attention!"_s, u"Attention!"_s}));
    QCOMPARE(c.prompter.shown.at(0).text,
             u"junk.csv is not a text file: it holds bytes that no comma-delimited file holds.  Please pick another "
             "file."_s);
    QVERIFY(c.prompter.shown.at(2).text.startsWith(u"nul.csv is not a text file"_s));
    QCOMPARE(w.fileName(), files.at(3));
    QCOMPARE(c.count(TableId::Songs), 0);
    QCOMPARE(c.count(TableId::Categories), 0);
    QCOMPARE(c.rows(TableId::Media, {u"MED:Media"_s}), mediaBefore);
}

void TestCsvImport::unreadableFileEndsTheImport()
{
    CsvCatalogue c;
    const QString missing = c.dir.filePath(u"missing.csv"_s);
    ImportController w(*c.program);
    int asked = 0;
    QVERIFY(!w.chooseFile([&] {
        ++asked;
        return missing;
    }));
    QCOMPARE(asked, 1);
    QCOMPARE(c.prompter.captions(), QStringList{u"Cannot OPEN "_s + missing});
    QCOMPARE(c.prompter.shown.at(0).text, u"Error #2 - No such file or directory"_s);
}

void TestCsvImport::encodings_data()
{
    QTest::addColumn<QByteArray>("file");
    const QString text = u"Björk,\"Sigur Rós – “Ágætis byrjun”\",Motörhead €"_s;
    auto utf16 = [&](bool big) {
        QByteArray out = big ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (QChar ch : QString(text + u"\r\n"_s)) {
            const char hi = char(ch.unicode() >> 8), lo = char(ch.unicode() & 0xFF);
            out += big ? hi : lo;
            out += big ? lo : hi;
        }
        return out;
    };
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF" + text.toUtf8());
    QTest::newRow("UTF-8") << text.toUtf8();
    QTest::newRow("UTF-16 little-endian") << utf16(false);
    QTest::newRow("UTF-16 big-endian") << utf16(true);
    QTest::newRow("Windows-1252") << QByteArray("Bj\xF6rk,\"Sigur R\xF3s \x96 \x93\xC1g\xE6tis byrjun\x94\",Mot\xF6rhead \x80");
}

void TestCsvImport::encodings()
{
    QFETCH(QByteArray, file);
    CsvCatalogue c;
    QCOMPARE(importFile(c, file, u"MUS:Artist=1;MUS:Title=2;MUS:Album=3"_s), BatchRun::State::Completed);
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Artist"_s, u"MUS:Title"_s, u"MUS:Album"_s}),
             QStringList{u"Björk|Sigur Rós – “Ágætis byrjun”|Motörhead €"_s});
}

// Imported songs are numbered as the album link test numbers songs without a
// number: upward from the highest number in use, read again in each of the
// import's transactions (another copy may have numbered songs meanwhile), so
// that they can be put on albums at once. Songs the import did not add keep
// their numbers, an old song without one too.
void TestCsvImport::songsAreNumbered()
{
    CsvCatalogue c;
    c.add(TableId::Songs, {songFrom(u"Old|A|0|41||first"_s), songFrom(u"Old|A|0|5||second"_s),
                           songFrom(u"Old|A|0|0||unnumbered"_s)});
    QByteArray file;
    for (int i = 1; i <= 30; ++i)
        file += "song " + QByteArray::number(i) + ",Kind of Blue,Miles\r\n";
    std::unique_ptr<ImportProcess> p = prepareImport(c, c.file(file), u"MUS:Title=1;MUS:Album=2;MUS:Artist=3"_s);
    QVERIFY(p);
    p->setLinesPerTick(10);
    BatchRun run(*p);
    QVERIFY(run.begin());
    QVERIFY(run.tick());
    // Another copy numbers a song between two of the import's transactions.
    c.outside(u"UPDATE crxdata SET ID = 1000 WHERE Title = 'unnumbered'"_s);
    while (run.tick()) {
    }
    QCOMPARE(run.state(), BatchRun::State::Completed);
    QStringList expected{u"first|41"_s, u"second|5"_s, u"unnumbered|1000"_s};
    for (int i = 1; i <= 30; ++i)
        expected << u"song %1|%2"_s.arg(i).arg(i <= 10 ? 41 + i : 1000 + i - 10);
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Title"_s, u"MUS:ID"_s}), expected);
    QCOMPARE(scalar(*c.program, u"SELECT count(DISTINCT ID) FROM crxdata"_s), 33);

    // The link test finds nothing left to number among them.
    c.outside(u"UPDATE crxdata SET ID = 0 WHERE Title = 'unnumbered'"_s);
    TestAlbumIDs test(*c.program);
    QCOMPARE(runToEnd(test), BatchRun::State::Completed);
    expected[2] = u"unnumbered|1021"_s;
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Title"_s, u"MUS:ID"_s}), expected);
}

// A transaction of the import that is rolled back gives its numbers back:
// none of its songs is left, and the next songs take the numbers after the
// last song kept. A song that cannot be added takes no number either.
void TestCsvImport::failedBatchGivesBackItsNumbers()
{
    CsvCatalogue c;
    c.add(TableId::Songs, songFrom(u"Old|A|0|7||old"_s));
    QByteArray file;
    for (int i = 1; i <= 30; ++i)
        file += "song " + QByteArray::number(i) + "\r\n";
    std::unique_ptr<ImportProcess> p = prepareImport(c, c.file(file), u"MUS:Title=1"_s);
    QVERIFY(p);
    p->setLinesPerTick(10);
    BatchRun run(*p);
    QVERIFY(run.begin());
    QVERIFY(run.tick());
    p->worker()->database().failNextCommit(10 /* an I/O error */);
    QVERIFY(!run.tick());
    QCOMPARE(run.state(), BatchRun::State::Stopped);
    QStringList expected{u"old|7"_s};
    for (int i = 1; i <= 10; ++i)
        expected << u"song %1|%2"_s.arg(i).arg(7 + i);
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Title"_s, u"MUS:ID"_s}), expected);

    // The next import goes on from the last number kept; its failing song
    // takes none.
    c.outside(u"CREATE TRIGGER refuse BEFORE INSERT ON crxdata WHEN NEW.Title = 'boom' "
              "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"_s);
    QCOMPARE(importFile(c, "more 1\r\nmore 2\r\nboom\r\n", u"MUS:Title=1"_s), BatchRun::State::Stopped);
    c.outside(u"DROP TRIGGER refuse"_s);
    QCOMPARE(importFile(c, "last\r\n", u"MUS:Title=1"_s, {}, false), BatchRun::State::Completed);
    expected << u"more 1|18"_s << u"more 2|19"_s << u"last|20"_s;
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Title"_s, u"MUS:ID"_s}), expected);
}

// A song that cannot be added stops the import: the lines before it are
// stored (their categories too), the failing line's new category is undone
// with it, and the message names the line of the file.
void TestCsvImport::failedSongStopsNamingItsLine()
{
    CsvCatalogue c;
    c.outside(u"CREATE TRIGGER refuse BEFORE INSERT ON crxdata WHEN NEW.Title = 'boom' "
              "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"_s);
    const QByteArray file = "MUS:Title,Category\r\none,Early\r\n\"two\r\nlines\",Early\r\nthree,Middle\r\n"
                            "boom,Brand New\r\nfive,Late\r\n";
    QCOMPARE(importFile(c, file, u"MUS:Title=1;MUS:CategoryID=2"_s, {}, true), BatchRun::State::Stopped);
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Title"_s}), (QStringList{u"one"_s, u"two\r\nlines"_s, u"three"_s}));
    QCOMPARE(c.rows(TableId::Categories, {u"CAT:Category"_s}), (QStringList{u"Early"_s, u"Middle"_s}));
    QCOMPARE(c.prompter.captions(), QStringList{u"Cannot ADD to Cantorix!"_s});
    const QString text = c.prompter.shown.at(0).text;
    QVERIFY2(text.startsWith(u"Error #"_s) && text.contains(u"refused by the test"_s), qPrintable(text));
    QVERIFY2(text.contains(u"Line 6 of the file"_s), qPrintable(text));
    QVERIFY(c.allTablesClosed());
}

// A commit the engine refuses keeps nothing of the tick: the message names the
// tick's first line, and no category of the tick is left behind.
void TestCsvImport::refusedCommitKeepsNothingOfTheTick()
{
    CsvCatalogue c;
    std::unique_ptr<ImportProcess> p = prepareImport(c, c.file("a,New\r\nb,New\r\nc,Other\r\n"), u"MUS:Artist=1;MUS:CategoryID=2"_s);
    QVERIFY(p);
    p->setLinesPerTick(1000);
    BatchRun run(*p);
    QVERIFY(run.begin());
    p->worker()->database().failNextCommit(10 /* an I/O error */);
    QVERIFY(!run.tick());
    QCOMPARE(run.state(), BatchRun::State::Stopped);
    QCOMPARE(c.count(TableId::Songs), 0);
    QCOMPARE(c.count(TableId::Categories), 0);
    QCOMPARE(c.prompter.captions(), QStringList{u"Cannot ADD to Cantorix!"_s});
    QVERIFY2(c.prompter.shown.at(0).text.contains(u"Line 1 of the file"_s), qPrintable(c.prompter.shown.at(0).text));
}

void TestCsvImport::cancelKeepsEveryLineBefore()
{
    CsvCatalogue c;
    QByteArray file;
    for (int i = 1; i <= 50; ++i)
        file += "song " + QByteArray::number(i) + "\r\n";
    std::unique_ptr<ImportProcess> p = prepareImport(c, c.file(file), u"MUS:Title=1"_s);
    QVERIFY(p);
    p->setLinesPerTick(1); // one line a tick
    QCOMPARE(runToEnd(*p, 3), BatchRun::State::Cancelled);
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Title"_s}), (QStringList{u"song 1"_s, u"song 2"_s, u"song 3"_s}));
    QVERIFY(c.allTablesClosed());
    QVERIFY(c.prompter.shown.isEmpty());
}

// The open file stays readable after its name is removed: the import goes on
// to its end.
void TestCsvImport::fileRemovedWhileImporting()
{
    CsvCatalogue c;
    QByteArray file;
    for (int i = 1; i <= 3000; ++i)
        file += "song " + QByteArray::number(i) + ",artist\r\n";
    const QString path = c.file(file);
    std::unique_ptr<ImportProcess> p = prepareImport(c, path, u"MUS:Title=1"_s);
    QVERIFY(p);
    p->setLinesPerTick(100);
    BatchRun run(*p);
    QVERIFY(run.begin());
    QVERIFY(run.tick());
    QVERIFY(c.count(TableId::Songs) < 3000);
    QVERIFY(QFile::remove(path));
    while (run.tick()) {
    }
    QCOMPARE(run.state(), BatchRun::State::Completed);
    QCOMPARE(c.count(TableId::Songs), 3000);
    QVERIFY(c.prompter.shown.isEmpty());
}

// A file that cannot be read on (a disk taken away) ends the import with a
// message; what was read before is stored.
void TestCsvImport::readErrorStopsWithAMessage()
{
    class FailingDevice : public QBuffer
    {
    public:
        using QBuffer::QBuffer;
        qint64 failAfter = 0;

    protected:
        qint64 readData(char *data, qint64 maxSize) override
        {
            if (pos() >= failAfter) {
                setErrorString(u"Input/output error"_s);
                return -1;
            }
            return QBuffer::readData(data, qMin(maxSize, failAfter - pos()));
        }
    };
    CsvCatalogue c;
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "song " + QByteArray::number(i) + "\r\n";
    auto device = std::make_unique<FailingDevice>();
    device->setData(bytes);
    device->failAfter = 100'000;
    QVERIFY(device->open(QIODevice::ReadOnly));
    auto reader = std::make_unique<CsvReader>();
    QCOMPARE(reader->open(std::move(device), u"removed.csv"_s), CsvReader::Opened::Ok);
    ImportPlan plan;
    plan.fields = {{u"@S1000"_s, {CsvCatalogue::target(u"MUS:Title"_s)}}};
    ImportProcess p(*c.program, std::move(reader), plan);
    QCOMPARE(runToEnd(p), BatchRun::State::Stopped);
    QCOMPARE(c.prompter.captions(), QStringList{u"Cannot READ removed.csv"_s});
    const qint64 stored = c.count(TableId::Songs);
    QVERIFY(stored > 1000 && stored < 20000);
    QVERIFY2(c.prompter.shown.at(0).text.contains(u"line %1"_s.arg(stored + 1)), qPrintable(c.prompter.shown.at(0).text));
    QVERIFY(c.allTablesClosed());
}

// Whatever bytes pass for text (separators, quotes and line ends among bytes
// of every kind, a control now and then), the import ends normally and every
// song holds what its fields can hold.
void TestCsvImport::binaryJunk()
{
    CsvCatalogue c;
    std::mt19937 random(1997);
    QByteArray junk(300'000, Qt::Uninitialized);
    for (char &ch : junk) {
        const unsigned r = random() % 100;
        ch = r < 10 ? ',' : r < 18 ? '"' : r < 24 ? '\n' : r < 29 ? '\r' : r < 30 ? char(1 + random() % 31)
                                                                         : char(0x20 + random() % 0xE0);
    }
    QCOMPARE(importFile(c, junk,
                        u"MUS:Title=1;MUS:Artist=2;MUS:ReleaseDate=3;MUS:ChartNumber=4;MUS:CategoryID=5;MUS:Media=6"_s,
                        u"3=@D2"_s),
             BatchRun::State::Completed);
    QVERIFY2(c.prompter.shown.isEmpty(), qPrintable(c.prompter.captions().join(u", ")));
    QVERIFY(c.count(TableId::Songs) > 100);
    QCOMPARE(scalar(*c.program, u"SELECT count(*) FROM crxdata WHERE length(Title) > 40 OR length(Artist) > 40 "
                                u"OR ChartNumber NOT BETWEEN 0 AND 255 OR instr(Title, char(0)) > 0"_s),
             0);
    // Every song's category and media are in their lists.
    QCOMPARE(scalar(*c.program, u"SELECT count(*) FROM crxdata WHERE CategoryID <> 0 AND CategoryID NOT IN "
                                u"(SELECT CategoryID FROM CRXCAT)"_s),
             0);
    QCOMPARE(scalar(*c.program, u"SELECT count(*) FROM crxdata s WHERE Media <> '' AND NOT EXISTS "
                                u"(SELECT 1 FROM crxmedia m WHERE m.k_Media = s.k_Media)"_s),
             0);
}

// The work holds the write lock only until another write of the program
// wants it: it commits after the line it is on, and goes on afterwards.
void TestCsvImport::anotherWriterGetsInAtOnce()
{
    CsvCatalogue c;
    QByteArray file;
    for (int i = 0; i < 20000; ++i)
        file += "song " + QByteArray::number(i) + "\r\n";
    std::unique_ptr<ImportProcess> p = prepareImport(c, c.file(file), u"MUS:Title=1"_s);
    QVERIFY(p);
    p->setLinesPerTick(INT_MAX); // the whole file in one transaction, unless someone waits
    BatchRun run(*p);
    QVERIFY(run.begin());
    ImportWorker *worker = p->worker();
    std::atomic<int> begun{-1};
    std::thread other([&] {
        while (worker->songsAdded() == 0)
            std::this_thread::yield();
        Database db(c.path);
        if (db.connect(false) != StorageCode::NoError)
            return;
        WriteTransaction tx(db);
        begun = int(tx.begun());
        if (tx.begun() == StorageCode::NoError)
            (void)tx.commit();
    });
    QVERIFY(run.tick()); // ended early, lines remain
    other.join();
    QCOMPARE(begun.load(), int(StorageCode::NoError));
    QVERIFY(worker->songsAdded() < 20000);
    while (run.tick()) {
    }
    QCOMPARE(run.state(), BatchRun::State::Completed);
    QCOMPARE(c.count(TableId::Songs), 20000);
}

// Another copy holding the write lock longer than a write waits for it does
// not end the import: the import says that it waits, and goes on when the
// lock is free, every song stored once.
void TestCsvImport::waitsForAnotherCopy()
{
    CsvCatalogue c;
    LockHolder other(c.path);
    QVERIFY(other.connected());
    QByteArray file;
    for (int i = 1; i <= 1000; ++i)
        file += "song " + QByteArray::number(i) + ",Kind " + QByteArray::number(i % 7) + "\r\n";
    std::unique_ptr<ImportProcess> p = prepareImport(c, c.file(file), u"MUS:Title=1;MUS:CategoryID=2"_s);
    QVERIFY(p);
    p->setLinesPerTick(100);
    BatchRun run(*p);
    QVERIFY(run.begin());
    const QList<qint64> holdAt{100, 400, 700};
    qsizetype holds = 0;
    QStringList statuses;
    for (;;) {
        if (holds < holdAt.size() && p->songsAdded() >= holdAt.at(holds)) {
            // Longer than the two seconds a write waits for the lock.
            QVERIFY(other.hold(2500));
            ++holds;
        }
        const bool more = run.tick();
        if (statuses.isEmpty() || statuses.last() != run.statusText())
            statuses << run.statusText();
        if (!more)
            break;
    }
    other.release();
    QCOMPARE(run.state(), BatchRun::State::Completed);
    QCOMPARE(holds, holdAt.size());
    QCOMPARE(statuses, (QStringList{u"Importing"_s, kWaiting, u"Importing"_s, kWaiting, u"Importing"_s, kWaiting,
                                    u"Importing"_s, u"Process Completed"_s}));
    QVERIFY2(c.prompter.shown.isEmpty(), qPrintable(c.prompter.captions().join(u", ")));
    QCOMPARE(c.count(TableId::Songs), 1000);
    QCOMPARE(scalar(*c.program, u"SELECT count(DISTINCT Title) FROM crxdata"_s), 1000);
    QCOMPARE(scalar(*c.program, u"SELECT count(*) FROM crxdata WHERE ID <> rowid"_s), 0);
    QCOMPARE(c.rows(TableId::Categories, {u"CAT:Category"_s}).size(), 7);
    QCOMPARE(scalar(*c.program, u"SELECT count(*) FROM crxdata WHERE CategoryID NOT IN (SELECT CategoryID FROM CRXCAT)"_s),
             0);
    QVERIFY(c.allTablesClosed());
}

// Cancel ends an import that waits for another copy at once, without waiting
// for the other copy; what was stored before stays.
void TestCsvImport::cancelWhileWaiting()
{
    CsvCatalogue c;
    LockHolder other(c.path);
    QVERIFY(other.connected());
    QByteArray file;
    for (int i = 1; i <= 100'000; ++i)
        file += "song " + QByteArray::number(i) + "\r\n";
    std::unique_ptr<ImportProcess> p = prepareImport(c, c.file(file), u"MUS:Title=1"_s); // on its own thread
    QVERIFY(p);
    BatchRun run(*p);
    QVERIFY(run.begin());
    while (p->songsAdded() == 0)
        QVERIFY(run.tick());
    QVERIFY(other.hold(60'000));
    while (run.statusText() != kWaiting)
        QVERIFY(run.tick());
    run.cancel();
    QCOMPARE(run.state(), BatchRun::State::Cancelled);
    QVERIFY(other.holding()); // the cancel did not wait for it
    other.release();
    QVERIFY2(c.prompter.shown.isEmpty(), qPrintable(c.prompter.captions().join(u", ")));
    const qint64 stored = c.count(TableId::Songs);
    QVERIFY(stored > 0 && stored < 100'000);
    QCOMPARE(p->songsAdded(), stored);
    QCOMPARE(scalar(*c.program, u"SELECT count(*) FROM crxdata WHERE ID <> rowid"_s), 0);
    QVERIFY(c.allTablesClosed());
}

// A commit refused because another copy holds the lock runs the batch again
// from where it began, as if it had never run: its categories and media are
// added again, its songs numbered again, the percentage goes back.
void TestCsvImport::busyCommitRunsTheBatchAgain()
{
    CsvCatalogue c;
    QByteArray file;
    for (int i = 1; i <= 30; ++i)
        file += "song " + QByteArray::number(i) + "," + (i <= 10 ? "Early" : i <= 20 ? "Late" : "Last") + ","
                + (i <= 10 ? "CD" : "MiniDisc") + "\r\n";
    std::unique_ptr<ImportProcess> p = prepareImport(c, c.file(file), u"MUS:Title=1;MUS:CategoryID=2;MUS:Media=3"_s);
    QVERIFY(p);
    p->setLinesPerTick(10);
    BatchRun run(*p);
    QVERIFY(run.begin());
    QVERIFY(run.tick());
    const int percent = run.percent();
    QCOMPARE(p->songsAdded(), 10);
    p->worker()->database().failNextCommit(5 /* the engine's "busy" */);
    QVERIFY(run.tick());
    QCOMPARE(run.statusText(), kWaiting);
    QCOMPARE(run.percent(), percent);
    QCOMPARE(p->songsAdded(), 10);
    QCOMPARE(c.count(TableId::Songs), 10);
    while (run.tick()) {
    }
    QCOMPARE(run.state(), BatchRun::State::Completed);
    QVERIFY2(c.prompter.shown.isEmpty(), qPrintable(c.prompter.captions().join(u", ")));
    QStringList expected;
    for (int i = 1; i <= 30; ++i)
        expected << u"song %1|%2|%3"_s.arg(i).arg(i).arg(i <= 10 ? 1 : i <= 20 ? 2 : 3);
    QCOMPARE(c.rows(TableId::Songs, {u"MUS:Title"_s, u"MUS:ID"_s, u"MUS:CategoryID"_s}), expected);
    QCOMPARE(c.rows(TableId::Categories, {u"CAT:CategoryID"_s, u"CAT:Category"_s}),
             (QStringList{u"1|Early"_s, u"2|Late"_s, u"3|Last"_s}));
    QCOMPARE(scalar(*c.program, u"SELECT count(*) FROM crxmedia WHERE Media = 'MiniDisc'"_s), 1);
}

// An import killed at any moment leaves whole transactions: the songs of the
// file's first lines, each once and whole, numbered on from the songs before,
// with their categories in the list, and a catalogue that checks clean.
void TestCsvImport::killedImportLeavesWholeSongs()
{
    CsvCatalogue c;
    QByteArray file;
    for (int i = 1; i <= 120'000; ++i)
        file += "song " + QByteArray::number(i) + ",Kind " + QByteArray::number(i % 50) + "\r\n";
    const QString path = c.file(file);
    qint64 rows = 0;
    for (const qint64 killAfter : {1, 60'000}) {
        QProcess importer;
        importer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        importer.start(QStringLiteral(CSV_IMPORTER), {c.path, path});
        QVERIFY(importer.waitForStarted());
        qint64 added = 0;
        while (added < killAfter) {
            QVERIFY2(importer.waitForReadyRead(60'000), "the import ended or stalled before it was killed");
            while (importer.canReadLine())
                added = importer.readLine().trimmed().toLongLong();
        }
        ::kill(pid_t(importer.processId()), SIGKILL);
        QVERIFY(importer.waitForFinished());
        QCOMPARE(importer.exitStatus(), QProcess::CrashExit);

        Statement check = c.program->database().statement(u"PRAGMA integrity_check"_s);
        QVERIFY(check.next());
        QCOMPARE(check.text(0), u"ok"_s);
        check.reset();
        // Each import's songs are the file's first lines in order.
        Statement songs = c.program->database().statement(u"SELECT rowid, ID, Title, CategoryID FROM crxdata ORDER BY rowid"_s);
        qint64 expected = 1;
        rows = 0;
        while (songs.next()) {
            ++rows;
            QCOMPARE(songs.integer(1), songs.integer(0));
            if (songs.text(2) == u"song 1"_s)
                expected = 1;
            QCOMPARE(songs.text(2), u"song %1"_s.arg(expected++));
        }
        songs.reset();
    }
    // The second import was killed after several of its transactions.
    QVERIFY(rows > 0 && rows < 2 * 120'000);
    QCOMPARE(scalar(*c.program, u"SELECT count(*) FROM crxdata WHERE CategoryID NOT IN (SELECT CategoryID FROM CRXCAT)"_s),
             0);
    QCOMPARE(scalar(*c.program, u"SELECT count(*) FROM CRXCAT"_s), 50);
}

void TestCsvImport::percentFollowsTheBytesRead()
{
    CsvCatalogue c;
    QByteArray file;
    for (int i = 0; i < 100; ++i)
        file += "0123456789\r\n"; // 12 bytes a line
    ImportController w(*c.program);
    QCOMPARE(w.openFile(c.file(file)), ImportController::Opened::Ok);
    w.assign(0, 0);
    std::unique_ptr<ImportProcess> p = w.takeProcess();
    p->setLinesPerTick(1);
    BatchRun run(*p);
    QVERIFY(run.begin());
    QCOMPARE(run.percentText(), u"0% Completed"_s);
    for (int i = 0; i < 25; ++i)
        QVERIFY(run.tick());
    // 25 of 100 lines stored.
    QCOMPARE(run.percent(), 25);
    while (run.tick()) {
    }
    QCOMPARE(run.statusText(), u"Process Completed"_s);
    QCOMPARE(run.percentText(), u"100% Completed"_s);
}

QTEST_GUILESS_MAIN(TestCsvImport)
#include "tst_csvimport.moc"
