// The album form without its window: the copy rule, numbering, OK and the
// update service's cascade, Cancel, the delete cascade, the media list, the
// songs tab (song forms, edit all, assigning existing songs, drops), the
// associated files and the release date.
#include "fixture.h"

#include "albums/albumform.h"
#include "common/discimage.h"
#include "platform/mci/drivefactory.h"
#include "platform/mci/mcisession.h"
#include "store/cdtime.h"
#include "store/program.h"
#include "store/values.h"
#include "wizards/compactdiscreader.h"

using namespace cx;

namespace
{
// Forty characters, the longest name the copy rows use; rows cut it with left(), and every copy
// they expect is 33 characters plus the seven of " - Copy", so 40 in all.
const QString kLong40 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
} // namespace

// Each private slot is one test that QTest runs in turn, and each builds its own AlbumCatalogue,
// so no state passes between them; a slot ending in _data supplies the rows that QFETCH and QTEST
// read in the slot of the same name.
class TestAlbumForm : public QObject
{
    Q_OBJECT
private slots:
    void copyRule_data();
    void copyRule();
    void copyingTwiceNamesTheTakenTitle();
    void newAlbumIsNumberedAndStoredAtOnce();
    void okWithoutEditsWritesNothing();
    void fileNumberChangeReachesSongsOfEveryAlbum();
    void duplicateNameOnOkNamesTheKey();
    void anotherCopysChangeIsShown();
    void deleteCascade_data();
    void deleteCascade();
    void cancelOfANewAlbumKeepsItsSongs();
    void cancelWhoseSongsCannotBeLetGoKeepsEverything();
    void mediaList_data();
    void mediaList();
    void songFormsKeepTheAlbumRecord();
    void songFormRequestsAndReload();
    void editAllStopsAtTheFirstFormNotLeftWithOk();
    void assignAll_data();
    void assignAll();
    void assignAllWriteFailureAssignsNothing();
    void pickOneSong_data();
    void pickOneSong();
    void drops_data();
    void drops();
    void dropWhoseWriteFailsChangesNothing();
    void playSound_data();
    void playSound();
    void releaseDateThatDoesNotRead();
    void imagePathLongerThanTheField();
    void loadSongsFromTheCd();
    void readTheCdIdentifier();
};

namespace
{
// A disc image in the drive, and the form reading it as its buttons do.
void useDisc(AlbumCatalogue &c, AlbumForm &form, const QStringList &lengths)
{
    // The cue file is written into the catalogue's own directory, one track for each length given.
    const QString cue = testdisc::makeCue(c.dir.path(), lengths);
    // The program takes ownership of the session through the unique_ptr and drops any drive set
    // before it.
    c.program->setCdDrive(std::make_unique<MciSession>(std::make_unique<MciDevice>(cdDriveFactory(), cue)));
    // The reader captures the catalogue by reference, so the catalogue must outlive the form; the
    // flag chooses between reading the identifier alone and loading the songs.
    form.setCdReader([&c](bool identifierOnly) {
        CompactDiscReader reader(*c.program);
        return reader.read(identifierOnly, false);
    });
}
} // namespace

// QTEST compares against these columns by name, so the names must match the strings used in
// copyRule.
void TestAlbumForm::copyRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copy");
    // Trailing blanks are dropped before the suffix goes on, so "Blue   " gives the same copy as
    // "Blue".
    QTest::newRow("short name") << s("Blue") << s("Blue - Copy");
    QTest::newRow("name with trailing blanks") << s("Blue   ") << s("Blue - Copy");
    // The suffix must stay whole, or the copy takes the original's name.
    QTest::newRow("40 characters") << kLong40 << kLong40.left(33) + s(" - Copy");
    // One character over 33 is already cut back to 33, the same as the full 40.
    QTest::newRow("34 characters") << kLong40.left(34) << kLong40.left(33) + s(" - Copy");
    // Exactly 33 fits with the suffix and is kept whole.
    QTest::newRow("33 characters") << kLong40.left(33) << kLong40.left(33) + s(" - Copy");
}

// Copying an album: an insert request made while the album buffer holds a record starts from that
// record rather than a blank one.
void TestAlbumForm::copyRule()
{
    QFETCH(QString, name);
    AlbumCatalogue c;
    // The name is given afterwards through the buffer, because album() takes a char pointer and
    // the row's name is a QString.
    c.album(1, "x", "Miles", rec({{"CDIdentifier", "12345"}, {"FileNumber", "7"}}));
    QVERIFY(c.get(TableId::Album, "KeyAlbumID", rec({{"AlbumID", 1}})));
    c.table(TableId::Album).buffer().set(alb::Album, name);
    QCOMPARE(c.table(TableId::Album).put(), StorageCode::NoError);
    QVERIFY(c.readAlbum(1));
    // The copy keeps the file number, blanks the CD identifier and takes the next free number, 2,
    // after album 1.
    auto form = c.open(Program::InsertRecord);
    QVERIFY(form);
    QCOMPARE(form->title(), s("Adding an Album Record"));
    QTEST(form->album().text(alb::Album), "copy");
    QCOMPARE(form->album().text(alb::CDIdentifier), QString());
    QCOMPARE(form->album().text(alb::FileNumber), s("7"));
    QCOMPARE(form->album().number(alb::AlbumID), 2);
    QCOMPARE(form->ok(), AlbumForm::OkResult::Close);
    QCOMPARE(c.program->response, int(Program::Completed));
    QFETCH(QString, copy);
    // In SQLite, || with NULL yields NULL, so matching copy plus "|" shows the blank identifier
    // was stored as empty text, not NULL.
    QCOMPARE(c.probe("SELECT Album || '|' || CDIdentifier FROM crxalbum WHERE AlbumID = 2"), copy + s("|"));
}

// The second copy of an album would be named as the first: its title is
// taken, which no other number cures. The form says so, naming the title and
// whose album has it, and goes back to the browse without asking again and
// without adding anything.
void TestAlbumForm::copyingTwiceNamesTheTakenTitle()
{
    // The first copy must take "Blue - Copy" so that the second copy collides with it.
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni");
    QVERIFY(c.readAlbum(1));
    {
        // The inner block destroys the first form before the album is read again for the second
        // copy.
        auto first = c.open(Program::InsertRecord);
        QVERIFY(first);
        QCOMPARE(first->ok(), AlbumForm::OkResult::Close);
    }
    QCOMPARE(c.albums(), s("1:Blue 2:Blue - Copy"));

    QVERIFY(c.readAlbum(1));
    // Three Retry answers are scripted, yet only one prompt is shown, which proves the form does
    // not ask again.
    c.prompter.answers = {Retry, Retry, Retry}; // a user who would try again and again
    // A start that fails leaves open() returning an empty pointer, so no form exists.
    QVERIFY(!c.open(Program::InsertRecord));
    QCOMPARE(c.prompter.captions(), QStringList{s("Duplicate Key Error")});
    QCOMPARE(c.prompter.shown.value(0).text,
             s("Adding this record creates a duplicate entry for the key:ALB:KeyAlbum\n\n"
               "The title \"Blue - Copy\" is taken: the catalogue already has that album by \"Joni\". "
               "Change the title of that album first, then try again."));
    QCOMPARE(c.program->response, int(Program::Cancelled));
    QCOMPARE(c.albums(), s("1:Blue 2:Blue - Copy"));
    QCOMPARE(c.probe("SELECT count(*) FROM crxalbum"), s("2"));
    // Nothing is left numbered or half-written: the next album takes 3.
    c.table(TableId::Album).clear();
    auto next = c.open(Program::InsertRecord);
    QVERIFY(next);
    // The next number is 3, so the failed copy neither used a number nor left a row behind.
    QCOMPARE(next->album().number(alb::AlbumID), 3);
}

// A new album is numbered one above the highest existing number, 4 + 1 = 5.
void TestAlbumForm::newAlbumIsNumberedAndStoredAtOnce()
{
    AlbumCatalogue c;
    c.album(4, "Kind of Blue");
    c.table(TableId::Album).clear();
    auto form = c.open(Program::InsertRecord);
    QVERIFY(form);
    QCOMPARE(form->album().number(alb::AlbumID), 5);
    // The row exists, with an empty name, before OK, because the form writes it as soon as it
    // starts.
    QCOMPARE(c.albums(), s("4:Kind of Blue 5:"));
    form->album().set(alb::Album, s("Sketches"));
    QCOMPARE(form->ok(), AlbumForm::OkResult::Close);
    // OK then updates the row written at start rather than inserting a second one.
    QCOMPARE(c.albums(), s("4:Kind of Blue 5:Sketches"));
}

void TestAlbumForm::okWithoutEditsWritesNothing()
{
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni", rec({{"FileNumber", "12"}, {"Media", "LP"}}));
    QVERIFY(c.readAlbum(1));
    // totalChanges counts the rows this connection has changed, so an unchanged count after OK
    // means nothing was written.
    const qint64 before = c.program->database().totalChanges();
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    QCOMPARE(form->title(), s("Changing an Album Record"));
    QCOMPARE(form->ok(), AlbumForm::OkResult::Close);
    QCOMPARE(c.program->response, int(Program::Completed));
    QCOMPARE(c.program->database().totalChanges(), before);
    QVERIFY(c.prompter.shown.isEmpty());
}

// The album's file number is 12; it changes to 13 on OK.
void TestAlbumForm::fileNumberChangeReachesSongsOfEveryAlbum()
{
    AlbumCatalogue c;
    c.album(1, "A", "X", rec({{"FileNumber", "12"}}));
    c.album(2, "B", "X", rec({{"FileNumber", "5"}}));
    c.song(1, "a", rec({{"AlbumID", 1}, {"FileNumber", "12"}}));
    c.song(2, "b", rec({{"AlbumID", 2}, {"FileNumber", "12"}}));
    c.song(3, "c", rec({{"AlbumID", 2}, {"FileNumber", "5"}}));
    c.song(4, "d", rec({{"FileNumber", "12"}}));
    QVERIFY(c.readAlbum(1));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    form->album().set(alb::FileNumber, s("13"));
    QCOMPARE(form->ok(), AlbumForm::OkResult::Close);
    // Every song with file number 12 follows: song 2, which belongs to album 2, and song 4, which
    // has no album (0). Song 3 keeps 5.
    QCOMPARE(c.songs(), s("1:1:13 2:2:13 3:2:5 4:0:13"));
    // Only the edited album changes; album 2 keeps file number 5.
    QCOMPARE(c.probe("SELECT group_concat(FileNumber) FROM crxalbum"), s("13,5"));
}

// The new album starts as number 2, already written at start.
void TestAlbumForm::duplicateNameOnOkNamesTheKey()
{
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni");
    c.table(TableId::Album).clear();
    auto form = c.open(Program::InsertRecord);
    QVERIFY(form);
    // The title and artist differ from album 1's only in letter case, and that is still a
    // duplicate on ALB:KeyAlbum.
    form->album().set(alb::Album, s("BLUE"));
    form->album().set(alb::Artist, s("joni"));
    // A duplicate keeps the form open on its first field so that the title can be changed.
    QCOMPARE(form->ok(), AlbumForm::OkResult::StayOnFirstField);
    QCOMPARE(c.prompter.captions(), QStringList{s("Duplicate Key Error")});
    QVERIFY(c.prompter.shown.value(0).text.contains(s("ALB:KeyAlbum")));
    form->album().set(alb::Album, s("Court and Spark"));
    QCOMPARE(form->ok(), AlbumForm::OkResult::Close);
    // The second OK succeeds and the album keeps the number it was given at start, 2.
    QCOMPARE(c.albums(), s("1:Blue 2:Court and Spark"));
}

// A change made elsewhere while the form is open is detected when OK writes.
void TestAlbumForm::anotherCopysChangeIsShown()
{
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni");
    QVERIFY(c.readAlbum(1));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    {
        // Another copy of the program changes the same album meanwhile.
        ScriptedPrompter otherPrompter;
        // A second Program on the same catalogue path plays the other copy, with its own prompter
        // and tables.
        Program other(c.path, otherPrompter);
        QVERIFY(openTable(other, TableId::Album));
        Table &albums = other.table(TableId::Album);
        albums.buffer().set(alb::AlbumID, 1);
        // The album is read by its key so that put() rewrites that record.
        QCOMPARE(albums.get(albums.decl().keyIndex(alb::KeyAlbumID)), StorageCode::NoError);
        albums.buffer().set(alb::Artist, s("Joni Mitchell"));
        QCOMPARE(albums.put(), StorageCode::NoError);
        // The table is closed so that the other copy keeps nothing open once it goes out of scope.
        closeTable(other, TableId::Album);
    }
    form->album().set(alb::Notes, s("mine"));
    // Redisplay means nothing was written and the form now shows the stored record.
    QCOMPARE(form->ok(), AlbumForm::OkResult::Redisplay);
    QCOMPARE(c.prompter.captions(), QStringList{s("Record Was Not Updated")});
    // The form shows the artist written by the other copy, and the user's note is no longer in the
    // form.
    QCOMPARE(form->album().text(alb::Artist), s("Joni Mitchell"));
    // The user's values wait in the ditto buffer.
    QCOMPARE(c.program->lastSaved(TableId::Album)->get(alb::Notes).toString(), s("mine"));
    // The user enters the note again; this OK succeeds because the form now holds the current
    // record.
    form->album().set(alb::Notes, s("mine"));
    QCOMPARE(form->ok(), AlbumForm::OkResult::Close);
    // Both changes survive: the other copy's artist and this form's note.
    QCOMPARE(c.probe("SELECT Artist || '|' || Notes FROM crxalbum"), s("Joni Mitchell|mine"));
}

// Songs 1 and 2 carry album 1's file number 7, song 3 belongs to album 1 with no file number, song
// 4 belongs to album 2, and song 5 belongs to no album.
void TestAlbumForm::deleteCascade_data()
{
    QTest::addColumn<bool>("inPlaylist");
    QTest::addColumn<QString>("albums");
    QTest::addColumn<QString>("songs");
    QTest::addColumn<QStringList>("captions");
    // Songs of the file number go whichever album holds them; a blank file
    // number matches nothing.
    QTest::newRow("deleted with every song of its file number")
        << false << s("2:Other") << s("4:2: 5:0:") << QStringList{s("Confirm Delete")};
    // A play list row that refers to song 3 makes the whole delete fail, and all albums and songs
    // stay.
    QTest::newRow("a linked song in a play list refuses it all")
        << true << s("1:Seven 2:Other") << s("1:1:7 2:2:7 3:1: 4:2: 5:0:")
        << QStringList{s("Confirm Delete"), s("Referential Integrity Delete Error"), s("Record Update Error")};
}

// The delete runs entirely during start.
void TestAlbumForm::deleteCascade()
{
    QFETCH(bool, inPlaylist);
    AlbumCatalogue c;
    c.album(1, "Seven", "X", rec({{"FileNumber", "7"}}));
    c.album(2, "Other", "X", rec({{"FileNumber", "8"}}));
    c.song(1, "a", rec({{"AlbumID", 1}, {"FileNumber", "7"}}));
    c.song(2, "b", rec({{"AlbumID", 2}, {"FileNumber", "7"}}));
    c.song(3, "c", rec({{"AlbumID", 1}}));
    c.song(4, "d", rec({{"AlbumID", 2}}));
    c.song(5, "e");
    if (inPlaylist)
        c.add(TableId::PlaylistDetails, rec({{"PlaylistID", 1}, {"PlaylistSeq", 1}, {"ID", 3}}));
    QVERIFY(c.readAlbum(1));
    // Ok answers Confirm Delete; answers are used in the order prompts appear.
    c.prompter.answers = {Ok, No};
    // A delete request opens no window, so open() returns nothing even when the delete succeeds;
    // response tells the outcome.
    QVERIFY(!c.open(Program::DeleteRecord)); // no window
    QCOMPARE(c.program->response, int(inPlaylist ? Program::Cancelled : Program::Completed));
    QTEST(c.albums(), "albums");
    QTEST(c.songs(), "songs");
    QTEST(c.prompter.captions(), "captions");
}

// Cancelling a new album removes its row, which was written at start, but keeps the songs added to
// it.
void TestAlbumForm::cancelOfANewAlbumKeepsItsSongs()
{
    AlbumCatalogue c;
    c.table(TableId::Album).clear();
    auto form = c.open(Program::InsertRecord);
    QVERIFY(form);
    QCOMPARE(form->album().number(alb::AlbumID), 1);
    int n = 0;
    // Each song form run gives its song a title 1, 2 and so on.
    c.songEdit = [&n](Record &song) { song.set(mus::Title, QString::number(++n)); };
    QVERIFY(form->songs().add());
    QVERIFY(form->songs().add());
    // Both songs already point at album 1 while the form is open.
    QCOMPARE(c.songs(), s("1:1: 2:1:"));
    QCOMPARE(form->songs().list().rows().size(), 2);
    form->cancel();
    QCOMPARE(c.program->response, int(Program::Cancelled));
    QCOMPARE(c.albums(), QString());
    // The songs stay, no longer pointing at the album that is gone...
    QCOMPARE(c.probe("SELECT group_concat(ID || ':' || AlbumID || ':' || Title, ' ') FROM crxdata"),
             s("1:0:1 2:0:2"));
    // The first form is destroyed before the next one opens.
    form.reset();
    // ...so the next new album, which takes its number, does not find them.
    c.table(TableId::Album).clear();
    auto next = c.open(Program::InsertRecord);
    QVERIFY(next);
    // With the table empty again, the next album takes number 1 once more, which is why the songs
    // had to be let go.
    QCOMPARE(next->album().number(alb::AlbumID), 1);
    // The list of the reused number is empty because the songs were reset to album 0.
    QVERIFY(next->songs().list().isEmpty());
}

// A cancel that cannot release every song of the new album must undo everything it did.
void TestAlbumForm::cancelWhoseSongsCannotBeLetGoKeepsEverything()
{
    AlbumCatalogue c;
    c.table(TableId::Album).clear();
    auto form = c.open(Program::InsertRecord);
    QVERIFY(form);
    c.songEdit = [](Record &song) { song.set(mus::Title, s("one")); };
    QVERIFY(form->songs().add());
    c.song(7, "other"); // written since: the failure comes after the first song let go
    // Song 7 is linked by SQL directly, so the form's list does not know it, yet the cancel still
    // has to release it.
    QCOMPARE(c.program->database().exec(s("UPDATE crxdata SET AlbumID = 1 WHERE ID = 7")), StorageCode::NoError);
    // The trigger lets song 1 be released and then aborts at song 7.
    QVERIFY(c.program->database().exec(
                s("CREATE TRIGGER injected BEFORE UPDATE ON crxdata WHEN old.ID = 7 "
                  "BEGIN SELECT RAISE(ABORT, 'injected'); END"))
            == StorageCode::NoError);
    // A copy of the buffer is taken to compare after the failed cancel.
    const Record album = form->album();
    form->cancel();
    QCOMPARE(c.prompter.captions(), QStringList{s("Delete Operation Error")});
    // All rolled back: the album and both links stay, the buffer as it was.
    QCOMPARE(c.albums(), s("1:"));
    // Song 1's link is back as well, so its release was rolled back with the rest.
    QCOMPARE(c.songs(), s("1:1: 7:1:"));
    QVERIFY(c.table(TableId::Album).buffer() == album);
}

// The fixture's media table holds LP and CD.
void TestAlbumForm::mediaList_data()
{
    QTest::addColumn<bool>("emptyMedia");
    QTest::addColumn<QString>("albumMedia");
    QTest::addColumn<QString>("shown");
    // With no media at all, even a stored format is blanked.
    QTest::newRow("empty media table blanks it") << true << s("CD") << QString();
    // A blank format takes the first name of the list, CD.
    QTest::newRow("blank takes the first") << false << QString() << s("CD");
    // A format that is in the list is kept.
    QTest::newRow("one of the list stays") << false << s("LP") << s("LP");
}

void TestAlbumForm::mediaList()
{
    QFETCH(bool, emptyMedia);
    QFETCH(QString, albumMedia);
    AlbumCatalogue c;
    if (emptyMedia)
        QCOMPARE(c.program->database().exec(s("DELETE FROM crxmedia")), StorageCode::NoError);
    // An empty QString becomes an empty byte array, so the stored format is "" rather than NULL.
    c.album(1, "Blue", "Joni", rec({{"Media", albumMedia.toUtf8().constData()}}));
    QVERIFY(c.readAlbum(1));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    // The list comes back as CD then LP, the reverse of the order in which they were added.
    const QStringList media = emptyMedia ? QStringList() : QStringList{s("CD"), s("LP")};
    QCOMPARE(form->mediaNames(), media);
    QTEST(form->album().text(alb::Media), "shown");
}

// A song form may read another album into the album buffer that both forms share; the album form
// must keep its own unsaved record regardless.
void TestAlbumForm::songFormsKeepTheAlbumRecord()
{
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni");
    c.album(2, "Hejira", "Joni");
    QVERIFY(c.readAlbum(1));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    form->album().set(alb::Album, s("Blue (edited)"));
    // A song form that reads another album into the shared album buffer.
    c.songEdit = [&c](Record &song) {
        song.set(mus::Title, s("River"));
        // The song form reads album 2 while album 1 is still being edited.
        QVERIFY(c.get(TableId::Album, "KeyAlbumID", rec({{"AlbumID", 2}})));
    };
    QVERIFY(form->songs().add());
    // The unsaved title survives the song form.
    QCOMPARE(form->album().text(alb::Album), s("Blue (edited)"));
    QCOMPARE(form->ok(), AlbumForm::OkResult::Close);
    // OK writes album 1 with the edit, and album 2 is untouched.
    QCOMPARE(c.albums(), s("1:Blue (edited) 2:Hejira"));
    // The new song is linked to album 1, not to album 2, which was in the buffer during the song
    // form.
    QCOMPARE(c.songs(), s("1:1:"));
}

// Album 3 has tracks 1 and 2; song 3, on album 4, must not appear in its list.
void TestAlbumForm::songFormRequestsAndReload()
{
    AlbumCatalogue c;
    c.album(3, "Blue");
    c.song(1, "All I Want", rec({{"AlbumID", 3}, {"TrackNumber", 1}}));
    c.song(2, "My Old Man", rec({{"AlbumID", 3}, {"TrackNumber", 2}}));
    c.song(3, "Elsewhere", rec({{"AlbumID", 4}, {"TrackNumber", 1}}));
    QVERIFY(c.readAlbum(3));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    AlbumSongs &songs = form->songs();
    // Lists the titles of the rows in display order, joined by commas.
    auto titles = [&songs] {
        QStringList out;
        for (int r = 0; r < songs.list().rows().size(); ++r)
            out << songs.list().value(r, mus::Title).toString();
        return out.join(u',');
    };
    // Only album 3's songs are listed, in track order.
    QCOMPARE(titles(), s("All I Want,My Old Man"));
    QVERIFY(songs.isEnabled(AlbumSongs::Action::Add));

    // A new song continues the album's tracks and is highlighted.
    c.songEdit = [](Record &song) { song.set(mus::Title, s("Little Green")); };
    // The new song takes track 3, one above the highest, and album 3.
    QVERIFY(songs.add());
    QCOMPARE(titles(), s("All I Want,My Old Man,Little Green"));
    // The new row, at index 2, becomes the highlighted one.
    QCOMPARE(songs.list().highlightedRow(), 2);
    QCOMPARE(c.probe("SELECT TrackNumber || ':' || AlbumID FROM crxdata WHERE Title = 'Little Green'"), s("3:3"));

    // A copy of the highlighted song: a new number, the next track.
    songs.list().setHighlight(0);
    // With no edit, the copy is saved as it was copied.
    c.songEdit = {};
    // The copy of row 0 takes a new number and the next track, and is listed last.
    QVERIFY(songs.copy());
    QCOMPARE(titles(), s("All I Want,My Old Man,Little Green,All I Want"));
    QCOMPARE(c.probe("SELECT count(*) FROM crxdata WHERE Title = 'All I Want' AND AlbumID = 3"), s("2"));

    // A cancelled change leaves everything; a delete removes the row.
    songs.list().setHighlight(1);
    c.songOk = false;
    c.songEdit = [](Record &song) { song.set(mus::Title, s("never")); };
    // change() still returns true although the song form was cancelled, and no title changes.
    QVERIFY(songs.change());
    QCOMPARE(titles(), s("All I Want,My Old Man,Little Green,All I Want"));
    c.songOk = true;
    // Ok answers the confirmation that remove() asks for.
    c.prompter.answers = {Ok};
    QVERIFY(songs.remove());
    // The highlighted row 1, "My Old Man", is the one removed.
    QCOMPARE(titles(), s("All I Want,Little Green,All I Want"));
    // None of the song forms changed the album the form is holding.
    QCOMPARE(form->album().number(alb::AlbumID), 3);
}

// Three songs on tracks 1 to 3, titled by their number.
void TestAlbumForm::editAllStopsAtTheFirstFormNotLeftWithOk()
{
    AlbumCatalogue c;
    c.album(1, "Blue");
    for (int t = 1; t <= 3; ++t)
        c.song(t, QByteArray::number(t).constData(), rec({{"AlbumID", 1}, {"TrackNumber", t}}));
    QVERIFY(c.readAlbum(1));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    int n = 0;
    // Each form adds "!" to the title; n counts the forms run.
    c.songEdit = [&](Record &song) {
        song.set(mus::Title, QString(song.text(mus::Title) + s("!")));
        c.songOk = ++n < 2; // the second form is cancelled
    };
    QVERIFY(form->songs().editAll());
    // The second form, cancelled, ends the run, so the third never opens.
    QCOMPARE(c.songFormsRun, 2);
    // Only the first song was saved; the second's edit was dropped with its cancel.
    QCOMPARE(c.probe("SELECT group_concat(Title) FROM (SELECT Title FROM crxdata ORDER BY ID)"), s("1!,2,3"));

    // All left with OK: every song in track order.
    n = -10;
    c.songFormsRun = 0;
    QVERIFY(form->songs().editAll());
    QCOMPARE(c.songFormsRun, 3);
    // Each song gets one more "!", the first now having two.
    QCOMPARE(c.probe("SELECT group_concat(Title) FROM (SELECT Title FROM crxdata ORDER BY ID)"), s("1!!,2!,3!"));
}

// The album has format CD and file number a1; each row sets its songs' format and file number.
void TestAlbumForm::assignAll_data()
{
    using Rows = QList<QVariantMap>;
    QTest::addColumn<Rows>("songs");
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // File numbers are matched without regard to case: A1 and a1 are assigned and A2 is not.
    QTest::newRow("file number in another case matches")
        << Rows{rec({{"Media", "CD"}, {"FileNumber", "A1"}}), rec({{"Media", "CD"}, {"FileNumber", "a1"}}),
                rec({{"Media", "CD"}, {"FileNumber", "A2"}})}
        << s("1:9:A1 2:9:a1 3:0:A2") << s("Process complete.") << s("2 songs assigned.");
    // A format that differs only in case is treated as another format: nothing is assigned.
    QTest::newRow("media differing only in case ends the walk")
        << Rows{rec({{"Media", "cd"}, {"FileNumber", "a1"}})} << s("1:0:a1") << s("Process failed.")
        << s("No songs with that media type were found.");
    QTest::newRow("another media")
        << Rows{rec({{"Media", "LP"}, {"FileNumber", "a1"}})} << s("1:0:a1") << s("Process failed.")
        << s("No songs with that media type were found.");
    // The message says which comparison ended the search.
    QTest::newRow("another file number")
        << Rows{rec({{"Media", "CD"}, {"FileNumber", "b1"}})} << s("1:0:b1") << s("Process failed.")
        << s("No songs with that file number were found.");
    // File number "A" differs from "a1" too, yet gives the end-of-table message rather than the
    // file-number one, so the message depends on where the search stops, not only on which field
    // differs.
    QTest::newRow("end of the table")
        << Rows{rec({{"Media", "CD"}, {"FileNumber", "A"}})} << s("1:0:A") << s("Process failed.")
        << s("No songs with that media type and file number were found.");
}

void TestAlbumForm::assignAll()
{
    QFETCH(QList<QVariantMap>, songs);
    AlbumCatalogue c;
    c.album(9, "Blue", "Joni", rec({{"Media", "CD"}, {"FileNumber", "a1"}}));
    // Songs are numbered 1 up in row order.
    qint64 id = 0;
    for (const QVariantMap &song : songs)
        c.song(++id, "t", song);
    QVERIFY(c.readAlbum(9));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    // Yes answers the assignment question and Ok closes the result message.
    c.prompter.answers = {Yes, Ok};
    QVERIFY(form->songs().selectExisting());
    QCOMPARE(c.prompter.shown.value(0).caption, s("Assign Songs To Album"));
    QCOMPARE(c.prompter.shown.value(0).text,
             s("Do you want to assign all songs with file number \"a1\" and media type \"CD\" to this album?"));
    // The question defaults to No, so an accidental Enter assigns nothing.
    QCOMPARE(c.prompter.shown.value(0).defaultButton, No);
    QTEST(c.prompter.shown.value(1).caption, "caption");
    QTEST(c.prompter.shown.value(1).text, "text");
    QCOMPARE(c.prompter.shown.size(), 2);
    QTEST(c.songs(), "assigned");
    // The list holds exactly the songs now pointing at album 9.
    QCOMPARE(form->songs().list().rows().size(), c.songs().count(s(":9:")));
}

// Assigning many songs is all or nothing.
void TestAlbumForm::assignAllWriteFailureAssignsNothing()
{
    AlbumCatalogue c;
    c.album(9, "Blue", "Joni", rec({{"Media", "CD"}, {"FileNumber", "F"}}));
    for (int i = 1; i <= 3; ++i)
        c.song(i, "t", rec({{"FileNumber", "F"}}));
    // The third write fails, after two succeeded.
    QVERIFY(c.program->database().exec(s("CREATE TRIGGER injected BEFORE UPDATE ON crxdata WHEN old.ID = 3 "
                                         "BEGIN SELECT RAISE(ABORT, 'injected'); END"))
            == StorageCode::NoError);
    QVERIFY(c.readAlbum(9));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    const Record album = form->album();
    c.prompter.answers = {Yes, Ok};
    // The third write fails after two have succeeded.
    QVERIFY(form->songs().selectExisting());
    QCOMPARE(c.prompter.captions(), (QStringList{s("Assign Songs To Album"), s("Update Operation Error")}));
    // The two writes that succeeded were rolled back too: every song keeps album 0.
    QCOMPARE(c.songs(), s("1:0:F 2:0:F 3:0:F"));
    QVERIFY(form->songs().list().isEmpty());
    // The album record is unchanged by the failure.
    QVERIFY(form->album() == album);
    // With the fault gone, the next try assigns all three.
    QVERIFY(c.removeInjection());
    c.prompter.answers = {Yes, Ok};
    QVERIFY(form->songs().selectExisting());
    // Once the trigger is dropped, the next try assigns all three.
    QCOMPARE(c.songs(), s("1:9:F 2:9:F 3:9:F"));
}

// Song 1 has file number F and song 2 has G; the album's file number and the pick decide what gets
// linked.
void TestAlbumForm::pickOneSong_data()
{
    QTest::addColumn<QString>("fileNumber");
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<qint64>("picked");
    QTest::addColumn<QString>("songs");
    QTest::addColumn<int>("questions");
    // With a blank file number there is no question, and the song picked, 2, joins album 9.
    QTest::newRow("no file number: straight to the pick list") << QString() << QList<Button>{} << qint64(2)
                                                               << s("1:0:F 2:9:G") << 0;
    // No declines assigning by file number and opens the pick list.
    QTest::newRow("No: the pick list") << s("F") << QList<Button>{No} << qint64(2) << s("1:0:F 2:9:G") << 1;
    // A closed pick list assigns nothing.
    QTest::newRow("pick list closed") << s("F") << QList<Button>{No} << qint64(0) << s("1:0:F 2:0:G") << 1;
    // Cancel ends everything before the pick list.
    QTest::newRow("Cancel: nothing") << s("F") << QList<Button>{Cancel} << qint64(2) << s("1:0:F 2:0:G") << 1;
}

void TestAlbumForm::pickOneSong()
{
    QFETCH(QString, fileNumber);
    QFETCH(QList<Button>, answers);
    AlbumCatalogue c;
    // An empty fileNumber is stored as "".
    c.album(9, "Blue", "Joni", rec({{"FileNumber", fileNumber.toUtf8().constData()}}));
    c.song(1, "a", rec({{"FileNumber", "F"}}));
    c.song(2, "b", rec({{"FileNumber", "G"}}));
    QVERIFY(c.readAlbum(9));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    QFETCH(qint64, picked);
    // The pick list answers with this song number, or 0 to close it.
    c.pickedSong = picked;
    c.prompter.answers = answers;
    // The return value is not checked; the rows judge by the stored songs and the number of
    // prompts.
    form->songs().selectExisting();
    QTEST(c.songs(), "songs");
    QTEST(int(c.prompter.shown.size()), "questions");
    // The album record in the form is still album 9 after the pick list read a song.
    QCOMPARE(form->album().number(alb::AlbumID), 9);
}

// Every song lies on album 3, track 4; dropping one on album 9 adds a copy with a new number
// unless none is free.
void TestAlbumForm::drops_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<qint64>("dropped");
    QTest::addColumn<QList<qint64>>("newIds"); // after the first and the second drop
    // Three songs: the search starts at the count plus one, 4, and then 5.
    QTest::newRow("numbered from the count") << QList<qint64>{1, 2, 3} << qint64(2) << QList<qint64>{4, 5};
    // The count is 3, but 4 and 5 are taken, so the first copy gets 6 and, with four songs, the
    // second gets 7.
    QTest::newRow("numbers in use are passed") << QList<qint64>{1, 4, 5} << qint64(1) << QList<qint64>{6, 7};
    QList<qint64> crowded;
    for (qint64 id = 402; id <= 802; ++id)
        crowded << id;
    // 401 songs numbered 402 to 802: every number the search tries is taken.
    QTest::newRow("no free number: the song itself joins") << crowded << qint64(500) << QList<qint64>{500, 500};
}

// Two drops of the same song; each expected number must then belong to album 9.
void TestAlbumForm::drops()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(qint64, dropped);
    QFETCH(QList<qint64>, newIds);
    AlbumCatalogue c;
    c.album(9, "Blue");
    for (qint64 id : ids)
        c.song(id, "t", rec({{"AlbumID", 3}, {"TrackNumber", 4}}));
    QVERIFY(c.readAlbum(9));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    for (qint64 expected : newIds) {
        QVERIFY(form->songs().dropSong(dropped));
        QCOMPARE(c.probe(QStringLiteral("SELECT AlbumID FROM crxdata WHERE ID = %1").arg(expected)), s("9"));
    }
    // When the first number differs from the dropped song, copies were made.
    const bool copies = newIds.first() != dropped;
    // A copied original stays on album 3; a song that joined itself now belongs to 9.
    QCOMPARE(c.probe(QStringLiteral("SELECT AlbumID FROM crxdata WHERE ID = %1").arg(dropped)), copies ? s("3") : s("9"));
    // Two copies add two songs; joining adds none.
    QCOMPARE(c.table(TableId::Songs).count(), ids.size() + (copies ? 2 : 0));
    // The song that joined itself is listed once, although it was dropped twice.
    QCOMPARE(form->songs().list().rows().size(), copies ? 2 : 1);
    // A song that is not there is no drop.
    QVERIFY(!form->songs().dropSong(100000));
    // Neither a drop nor a failed drop shows any prompt.
    QVERIFY(c.prompter.shown.isEmpty());
}

// The first drop adds copy 2 on album 9, and the trigger then refuses any insert.
void TestAlbumForm::dropWhoseWriteFailsChangesNothing()
{
    AlbumCatalogue c;
    c.album(9, "Blue");
    c.song(1, "t");
    QVERIFY(c.readAlbum(9));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    QVERIFY(form->songs().dropSong(1)); // the first copy goes in
    QVERIFY(c.inject("crxdata", "INSERT"));
    const Record album = form->album();
    // The second copy cannot be inserted, so the drop fails and reports it.
    QVERIFY(!form->songs().dropSong(1));
    QCOMPARE(c.prompter.captions(), QStringList{s("Error")});
    QVERIFY(c.prompter.shown.value(0).text.startsWith(s("Error updating song database - ")));
    // Only the first copy exists; the original still has no album.
    QCOMPARE(c.songs(), s("1:0: 2:9:"));
    // The album record in the form is untouched by the failed drop.
    QVERIFY(form->album() == album);
}

// An empty file means no sound is assigned.
void TestAlbumForm::playSound_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("blank: nothing to play") << QString() << false << QStringList{};
    // The starter reports failure, and the form says so.
    QTest::newRow("cannot start") << s("/nowhere/track.wav") << false << QStringList{s("Error")};
    QTest::newRow("starts") << s("/music/track.wav") << true << QStringList{};
}

// The sound starter stands in for playback and records the path it is given.
void TestAlbumForm::playSound()
{
    QFETCH(QString, file);
    QFETCH(bool, starts);
    AlbumCatalogue c;
    // Two trailing blanks are stored after the path, as the field holds it.
    c.album(1, "Blue", "Joni", rec({{"AssociatedWavFile", (file + s("  ")).toUtf8().constData()}}));
    QVERIFY(c.readAlbum(1));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    QString asked;
    form->setSoundStarter([&](const QString &path) {
        asked = path;
        return starts;
    });
    // Only a non-blank path can be played.
    QCOMPARE(form->canPlay(), !file.isEmpty());
    QCOMPARE(form->play(), starts);
    // The blanks are clipped before the path reaches the starter; a blank file never calls it, and
    // asked stays empty.
    QCOMPARE(asked, file); // the clipped path
    QTEST(c.prompter.captions(), "captions");
    if (!c.prompter.shown.isEmpty())
        QCOMPARE(c.prompter.shown.value(0).text, s("Could not play %1.").arg(file));
}

// The release date is stored as a number.
void TestAlbumForm::releaseDateThatDoesNotRead()
{
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni", rec({{"ReleaseDate", 62000}}));
    QVERIFY(c.readAlbum(1));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    // Text that does not parse as a date is refused with a prompt.
    QVERIFY(!form->takeReleaseDate(s("next tuesday")));
    QCOMPARE(c.prompter.captions(), QStringList{s("Field Contents Error")});
    QVERIFY(c.prompter.shown.value(0).text.startsWith(s("The value for Release Date must be a date such as ")));
    // The stored value is unchanged after the refusal.
    QCOMPARE(form->album().number(alb::ReleaseDate), 62000);
    // An ISO date is accepted and stored as its dayNumber.
    QVERIFY(form->takeReleaseDate(s("1999-06-13")));
    QCOMPARE(form->album().number(alb::ReleaseDate), dayNumber(QDate(1999, 6, 13)));
}

// The field keeps its old path when a new one is too long.
void TestAlbumForm::imagePathLongerThanTheField()
{
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni", rec({{"AssociatedImage", "/pics/blue.png"}}));
    QVERIFY(c.readAlbum(1));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    // 1 + 140 + 4 = 145 characters, too many for the field.
    const QString tooLong = s("/") + QString(140, u'p') + s(".png");
    QVERIFY(!form->chooseImage(tooLong));
    QCOMPARE(c.prompter.captions(), QStringList{s("Error")});
    QCOMPARE(form->album().text(alb::AssociatedImage), s("/pics/blue.png"));
    // 6 + 100 + 4 = 110 characters, which fit and are stored whole.
    QVERIFY(form->chooseImage(s("/pics/") + QString(100, u'q') + s(".png")));
    QCOMPARE(form->album().text(alb::AssociatedImage).size(), 110);
}

// "Load Song Information from CD Player": the identifier and the disc length
// into the album (saved on OK), the songs the album has for a track take its
// time, the others are added, and the song list shows them.
void TestAlbumForm::loadSongsFromTheCd()
{
    // Album 1 already has song 5 on track 1; the disc has two tracks of three and four minutes.
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni", rec({{"Media", "CD"}, {"FileNumber", "F1"}}));
    c.song(5, "All I Want", rec({{"AlbumID", 1}, {"TrackNumber", 1}}));
    QVERIFY(c.readAlbum(1));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    useDisc(c, *form, {s("03:00:00"), s("04:00:00")});
    QVERIFY(form->loadSongsFromCd());
    QVERIFY(c.prompter.shown.isEmpty());
    // The identifier is built from the track count, the total of 07:00:00, each track's length and
    // 0.
    const QString identifier = cdIdentifier(2, mciTimeToTime(s("07:00:00")), mciTimeToTime(s("03:00:00")),
                                            mciTimeToTime(s("04:00:00")), 0);
    QCOMPARE(form->album().text(alb::CDIdentifier), identifier);
    // The disc length goes into the album record and is saved on OK.
    QCOMPARE(form->album().number(alb::TotalTime), mciTimeToTime(s("07:00:00")));
    QCOMPARE(form->songs().list().rows().size(), 2);
    QCOMPARE(c.probe("SELECT group_concat(ID || ':' || TrackNumber || ':' || Title || ':' || Artist || ':' || "
                     "FileNumber, ' ') FROM (SELECT * FROM crxdata ORDER BY ID)"),
             s("5:1:All I Want:: 6:2:Track 2:Joni:F1"));
    QCOMPARE(form->ok(), AlbumForm::OkResult::Close);
    // OK saves the identifier and the total time.
    QCOMPARE(c.probe("SELECT CDIdentifier || '|' || TotalTime FROM crxalbum"),
             identifier + s("|") + QString::number(mciTimeToTime(s("07:00:00"))));
}

// "Read": the identifier only, and whether it changed; a drive without a
// disc says so and changes nothing.
void TestAlbumForm::readTheCdIdentifier()
{
    // The album starts with no identifier.
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni");
    QVERIFY(c.readAlbum(1));
    auto form = c.open(Program::ChangeRecord);
    QVERIFY(form);
    useDisc(c, *form, {s("03:00:00")});
    // The first read sets the identifier and says it was updated.
    QVERIFY(form->readCdIdentifier());
    // Reading the same disc again finds the identifier unchanged.
    QVERIFY(form->readCdIdentifier());
    QCOMPARE(c.prompter.captions(), (QStringList{s("Process complete"), s("Process complete")}));
    QCOMPARE(c.prompter.shown.at(0).text, s("CD Identification updated."));
    QCOMPARE(c.prompter.shown.at(1).text, s("CD Identification not updated."));
    // Reading the identifier does not set the disc length.
    QCOMPARE(form->album().number(alb::TotalTime), qint64(0));

    c.prompter.shown.clear();
    // A drive whose cue file does not exist plays a drive with no disc.
    c.program->setCdDrive(std::make_unique<MciSession>(
        std::make_unique<MciDevice>(cdDriveFactory(), c.dir.filePath(s("missing.cue")))));
    QVERIFY(!form->readCdIdentifier());
    QCOMPARE(c.prompter.captions(), QStringList{s("Error")});
    // The identifier from the earlier read is kept after the failure.
    QVERIFY(!form->album().text(alb::CDIdentifier).isEmpty());
}

// QTEST_MAIN creates the application and runs every slot, and the moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAlbumForm)
#include "tst_albumform.moc"
