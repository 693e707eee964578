/*
 * Tests four catalogue maintenance batch processes: CopyToAlbum, which links songs to albums and
 * creates the missing ones; TestAlbumIDs, which repairs song links and numbers unnumbered songs;
 * and the two processes that turn release dates into years. Each test builds a fresh
 * MaintenanceCatalogue and fills the Songs and Album tables. It then runs a process, either
 * through runToEnd or tick by tick through a BatchRun, and compares the stored rows, the prompts
 * the ScriptedPrompter recorded and whether every table was closed again. Failures are brought
 * about from outside the program: SQL triggers that refuse writes, a dropped table, a write
 * transaction held on another connection, and a second Program adding a song between ticks. The
 * helpers in the anonymous namespace map a process name from a data row to its object and count
 * the records it has handled, so one data-driven test covers all four processes.
 */
#include "fixture.h"
#include "maintenance/batchrun.h"
#include "maintenance/convertalbumdatetoyear.h"
#include "maintenance/convertdatetoyear.h"
#include "maintenance/copytoalbum.h"
#include "maintenance/testalbumids.h"
#include "store/values.h"

using namespace cx;
using namespace Qt::StringLiterals;

namespace {
// Builds the process named in a data row. An unknown name ends the test run through qFatal instead
// of yielding a null process.
std::unique_ptr<BatchProcess> makeProcess(const QString &name, Program &program)
{
    if (name == QLatin1String("CopyToAlbum"))
        return std::make_unique<CopyToAlbum>(program);
    if (name == QLatin1String("TestAlbumIDs"))
        return std::make_unique<TestAlbumIDs>(program);
    if (name == QLatin1String("ConvertDateToYear"))
        return std::make_unique<ConvertDateToYear>(program);
    if (name == QLatin1String("ConvertAlbumDateToYear"))
        return std::make_unique<ConvertAlbumDateToYear>(program);
    qFatal("no process %s", qPrintable(name));
}

// Gives the release value of a calendar day as the decimal text of dayNumber, ready to paste into
// the compact song and album strings; datesBecomeYears expects the processes to turn such a value
// into its year.
QString day(int y, int m, int d) { return QString::number(dayNumber(QDate(y, m, d))); }

// n records that each process has work to do on, in the order it walks them.
void fillForProcess(MaintenanceCatalogue &c, const QString &process, int n)
{
    // Albums get AlbumID i, while songs get AlbumID 0, ID 0 and a full date, so each process finds
    // work on every record. Because every title is distinct, CopyToAlbum must create one album per
    // song.
    QStringList records;
    for (int i = 1; i <= n; ++i) {
        // Zero padding to five digits, e.g. "Album 00007" for i = 7, keeps text order the same as
        // number order for up to 99999 records.
        const QString album = QStringLiteral("Album %1").arg(i, 5, 10, QLatin1Char('0'));
        if (process == QLatin1String("ConvertAlbumDateToYear"))
            records << QString::number(i) + QStringLiteral("|Artist|") + album + QLatin1Char('|') + day(1985, 6, 15);
        else
            records << QStringLiteral("Artist|") + album + QStringLiteral("|0|0|") + day(1985, 6, 15);
    }
    // The album process reads the Album table and the others read Songs; c.add stores the whole
    // batch in one transaction.
    if (process == QLatin1String("ConvertAlbumDateToYear"))
        c.add(TableId::Album, albumsFrom(records));
    else
        c.add(TableId::Songs, songsFrom(records));
}

// How many records of fillForProcess() the process has handled.
QString handledQuery(const QString &process)
{
    // Each query counts records that no longer look as fillForProcess left them: CopyToAlbum sets
    // AlbumID, TestAlbumIDs sets ID, and the date processes leave a value no greater than 3000,
    // the largest one datesBecomeYears keeps as a year. Raw SQL uses the stored column names, not
    // the MUS: or ALB: field names.
    if (process == QLatin1String("CopyToAlbum"))
        return QStringLiteral("SELECT count(*) FROM crxdata WHERE AlbumID<>0");
    if (process == QLatin1String("TestAlbumIDs"))
        return QStringLiteral("SELECT count(*) FROM crxdata WHERE ID<>0");
    if (process == QLatin1String("ConvertDateToYear"))
        return QStringLiteral("SELECT count(*) FROM crxdata WHERE ReleaseDate<=3000");
    // Any other name is taken to be ConvertAlbumDateToYear, the only process here that works on
    // crxalbum.
    return QStringLiteral("SELECT count(*) FROM crxalbum WHERE ReleaseDate<=3000");
}

// Installed through c.outside, this trigger aborts any update of a song whose album title is Bad,
// so a store fails on the second record of the failedStoreStopsTheProcess rows, and the text
// 'refused' shows up in the message checked there.
const QString refuseSong = QStringLiteral(
    "CREATE TRIGGER refuse BEFORE UPDATE ON crxdata WHEN NEW.Album='Bad' BEGIN SELECT RAISE(ABORT,'refused'); END");
// The same refusal on the album table, used for ConvertAlbumDateToYear.
const QString refuseAlbum = QStringLiteral(
    "CREATE TRIGGER refuse BEFORE UPDATE ON crxalbum WHEN NEW.Album='Bad' BEGIN SELECT RAISE(ABORT,'refused'); END");
} // namespace

class TestAlbumMaintenance : public QObject
{
    Q_OBJECT
private slots:
    void copyToAlbumLinksSongs_data();
    void copyToAlbumLinksSongs();
    void newAlbumTakesTheSongsFields();
    void newAlbumThatCannotBeAddedLeavesTheSongUnlinked();
    void testAlbumIdsRepairsLinks_data();
    void testAlbumIdsRepairsLinks();
    void numberTakenMeanwhileIsSkipped();
    void datesBecomeYears_data();
    void datesBecomeYears();
    void cancelAfterATickKeepsWhatWasDone_data();
    void cancelAfterATickKeepsWhatWasDone();
    void rerunChangesNothing_data();
    void rerunChangesNothing();
    void failedStoreStopsTheProcess_data();
    void failedStoreStopsTheProcess();
    void readErrorEndsTheProcess_data();
    void readErrorEndsTheProcess();
    void catalogueHeldByAnotherCopy();
};

void TestAlbumMaintenance::copyToAlbumLinksSongs_data()
{
    QTest::addColumn<QStringList>("albums"); // AlbumID|Artist|Album
    QTest::addColumn<QStringList>("songs");  // Artist|Album|AlbumID
    QTest::addColumn<QStringList>("links");  // MUS:AlbumID of each song afterwards
    QTest::addColumn<QStringList>("albumsAfter");
    using L = QStringList;
    // Three identical unlinked songs share one new album, numbered 1 because the album table
    // starts empty.
    QTest::newRow("three songs of one album make one album")
        << L{} << L{u"Abba|Arrival|0"_s, u"Abba|Arrival|0"_s, u"Abba|Arrival|0"_s} << L{u"1"_s, u"1"_s, u"1"_s} << L{u"1|Abba|Arrival"_s};
    // No Sting|Hits album exists, so the song links to the Various album of that title, 7, and no
    // album is created.
    QTest::newRow("compilation found under Various")
        << L{u"7|Various|Hits"_s} << L{u"Sting|Hits|0"_s} << L{u"7"_s} << L{u"7|Various|Hits"_s};
    // With both albums present, the song's own artist wins: it links to 3, not 7, and the album
    // table is left unchanged.
    QTest::newRow("the song's own artist before Various")
        << L{u"7|Various|Hits"_s, u"3|Sting|Hits"_s} << L{u"Sting|Hits|0"_s} << L{u"3"_s} << L{u"7|Various|Hits"_s, u"3|Sting|Hits"_s};
    // "BJÖRK|DEBUT" is expected to match "björk|Debut", so case is ignored for non-ASCII letters
    // too.
    QTest::newRow("keys ignore case") << L{u"5|BJÖRK|DEBUT"_s} << L{u"björk|Debut|0"_s} << L{u"5"_s} << L{u"5|BJÖRK|DEBUT"_s};
    // The highest AlbumID is 41, so the new albums take 42 and 43 in the order their songs are
    // met, and the third song reuses 42.
    QTest::newRow("new albums numbered above the highest")
        << L{u"41|Abba|Gold"_s} << L{u"Abba|Arrival|0"_s, u"Queen|Jazz|0"_s, u"Abba|Arrival|0"_s} << L{u"42"_s, u"43"_s, u"42"_s}
        << L{u"41|Abba|Gold"_s, u"42|Abba|Arrival"_s, u"43|Queen|Jazz"_s};
    // The artist is part of the key, so each of the two Hits songs gets its own album number.
    QTest::newRow("one title by two artists makes two albums")
        << L{} << L{u"Sting|Hits|0"_s, u"Queen|Hits|0"_s} << L{u"1"_s, u"2"_s} << L{u"1|Sting|Hits"_s, u"2|Queen|Hits"_s};
    // A song that already carries AlbumID 9 keeps it even though no album 9 exists, and no album
    // is created.
    QTest::newRow("linked songs are left alone") << L{} << L{u"Abba|Arrival|9"_s} << L{u"9"_s} << L{};
    // An empty title still forms a key together with the artist, giving one album with a blank
    // title.
    QTest::newRow("songs without album title share their artist's untitled album")
        << L{} << L{u"Abba||0"_s, u"Abba||0"_s} << L{u"1"_s, u"1"_s} << L{u"1|Abba|"_s};
    // With both parts empty, the songs stay at 0 and nothing is added.
    QTest::newRow("a song with neither artist nor album title gets no album")
        << L{} << L{u"||0"_s, u"||0"_s} << L{u"0"_s, u"0"_s} << L{};
    QTest::newRow("no songs") << L{u"1|Abba|Gold"_s} << L{} << L{} << L{u"1|Abba|Gold"_s};
}

void TestAlbumMaintenance::copyToAlbumLinksSongs()
{
    QFETCH(QStringList, albums);
    QFETCH(QStringList, songs);
    QFETCH(QStringList, links);
    QFETCH(QStringList, albumsAfter);
    MaintenanceCatalogue c;
    c.add(TableId::Album, albumsFrom(albums));
    c.add(TableId::Songs, songsFrom(songs));
    CopyToAlbum process(*c.program);
    QCOMPARE(runToEnd(process), BatchRun::State::Completed);
    QCOMPARE(c.rows(TableId::Songs, {QStringLiteral("MUS:AlbumID")}), links);
    QCOMPARE(c.rows(TableId::Album, {QStringLiteral("ALB:AlbumID"), QStringLiteral("ALB:Artist"), QStringLiteral("ALB:Album")}),
             albumsAfter);
    // No prompt may appear on the normal path; allTablesClosed then checks that the process
    // released every table use it took.
    QVERIFY(c.prompter.shown.isEmpty());
    QVERIFY(c.allTablesClosed());
}

void TestAlbumMaintenance::newAlbumTakesTheSongsFields()
{
    MaintenanceCatalogue c;
    // A 2000-character note checks that the text reaches ALB:Notes whole.
    const QString notes = QString(2000, QLatin1Char('n'));
    c.add(TableId::Songs, QVariantMap{{QStringLiteral("MUS:Artist"), QStringLiteral("Abba")},
                                      {QStringLiteral("MUS:Title"), QStringLiteral("Tiger")},
                                      {QStringLiteral("MUS:Album"), QStringLiteral("Arrival")},
                                      {QStringLiteral("MUS:Media"), QStringLiteral("LP")},
                                      {QStringLiteral("MUS:FileNumber"), QStringLiteral("F-12")},
                                      {QStringLiteral("MUS:ReleaseDate"), day(1976, 10, 11).toLongLong()},
                                      {QStringLiteral("MUS:CategoryID"), 3},
                                      {QStringLiteral("MUS:Notes"), notes}});
    CopyToAlbum process(*c.program);
    QCOMPARE(runToEnd(process), BatchRun::State::Completed);
    const QStringList fields{QStringLiteral("ALB:AlbumID"), QStringLiteral("ALB:Artist"), QStringLiteral("ALB:Album"),
                             QStringLiteral("ALB:Media"),   QStringLiteral("ALB:FileNumber"),
                             QStringLiteral("ALB:ReleaseDate"), QStringLiteral("ALB:CategoryID"),
                             QStringLiteral("ALB:Notes")};
    // The new album gets number 1 and copies media, file number, release date, category and notes
    // from the song, with the date still a day number because CopyToAlbum leaves it as it is.
    QCOMPARE(c.rows(TableId::Album, fields),
             QStringList{QStringLiteral("1|Abba|Arrival|LP|F-12|") + day(1976, 10, 11) + QStringLiteral("|3|") + notes});
}

void TestAlbumMaintenance::newAlbumThatCannotBeAddedLeavesTheSongUnlinked()
{
    MaintenanceCatalogue c;
    // Only artist and album are given; songFrom fills AlbumID, ID and ReleaseDate with 0 and
    // leaves Title blank.
    c.add(TableId::Songs, songsFrom({QStringLiteral("X|Good"), QStringLiteral("X|Bad"), QStringLiteral("X|Fine")}));
    // The trigger refuses to insert an album titled Bad, so the album for the second song cannot
    // be created.
    c.outside(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON crxalbum WHEN NEW.Album='Bad' "
                             "BEGIN SELECT RAISE(ABORT,'refused'); END"));
    CopyToAlbum process(*c.program);
    // The refused insert does not stop the run: it still completes.
    QCOMPARE(runToEnd(process), BatchRun::State::Completed);
    // Fine gets 2, not 3, so the refused insert used up no album number, and the Bad song stays
    // unlinked at 0.
    QCOMPARE(c.rows(TableId::Songs, {QStringLiteral("MUS:AlbumID")}),
             (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2")}));
    // albumsNotAdded counts the refusal, and the table holds only the two albums that went in.
    QCOMPARE(process.albumsNotAdded(), 1);
    QCOMPARE(c.count(TableId::Album), 2);
}

void TestAlbumMaintenance::testAlbumIdsRepairsLinks_data()
{
    QTest::addColumn<QStringList>("albums"); // AlbumID|Artist|Album
    QTest::addColumn<QStringList>("songs");  // Artist|Album|AlbumID|ID
    QTest::addColumn<QStringList>("after");  // AlbumID|ID of each song, in the order added
    using L = QStringList;
    // Both unlinked songs get album 4, found by artist and title; their IDs 1 and 2 already exist
    // and stay.
    QTest::newRow("unlinked songs are linked")
        << L{u"4|Abba|Arrival"_s} << L{u"Abba|Arrival|0|1"_s, u"Abba|Arrival|0|2"_s} << L{u"4|1"_s, u"4|2"_s};
    // A link to 99 is replaced by the number the lookup finds.
    QTest::newRow("a wrong link follows the lookup") << L{u"4|Abba|Arrival"_s} << L{u"Abba|Arrival|99|1"_s} << L{u"4|1"_s};
    // The song points at album 4, but its title Gold finds no album, so the link is cleared to 0
    // rather than kept.
    QTest::newRow("a link to an album not found is cleared") << L{u"4|Abba|Arrival"_s} << L{u"Abba|Gold|4|1"_s} << L{u"0|1"_s};
    // Songs by different artists under one compilation title both link to the Various album.
    QTest::newRow("compilation found under Various")
        << L{u"7|Various|Hits"_s} << L{u"Sting|Hits|0|1"_s, u"Queen|Hits|0|2"_s} << L{u"7|1"_s, u"7|2"_s};
    // Unlike the lone wrong link two rows up, this second song's 8 is expected to stay, because an
    // earlier song of the same artist and album comes before it.
    QTest::newRow("a later linked song of the same album keeps its number")
        << L{u"4|Abba|Arrival"_s} << L{u"Abba|Arrival|0|1"_s, u"Abba|Arrival|8|2"_s} << L{u"4|1"_s, u"8|2"_s};
    // The highest ID is 7, so the two songs at 0 get 8 and 9. Abba's song, added third, gets 8 and
    // Queen's, added first, gets 9, so new numbers do not follow storage order. The album table is
    // empty, so every link stays 0.
    QTest::newRow("songs without a number get new ones above every number")
        << L{} << L{u"Queen|Jazz|0|0"_s, u"Abba|Arrival|0|7"_s, u"Abba|Arrival|0|0"_s, u"Queen|Jazz|0|3"_s}
        << L{u"0|9"_s, u"0|7"_s, u"0|8"_s, u"0|3"_s};
    // With every ID at 0, numbering starts at 1.
    QTest::newRow("the first numbers when no song has one")
        << L{} << L{u"Abba|Arrival|0|0"_s, u"Abba|Arrival|0|0"_s} << L{u"0|1"_s, u"0|2"_s};
}

void TestAlbumMaintenance::testAlbumIdsRepairsLinks()
{
    QFETCH(QStringList, albums);
    QFETCH(QStringList, songs);
    QFETCH(QStringList, after);
    MaintenanceCatalogue c;
    c.add(TableId::Album, albumsFrom(albums));
    c.add(TableId::Songs, songsFrom(songs));
    TestAlbumIDs process(*c.program);
    QCOMPARE(runToEnd(process), BatchRun::State::Completed);
    QCOMPARE(c.rows(TableId::Songs, {QStringLiteral("MUS:AlbumID"), QStringLiteral("MUS:ID")}), after);
    QVERIFY(c.prompter.shown.isEmpty());
    QVERIFY(c.allTablesClosed());
}

void TestAlbumMaintenance::numberTakenMeanwhileIsSkipped()
{
    MaintenanceCatalogue c;
    fillForProcess(c, QStringLiteral("TestAlbumIDs"), 30);
    // The Zed song's ID 10 is the highest, so the 30 unnumbered songs are numbered from 11; at 25
    // per tick, five are left after the first tick.
    c.add(TableId::Songs, songFrom(QStringLiteral("Artist|Zed|0|10")));
    TestAlbumIDs process(*c.program);
    // The BatchRun is driven by hand so another program can act between ticks; begin has to
    // succeed before tick is called.
    BatchRun run(process);
    QVERIFY(run.begin());
    QVERIFY(run.tick()); // 25 songs numbered 11 to 35
    {
        // Another copy numbers a song with the number this run would give next.
        ScriptedPrompter otherPrompter;
        // A second Program on the same file, with its own prompter, acts as another copy of the
        // application.
        Program other(c.path, otherPrompter);
        TableUse use(other, {TableId::Songs});
        Table &songs = other.table(TableId::Songs);
        songs.clear();
        songs.buffer().set(QStringLiteral("MUS:Album"), QStringLiteral("Zzz"));
        // 36 is the number the run would hand out next after 35.
        songs.buffer().set(QStringLiteral("MUS:ID"), 36);
        QCOMPARE(songs.add(), StorageCode::NoError);
    }
    // The block has ended, so the other copy's table use is released before the remaining ticks
    // run.
    while (run.tick()) {
    }
    QCOMPARE(run.state(), BatchRun::State::Completed);
    const QStringList ids = c.rows(TableId::Songs, {QStringLiteral("MUS:ID")});
    QStringList expected;
    for (int id = 11; id <= 35; ++id)
        expected << QString::number(id);
    // The last five songs skip 36 and take 37 to 41; the Zed song keeps 10 and the other copy's
    // song keeps 36, both listed after the fillForProcess songs in storage order.
    expected << QStringLiteral("37") << QStringLiteral("38") << QStringLiteral("39") << QStringLiteral("40")
             << QStringLiteral("41") << QStringLiteral("10") << QStringLiteral("36");
    QCOMPARE(ids, expected);
}

void TestAlbumMaintenance::datesBecomeYears_data()
{
    QTest::addColumn<QString>("process");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("expected");
    // Each case runs for both date processes and is named "process: case" through addRow.
    for (const char *process : {"ConvertDateToYear", "ConvertAlbumDateToYear"}) {
        auto row = [process](const char *name, qint64 value, qint64 expected) {
            QTest::addRow("%s: %s", process, name) << QString::fromLatin1(process) << value << expected;
        };
        row("a year stays", 1985, 1985);
        row("a date in 1985 becomes 1985", dayNumber(QDate(1985, 6, 15)), 1985);
        // A value of 0 means no release date and must not be turned into a year.
        row("no release stays none", 0, 0);
        // 3000 is the largest value kept as a year.
        row("3000 is a year", 3000, 3000);
        // 3001 is read as a day number and replaced by the year dateOfDay gives for it.
        row("3001 is a date", 3001, dateOfDay(3001).year());
        row("the last day of 1999", dayNumber(QDate(1999, 12, 31)), 1999);
    }
}

void TestAlbumMaintenance::datesBecomeYears()
{
    QFETCH(QString, process);
    QFETCH(qint64, value);
    QFETCH(qint64, expected);
    MaintenanceCatalogue c;
    // The record holds only the release date field; its other fields stay as clear() leaves them.
    const bool albums = process == QLatin1String("ConvertAlbumDateToYear");
    const TableId table = albums ? TableId::Album : TableId::Songs;
    const QString field = albums ? QStringLiteral("ALB:ReleaseDate") : QStringLiteral("MUS:ReleaseDate");
    c.add(table, QVariantMap{{field, value}});
    auto p = makeProcess(process, *c.program);
    QCOMPARE(runToEnd(*p), BatchRun::State::Completed);
    QCOMPARE(c.rows(table, {field}), QStringList{QString::number(expected)});
}

void TestAlbumMaintenance::cancelAfterATickKeepsWhatWasDone_data()
{
    QTest::addColumn<QString>("process");
    QTest::addColumn<int>("rowsPerTick");
    // CopyToAlbum handles 1000 records per tick and the others 25; the test checks rowsPerTick
    // before relying on it.
    QTest::newRow("CopyToAlbum") << "CopyToAlbum" << 1000;
    QTest::newRow("TestAlbumIDs") << "TestAlbumIDs" << 25;
    QTest::newRow("ConvertDateToYear") << "ConvertDateToYear" << 25;
    QTest::newRow("ConvertAlbumDateToYear") << "ConvertAlbumDateToYear" << 25;
}

void TestAlbumMaintenance::cancelAfterATickKeepsWhatWasDone()
{
    QFETCH(QString, process);
    QFETCH(int, rowsPerTick);
    MaintenanceCatalogue c;
    // Five records more than one tick's worth, so a run ended after its first tick leaves exactly
    // five undone.
    fillForProcess(c, process, rowsPerTick + 5);
    auto first = makeProcess(process, *c.program);
    QCOMPARE(first->rowsPerTick(), rowsPerTick);
    // With 1 passed, runToEnd ends as Cancelled; the count afterwards equals rowsPerTick, so what
    // was done before the cancel stays stored.
    QCOMPARE(runToEnd(*first, 1), BatchRun::State::Cancelled);
    QCOMPARE(scalar(*c.program, handledQuery(process)), rowsPerTick);
    QVERIFY(c.allTablesClosed());
    // A later run does the rest.
    auto second = makeProcess(process, *c.program);
    QCOMPARE(runToEnd(*second), BatchRun::State::Completed);
    QCOMPARE(scalar(*c.program, handledQuery(process)), rowsPerTick + 5);
}

void TestAlbumMaintenance::rerunChangesNothing_data()
{
    QTest::addColumn<QString>("process");
    for (const char *p : {"CopyToAlbum", "TestAlbumIDs", "ConvertDateToYear", "ConvertAlbumDateToYear"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

void TestAlbumMaintenance::rerunChangesNothing()
{
    QFETCH(QString, process);
    MaintenanceCatalogue c;
    const QString date = day(1985, 6, 15);
    c.add(TableId::Album, albumsFrom({QStringLiteral("3|Abba|Arrival|") + date, QStringLiteral("7|Various|Hits|1999")}));
    // The songs mix missing links, an existing ID 5, a year of 1985 beside dates, a wrong AlbumID
    // of 2 and an untitled album, so every process has something to change on the first run.
    c.add(TableId::Songs, songsFrom({QStringLiteral("Abba|Arrival|0|0|") + date, QStringLiteral("Sting|Hits|0|5|1985"),
                                     QStringLiteral("Queen|Jazz|0|0|") + date, QStringLiteral("Queen|Jazz|2|0"),
                                     QStringLiteral("Abba||0|0")}));
    auto dump = [&c] { return c.dump(QStringLiteral("crxdata")) + c.dump(QStringLiteral("crxalbum")); };
    const QStringList before = dump();
    QCOMPARE(runToEnd(*makeProcess(process, *c.program)), BatchRun::State::Completed);
    const QStringList once = dump();
    // The first run must change something, or the comparison after the rerun would prove nothing.
    QVERIFY(once != before);
    // The hidden change counters are in the dump: a rerun writes no record at all.
    QCOMPARE(runToEnd(*makeProcess(process, *c.program)), BatchRun::State::Completed);
    QCOMPARE(dump(), once);
}

void TestAlbumMaintenance::failedStoreStopsTheProcess_data()
{
    QTest::addColumn<QString>("process");
    QTest::addColumn<QStringList>("albums");
    QTest::addColumn<QStringList>("songs");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("after"); // the field of each record of its table afterwards
    using L = QStringList;
    const QString d = day(1985, 6, 15);
    // Only the first song, X|A, gets linked; the refused update of X|Bad stops the run, so X|C
    // stays at 0.
    QTest::newRow("CopyToAlbum") << "CopyToAlbum" << L{} << L{u"X|A"_s, u"X|Bad"_s, u"X|C"_s} << refuseSong << "Cantorix"
                                 << "MUS:AlbumID" << L{u"1"_s, u"0"_s, u"0"_s};
    // The same shape for IDs: the first song gets 1 and the rest stay 0.
    QTest::newRow("TestAlbumIDs") << "TestAlbumIDs" << L{} << L{u"X|A"_s, u"X|Bad"_s, u"X|C"_s} << refuseSong << "Cantorix"
                                  << "MUS:ID" << L{u"1"_s, u"0"_s, u"0"_s};
    // The first date becomes 1985; the other two keep the day number d.
    QTest::newRow("ConvertDateToYear") << "ConvertDateToYear" << L{}
                                       << L{u"X|A|0|0|"_s + d, u"X|Bad|0|0|"_s + d, u"X|C|0|0|"_s + d} << refuseSong
                                       << "Cantorix"
                                       << "MUS:ReleaseDate" << L{u"1985"_s, d, d};
    // Album rows use the album trigger, and the message names the Album file.
    QTest::newRow("ConvertAlbumDateToYear") << "ConvertAlbumDateToYear" << L{u"1|X|A|"_s + d, u"2|X|Bad|"_s + d, u"3|X|C|"_s + d}
                                            << L{} << refuseAlbum << "Album"
                                            << "ALB:ReleaseDate" << L{u"1985"_s, d, d};
}

void TestAlbumMaintenance::failedStoreStopsTheProcess()
{
    QFETCH(QString, process);
    QFETCH(QStringList, albums);
    QFETCH(QStringList, songs);
    QFETCH(QString, trigger);
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(QStringList, after);
    MaintenanceCatalogue c;
    c.add(TableId::Album, albumsFrom(albums));
    c.add(TableId::Songs, songsFrom(songs));
    // The trigger is installed from a separate connection after the records are in, so the
    // fixture's own adds are not refused.
    c.outside(trigger);
    auto p = makeProcess(process, *c.program);
    // The run ends as Stopped with failed() set, unlike the refused album insert above, which
    // still completes.
    QCOMPARE(runToEnd(*p), BatchRun::State::Stopped);
    QVERIFY(p->failed());
    // Exactly one prompt is shown, and it carries this caption.
    QCOMPARE(c.prompter.captions(), QStringList{QStringLiteral("Process PUT Error")});
    // The text carries the trigger's message 'refused' and the label of the file being changed.
    QCOMPARE(c.prompter.shown.first().text, QStringLiteral("An error was experienced when making changes to the ")
                                                + label + QStringLiteral(" file.  Error: refused (1811)"));
    // The record before the failure was kept; the ones after it were not touched.
    const TableId table = field.startsWith(QLatin1String("ALB")) ? TableId::Album : TableId::Songs;
    // The table is chosen by the field's ALB prefix.
    QCOMPARE(c.rows(table, {field}), after);
    QVERIFY(c.allTablesClosed());
}

void TestAlbumMaintenance::readErrorEndsTheProcess_data()
{
    QTest::addColumn<QString>("process");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("label");
    QTest::newRow("CopyToAlbum") << "CopyToAlbum" << "crxdata" << "Cantorix";
    QTest::newRow("TestAlbumIDs") << "TestAlbumIDs" << "crxdata" << "Cantorix";
    QTest::newRow("ConvertDateToYear") << "ConvertDateToYear" << "crxdata" << "Cantorix";
    QTest::newRow("ConvertAlbumDateToYear") << "ConvertAlbumDateToYear" << "crxalbum" << "Album";
}

void TestAlbumMaintenance::readErrorEndsTheProcess()
{
    QFETCH(QString, process);
    QFETCH(QString, file);
    QFETCH(QString, label);
    MaintenanceCatalogue c;
    auto p = makeProcess(process, *c.program);
    // The process is built first only to read its rowsPerTick. One record more than a tick's worth
    // means the second tick still has a record to read.
    fillForProcess(c, process, p->rowsPerTick() + 1);
    BatchRun run(*p);
    QVERIFY(run.begin());
    QVERIFY(run.tick());
    // The table goes from under the walk: the next read fails, which is not its end.
    c.outside(QStringLiteral("DROP TABLE ") + file);
    // tick returns false and the state is Stopped, not Completed, so a failed read is told apart
    // from reaching the last record.
    QVERIFY(!run.tick());
    QCOMPARE(run.state(), BatchRun::State::Stopped);
    QCOMPARE(c.prompter.captions(), QStringList{QStringLiteral("Record Retrieval Error")});
    // Only the end of the text is fixed; QVERIFY2 prints the whole text when it does not match.
    QVERIFY2(c.prompter.shown.first().text.endsWith(QStringLiteral(") attempting to access a record from the ") + label
                                                    + QStringLiteral(" file.  Returning to previous window.")),
             qPrintable(c.prompter.shown.first().text));
    // The tables are closed again even after the read error.
    QVERIFY(c.allTablesClosed());
}

void TestAlbumMaintenance::catalogueHeldByAnotherCopy()
{
    MaintenanceCatalogue c;
    const QString date = day(1985, 6, 15);
    // One song with a full date, the only record the process would convert.
    c.add(TableId::Songs, songFrom(QStringLiteral("X|A|0|0|") + date));
    // A plain Database connection, not a Program, takes the write transaction.
    Database other(c.path);
    QCOMPARE(other.connect(false), StorageCode::NoError);
    std::optional<WriteTransaction> held(std::in_place, other); // holds the write lock past the 2-second wait
    QCOMPARE(held->begun(), StorageCode::NoError);
    ConvertDateToYear process(*c.program);
    // The process cannot frame its update transaction, so it stops.
    QCOMPARE(runToEnd(process), BatchRun::State::Stopped);
    // held is an optional so that its transaction can end here, before the fixture reads the songs
    // back.
    held.reset();
    QCOMPARE(c.prompter.captions(), QStringList{QStringLiteral("Transaction Framing Error")});
    QVERIFY(c.prompter.shown.first().text.contains(QStringLiteral("attempting to frame the update transaction on Cantorix")));
    // The date is unchanged, so nothing was written.
    QCOMPARE(c.rows(TableId::Songs, {QStringLiteral("MUS:ReleaseDate")}), QStringList{date});
    QVERIFY(c.allTablesClosed());
}

// QTEST_GUILESS_MAIN supplies a main with a QCoreApplication, and the moc include provides the
// meta-object code for the slots declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAlbumMaintenance)
#include "tst_albummaintenance.moc"
