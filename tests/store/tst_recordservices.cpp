/*
 * Checks the record services against a real catalogue: deletes refused while another table refers
 * to the record, deletes and key changes that cascade into linked rows, automatic numbering,
 * clashes with other processes, and the insert, change, delete and ditto flows of a record form.
 * Each test builds a TestCatalogue, loads fixture rows with addRows, places a table's buffer on
 * one record with get, then calls ruleDelete, ruleUpdate or addWithNextNumber, or drives a
 * RecordForm. It then checks the messages the ScriptedPrompter recorded and the rows left in
 * storage. Tests that need dialog answers load them in advance, in the order the dialogs will
 * appear. Several tests start a separate peer executable on the same catalogue file so that a
 * second process acts on the data at the same time.
 */
#include "catalogue.h"

#include "store/autonumber.h"
#include "store/recordform.h"
#include "store/recordservices.h"

#include <QElapsedTimer>
#include <QProcess>

#include <csignal>

using namespace cx;

// Registers TableId with Qt's meta-type system, so addColumn<TableId> and QFETCH can carry it in
// data-driven rows.
Q_DECLARE_METATYPE(cx::TableId)

namespace {
// A field value written in a fixture table: a number or a text.
struct V {
    QVariant value;
    // These constructors are implicit, so one rec() list can mix numbers and literals, as in
    // {"CategoryID", 1} and {"Category", "Rock"}.
    V(int number) : value(number) {}
    V(const char *text) : value(QString::fromUtf8(text)) {}
};

// Builds a record from field names without a table prefix. QVariantMap::insert replaces an
// existing key, so if a name is repeated the later value wins.
QVariantMap rec(std::initializer_list<std::pair<const char *, V>> values)
{
    QVariantMap m;
    for (const auto &[k, v] : values)
        m.insert(QString::fromLatin1(k), v.value);
    return m;
}

// A fixture row: the table and the record's values.
using Rows = QList<QPair<TableId, QVariantMap>>;

// Adds the rows in list order, each to its own table. Tests that depend on storage order build
// their rows in the order they expect to read them back.
void addRows(TestCatalogue &c, const Rows &rows)
{
    for (const auto &[table, values] : rows)
        c.add(table, values);
}

// Takes the list by value and sorts it by text form, so a comparison ignores the order of the
// rows. Numbers sort as text, so 10 comes before 9.
QVariantList sorted(QVariantList list)
{
    std::sort(list.begin(), list.end(), [](const QVariant &a, const QVariant &b) { return a.toString() < b.toString(); });
    return list;
}

// Returns an empty string when nothing was shown, so a failed comparison reports a mismatch
// instead of calling last() on an empty list.
QString lastText(const ScriptedPrompter &p) { return p.shown.isEmpty() ? QString() : p.shown.last().text; }
} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without the suffix.
// QTest runs that slot once for each row.
class TestRecordServices : public QObject
{
    Q_OBJECT
private slots:
    void deleteIsRefusedWhileReferenced_data();
    void deleteIsRefusedWhileReferenced();
    void deleteCascades_data();
    void deleteCascades();
    void updateCascades_data();
    void updateCascades();
    void fileNumbersLinkOnlyWhenEqualExactly_data();
    void fileNumbersLinkOnlyWhenEqualExactly();
    void categoryNumberUsedByAnAlbumIsRestored();
    void changeByAnotherCopyShowsItsVersion_data();
    void changeByAnotherCopyShowsItsVersion();
    void transactionHeldByAnotherProcess();
    void numbering_data();
    void numbering();
    void numberingGivesUpAfterThreeFailures();
    void twoProcessesNumberingAtOnce();
    void killedDuringACascadeLeavesAllOrNothing();
    void insertFormCancelLeavesNothing();
    void insertFormCancelSaysWhenTheDeleteFails_data();
    void insertFormCancelSaysWhenTheDeleteFails();
    void insertFormNamesTheFirstDuplicatedKey();
    void insertWhoseRecordAnotherKeyHoldsEndsAtOnce();
    void changeFormRetryQuestion_data();
    void changeFormRetryQuestion();
    void changeFormUnchangedWritesNothing();
    void retryAfterARolledBackChange_data();
    void retryAfterARolledBackChange();
    void changeShownFromAnotherCopyIsTheOneCascaded();
    void deleteForm_data();
    void deleteForm();
    void dittoRecallsTheLastSavedCopy();
};

// Each row gives the fixture, the table whose record is deleted, the key and values used to find
// that record, and the file name the refusal message must give.
void TestRecordServices::deleteIsRefusedWhileReferenced_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<TableId>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("find");
    QTest::addColumn<QString>("refusedBy");
    QTest::newRow("category used by an album")
        << Rows{{TableId::Categories, rec({{"Category", "Rock"}, {"CategoryID", 1}})},
                {TableId::Album, rec({{"AlbumID", 1}, {"Album", "A"}, {"CategoryID", 1}})}}
        << TableId::Categories << "KeyCategoryID" << rec({{"CategoryID", 1}}) << "Album";
    QTest::newRow("category used by a song")
        << Rows{{TableId::Categories, rec({{"Category", "Rock"}, {"CategoryID", 1}})},
                {TableId::Songs, rec({{"Title", "T"}, {"CategoryID", 1}, {"ID", 1}})}}
        << TableId::Categories << "KeyCategoryID" << rec({{"CategoryID", 1}}) << "Cantorix";
    // The song stores "OTHER" and the media record stores "Other". The delete is still refused, so
    // this reference is matched without regard to case.
    QTest::newRow("media used by a song, in another case")
        << Rows{{TableId::Media, rec({{"Media", "Other"}})}, {TableId::Songs, rec({{"Title", "T"}, {"Media", "OTHER"}})}}
        << TableId::Media << "KeyMedia" << rec({{"Media", "Other"}}) << "Cantorix";
    QTest::newRow("song in a play list")
        << Rows{{TableId::Songs, rec({{"Title", "T"}, {"ID", 5}})},
                {TableId::PlaylistDetails, rec({{"PlaylistID", 1}, {"PlaylistSeq", 1}, {"ID", 5}})}}
        << TableId::Songs << "KeyID" << rec({{"ID", 5}}) << "PlaylistDetails";
    // Only the second song is in the play list. The delete must still be refused, so the check has
    // to look past the first song of the album.
    QTest::newRow("album whose song is in a play list")
        << Rows{{TableId::Album, rec({{"AlbumID", 1}, {"Album", "A"}})},
                {TableId::Songs, rec({{"Title", "one"}, {"ID", 4}, {"AlbumID", 1}})},
                {TableId::Songs, rec({{"Title", "two"}, {"ID", 5}, {"AlbumID", 1}})},
                {TableId::PlaylistDetails, rec({{"PlaylistID", 1}, {"PlaylistSeq", 1}, {"ID", 5}})}}
        << TableId::Album << "KeyAlbumID" << rec({{"AlbumID", 1}}) << "PlaylistDetails";
    // The song has no AlbumID and is linked to the album only through the shared file number "F1".
    // That link alone is enough to refuse the delete.
    QTest::newRow("album whose file-number song is in a play list")
        << Rows{{TableId::Album, rec({{"AlbumID", 1}, {"Album", "A"}, {"FileNumber", "F1"}})},
                {TableId::Songs, rec({{"Title", "loose"}, {"ID", 5}, {"FileNumber", "F1"}})},
                {TableId::PlaylistDetails, rec({{"PlaylistID", 1}, {"PlaylistSeq", 1}, {"ID", 5}})}}
        << TableId::Album << "KeyAlbumID" << rec({{"AlbumID", 1}}) << "PlaylistDetails";
}

void TestRecordServices::deleteIsRefusedWhileReferenced()
{
    QFETCH(Rows, rows);
    QFETCH(TableId, table);
    QFETCH(QString, key);
    QFETCH(QVariantMap, find);
    QFETCH(QString, refusedBy);
    TestCatalogue c;
    addRows(c, rows);
    // Places the table's buffer on the record to delete. ruleDelete acts on that current record.
    QVERIFY(c.get(table, key.toLatin1().constData(), find));
    QCOMPARE(ruleDelete(*c.program, table), ServiceFailed);
    QCOMPARE(c.prompter.captions(), QStringList{QStringLiteral("Referential Integrity Delete Error")});
    // The message inserts the referring file's name. For the songs table that name is "Cantorix",
    // as the rows above show.
    QCOMPARE(lastText(c.prompter), QStringLiteral("This record is referenced from the file ") + refusedBy
                                       + QStringLiteral(".  This record cannot be deleted while these references exist."));
    // nothing at all was deleted (A_Songs is the songs table once more)
    int total = 0;
    for (TableId id : allTables())
        if (id != TableId::ASongs)
            total += int(c.table(id).count());
    // Every fixture row is still there. If a child row had been deleted before the refusal, the
    // total would be lower than the number of rows added.
    QCOMPARE(total, int(rows.size()));
    // A refusal must not leave a transaction open. If it did, later writes from this connection
    // would run inside it.
    QVERIFY(!c.program->database().inTransaction());
    // The use count of each table is back to 1, so every table that was opened while checking
    // references was released again.
    for (TableId id : allTables())
        QCOMPARE(c.program->useCount(id), 1);
}

void TestRecordServices::deleteCascades_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<TableId>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("find");
    QTest::addColumn<TableId>("child");
    QTest::addColumn<QString>("childField");
    QTest::addColumn<QVariantList>("remaining");
    // Deleting album 1 removes its own song by AlbumID and the song of album B that shares "F1" by
    // file number. The "F9" song survives, and album B stays.
    QTest::newRow("album takes its songs and every song of its file number")
        << Rows{{TableId::Album, rec({{"AlbumID", 1}, {"Album", "A"}, {"FileNumber", "F1"}})},
                {TableId::Album, rec({{"AlbumID", 2}, {"Album", "B"}, {"FileNumber", "F1"}})},
                {TableId::Songs, rec({{"Title", "of A"}, {"AlbumID", 1}})},
                {TableId::Songs, rec({{"Title", "of B, same file"}, {"AlbumID", 2}, {"FileNumber", "F1"}})},
                {TableId::Songs, rec({{"Title", "other file"}, {"AlbumID", 3}, {"FileNumber", "F9"}})}}
        << TableId::Album << "KeyAlbumID" << rec({{"AlbumID", 1}}) << TableId::Songs << "Title"
        << QVariantList{QStringLiteral("other file")};
    // The album has no file number. Songs with a blank file number, such as "no album", must not
    // be taken with it: only songs whose AlbumID is 1 go.
    QTest::newRow("album with a blank file number takes only its own songs")
        << Rows{{TableId::Album, rec({{"AlbumID", 1}, {"Album", "A"}})},
                {TableId::Songs, rec({{"Title", "no album"}})},
                {TableId::Songs, rec({{"Title", "of A"}, {"AlbumID", 1}, {"TrackNumber", 1}})},
                {TableId::Songs, rec({{"Title", "of A too"}, {"AlbumID", 1}, {"TrackNumber", 2}})}}
        << TableId::Album << "KeyAlbumID" << rec({{"AlbumID", 1}}) << TableId::Songs << "Title"
        << QVariantList{QStringLiteral("no album")};
    // Both lists contain song 7. Only the lines of list 1 ("1/1" and "1/2") go, so the lines are
    // matched by PlaylistID, not by song.
    QTest::newRow("play list takes its lines")
        << Rows{{TableId::PlaylistMaster, rec({{"PlaylistID", 1}, {"PlaylistDescription", "one"}})},
                {TableId::PlaylistMaster, rec({{"PlaylistID", 2}, {"PlaylistDescription", "two"}})},
                {TableId::PlaylistDetails, rec({{"PlaylistID", 1}, {"PlaylistSeq", 1}, {"ID", 7}, {"PlaylistNotes", "1/1"}})},
                {TableId::PlaylistDetails, rec({{"PlaylistID", 2}, {"PlaylistSeq", 1}, {"ID", 7}, {"PlaylistNotes", "2/1"}})},
                {TableId::PlaylistDetails, rec({{"PlaylistID", 1}, {"PlaylistSeq", 2}, {"ID", 8}, {"PlaylistNotes", "1/2"}})}}
        << TableId::PlaylistMaster << "KeyPlaylistID" << rec({{"PlaylistID", 1}}) << TableId::PlaylistDetails
        << "PlaylistNotes" << QVariantList{QStringLiteral("2/1")};
}

void TestRecordServices::deleteCascades()
{
    QFETCH(Rows, rows);
    QFETCH(TableId, table);
    QFETCH(QString, key);
    QFETCH(QVariantMap, find);
    QFETCH(TableId, child);
    QFETCH(QString, childField);
    QFETCH(QVariantList, remaining);
    TestCatalogue c;
    addRows(c, rows);
    // Counted before the delete, so the check below proves that exactly one parent row was
    // removed. Album B in the first row stays.
    const qint64 before = c.table(table).count();
    QVERIFY(c.get(table, key.toLatin1().constData(), find));
    QCOMPARE(ruleDelete(*c.program, table), ServiceDone);
    // A cascade that succeeds shows nothing, not even a confirmation.
    QVERIFY(c.prompter.shown.isEmpty());
    QCOMPARE(c.table(table).count(), before - 1);
    // Both sides are sorted, so the child rows can come back in any order.
    QCOMPARE(sorted(c.column(child, childField.toLatin1().constData())), sorted(remaining));
}

void TestRecordServices::updateCascades_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<TableId>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("find");
    QTest::addColumn<QVariantMap>("change");
    QTest::addColumn<QString>("songField");
    QTest::addColumn<QVariantList>("songValues");
    // The song stored as "other" is renamed too, so the cascade matches media without regard to
    // case. The "CD" song stays as it was.
    QTest::newRow("renamed media format follows into every song")
        << Rows{{TableId::Media, rec({{"Media", "Other"}})},
                {TableId::Songs, rec({{"Title", "1"}, {"Media", "Other"}})},
                {TableId::Songs, rec({{"Title", "2"}, {"Media", "other"}})},
                {TableId::Songs, rec({{"Title", "3"}, {"Media", "CD"}})}}
        << TableId::Media << "KeyMedia" << rec({{"Media", "Other"}}) << rec({{"Media", "Misc"}}) << "Media"
        << QVariantList{QStringLiteral("Misc"), QStringLiteral("Misc"), QStringLiteral("CD")};
    QTest::newRow("renumbered category follows into its songs")
        << Rows{{TableId::Categories, rec({{"CategoryID", 1}, {"Category", "Rock"}})},
                {TableId::Songs, rec({{"Title", "1"}, {"CategoryID", 1}})},
                {TableId::Songs, rec({{"Title", "2"}, {"CategoryID", 1}})},
                {TableId::Songs, rec({{"Title", "3"}, {"CategoryID", 2}})}}
        << TableId::Categories << "KeyCategoryID" << rec({{"CategoryID", 1}}) << rec({{"CategoryID", 7}})
        << "CategoryID" << QVariantList{7, 7, 2};
    // Only the song whose file number was "F1" takes "F5". The "F2" song is left alone.
    QTest::newRow("album file number follows into the songs of that file")
        << Rows{{TableId::Album, rec({{"AlbumID", 1}, {"Album", "A"}, {"FileNumber", "F1"}})},
                {TableId::Songs, rec({{"Title", "1"}, {"FileNumber", "F1"}})},
                {TableId::Songs, rec({{"Title", "2"}, {"FileNumber", "F2"}})}}
        << TableId::Album << "KeyAlbumID" << rec({{"AlbumID", 1}}) << rec({{"FileNumber", "F5"}}) << "FileNumber"
        << QVariantList{QStringLiteral("F5"), QStringLiteral("F2")};
    // Songs with AlbumID 1 take 9. The song of album 2 keeps its number.
    QTest::newRow("album number follows into its songs")
        << Rows{{TableId::Album, rec({{"AlbumID", 1}, {"Album", "A"}})},
                {TableId::Songs, rec({{"Title", "1"}, {"AlbumID", 1}, {"TrackNumber", 1}})},
                {TableId::Songs, rec({{"Title", "2"}, {"AlbumID", 1}, {"TrackNumber", 2}})},
                {TableId::Songs, rec({{"Title", "3"}, {"AlbumID", 2}})}}
        << TableId::Album << "KeyAlbumID" << rec({{"AlbumID", 1}}) << rec({{"AlbumID", 9}}) << "AlbumID"
        << QVariantList{9, 9, 2};
}

void TestRecordServices::updateCascades()
{
    QFETCH(Rows, rows);
    QFETCH(TableId, table);
    QFETCH(QString, key);
    QFETCH(QVariantMap, find);
    QFETCH(QVariantMap, change);
    QFETCH(QString, songField);
    QFETCH(QVariantList, songValues);
    TestCatalogue c;
    addRows(c, rows);
    QVERIFY(c.get(table, key.toLatin1().constData(), find));
    // Keeps a copy of the record as it was found, before the edits below. This leaves the old key
    // values available to ruleUpdate alongside the new ones in the buffer.
    c.program->remembered(table) = c.table(table).buffer();
    for (auto it = change.begin(); it != change.end(); ++it)
        c.table(table).buffer().set(it.key(), it.value());
    QCOMPARE(ruleUpdate(*c.program, table), ServiceDone);
    QVERIFY(c.prompter.shown.isEmpty());
    // Both sides are turned into text, so a stored number and an int from the expected list
    // compare equal even when their variant types differ. The expected lists follow the order of
    // the fixture rows.
    QVariantList got = c.column(TableId::Songs, songField.toLatin1().constData());
    for (QVariant &v : got)
        v = v.toString();
    for (QVariant &v : songValues)
        v = v.toString();
    QCOMPARE(got, songValues);
}

// An album's file number reaches the songs whose file number is the same
// text, case and all: another album's songs whose file number the key merely
// sorts alongside (another case, ß against SS, é composed against e and an
// accent) are neither deleted with it nor renamed. Their entries are put
// between ours in the key, so a walk that stops at the first of them would
// miss ours too.
void TestRecordServices::fileNumbersLinkOnlyWhenEqualExactly_data()
{
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<bool>("rename"); // else delete
    // Each pair is our file number and one the key treats as close to it. Neither string may be
    // taken as the other.
    const QList<QPair<const char *, QPair<QString, QString>>> pairs{
        {"case only", {QStringLiteral("x7"), QStringLiteral("X7")}},
        {"case only, upper case ours", {QStringLiteral("BOX 3"), QStringLiteral("Box 3")}},
        {"folding only", {QStringLiteral("Stra\u00DFe"), QStringLiteral("STRASSE")}},
        {"composed and decomposed", {QStringLiteral("Caf\u00E9"), QStringLiteral("Cafe\u0301")}},
    };
    // Every pair gives one delete row and one rename row, eight rows in all.
    for (const auto &[name, values] : pairs) {
        QTest::addRow("delete, %s", name) << values.first << values.second << false;
        QTest::addRow("rename, %s", name) << values.first << values.second << true;
    }
}

void TestRecordServices::fileNumbersLinkOnlyWhenEqualExactly()
{
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(bool, rename);
    TestCatalogue c;
    // Fields here use the table prefix ("ALB:", "MUS:"), as the buffer does, not the bare names
    // used by rec().
    auto album = [&](int id, const char *name, const QString &file) {
        c.add(TableId::Album, {{QStringLiteral("ALB:AlbumID"), id}, {QStringLiteral("ALB:Album"), QString::fromLatin1(name)},
                               {QStringLiteral("ALB:FileNumber"), file}});
    };
    auto song = [&](const char *title, int albumId, const QString &file) {
        c.add(TableId::Songs, {{QStringLiteral("MUS:Title"), QString::fromLatin1(title)},
                               {QStringLiteral("MUS:AlbumID"), albumId}, {QStringLiteral("MUS:FileNumber"), file}});
    };
    // Album 1 is the one deleted or renamed. "our loose song" has AlbumID 0 and can reach album 1
    // only through the exact file number.
    album(1, "Ours", ours);
    album(2, "Theirs", theirs);
    song("their first", 2, theirs);
    song("our track", 1, ours);
    song("their second", 2, theirs);
    song("our loose song", 0, ours);
    song("their loose song", 0, theirs);

    QVERIFY(c.get(TableId::Album, "KeyAlbumID", rec({{"AlbumID", 1}}), true));
    // For a rename, the copy taken before the edit gives ruleUpdate the old file number to look
    // for, and the buffer then holds "N1".
    if (rename) {
        c.program->remembered(TableId::Album) = c.table(TableId::Album).buffer();
        c.table(TableId::Album).buffer().set(QStringLiteral("ALB:FileNumber"), QStringLiteral("N1"));
        QCOMPARE(ruleUpdate(*c.program, TableId::Album), ServiceDone);
    } else {
        QCOMPARE(ruleDelete(*c.program, TableId::Album), ServiceDone);
    }
    QVERIFY(c.prompter.shown.isEmpty());

    QStringList songs;
    Table &t = c.table(TableId::Songs);
    // The walk returns the songs in the order they were added, so the expected list below can
    // interleave theirs and ours in the same order.
    t.setPhysical();
    while (t.next() == StorageCode::NoError)
        songs << t.buffer().text(QStringLiteral("MUS:Title")) + QLatin1Char('=') + t.buffer().text(QStringLiteral("MUS:FileNumber"));
    const QString n1 = QStringLiteral("N1");
    // Their three songs always remain with their own file number. Our two songs appear renamed to
    // "N1" on a rename and are absent after a delete.
    QStringList expected{QStringLiteral("their first=") + theirs};
    if (rename)
        expected << QStringLiteral("our track=") + n1;
    expected << QStringLiteral("their second=") + theirs;
    if (rename)
        expected << QStringLiteral("our loose song=") + n1;
    expected << QStringLiteral("their loose song=") + theirs;
    QCOMPARE(songs, expected);
    // After a rename both albums remain, ours as "N1". After a delete only theirs remains.
    QCOMPARE(c.column(TableId::Album, "FileNumber"),
             rename ? (QVariantList{n1, theirs}) : (QVariantList{theirs}));
}

// An album uses category 1, so renumbering the category is refused. The message names the album
// file, and the old number is put back.
void TestRecordServices::categoryNumberUsedByAnAlbumIsRestored()
{
    TestCatalogue c;
    addRows(c, {{TableId::Categories, rec({{"CategoryID", 1}, {"Category", "Rock"}})},
                {TableId::Album, rec({{"AlbumID", 1}, {"Album", "A"}, {"CategoryID", 1}})},
                {TableId::Songs, rec({{"Title", "1"}, {"CategoryID", 1}})}});
    QVERIFY(c.get(TableId::Categories, "KeyCategoryID", rec({{"CategoryID", 1}})));
    c.program->remembered(TableId::Categories) = c.table(TableId::Categories).buffer();
    // The new number, 3, goes into the buffer after the copy of the old record was saved, so
    // ruleUpdate has both values.
    c.table(TableId::Categories).buffer().set(QStringLiteral("CAT:CategoryID"), 3);
    QCOMPARE(ruleUpdate(*c.program, TableId::Categories), ServiceFailed);
    QCOMPARE(c.prompter.captions(), QStringList{QStringLiteral("Referential Integrity Update Error")});
    QVERIFY(lastText(c.prompter).startsWith(QLatin1String("This record is referenced from the file Album.  Linking")));
    QCOMPARE(c.table(TableId::Categories).buffer().number(QStringLiteral("CAT:CategoryID")), 1); // shown again
    QCOMPARE(c.column(TableId::Categories, "CategoryID"), QVariantList{1});
    // The song's CategoryID is still 1, so no renumbering of songs is left behind after the
    // refusal.
    QCOMPARE(c.column(TableId::Songs, "CategoryID"), QVariantList{1});
}

void TestRecordServices::changeByAnotherCopyShowsItsVersion_data()
{
    // fromForm is passed through to ruleUpdate and decides which caption and text describe the
    // conflict.
    QTest::addColumn<bool>("fromForm");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("from a form") << true << "Record Was Not Updated"
                                 << "This record was changed by another station. Those changes will now be displayed. "
                                    "Use the Ditto Button or Ctrl+' to recall your changes.";
    QTest::newRow("from a song form") << false << "Update Operation Error" << "This record was changed by another station.";
}

void TestRecordServices::changeByAnotherCopyShowsItsVersion()
{
    QFETCH(bool, fromForm);
    TestCatalogue c;
    c.add(TableId::Categories, rec({{"CategoryID", 1}, {"Category", "Rock"}}));
    QVERIFY(c.get(TableId::Categories, "KeyCategoryID", rec({{"CategoryID", 1}}), true));
    // another copy of the program changes the same record
    QProcess other;
    // STORE_PEER is a path set at build time. The peer renames category 1 in the same catalogue
    // file, acting as the other station.
    other.start(QStringLiteral(STORE_PEER),
                {QStringLiteral("rename-category"), c.path, QStringLiteral("1"), QStringLiteral("Rock and Roll")});
    // Waits at most 10 seconds for the peer to finish before the test fails.
    QVERIFY(other.waitForFinished(10000));
    QCOMPARE(other.exitCode(), 0);
    c.table(TableId::Categories).buffer().set(QStringLiteral("CAT:Category"), QStringLiteral("Pop"));
    // The buffer still carries the version read before the peer's change, so the write is refused
    // and reported as a change by another station.
    QCOMPARE(ruleUpdate(*c.program, TableId::Categories, fromForm), ServiceChangedByOther);
    QTEST(c.prompter.shown.value(0).caption, "caption");
    QTEST(c.prompter.shown.value(0).text, "text");
    // After the refusal the buffer holds the other station's version, which replaces the user's
    // edit.
    QCOMPARE(c.table(TableId::Categories).buffer().text(QStringLiteral("CAT:Category")), QStringLiteral("Rock and Roll"));
    // watched again: writing now goes through
    c.table(TableId::Categories).buffer().set(QStringLiteral("CAT:Category"), QStringLiteral("Pop"));
    // The buffer now carries the current version, so the same edit is accepted the second time.
    QCOMPARE(ruleUpdate(*c.program, TableId::Categories, fromForm), ServiceDone);
    QCOMPARE(c.column(TableId::Categories, "Category"), QVariantList{QStringLiteral("Pop")});
}

void TestRecordServices::transactionHeldByAnotherProcess()
{
#ifdef STORAGE_PEER
    // Built only when STORAGE_PEER is defined. Otherwise the test is skipped with a message.
    TestCatalogue c;
    c.add(TableId::Media, rec({{"Media", "CD"}}));
    QVERIFY(c.get(TableId::Media, "KeyMedia", rec({{"Media", "CD"}})));
    QProcess peer;
    peer.start(QStringLiteral(STORAGE_PEER), {QStringLiteral("hold"), c.path, QStringLiteral("4000")});
    // The test takes the peer's first output as the sign that it now holds a transaction on the
    // catalogue.
    QVERIFY(peer.waitForReadyRead(5000));
    QElapsedTimer t;
    t.start();
    QCOMPARE(ruleDelete(*c.program, TableId::Media), ServiceFailed);
    // The delete does not fail at once. At least 1900 ms pass before it gives up, so the service
    // waits before reporting that the transaction could not begin.
    QVERIFY(t.elapsed() >= 1900);
    QCOMPARE(c.prompter.captions(), QStringList{QStringLiteral("Transaction Framing Error")});
    QCOMPARE(lastText(c.prompter), QStringLiteral("Error: (Transaction Could Not Begin (48)) attempting to frame the delete "
                                                  "transaction on Media.  Delete transaction cancelled."));
    // Waits for the peer to release the file before the count is checked. The record must still be
    // there.
    peer.waitForFinished();
    QCOMPARE(c.table(TableId::Media).count(), 1);
#else
    QSKIP("the storage peer is not built");
#endif
}

void TestRecordServices::numbering_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<TableId>("table");
    QTest::addColumn<QVariantMap>("prepared");
    QTest::addColumn<QVariantMap>("expected");
    // Each row gives rows already stored, the values put in a cleared buffer, and the fields that
    // must be set after addWithNextNumber.
    QTest::newRow("first category") << Rows{} << TableId::Categories << rec({{"Category", "Rock"}})
                                    << rec({{"CategoryID", 1}});
    // Stored numbers are 3 and 9, so the new one is 10: the highest number plus one, not the count
    // of two rows plus one.
    QTest::newRow("after the highest, not after the count")
        << Rows{{TableId::Fonts, rec({{"FontID", 3}, {"TypeFace", "A"}})}, {TableId::Fonts, rec({{"FontID", 9}, {"TypeFace", "B"}})}}
        << TableId::Fonts << rec({{"TypeFace", "C"}}) << rec({{"FontID", 10}});
    // The next ID is 5 + 1 = 6. The track is album 2's highest, 7, plus one, which gives 8. Album
    // 3's track 9 is ignored.
    QTest::newRow("song gets the next number and the next track of its album")
        << Rows{{TableId::Songs, rec({{"ID", 4}, {"AlbumID", 2}, {"TrackNumber", 7}})},
                {TableId::Songs, rec({{"ID", 5}, {"AlbumID", 3}, {"TrackNumber", 9}})}}
        << TableId::Songs << rec({{"AlbumID", 2}, {"Title", "new"}}) << rec({{"ID", 6}, {"TrackNumber", 8}});
    // Album 2 has no songs yet, so its first track is 1 even though album 1 has reached track 7.
    QTest::newRow("first song of an album is track 1")
        << Rows{{TableId::Songs, rec({{"ID", 4}, {"AlbumID", 1}, {"TrackNumber", 7}})}} << TableId::Songs
        << rec({{"AlbumID", 2}}) << rec({{"ID", 5}, {"TrackNumber", 1}});
    // The new song has no AlbumID, so its TrackNumber stays 0 and the stored song's track 99 plays
    // no part.
    QTest::newRow("song of no album gets no track, whatever the others have")
        << Rows{{TableId::Songs, rec({{"ID", 4}, {"TrackNumber", 99}})}} << TableId::Songs
        << rec({{"Title", "new"}}) << rec({{"ID", 5}, {"TrackNumber", 0}});
    QTest::newRow("play-list line numbered within its own list")
        << Rows{{TableId::PlaylistDetails, rec({{"PlaylistID", 1}, {"PlaylistSeq", 1}, {"ID", 1}})},
                {TableId::PlaylistDetails, rec({{"PlaylistID", 1}, {"PlaylistSeq", 2}, {"ID", 1}})},
                {TableId::PlaylistDetails, rec({{"PlaylistID", 3}, {"PlaylistSeq", 5}, {"ID", 1}})}}
        << TableId::PlaylistDetails << rec({{"PlaylistID", 1}, {"ID", 9}}) << rec({{"PlaylistSeq", 3}});
    QTest::newRow("first line of a new play list")
        << Rows{{TableId::PlaylistDetails, rec({{"PlaylistID", 3}, {"PlaylistSeq", 5}, {"ID", 1}})}}
        << TableId::PlaylistDetails << rec({{"PlaylistID", 2}, {"ID", 9}}) << rec({{"PlaylistSeq", 1}});
    // Media records have no number field, so only the prepared value is checked.
    QTest::newRow("media has no number") << Rows{} << TableId::Media << rec({{"Media", "DAT"}}) << rec({{"Media", "DAT"}});
}

void TestRecordServices::numbering()
{
    QFETCH(Rows, rows);
    QFETCH(TableId, table);
    QFETCH(QVariantMap, prepared);
    QFETCH(QVariantMap, expected);
    TestCatalogue c;
    addRows(c, rows);
    Table &t = c.table(table);
    // Clears the buffer so that it holds only the prepared values before they are written.
    t.clear();
    for (auto it = prepared.begin(); it != prepared.end(); ++it)
        t.buffer().set(it.key(), it.value());
    QVERIFY(addWithNextNumber(*c.program, table));
    QVERIFY(c.prompter.shown.isEmpty());
    // Reloads the stored record from its position, so the checks read what was written rather than
    // the buffer alone.
    QVERIFY(t.reget(t.position()) == StorageCode::NoError); // it is stored, with its number
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(t.buffer().get(it.key()).toString(), it.value().toString());
    // Numbering must not overwrite any value that was already prepared.
    for (auto it = prepared.begin(); it != prepared.end(); ++it)
        QCOMPARE(t.buffer().get(it.key()).toString(), it.value().toString());
}

void TestRecordServices::numberingGivesUpAfterThreeFailures()
{
    TestCatalogue c;
    c.add(TableId::Categories, rec({{"CategoryID", 1}, {"Category", "Rock"}}));
    Table &cat = c.table(TableId::Categories);
    cat.clear();
    // "ROCK" clashes on the category key with the stored "Rock", so every attempt fails, whatever
    // number is given.
    cat.buffer().set(QStringLiteral("CAT:Category"), QStringLiteral("ROCK")); // can never be added
    // The first message is answered with Retry and the second with Cancel, so exactly two messages
    // are shown.
    c.prompter.answers = {Retry, Cancel};
    QVERIFY(!addWithNextNumber(*c.program, TableId::Categories));
    QCOMPARE(c.prompter.captions(), (QStringList{QStringLiteral("Auto Increment Error"), QStringLiteral("Auto Increment Error")}));
    QCOMPARE(c.prompter.shown.at(0).text, QStringLiteral("Attempts to automatically number this record have failed.  "
                                                         "Error: Creates Duplicate Key (40)."));
    // Cancel is the default button, so pressing Enter gives up rather than trying again.
    QCOMPARE(c.prompter.shown.at(0).defaultButton, Cancel);
    QCOMPARE(cat.count(), 1);
    // After giving up, the buffer holds the prepared record again, not one of the failed numbered
    // attempts.
    QCOMPARE(cat.buffer().text(QStringLiteral("CAT:Category")), QStringLiteral("ROCK")); // the prepared record is back
}

void TestRecordServices::twoProcessesNumberingAtOnce()
{
    TestCatalogue c;
    // Our own connection is closed first, so only the two peers use the file while they number.
    c.program.reset();
    QProcess a, b;
    // Each peer inserts 60 categories. Both start before either is awaited, so their numbering
    // runs at the same time.
    a.start(QStringLiteral(STORE_PEER), {QStringLiteral("insert-categories"), c.path, QStringLiteral("60"), QStringLiteral("a")});
    b.start(QStringLiteral(STORE_PEER), {QStringLiteral("insert-categories"), c.path, QStringLiteral("60"), QStringLiteral("b")});
    QVERIFY(a.waitForFinished(60000));
    QVERIFY(b.waitForFinished(60000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    // Opens a new Program on the file to read back what the peers wrote.
    c.program = std::make_unique<Program>(c.path, c.prompter);
    QVERIFY(openTable(*c.program, TableId::Categories));
    QVariantList ids = c.column(TableId::Categories, "CategoryID");
    // 120 rows with 120 distinct numbers, the highest being 120: no number was given out twice,
    // and 60 + 60 inserts left no row lost.
    QCOMPARE(ids.size(), 120);
    QSet<qint64> distinct;
    for (const QVariant &v : ids)
        distinct.insert(v.toLongLong());
    QCOMPARE(distinct.size(), 120);
    QCOMPARE(*std::max_element(distinct.begin(), distinct.end()), 120);
}

void TestRecordServices::killedDuringACascadeLeavesAllOrNothing()
{
    TestCatalogue c;
    c.add(TableId::Media, rec({{"Media", "Other"}}));
    Table &songs = c.table(TableId::Songs);
    {
        // All 30000 songs are written in one transaction, which makes the peer's later cascade
        // long enough to be killed while it is still running.
        WriteTransaction tx(c.program->database());
        for (int i = 0; i < 30000; ++i) {
            songs.clear();
            songs.buffer().set(QStringLiteral("MUS:Title"), QStringLiteral("Song %1").arg(i));
            songs.buffer().set(QStringLiteral("MUS:Media"), QStringLiteral("Other"));
            QCOMPARE(songs.add(), StorageCode::NoError);
        }
        QCOMPARE(tx.commit(), StorageCode::NoError);
    }
    // Closes our connection before the peer starts its rename of "Other" to "Misc".
    c.program.reset();
    QProcess peer;
    peer.start(QStringLiteral(STORE_PEER), {QStringLiteral("rename-media"), c.path, QStringLiteral("Other"), QStringLiteral("Misc")});
    // The peer's first output marks the start of the rename. The kill follows 100 ms later, while
    // the cascade is still in progress.
    QVERIFY(peer.waitForReadyRead(10000));
    QTest::qWait(100);
    ::kill(static_cast<pid_t>(peer.processId()), SIGKILL);
    peer.waitForFinished();
    c.program = std::make_unique<Program>(c.path, c.prompter);
    QVERIFY(openTable(*c.program, TableId::Songs));
    QVERIFY(openTable(*c.program, TableId::Media));
    // Counts the distinct media values in crxdata. A cascade that stopped half way would leave
    // both "Other" and "Misc".
    Statement s = c.program->database().statement(QStringLiteral("SELECT count(DISTINCT Media) FROM crxdata"));
    QVERIFY(s.next());
    QCOMPARE(s.integer(0), 1); // all renamed, or none
    // Resets the statement before further reads on the same database.
    s.reset();
    const QString media = c.column(TableId::Media, "Media").value(0).toString();
    // The media record and the songs agree, so the media rename and the songs' rename were kept or
    // lost together.
    QCOMPARE(c.column(TableId::Songs, "Media").value(0).toString(), media);
}

void TestRecordServices::insertFormCancelLeavesNothing()
{
    TestCatalogue c;
    // The request is set before the form is built. start() reads it and clears it back to
    // NoRequest, as checked below.
    c.program->request = Program::InsertRecord;
    {
        RecordForm form(*c.program, TableId::Categories);
        QVERIFY(form.start());
        QCOMPARE(c.table(TableId::Categories).count(), 1); // added at once, with its number
        QCOMPARE(c.program->request, int(Program::NoRequest));
        // Cancelling deletes the record that start() added, so the table is empty again and the
        // response is Cancelled.
        form.cancel();
    }
    QCOMPARE(c.table(TableId::Categories).count(), 0);
    QCOMPARE(c.program->response, int(Program::Cancelled));
    // a form closed without OK or Cancel cleans up the same way
    c.program->request = Program::InsertRecord;
    {
        RecordForm form(*c.program, TableId::Categories);
        // The form goes out of scope without OK or Cancel, and its destructor removes the added
        // record.
        QVERIFY(form.start());
    }
    QCOMPARE(c.table(TableId::Categories).count(), 0);
}

void TestRecordServices::insertFormCancelSaysWhenTheDeleteFails_data()
{
    QTest::addColumn<bool>("closedWithoutCancel");
    QTest::newRow("cancel") << false;
    QTest::newRow("form closed") << true;
}

void TestRecordServices::insertFormCancelSaysWhenTheDeleteFails()
{
    // The record added when the form opened cannot be deleted again: the user
    // is told, naming the table, rather than left with a blank record unseen.
    QFETCH(bool, closedWithoutCancel);
    TestCatalogue c;
    c.program->request = Program::InsertRecord;
    {
        RecordForm form(*c.program, TableId::Categories);
        QVERIFY(form.start());
        QCOMPARE(c.table(TableId::Categories).count(), 1);
        // The trigger makes every delete on CRXCAT abort with "refused", so the added record
        // cannot be taken back.
        QCOMPARE(c.program->database().exec(QStringLiteral(
                     "CREATE TRIGGER refuse BEFORE DELETE ON CRXCAT BEGIN SELECT RAISE(ABORT, 'refused'); END")),
                 StorageCode::NoError);
        // The single Ok dismisses the error message about the failed delete.
        c.prompter.answers = {Ok};
        // In the "form closed" row the destructor attempts the delete instead of cancel().
        if (!closedWithoutCancel)
            form.cancel();
    }
    QCOMPARE(c.prompter.captions(), QStringList{QStringLiteral("Delete Operation Error")});
    // The message carries the storage error's own text and ends by naming the table. On failure it
    // is printed in full.
    QVERIFY2(c.prompter.shown.first().text.contains(QStringLiteral("refused"))
                 && c.prompter.shown.first().text.endsWith(QStringLiteral("from the file Categories.")),
             qPrintable(c.prompter.shown.first().text));
    QCOMPARE(c.program->response, int(Program::Cancelled));
    // The record that could not be deleted is still stored.
    QCOMPARE(c.table(TableId::Categories).count(), 1);
}

// A prepared record that another one's unique key already holds cannot be
// numbered into the table, whatever the number: the form says which key and
// ends, rather than asking "Auto Increment Error" again and again.
void TestRecordServices::insertWhoseRecordAnotherKeyHoldsEndsAtOnce()
{
    TestCatalogue c;
    c.add(TableId::Categories, rec({{"CategoryID", 1}, {"Category", "Rock"}}));
    Table &cat = c.table(TableId::Categories);
    cat.clear();
    cat.buffer().set(QStringLiteral("CAT:Category"), QStringLiteral("ROCK"));
    c.program->request = Program::InsertRecord;
    // Two Retry answers are loaded, but only one message is shown. The form does not ask the
    // numbering retry question at all.
    c.prompter.answers = {Retry, Retry};
    RecordForm form(*c.program, TableId::Categories);
    QVERIFY(!form.start());
    QCOMPARE(c.prompter.captions(), QStringList{QStringLiteral("Duplicate Key Error")});
    // The message ends with the name of the key that clashed.
    QCOMPARE(lastText(c.prompter), QStringLiteral("Adding this record creates a duplicate entry for the key:CAT:KeyCategory"));
    QCOMPARE(c.program->response, int(Program::Cancelled));
    QCOMPARE(cat.count(), 1);
    QCOMPARE(cat.buffer().text(QStringLiteral("CAT:Category")), QStringLiteral("ROCK")); // as prepared
    // Ending the form this way must not leave a transaction open.
    QVERIFY(!c.program->database().inTransaction());
}

void TestRecordServices::insertFormNamesTheFirstDuplicatedKey()
{
    TestCatalogue c;
    c.add(TableId::Album, rec({{"AlbumID", 1}, {"Album", "Arrival"}, {"Artist", "ABBA"}}));
    // Clears the buffer after the fixture add, so the form starts from an empty prepared record.
    c.table(TableId::Album).clear(); // the caller prepares the new record
    c.program->request = Program::InsertRecord;
    RecordForm form(*c.program, TableId::Album);
    QVERIFY(form.start());
    Table &album = c.table(TableId::Album);
    // start() has already given the new album the next number: the highest stored AlbumID, 1, plus
    // one.
    QCOMPARE(album.buffer().number(QStringLiteral("ALB:AlbumID")), 2);
    // "ARRIVAL" by "abba" clashes with "Arrival" by "ABBA" on the album key despite the different
    // case.
    album.buffer().set(QStringLiteral("ALB:Album"), QStringLiteral("ARRIVAL"));
    album.buffer().set(QStringLiteral("ALB:Artist"), QStringLiteral("abba"));
    // The clash keeps the form open on its first field, so the user can edit instead of losing the
    // entry.
    QCOMPARE(form.ok(), RecordForm::OkResult::StayOnFirstField);
    QCOMPARE(lastText(c.prompter), QStringLiteral("Adding this record creates a duplicate entry for the key:ALB:KeyAlbum"));
    // A different title removes the clash, so the second OK stores the album and closes the form.
    album.buffer().set(QStringLiteral("ALB:Album"), QStringLiteral("Voulez-Vous"));
    QCOMPARE(form.ok(), RecordForm::OkResult::Close);
    QCOMPARE(c.program->response, int(Program::Completed));
    QCOMPARE(album.count(), 2);
}

void TestRecordServices::changeFormRetryQuestion_data()
{
    // Each row gives the answers to the retry question, the expected result of ok(), and how many
    // times the retry question is asked.
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("questions");
    QTest::newRow("cancel returns to the form") << QList<Button>{Cancel} << int(RecordForm::OkResult::StayOnFirstField) << 1;
    QTest::newRow("no ends the form") << QList<Button>{No} << int(RecordForm::OkResult::Close) << 1;
    // Yes writes again, the write fails again, and the question comes back. No then closes, so the
    // question is asked twice.
    QTest::newRow("yes tries again") << QList<Button>{Yes, No} << int(RecordForm::OkResult::Close) << 2;
}

void TestRecordServices::changeFormRetryQuestion()
{
    QFETCH(QList<Button>, answers);
    TestCatalogue c;
    c.add(TableId::Media, rec({{"Media", "CD"}}));
    c.add(TableId::Media, rec({{"Media", "LP"}}));
    QVERIFY(c.get(TableId::Media, "KeyMedia", rec({{"Media", "LP"}}), true));
    c.program->request = Program::ChangeRecord;
    RecordForm form(*c.program, TableId::Media);
    QVERIFY(form.start());
    // "cd" clashes with the stored "CD" on the media key without regard to case, so every write
    // fails.
    c.table(TableId::Media).buffer().set(QStringLiteral("MED:Media"), QStringLiteral("cd")); // would duplicate
    c.prompter.answers.clear();
    // each failed write shows its error, then the retry question
    for (Button b : answers)
        c.prompter.answers << Ok << b;
    QTEST(int(form.ok()), "result");
    QStringList retries = c.prompter.captions().filter(QStringLiteral("Record Update Error"));
    QTEST(int(retries.size()), "questions");
    // The first message is the write's own error. The retry question comes after it.
    QCOMPARE(c.prompter.captions().first(), QStringLiteral("Update Operation Error"));
    // The table still holds "CD" and "LP" whatever the answers were: no failed write left a change
    // behind.
    QCOMPARE(sorted(c.column(TableId::Media, "Media")), (QVariantList{QStringLiteral("CD"), QStringLiteral("LP")}));
}

void TestRecordServices::changeFormUnchangedWritesNothing()
{
    TestCatalogue c;
    c.add(TableId::Media, rec({{"Media", "CD"}}));
    QVERIFY(c.get(TableId::Media, "KeyMedia", rec({{"Media", "CD"}}), true));
    c.program->request = Program::ChangeRecord;
    RecordForm form(*c.program, TableId::Media);
    QVERIFY(form.start());
    // another copy changes it; an unchanged OK must not touch the record at all
    QCOMPARE(c.program->database().exec(QStringLiteral("UPDATE crxmedia SET ver=ver+1")), StorageCode::NoError);
    // Nothing was edited, so OK closes without writing. The version clash is never detected and no
    // message appears.
    QCOMPARE(form.ok(), RecordForm::OkResult::Close);
    QCOMPARE(c.program->response, int(Program::Completed));
    QVERIFY(c.prompter.shown.isEmpty());
}

void TestRecordServices::retryAfterARolledBackChange_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<TableId>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("find");
    QTest::addColumn<QVariantMap>("change");
    // An empty failure means no injected failure. In that row the failure comes from the album's
    // restriction on the category number.
    QTest::addColumn<QString>("failure"); // a trigger's table, or "commit"
    QTest::addColumn<QString>("probe");   // what is stored, as one text
    QTest::addColumn<Button>("retry");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("response");

    const Rows media{{TableId::Media, rec({{"Media", "Other"}})},
                     {TableId::Songs, rec({{"Title", "1"}, {"Media", "Other"}})},
                     {TableId::Songs, rec({{"Title", "2"}, {"Media", "Other"}})},
                     {TableId::Songs, rec({{"Title", "3"}, {"Media", "CD"}})}};
    const QString mediaProbe = QStringLiteral(
        "SELECT (SELECT group_concat(Media) FROM crxmedia) || '|' || (SELECT group_concat(Media) FROM crxdata)");
    // With Yes, the retry after the trigger is dropped stores "Misc" in the media record and in
    // songs 1 and 2. With No, everything is back to "Other".
    for (const Button b : {Yes, No})
        QTest::addRow("media renamed, a song write fails, %s", b == Yes ? "yes" : "no")
            << media << TableId::Media << "KeyMedia" << rec({{"Media", "Other"}}) << rec({{"Media", "Misc"}})
            << "crxdata" << mediaProbe << b << (b == Yes ? "Misc|Misc,Misc,CD" : "Other|Other,Other,CD")
            << int(b == Yes ? Program::Completed : Program::Cancelled);

    const Rows album{{TableId::Album, rec({{"AlbumID", 1}, {"Album", "A"}, {"FileNumber", "F1"}})},
                     {TableId::Songs, rec({{"Title", "1"}, {"AlbumID", 1}})},
                     {TableId::Songs, rec({{"Title", "2"}, {"AlbumID", 1}, {"FileNumber", "F1"}})},
                     {TableId::Songs, rec({{"Title", "3"}, {"FileNumber", "F1"}})}};
    const QString albumProbe = QStringLiteral(
        "SELECT (SELECT AlbumID || ':' || FileNumber FROM crxalbum) || '|' "
        "|| (SELECT group_concat(AlbumID || ':' || FileNumber) FROM crxdata)");
    // Number 7 reaches the two songs of album 1. Song 3 has no album (0) and keeps it, although it
    // shares "F1".
    QTest::newRow("album number, a song write fails, yes")
        << album << TableId::Album << "KeyAlbumID" << rec({{"AlbumID", 1}}) << rec({{"AlbumID", 7}}) << "crxdata"
        << albumProbe << Yes << "7:F1|7:,7:F1,0:F1" << int(Program::Completed);
    // "F2" reaches the songs whose file number was "F1", which are songs 2 and 3. Song 1 has a
    // blank file number and stays blank.
    QTest::newRow("album file number, a song write fails, yes")
        << album << TableId::Album << "KeyAlbumID" << rec({{"AlbumID", 1}}) << rec({{"FileNumber", "F2"}})
        << "crxdata" << albumProbe << Yes << "1:F2|1:,1:F2,0:F2" << int(Program::Completed);
    // The commit fails and the answer is No, so the album and all songs are as they were before
    // the edit.
    QTest::newRow("album number and file number, the commit fails, no")
        << album << TableId::Album << "KeyAlbumID" << rec({{"AlbumID", 1}}) << rec({{"AlbumID", 7}, {"FileNumber", "F2"}})
        << "commit" << albumProbe << No << "1:F1|1:,1:F1,0:F1" << int(Program::Cancelled);

    const Rows category{{TableId::Categories, rec({{"CategoryID", 1}, {"Category", "Rock"}})},
                        {TableId::Album, rec({{"AlbumID", 1}, {"Album", "A"}, {"CategoryID", 1}})}};
    const QString categoryProbe = QStringLiteral("SELECT group_concat(CategoryID || ':' || Category) FROM CRXCAT");
    // The new category name meets a failing commit. With Yes the retry stores "Pop", and with No
    // "Rock" remains.
    for (const Button b : {Yes, No})
        QTest::addRow("category renamed, the commit fails, %s", b == Yes ? "yes" : "no")
            << category << TableId::Categories << "KeyCategoryID" << rec({{"CategoryID", 1}})
            << rec({{"Category", "Pop"}}) << "commit" << categoryProbe << b << (b == Yes ? "1:Pop" : "1:Rock")
            << int(b == Yes ? Program::Completed : Program::Cancelled);
    // The number is refused and put back; the retry still saves the new name.
    QTest::newRow("category number restricted by an album, yes")
        << category << TableId::Categories << "KeyCategoryID" << rec({{"CategoryID", 1}})
        << rec({{"CategoryID", 2}, {"Category", "Pop"}}) << "" << categoryProbe << Yes << "1:Pop"
        << int(Program::Completed);
}

void TestRecordServices::retryAfterARolledBackChange()
{
    QFETCH(Rows, rows);
    QFETCH(TableId, table);
    QFETCH(QString, key);
    QFETCH(QVariantMap, find);
    QFETCH(QVariantMap, change);
    QFETCH(QString, failure);
    QFETCH(QString, probe);
    QFETCH(Button, retry);
    TestCatalogue c;
    addRows(c, rows);
    // The extra true argument to get is the same one used elsewhere before a form changes a found
    // record.
    QVERIFY(c.get(table, key.toLatin1().constData(), find, true));
    c.program->request = Program::ChangeRecord;
    RecordForm form(*c.program, table);
    QVERIFY(form.start());
    for (auto it = change.begin(); it != change.end(); ++it)
        c.table(table).buffer().set(it.key(), it.value());

    // The failure comes after the record itself was written: in a cascade's
    // song write, or at the commit. It is gone by the time the user retries.
    Database &db = c.program->database();
    // failNextCommit makes only the next commit fail, so the retry's commit goes through.
    if (failure == QLatin1String("commit"))
        db.failNextCommit(10 /* an I/O error */);
    else if (!failure.isEmpty())
        QCOMPARE(db.exec(QStringLiteral("CREATE TRIGGER injected BEFORE UPDATE ON ") + failure
                         + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'injected'); END")),
                 StorageCode::NoError);
    // Runs as each message is shown. When the retry question appears, the injected trigger is
    // dropped, so a Yes can succeed. DROP IF EXISTS also covers the commit rows, where no trigger
    // exists.
    c.prompter.onShow = [&](const Message &m) {
        if (m.caption == QLatin1String("Record Update Error"))
            QCOMPARE(db.exec(QStringLiteral("DROP TRIGGER IF EXISTS injected")), StorageCode::NoError);
    };
    // Ok dismisses the error and the retry button answers the question.
    c.prompter.answers = {Ok, retry};
    QCOMPARE(form.ok(), RecordForm::OkResult::Close);
    // The second message is the retry question, which shows that the error came first.
    QCOMPARE(c.prompter.captions().value(1), QStringLiteral("Record Update Error"));
    QTEST(c.program->response, "response");

    // The probe joins every relevant stored value into one text, which is compared with the row's
    // stored value.
    Statement s = db.statement(probe);
    QVERIFY(s.next());
    const QString stored = s.text(0);
    s.reset();
    QTEST(stored, "stored");
}

void TestRecordServices::changeShownFromAnotherCopyIsTheOneCascaded()
{
    // Another copy renames "Other" to "Misc" (and its songs with it) while our
    // form has "Other" open. Our write is refused and "Misc" is shown; the
    // rename we then save must carry the songs from "Misc", not from "Other".
    TestCatalogue c;
    addRows(c, {{TableId::Media, rec({{"Media", "Other"}})},
                {TableId::Songs, rec({{"Title", "1"}, {"Media", "Other"}})}});
    QVERIFY(c.get(TableId::Media, "KeyMedia", rec({{"Media", "Other"}}), true));
    c.program->request = Program::ChangeRecord;
    RecordForm form(*c.program, TableId::Media);
    QVERIFY(form.start());
    Database &db = c.program->database();
    // Stands in for the other copy: it renames the media record and raises its version, then
    // renames the song, all in one call.
    QCOMPARE(db.exec(QStringLiteral("UPDATE crxmedia SET Media='Misc', ver=ver+1; UPDATE crxdata SET Media='Misc'")),
             StorageCode::NoError);
    c.table(TableId::Media).buffer().set(QStringLiteral("MED:Media"), QStringLiteral("Vinyl"));
    // The stale version is refused and the form redisplays the record with the other copy's
    // "Misc".
    QCOMPARE(form.ok(), RecordForm::OkResult::Redisplay);
    QCOMPARE(c.table(TableId::Media).buffer().text(QStringLiteral("MED:Media")), QStringLiteral("Misc"));
    c.table(TableId::Media).buffer().set(QStringLiteral("MED:Media"), QStringLiteral("Vinyl"));
    // The second save starts from the version shown, so the cascade finds the song under "Misc"
    // and renames it to "Vinyl".
    QCOMPARE(form.ok(), RecordForm::OkResult::Close);
    QCOMPARE(c.column(TableId::Songs, "Media"), QVariantList{QStringLiteral("Vinyl")});
}

void TestRecordServices::deleteForm_data()
{
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<bool>("referenced");
    QTest::addColumn<int>("response");
    QTest::addColumn<int>("left");
    // Each row gives the answers, whether a song refers to the media record, the expected
    // response, and the number of media records left.
    QTest::newRow("confirmed") << QList<Button>{Ok} << false << int(Program::Completed) << 0;
    QTest::newRow("not confirmed") << QList<Button>{Cancel} << false << int(Program::Cancelled) << 1;
    // Ok confirms the delete, Ok dismisses the refusal, and No declines the retry question, so the
    // record stays.
    QTest::newRow("refused, not retried") << QList<Button>{Ok, Ok, No} << true << int(Program::Cancelled) << 1;
}

void TestRecordServices::deleteForm()
{
    QFETCH(QList<Button>, answers);
    QFETCH(bool, referenced);
    TestCatalogue c;
    c.add(TableId::Media, rec({{"Media", "CD"}}));
    if (referenced)
        c.add(TableId::Songs, rec({{"Media", "CD"}}));
    QVERIFY(c.get(TableId::Media, "KeyMedia", rec({{"Media", "CD"}})));
    c.prompter.answers = answers;
    c.program->request = Program::DeleteRecord;
    RecordForm form(*c.program, TableId::Media);
    QVERIFY(!form.start()); // a delete never opens the window
    QTEST(c.program->response, "response");
    QTEST(int(c.table(TableId::Media).count()), "left");
    QCOMPARE(c.prompter.shown.first().caption, QStringLiteral("Confirm Delete"));
    // When a song refers to the record, the last message shown is the retry question after the
    // refusal.
    if (referenced)
        QCOMPARE(c.prompter.shown.last().caption, QStringLiteral("Record Update Error"));
}

void TestRecordServices::dittoRecallsTheLastSavedCopy()
{
    TestCatalogue c;
    // The index of the Category field in the table's declaration, which ditto() takes to copy a
    // single field.
    const int field = tableDecl(TableId::Categories).fieldIndex(QStringLiteral("Category"));
    c.program->request = Program::InsertRecord;
    {
        RecordForm form(*c.program, TableId::Categories);
        QVERIFY(form.start());
        // Nothing has been saved through a form yet, so ditto has nothing to recall and returns
        // false.
        QVERIFY(!form.ditto(field)); // nothing saved yet
        c.table(TableId::Categories).buffer().set(QStringLiteral("CAT:Category"), QStringLiteral("Rock"));
        // OK stores "Rock", which becomes the last saved copy for this table.
        QCOMPARE(form.ok(), RecordForm::OkResult::Close);
    }
    // Clears the buffer so that the second insert starts without "Rock".
    c.table(TableId::Categories).clear();
    c.program->request = Program::InsertRecord;
    RecordForm form(*c.program, TableId::Categories);
    QVERIFY(form.start());
    // ditto copies Category from the saved copy into the new record.
    QVERIFY(form.ditto(field));
    QCOMPARE(c.table(TableId::Categories).buffer().text(QStringLiteral("CAT:Category")), QStringLiteral("Rock"));
    // The new record keeps its own number, 2. Only the chosen field was copied, not the whole
    // saved record.
    QCOMPARE(c.table(TableId::Categories).buffer().number(QStringLiteral("CAT:CategoryID")), 2); // only that field
}

// Runs the tests without creating a GUI application. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRecordServices)
#include "tst_recordservices.moc"
