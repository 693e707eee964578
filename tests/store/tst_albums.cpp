#include "catalogue.h"

#include "store/albums.h"
#include "store/autonumber.h"


using namespace cx;

namespace {
QString s(const char *text) { return QString::fromUtf8(text); }

// Another copy of the program on the same catalogue, acting at the moment our
// album add starts: after we read the highest number, before the add is
// written. That is the moment two copies saving songs of a new album meet.
struct OtherCopy {
    ScriptedPrompter prompter;
    Program program;
    QStringList actions; // one for each of our adds, in turn
    QString title, artist;
    int adds = 0;        // our adds of an album
    int others = 0;      // albums the other copy made of its own
    bool failed = false;

    explicit OtherCopy(const QString &path) : program(path, prompter) { failed = !openTable(program, TableId::Album); }

    void act(const QString &action)
    {
        Table &albums = program.table(TableId::Album);
        albums.clear();
        if (action == s("other")) { // an album of its own: it takes our number
            albums.buffer().set(s("ALB:Album"), s("Other %1").arg(++others));
            albums.buffer().set(s("ALB:Artist"), s("Someone"));
            failed = failed || !addWithNextNumber(program, TableId::Album);
        } else if (action == s("same")) { // our album, under the number we read
            albums.buffer().set(s("ALB:Album"), title);
            albums.buffer().set(s("ALB:Artist"), artist);
            failed = failed || !addWithNextNumber(program, TableId::Album);
        } else if (action == s("same as 50")) { // our album, under a number of its own
            albums.buffer().set(s("ALB:AlbumID"), 50);
            albums.buffer().set(s("ALB:Album"), title);
            albums.buffer().set(s("ALB:Artist"), artist);
            failed = failed || albums.add() != StorageCode::NoError;
        }
    }

    // Called as each statement of our connection starts, before it takes the
    // write lock.
    void started(const QString &text)
    {
        if (text.startsWith(s("INSERT INTO")) && text.contains(s("crxalbum"))) {
            const int add = adds++;
            if (add < actions.size())
                act(actions.at(add));
        }
    }
};

// Every album as "number|artist|title", in storage order.
QStringList albumRows(TestCatalogue &c)
{
    QStringList out;
    Table &albums = c.table(TableId::Album);
    albums.setPhysical();
    while (albums.next() == StorageCode::NoError)
        out << QString::number(albums.buffer().number(s("ALB:AlbumID"))) + u'|'
                   + albums.buffer().text(s("ALB:Artist")) + u'|' + albums.buffer().text(s("ALB:Album"));
    return out;
}
} // namespace

class TestAlbums : public QObject
{
    Q_OBJECT
private slots:
    void newAlbumForASong_data();
    void newAlbumForASong();
};

void TestAlbums::newAlbumForASong_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("setup");        // SQL run on our connection first
    QTest::addColumn<QStringList>("actions");  // what the other copy does at each of our adds
    QTest::addColumn<qint64>("albumId");       // the number returned
    QTest::addColumn<bool>("readFailed");
    QTest::addColumn<int>("adds");
    QTest::addColumn<QStringList>("albums");   // afterwards, in storage order
    using L = QStringList;
    const QString gold = s("1|Abba|Gold");
    QTest::newRow("number taken by another copy: the next one")
        << "Miles" << "Kind" << "" << L{s("other")} << qint64(3) << false << 2
        << L{gold, s("2|Someone|Other 1"), s("3|Miles|Kind")};
    QTest::newRow("number taken at every try: no album")
        << "Miles" << "Kind" << "" << L{s("other"), s("other"), s("other")} << qint64(0) << false << 3
        << L{gold, s("2|Someone|Other 1"), s("3|Someone|Other 2"), s("4|Someone|Other 3")};
    QTest::newRow("same album added by another copy at once: its album")
        << "Miles" << "Kind" << "" << L{s("same")} << qint64(2) << false << 1 << L{gold, s("2|Miles|Kind")};
    QTest::newRow("same album added by another copy under another number: its album")
        << "Miles" << "Kind" << "" << L{s("same as 50")} << qint64(50) << false << 1 << L{gold, s("50|Miles|Kind")};
    QTest::newRow("refused by the catalogue: not tried again")
        << "Miles" << "Kind"
        << "CREATE TRIGGER refuse BEFORE INSERT ON crxalbum BEGIN SELECT RAISE(ABORT, 'disk is full'); END" << L{}
        << qint64(0) << false << 1 << L{gold};
    QTest::newRow("album table unreadable: a read error")
        << "Miles" << "Kind" << "DROP TABLE crxalbum" << L{} << qint64(0) << true << 0 << L{};
    QTest::newRow("neither artist nor title: none made") << "" << "" << "" << L{} << qint64(0) << false << 0 << L{gold};
}

void TestAlbums::newAlbumForASong()
{
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QString, setup);
    QFETCH(QStringList, actions);
    QFETCH(bool, readFailed);
    QFETCH(QStringList, albums);
    TestCatalogue c;
    c.add(TableId::Album, {{s("ALB:AlbumID"), 1}, {s("ALB:Artist"), s("Abba")}, {s("ALB:Album"), s("Gold")}});
    OtherCopy other(c.path);
    QVERIFY(!other.failed);
    other.actions = actions;
    other.title = title;
    other.artist = artist;
    if (!setup.isEmpty())
        QCOMPARE(c.program->database().exec(setup), StorageCode::NoError);
    Table &songs = c.table(TableId::Songs);
    songs.clear();
    songs.buffer().set(s("MUS:Artist"), artist);
    songs.buffer().set(s("MUS:Album"), title);

    c.program->database().traceStatements([&other](const QString &sql) { other.started(sql); });
    const AlbumNumber added = addAlbumForSong(*c.program, songs.buffer());
    c.program->database().traceStatements({});

    QVERIFY(!other.failed);
    QTEST(added.id, "albumId");
    QCOMPARE(added.readFailed(), readFailed);
    QTEST(other.adds, "adds");
    if (!readFailed)
        QCOMPARE(albumRows(c), albums);
    QVERIFY(c.prompter.shown.isEmpty()); // the caller says what a read error is
}

QTEST_GUILESS_MAIN(TestAlbums)
#include "tst_albums.moc"
