// The album wizards run headless: a whole album entered from a disc image,
// the rules of the album written (copies, duplicates, the CD identifier, the
// album looked up instead), the rules of the songs (titles, times carried
// forward, numbers), the requests the wizards take, cancelling, and every
// failure leaving the catalogue and the buffers whole.
#include "wizards/wizardfixture.h"

#include "store/cdtime.h"
#include "store/values.h"

#include <QTest>

using namespace cx;
using Kind = AlbumWizard::Kind;

namespace
{
qint64 minSec(int minutes, int seconds)
{
    return timeValue(0, minutes, seconds);
}
} // namespace

class TestAlbumWizard : public QObject
{
    Q_OBJECT

private slots:
    // A single-artist album from a twelve-track disc image: one album with
    // the identifier, twelve songs with the disc's times, one title typed.
    void singleArtistAlbumFromADisc()
    {
        WizardCatalogue c;
        c.useDisc(testdisc::twelveTracks());
        auto w = c.open(Kind::SingleArtist);
        QVERIFY(w);
        w->song().set(mus::Artist, u"Joni Mitchell"_s);
        w->song().set(mus::Album, u"Blue"_s);
        w->setCategoryText(u"folk"_s);
        QVERIFY(w->tracks().readCd());
        QCOMPARE(c.rowsOf(w->owner()), 12);
        QCOMPARE(w->tracks().list().rows().size(), 12);
        // The second track gets its title in the track form.
        w->tracks().list().setHighlight(1);
        c.trackForms.push_back({[](Record &r) { r.set(aw::Title, u"Carey"_s); }, true});
        QVERIFY(w->tracks().change());

        QCOMPARE(w->ok(), AlbumWizard::OkResult::Close);
        QVERIFY(c.prompter.shown.isEmpty());
        QCOMPARE(c.albums(), u"1|Blue|Joni Mitchell|12350101245012390130001|3|CD"_s);
        QCOMPARE(c.probe(u"SELECT TotalTime FROM crxalbum"_s), u"0"_s);
        const QList<qint64> times = [] {
            QList<qint64> t;
            for (const QString &l : testdisc::twelveTracks())
                t << mciTimeToTime(l);
            return t;
        }();
        QStringList expected;
        for (int i = 1; i <= 12; ++i)
            expected << u"%1|1|%1|%2|Joni Mitchell|%3|%4"_s.arg(i)
                            .arg(i == 2 ? u"Carey"_s : u"Track %1"_s.arg(i))
                            .arg(times.at(i - 1))
                            .arg(minutesSecondsText(times.at(i - 1)));
        QCOMPARE(c.songs(), expected.join(u" / "_s));
        QCOMPARE(c.probe(u"SELECT count(*) FROM crxdata WHERE Media = 'CD' AND CategoryID = 3"_s),
                 u"12"_s);
        QCOMPARE(c.rowsOf(w->owner()), 0);
        QCOMPARE(w->songsWritten(), 12);
    }

    // The compilation: the album is "Various"'s, each song takes its row's
    // artist (the disc's rows get "Various", a row without one a blank).
    void compilationFromADisc()
    {
        WizardCatalogue c;
        c.useDisc({u"03:00:00"_s, u"04:00:00"_s, u"05:00:00"_s});
        auto w = c.open(Kind::Compilation);
        QVERIFY(w);
        w->song().set(mus::Album, u"Hits"_s);
        w->song().set(mus::Artist, u"Someone"_s); // not on the compilation's form: no album artist
        QVERIFY(w->tracks().readCd());
        w->tracks().list().setHighlight(0);
        c.trackForms.push_back({[](Record &r) { r.set(aw::Artist, u"Nina"_s); }, true});
        QVERIFY(w->tracks().change());
        w->tracks().list().setHighlight(2);
        c.trackForms.push_back({[](Record &r) { r.set(aw::Artist, QString()); }, true});
        QVERIFY(w->tracks().change());
        QCOMPARE(w->ok(), AlbumWizard::OkResult::Close);
        const QString identifier =
            cdIdentifier(3, mciTimeToTime(u"12:00:00"_s), mciTimeToTime(u"03:00:00"_s),
                         mciTimeToTime(u"04:00:00"_s), mciTimeToTime(u"05:00:00"_s));
        QCOMPARE(c.albums(), u"1|Hits|Various|%1|0|CD"_s.arg(identifier));
        QCOMPARE(
            c.probe(
                u"SELECT group_concat(Artist || ':' || Album, ',') FROM (SELECT * FROM crxdata ORDER BY ID)"_s),
            u"Nina:Hits,Various:Hits,:Hits"_s);
    }

    // A disc that cannot be read: the reader's message, the rows as they
    // were, no identifier, and the wizard goes on.
    void discThatCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("cue");
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed cue sheet")
            << QByteArray("FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:\n")
            << u"CD player not ready."_s;
        QTest::newRow("cue sheet over a missing file")
            << QByteArray("FILE \"gone.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n")
            << u"CD player not ready."_s;
        QTest::newRow("cue sheet without tracks")
            << QByteArray("FILE \"disc.bin\" BINARY\n") << u"CD player not ready."_s;
        QTest::newRow("no image") << QByteArray() << u"CD player not available."_s;
    }
    void discThatCannotBeRead()
    {
        QFETCH(QByteArray, cue);
        QFETCH(QString, message);
        WizardCatalogue c;
        QVERIFY(!testdisc::makeCue(c.discs.path(), {u"03:00:00"_s}).isEmpty());
        const QString path = cue.isEmpty() ? c.discs.filePath(u"missing.cue"_s)
                                           : testdisc::writeFile(c.discs.path(), u"bad.cue"_s, cue);
        c.useFactory(cdDriveFactory(c.clock), path);
        auto w = c.open(Kind::SingleArtist);
        QVERIFY(w);
        c.addRows(w->owner(), {u"Typed"_s});
        QVERIFY(w->tracks().load());
        QVERIFY(!w->tracks().readCd());
        QCOMPARE(c.prompter.captions(), QStringList{u"Error"_s});
        QCOMPARE(c.prompter.shown.first().text, message);
        QCOMPARE(w->tracks().list().rows().size(), 1);
        QCOMPARE(w->cdIdentifier(), QString());
        w->song().set(mus::Artist, u"Joni"_s);
        QCOMPARE(w->ok(), AlbumWizard::OkResult::Close);
        QCOMPARE(c.probe(u"SELECT Title FROM crxdata"_s), u"Typed"_s);
    }

    // Where the new album goes, by the albums already there.
    void albumRules_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("existing"); // "album|artist|cd"
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("albumsAfter"); // "id|album|artist|cd" in number order
        QTest::addColumn<qint64>("songsAlbum");
        QTest::addColumn<QString>("message"); // caption of the one message, if any
        const int single = int(Kind::SingleArtist), compilation = int(Kind::Compilation);
        const QString forty(40, u'A');
        QTest::newRow("a new album") << single << QStringList{} << u"Joni"_s << u"Blue"_s << true
                                     << u"1|Blue|Joni|"_s << qint64(1) << QString();
        QTest::newRow("the same album and artist: a copy")
            << single << QStringList{u"Blue|Joni|"_s} << u"Joni"_s << u"Blue"_s << true
            << u"1|Blue|Joni| / 2|Blue (Copy)|Joni|"_s << qint64(2) << QString();
        QTest::newRow("case does not tell albums apart")
            << single << QStringList{u"BLUE|joni|"_s} << u"Joni"_s << u"Blue"_s << true
            << u"1|BLUE|joni| / 2|Blue (Copy)|Joni|"_s << qint64(2) << QString();
        QTest::newRow("a second compilation of the same name")
            << compilation << QStringList{u"Hits|Various|"_s} << QString() << u"Hits"_s << true
            << u"1|Hits|Various| / 2|Hits (Copy)|Various|"_s << qint64(2) << QString();
        QTest::newRow("the copy exists too: a duplicate, no album")
            << single << QStringList{u"Blue|Joni|"_s, u"Blue (Copy)|Joni|"_s} << u"Joni"_s
            << u"Blue"_s << true << u"1|Blue|Joni| / 2|Blue (Copy)|Joni|"_s << qint64(0)
            << u"Warning"_s;
        QTest::newRow("40 characters: the copy is cut back to the same name")
            << single << QStringList{forty + u"|Joni|"_s} << u"Joni"_s << forty << true
            << u"1|%1|Joni|"_s.arg(forty) << qint64(0) << u"Warning"_s;
        QTest::newRow("another artist's album of that name is no copy")
            << single << QStringList{u"Blue|Miles|"_s} << u"Joni"_s << u"Blue"_s << true
            << u"1|Blue|Miles| / 2|Blue|Joni|"_s << qint64(2) << QString();
        QTest::newRow("unticked: the album of that name and artist")
            << single << QStringList{u"Other|X|"_s, u"Blue|Joni|"_s} << u"Joni"_s << u"Blue"_s
            << false << u"1|Other|X| / 2|Blue|Joni|"_s << qint64(2) << QString();
        QTest::newRow("unticked without such an album: none")
            << single << QStringList{u"Blue|Miles|"_s} << u"Joni"_s << u"Blue"_s << false
            << u"1|Blue|Miles|"_s << qint64(0) << QString();
        QTest::newRow("unticked compilation: the album by Various")
            << compilation << QStringList{u"Hits|Nina|"_s, u"Hits|Various|"_s} << QString()
            << u"Hits"_s << false << u"1|Hits|Nina| / 2|Hits|Various|"_s << qint64(2) << QString();
        QTest::newRow("neither artist nor album: no album no list could show")
            << single << QStringList{} << QString() << QString() << true << QString() << qint64(0)
            << QString();
    }
    void albumRules()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, existing);
        QFETCH(QString, artist);
        QFETCH(QString, album);
        QFETCH(bool, ticked);
        QFETCH(QString, albumsAfter);
        QFETCH(qint64, songsAlbum);
        QFETCH(QString, message);
        WizardCatalogue c;
        qint64 id = 0;
        for (const QString &e : std::as_const(existing)) {
            const QStringList p = e.split(u'|');
            c.add(TableId::Album, {{u"ALB:AlbumID"_s, ++id},
                                   {u"ALB:Album"_s, p.at(0)},
                                   {u"ALB:Artist"_s, p.at(1)},
                                   {u"ALB:CDIdentifier"_s, p.at(2)}});
        }
        auto w = c.open(Kind(kind));
        QVERIFY(w);
        c.addRows(w->owner(), {u"One"_s, u"Two"_s});
        w->song().set(mus::Artist, artist);
        w->song().set(mus::Album, album);
        w->setAddToAlbums(ticked);
        QCOMPARE(w->ok(), AlbumWizard::OkResult::Close);
        QCOMPARE(c.probe(u"SELECT group_concat(AlbumID || '|' || Album || '|' || Artist || '|' || "
                         u"CDIdentifier, ' / ') "
                         u"FROM (SELECT * FROM crxalbum ORDER BY AlbumID)"_s),
                 albumsAfter);
        QCOMPARE(c.probe(u"SELECT group_concat(DISTINCT AlbumID) FROM crxdata"_s),
                 QString::number(songsAlbum));
        QCOMPARE(c.probe(u"SELECT count(*) FROM crxdata"_s), u"2"_s);
        QCOMPARE(c.prompter.captions(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (message == u"Warning"_s)
            QCOMPARE(
                c.prompter.shown.first().text,
                u"The artist and album information is a duplicate of information already in the database"_s);
    }

    // A disc already catalogued keeps its identifier with its album; the new
    // album is added without one.
    void identifierOfACataloguedDiscIsLeftBlank()
    {
        WizardCatalogue c;
        c.useDisc(testdisc::twelveTracks());
        c.add(TableId::Album, {{u"ALB:AlbumID"_s, 7},
                               {u"ALB:Album"_s, u"Blue"_s},
                               {u"ALB:Artist"_s, u"Joni"_s},
                               {u"ALB:CDIdentifier"_s, u"12350101245012390130001"_s}});
        auto w = c.open(Kind::SingleArtist);
        QVERIFY(w);
        w->song().set(mus::Album, u"Court and Spark"_s);
        w->song().set(mus::Artist, u"Joni"_s);
        QVERIFY(w->tracks().readCd());
        QCOMPARE(w->cdIdentifier(), u"12350101245012390130001"_s);
        QCOMPARE(w->ok(), AlbumWizard::OkResult::Close);
        QCOMPARE(
            c.probe(
                u"SELECT AlbumID || '|' || CDIdentifier FROM crxalbum WHERE Album = 'Court and Spark'"_s),
            u"8|"_s);
    }

    // Started on its own, the wizard takes nothing from what other windows
    // left in the shared song and album buffers: no notes or style of some
    // song for every song, no identifier of another album's disc.
    void nothingOfTheSharedBuffersIsTaken()
    {
        WizardCatalogue c;
        c.table(TableId::Songs).buffer().set(mus::Notes, u"another song's notes"_s);
        c.table(TableId::Songs).buffer().set(mus::Style, u"Bebop"_s);
        c.table(TableId::Album).buffer().set(alb::CDIdentifier, u"12350101245012390130001"_s);
        auto w = c.open(Kind::SingleArtist);
        QVERIFY(w);
        c.addRows(w->owner(), {u"One"_s});
        w->song().set(mus::Artist, u"Joni"_s);
        QCOMPARE(w->ok(), AlbumWizard::OkResult::Close);
        QCOMPARE(c.probe(u"SELECT Notes || '|' || CDIdentifier FROM crxalbum"_s), u"|"_s);
        QCOMPARE(c.probe(u"SELECT Notes || '|' || Style FROM crxdata"_s), u"|"_s);
    }

    // The album cannot be added (a trigger refuses it): the message names
    // the error, the album buffer is as before, and the songs are written
    // without an album.
    void albumThatCannotBeAdded()
    {
        WizardCatalogue c;
        auto w = c.open(Kind::SingleArtist);
        QVERIFY(w);
        c.addRows(w->owner(), {u"One"_s});
        w->song().set(mus::Artist, u"Joni"_s);
        w->song().set(mus::Album, u"Blue"_s);
        QVERIFY(c.inject(u"crxalbum"_s));
        c.table(TableId::Album).buffer().set(alb::Album, u"Another window's"_s);
        const Record albumBuffer = c.table(TableId::Album).buffer();
        QCOMPARE(w->ok(), AlbumWizard::OkResult::Close);
        QCOMPARE(c.prompter.captions(), QStringList{u"Error"_s});
        QCOMPARE(c.prompter.shown.first().text, u"Error adding album information:\ninjected\n"_s);
        QCOMPARE(c.table(TableId::Album).buffer(), albumBuffer);
        QCOMPARE(c.albums(), QString());
        QCOMPARE(c.songs(), u"1|0|1|One|Joni|0|"_s);
    }

    // Titles, times carried forward to a track without one, the time text.
    void songRules()
    {
        WizardCatalogue c;
        auto w = c.open(Kind::SingleArtist);
        QVERIFY(w);
        const qint64 t310 = minSec(3, 10), t200 = minSec(2, 0);
        c.addRows(w->owner(), {u"One||%1"_s.arg(t310), u"||0"_s, u"||0"_s, u"||%1"_s.arg(t200)});
        w->song().set(mus::Artist, u"Joni"_s);
        w->song().set(mus::Album, u"Blue"_s);
        QCOMPARE(w->ok(), AlbumWizard::OkResult::Close);
        QCOMPARE(c.songs(), u"1|1|1|One|Joni|%1|03:10 / 2|1|2|Track 2|Joni|%1|03:10 / 3|1|3|Track "
                            u"3|Joni|%1|03:10 / "
                            u"4|1|4|Track 4|Joni|%2|02:00"_s.arg(t310)
                                .arg(t200));
    }

    // Song numbers: the template's number, else a free one from the count of
    // songs on. With the song form's insert the song numbered at opening is
    // not reused, and goes when the wizard ends.
    void songNumbers_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("ids");
        QTest::newRow("no request: from 1, then from the count")
            << int(Program::NoRequest) << u"1 2 3 4 5 6 7 9"_s;
        QTest::newRow("insert: after the song numbered at opening")
            << int(Program::InsertRecord) << u"1 2 3 4 9 11 12 13"_s;
    }
    void songNumbers()
    {
        QFETCH(int, request);
        QFETCH(QString, ids);
        WizardCatalogue c;
        for (int id : {1, 2, 3, 4, 9})
            c.add(TableId::Songs, {{u"MUS:ID"_s, id}, {u"MUS:Title"_s, u"old"_s}});
        // A song form starts the wizard with its request and its owner number.
        c.program->threadInstance = 5;
        c.table(TableId::Songs).clear();
        auto w = c.open(Kind::SingleArtist, {false, false}, request);
        QVERIFY(w);
        QCOMPARE(w->owner(), qint64(5));
        if (request == Program::InsertRecord)
            QCOMPARE(c.probe(u"SELECT max(ID) FROM crxdata"_s), u"10"_s);
        c.addRows(5, {u"a"_s, u"b"_s, u"c"_s});
        w->song().set(mus::Artist, u"Joni"_s);
        QCOMPARE(w->ok(), AlbumWizard::OkResult::Close);
        QCOMPARE(
            c.probe(u"SELECT group_concat(ID, ' ') FROM (SELECT ID FROM crxdata ORDER BY ID)"_s),
            ids);
        QVERIFY(c.prompter.shown.isEmpty());
    }

    // A song that cannot be written is reported, the pass goes on, and its
    // row stays for another try instead of losing what was typed.
    void songThatCannotBeWritten()
    {
        WizardCatalogue c;
        auto w = c.open(Kind::SingleArtist);
        QVERIFY(w);
        c.addRows(w->owner(), {u"One"_s, u"Bad"_s, u"Three"_s});
        w->song().set(mus::Artist, u"Joni"_s);
        QVERIFY(c.inject(u"crxdata"_s, u"INSERT"_s, u"NEW.Title = 'Bad'"_s));
        QCOMPARE(w->ok(), AlbumWizard::OkResult::Close);
        QCOMPARE(c.prompter.captions(), QStringList{u"Error!"_s});
        QCOMPARE(c.prompter.shown.first().text,
                 u"Error adding to music database from Wizard:  injected"_s);
        QCOMPARE(
            c.probe(
                u"SELECT group_concat(ID || ':' || Title, ' ') FROM (SELECT * FROM crxdata ORDER BY ID)"_s),
            u"1:One 2:Three"_s);
        QCOMPARE(c.probe(u"SELECT group_concat(Title) FROM CRXAdWiz"_s), u"Bad"_s);
    }

    // The row is deleted with its song in one transaction: when the delete
    // fails, the song is not written either (no song twice on the next run).
    void rowThatCannotBeDeleted()
    {
        WizardCatalogue c;
        auto w = c.open(Kind::SingleArtist);
        QVERIFY(w);
        c.addRows(w->owner(), {u"One"_s, u"Two"_s});
        QVERIFY(c.inject(u"CRXAdWiz"_s, u"DELETE"_s, u"OLD.Title = 'Two'"_s));
        QCOMPARE(w->ok(), AlbumWizard::OkResult::Close);
        QCOMPARE(c.prompter.captions(), QStringList{u"Error!"_s});
        QCOMPARE(c.probe(u"SELECT group_concat(Title) FROM crxdata"_s), u"One"_s);
        QCOMPARE(c.probe(u"SELECT group_concat(Title) FROM CRXAdWiz"_s), u"Two"_s);
    }

    // Track rows that can no longer be read: the single-artist pass ends at
    // once, the compilation pass reads on but ends after repeated errors.
    void rowsThatCannotBeRead_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("readErrors");
        QTest::newRow("single artist") << int(Kind::SingleArtist) << 1;
        QTest::newRow("compilation") << int(Kind::Compilation) << AlbumWizard::kMostReadErrors;
    }
    void rowsThatCannotBeRead()
    {
        QFETCH(int, kind);
        QFETCH(int, readErrors);
        WizardCatalogue c;
        auto w = c.open(Kind(kind));
        QVERIFY(w);
        c.addRows(w->owner(), {u"One"_s, u"Two"_s, u"Three"_s});
        // The first song fails; while its message is up the rows' table goes.
        QVERIFY(c.inject(u"crxdata"_s, u"INSERT"_s, u"NEW.Title = 'One'"_s));
        c.prompter.onShow = [&c](const Message &m) {
            if (m.text.startsWith(u"Error adding to music database"_s))
                QCOMPARE(c.program->database().exec(u"DROP TABLE CRXAdWiz"_s),
                         StorageCode::NoError);
        };
        QCOMPARE(w->ok(), AlbumWizard::OkResult::Close);
        QStringList expected{u"Error adding to music database from Wizard:  injected"_s};
        for (int i = 0; i < readErrors; ++i)
            expected << u"Error adding from Wizard:  "_s;
        QStringList texts;
        for (const Message &m : std::as_const(c.prompter.shown))
            texts << (m.text.startsWith(u"Error adding from Wizard:  "_s)
                          ? u"Error adding from Wizard:  "_s
                          : m.text);
        QCOMPARE(texts, expected);
        QCOMPARE(c.probe(u"SELECT count(*) FROM crxdata"_s), u"0"_s);
    }

    // Cancel writes nothing; the rows stay and the next wizard that gets the
    // same owner number lists them again. "Add Information to Album Database"
    // holds for the wizard only.
    void cancelKeepsTheRows()
    {
        WizardCatalogue c;
        c.saveAutoAdd(QString());
        qint64 owner = 0;
        {
            auto w = c.open(Kind::SingleArtist);
            QVERIFY(w);
            QVERIFY(w->addToAlbums());
            // Ticked for the wizard; the preference the rest of the program reads stays.
            QCOMPARE(c.program->settings.autoAddToAlbums, QString());
            owner = w->owner();
            c.trackForms = {{[](Record &r) { r.set(aw::Title, u"Kept"_s); }, true}};
            QVERIFY(w->tracks().add());
            QVERIFY(w->confirmCancel());
            w->cancel();
            QCOMPARE(c.program->settings.autoAddToAlbums, QString());
        }
        QCOMPARE(c.songs(), QString());
        QCOMPARE(c.albums(), QString());
        auto again = c.open(Kind::Compilation);
        QVERIFY(again);
        QCOMPARE(again->owner(), owner);
        QCOMPARE(again->tracks().list().rows().size(), 1);
        QVERIFY(c.prompter.shown.isEmpty());
    }

    // Two wizards open at once never share rows.
    void wizardsOpenTogetherHaveTheirOwnRows()
    {
        WizardCatalogue c;
        auto first = c.open(Kind::SingleArtist);
        auto second = c.open(Kind::Compilation);
        QVERIFY(first && second);
        QVERIFY(first->owner() != second->owner());
        c.addRows(first->owner(), {u"One"_s});
        QVERIFY(second->tracks().load());
        QVERIFY(second->tracks().list().isEmpty());
    }

    // The song form's insert: Cancel asks when the song was changed; No stays,
    // Yes ends, and the song numbered at opening goes.
    void cancelAfterTheSongFormsInsert_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QList<Button>>("answers");
        QTest::addColumn<bool>("cancels");
        QTest::newRow("unchanged: no question") << false << QList<Button>{} << true;
        QTest::newRow("changed, No: back to the wizard") << true << QList<Button>{No} << false;
        QTest::newRow("changed, Yes") << true << QList<Button>{Yes} << true;
    }
    void cancelAfterTheSongFormsInsert()
    {
        QFETCH(bool, changed);
        QFETCH(QList<Button>, answers);
        QFETCH(bool, cancels);
        WizardCatalogue c;
        c.table(TableId::Songs).clear();
        auto w = c.open(Kind::SingleArtist, {false, false}, Program::InsertRecord);
        QVERIFY(w);
        QCOMPARE(c.probe(u"SELECT group_concat(ID || ':' || Media) FROM crxdata"_s), u"1:CD"_s);
        if (changed)
            w->song().set(mus::Artist, u"Joni"_s);
        c.prompter.answers = answers;
        QCOMPARE(w->confirmCancel(), cancels);
        QCOMPARE(c.prompter.captions(),
                 changed ? QStringList{u"Update Cancelled"_s} : QStringList{});
        if (cancels)
            w->cancel();
        QCOMPARE(c.probe(u"SELECT count(*) FROM crxdata"_s), cancels ? u"0"_s : u"1"_s);
    }

    void changeAndDeleteAreRefused_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("text");
        QTest::newRow("change")
            << int(Program::ChangeRecord)
            << u"This procedure was called to change a record, however changes are not allowed "
               u"for this procedure.  Press OK to return to the calling procedure"_s;
        QTest::newRow("delete")
            << int(Program::DeleteRecord)
            << u"This procedure was called to delete a record, however deletions are not "
               u"allowed for this procedure.  Press OK to return to the calling procedure"_s;
    }
    void changeAndDeleteAreRefused()
    {
        QFETCH(int, request);
        QFETCH(QString, text);
        WizardCatalogue c;
        QVERIFY(!c.open(Kind::SingleArtist, {}, request));
        QCOMPARE(c.prompter.captions(), QStringList{u"Invalid Request"_s});
        QCOMPARE(c.prompter.shown.first().text, text);
        QCOMPARE(c.program->request, int(Program::NoRequest));
    }

    // A category typed that does not exist is added on Yes under the next
    // number, and the songs take it.
    void newCategory()
    {
        WizardCatalogue c;
        auto w = c.open(Kind::SingleArtist);
        QVERIFY(w);
        w->setCategoryText(u"Jazz Fusion"_s);
        c.prompter.answers = {Yes};
        QVERIFY(w->checkCategory());
        QCOMPARE(w->categoryText(), u"Jazz Fusion"_s);
        QVERIFY(w->categoryNames().contains(u"Jazz Fusion"_s));
        QCOMPARE(w->song().number(mus::CategoryID), qint64(4));
        w->setCategoryText(u"Nothing"_s);
        c.prompter.answers = {No};
        QVERIFY(!w->checkCategory());
        QCOMPARE(w->failedField(), AlbumWizard::Field::Category);
    }

    // The single-artist wizard refuses a media not in the list with a
    // message; the compilation wizard keeps the focus without one, and
    // writes the song's media when the list is not touched.
    void media()
    {
        WizardCatalogue c;
        auto single = c.open(Kind::SingleArtist);
        QVERIFY(single);
        QCOMPARE(single->mediaText(), u"CD"_s);
        single->setMediaText(u"Wax"_s);
        QVERIFY(!single->checkMedia());
        QCOMPARE(c.prompter.captions(), QStringList{u"Field Contents Error"_s});
        single->setMediaText(u"lp"_s);
        QVERIFY(single->checkMedia());
        QCOMPARE(single->song().text(mus::Media), u"LP"_s);
        single->cancel();

        c.prompter.shown.clear();
        auto compilation = c.open(Kind::Compilation);
        QVERIFY(compilation);
        compilation->setMediaText(u"Wax"_s);
        QVERIFY(!compilation->checkMedia());
        QVERIFY(c.prompter.shown.isEmpty());
        compilation->setMediaText(u"CD"_s);
        c.addRows(compilation->owner(), {u"One"_s});
        compilation->song().set(mus::Album, u"Hits"_s);
        QCOMPARE(compilation->ok(), AlbumWizard::OkResult::Close);
        QCOMPARE(c.probe(u"SELECT Media FROM crxdata"_s), u"CD"_s);
    }
};

QTEST_MAIN(TestAlbumWizard)
#include "tst_albumwizard.moc"
