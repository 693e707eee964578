/*
 * Tests opening, creating and upgrading the catalogue's tables through a Program, plus the table
 * declarations and the standard messages those paths show. Fixture gives each test a temporary
 * directory, a catalogue path, a scripted prompter that answers from a queue and records every
 * message shown, and a Program over that path. Most tests make a catalogue, change the file
 * through a separate connection, remake the Program as if the program started again, then open
 * tables and compare the captions shown, the halt message and the file's bytes. Several tests
 * start peer processes so that a second copy of the program opens the same file.
 */
#include "platform/storage/filesystem.h"
#include "platform/storage/schema.h"
#include "platform/storage/sortkey.h"
#include "store/opentable.h"
#include "store/program.h"
#include "store/standardmessage.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

using namespace cx;

namespace {
// Returns an empty array when the file cannot be opened. Tests take this snapshot before a failing
// open and compare it after the Program is destroyed, so equal bytes show that the failed start
// wrote nothing.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Members are initialised in declaration order, so dir exists before path is taken from it, and
// path and prompter exist before the Program that is built from them. Members are destroyed in
// reverse order, so the Program goes before the prompter it refers to.
struct Fixture {
    QTemporaryDir dir;
    // The file does not exist until the first table is opened or created.
    QString path = dir.filePath(QStringLiteral("cantorix.db"));
    ScriptedPrompter prompter;
    // Held through unique_ptr so that reset() can swap in a fresh Program and a test can destroy
    // it with program.reset() before comparing bytes.
    std::unique_ptr<Program> program = std::make_unique<Program>(path, prompter);

    // Makes a catalogue with every table and closes it again.
    void makeCatalogue()
    {
        // On an empty directory each open creates its table. QVERIFY inside a void helper returns
        // only from this helper, so the failure is recorded while the calling test carries on.
        for (TableId id : allTables())
            QVERIFY(openTable(*program, id));
        // Ending the first Program here means the test's own opens run as a later start over a
        // catalogue that already exists.
        reset();
    }
    void reset()
    {
        // The new Program is built before the old one is released, because the right-hand side is
        // evaluated before the assignment.
        program = std::make_unique<Program>(path, prompter);
        // Only the record of shown messages is cleared, so captions() covers this start alone.
        // Answers still queued are kept.
        prompter.shown.clear();
    }
    // Changes the file from outside the program (as the sqlite3 shell would).
    void outside(const QString &sql)
    {
        // Uses its own Database, not the Program's connection, so the change reaches the file the
        // way another process would make it. A failed compare returns from this helper only.
        Database db(path);
        QCOMPARE_EQ(db.connect(false), StorageCode::NoError);
        QCOMPARE_EQ(db.exec(sql), StorageCode::NoError);
    }
};

// Adds each field's size, but counts every Long as 4 whatever size it declares. For example, a
// Long followed by a 30-character text gives 4 + 30 = 34.
int recordLength(const TableDecl &t)
{
    int n = 0;
    for (const FieldDecl &f : t.fields)
        n += f.type == FieldType::Long ? 4 : f.size;
    return n;
}

// The songs layout of structure version 1, as an older program stored it.
TableDecl oldSongsDecl()
{
    // Starts from today's Songs declaration and cuts it down to the stored shape, so field names
    // and types still match the current layout.
    TableDecl t = tableDecl(TableId::Songs);
    // Version 1 is below the declared Songs version of 3, so openTable treats a file with this
    // layout as one to upgrade.
    t.version = 1;
    t.fields.resize(11); // up to MUS:Time
    // Gives the first field the width 30 that this layout stores it with.
    t.fields[0].size = 30;
    // Only the first two keys existed in this layout.
    t.keys = {t.keys.at(0), t.keys.at(1)};
    // Keeps only the third memo of today's declaration.
    t.memos = {t.memos.at(2)};
    return t;
}
} // namespace

class TestOpenTable : public QObject
{
    Q_OBJECT
private slots:
    // By QTest convention, each slot ending in _data fills the row table that the slot of the same
    // name without the suffix runs once per row.
    void declarations_data();
    void declarations();
    void emptyDirectoryCreatesEveryTableSilently();
    void useCountsShareOneOpen();
    void damagedKeyRebuiltOnYes();
    void damagedKeyAnsweredNoEndsUntouched();
    void newCollationRulesRebuildKeysSilently_data();
    void newCollationRulesRebuildKeysSilently();
    void keyRebuildFailureEndsTheProgram();
    void notACatalogueEndsUntouched_data();
    void notACatalogueEndsUntouched();
    void unwritableDirectoryGivesCreationError();
    void createdTableThatCannotBeOpened();
    void lockedTableOpensAfterRecover();
    void secondCopyStartsWhileThisOneAdds();
    void olderSongsLayoutIsUpgradedInPlace();
    void newerLayoutIsRefused();
    void layoutDamagedAtItsVersionIsLeftAlone_data();
    void layoutDamagedAtItsVersionIsLeftAlone();
    void lostLockEndsTheProgram();
    void secondCopyOnANetworkShareIsRefused();
    void mediaNamesOfTheOldWidthAreUpgraded_data();
    void mediaNamesOfTheOldWidthAreUpgraded();
    void upgradeThatCutsAKeyedTextRemakesItsKey();
    void everyKeyReadSeeksItsIndex();
    void everyStandardMessage_data();
    void everyStandardMessage();
    void standardMessageTexts_data();
    void standardMessageTexts();
};

// One row per table declaration. Length is the sum computed by recordLength, not a byte count
// stored anywhere.
void TestOpenTable::declarations_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("memos");
    // The label serves as both the row name and the expected value, so a failing row is reported
    // under the table's label.
    auto row = [](TableId id, const char *label, const char *prefix, const char *file, int version, int length, int keys,
                  int memos) {
        QTest::newRow(label) << int(id) << QString::fromLatin1(label) << QString::fromLatin1(prefix)
                             << QString::fromLatin1(file) << version << length << keys << memos;
    };
    // Media names hold 24 characters: four more than the first layouts, one
    // version more for every table that holds one.
    row(TableId::Songs, "Cantorix", "MUS", "crxdata", 3, 575, 11, 3);
    // A_Songs declares the same file, crxdata, as the songs table, so both declarations read and
    // write the same rows.
    row(TableId::ASongs, "A_Songs", "A_S", "crxdata", 3, 575, 11, 3);
    row(TableId::Categories, "Categories", "CAT", "CRXCAT", 1, 36, 2, 0);
    row(TableId::Media, "Media", "MED", "crxmedia", 2, 24, 1, 0);
    row(TableId::Album, "Album", "ALB", "crxalbum", 3, 524, 7, 3);
    row(TableId::Labels, "Labels", "LAB", "crxlabel", 1, 602, 3, 6);
    row(TableId::Fonts, "Fonts", "FON", "crxfont", 1, 134, 2, 0);
    row(TableId::AddWizard, "AddWizard", "AW", "CRXAdWiz", 1, 73, 1, 0);
    row(TableId::PlaylistMaster, "PlaylistMaster", "PLD", "crxplist", 1, 38, 2, 1);
    row(TableId::PlaylistDetails, "PlaylistDetails", "PLA", "crxpldet", 1, 56, 2, 0);
    row(TableId::OldCantorix, "OldCantorix", "M1", "crxro", 2, 128, 4, 1);
}

// QTEST compares each value with the column of the same name in the current row.
void TestOpenTable::declarations()
{
    QFETCH(int, table);
    const TableDecl &t = tableDecl(static_cast<TableId>(table));
    QTEST(t.label, "label");
    QTEST(t.prefix, "prefix");
    QTEST(t.fileName, "file");
    QTEST(t.version, "version");
    QTEST(recordLength(t), "length");
    QTEST(int(t.keys.size()), "keys");
    QTEST(int(t.memos.size()), "memos");
    // Every field a key names must resolve to a non-negative field index. A failure reports the
    // name of the key.
    for (int k = 0; k < t.keys.size(); ++k)
        for (int f : t.keyFields(k))
            QVERIFY2(f >= 0, qPrintable(t.keys.at(k).name));
    // Every declaration except ASongs is registered; ASongs is the second declaration over
    // crxdata.
    QCOMPARE(t.registered, static_cast<TableId>(table) != TableId::ASongs);
}

// On an empty directory, opening every table must create the whole catalogue without a single
// message and without halting.
void TestOpenTable::emptyDirectoryCreatesEveryTableSilently()
{
    Fixture f;
    for (TableId id : allTables())
        QVERIFY(openTable(*f.program, id));
    QVERIFY(f.prompter.shown.isEmpty());
    QVERIFY(!f.program->halted());
    // Names starting with cx_ are the storage layer's own tables, such as cx_structure, and are
    // left out of the count. Eleven declarations give 10 tables because Songs and ASongs share
    // crxdata.
    Statement s = f.program->database().statement(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND substr(name, 1, 3)<>'cx_'"));
    QVERIFY(s.next());
    QCOMPARE(s.integer(0), 10);
    // Resets the statement once its single row has been read.
    s.reset();
    // every table is usable at once: the songs buffer reads and writes by name
    Table &songs = f.program->table(TableId::Songs);
    // clear() blanks the buffer first, so fields not set here are stored blank.
    songs.clear();
    songs.buffer().set(QStringLiteral("MUS:Artist"), QStringLiteral("Björk"));
    songs.buffer().set(QStringLiteral("MUS:ID"), 1);
    QCOMPARE_EQ(songs.add(), StorageCode::NoError);
    Table &other = f.program->table(TableId::ASongs);
    other.clear();
    // Sets the ID that matches the MUS:ID stored above, so the key read finds the row the Songs
    // declaration wrote.
    other.buffer().set(QStringLiteral("A_S:ID"), 1);
    // Reading through ASongs' own key, with its A_S: field names, shows that the two declarations
    // share rows as soon as the tables are created.
    QCOMPARE_EQ(other.get(tableDecl(TableId::ASongs).keyIndex(QStringLiteral("A_S:KeyID"))), StorageCode::NoError);
    QCOMPARE(other.buffer().text(QStringLiteral("A_S:Artist")), QStringLiteral("Björk"));
}

// Each open adds one to the table's use count. The table stays open until the count reaches zero,
// and the count never goes below zero.
void TestOpenTable::useCountsShareOneOpen()
{
    Fixture f;
    QVERIFY(openTable(*f.program, TableId::Media));
    QVERIFY(openTable(*f.program, TableId::Media));
    QCOMPARE(f.program->useCount(TableId::Media), 2);
    closeTable(*f.program, TableId::Media);
    QVERIFY(f.program->table(TableId::Media).isOpen());
    closeTable(*f.program, TableId::Media);
    QVERIFY(!f.program->table(TableId::Media).isOpen());
    closeTable(*f.program, TableId::Media); // one close too many does nothing
    QCOMPARE(f.program->useCount(TableId::Media), 0);
    {
        // TableUse opens every listed table for the length of this scope and gives them back when
        // it ends, as the counts after the block show.
        TableUse use(*f.program, {TableId::Songs, TableId::ASongs});
        QVERIFY(use.ok());
        QCOMPARE(f.program->useCount(TableId::ASongs), 1);
    }
    QCOMPARE(f.program->useCount(TableId::Songs), 0);
}

// With a key index missing, the open asks whether to rebuild. Answering Yes rebuilds the key and
// the open succeeds.
void TestOpenTable::damagedKeyRebuiltOnYes()
{
    Fixture f;
    f.makeCatalogue();
    // Index names are the file name, an underscore and the key name. Dropping one is the damage
    // the open must notice.
    f.outside(QStringLiteral("DROP INDEX crxalbum_KeyArtist"));
    // The prompter hands out its answers in order, one for each message that asks a question.
    f.prompter.answers = {Yes};
    QVERIFY(openTable(*f.program, TableId::Album));
    QCOMPARE(f.prompter.captions(), QStringList{QStringLiteral("Invalid Key")});
    QCOMPARE(f.prompter.shown.at(0).text, QStringLiteral("crxalbum key file is invalid.  Do you want to rebuild the key?"));
    QCOMPARE(f.prompter.shown.at(0).icon, Icon::Question);
    QCOMPARE(f.prompter.shown.at(0).defaultButton, Yes);
    // the next start finds nothing wrong
    closeTable(*f.program, TableId::Album);
    f.reset();
    QVERIFY(openTable(*f.program, TableId::Album));
    QVERIFY(f.prompter.shown.isEmpty());
}

// Answering No to the rebuild question halts the program and leaves the file byte for byte as it
// was.
void TestOpenTable::damagedKeyAnsweredNoEndsUntouched()
{
    Fixture f;
    f.makeCatalogue();
    f.outside(QStringLiteral("DROP INDEX crxmedia_KeyMedia"));
    // The snapshot is taken after the outside damage but before the open, so any write made by the
    // open would change it.
    const QByteArray before = fileBytes(f.path);
    f.prompter.answers = {No};
    // The running program ends the process here; this one notes when it was asked.
    QList<int> endsAfterMessages;
    // Replaces the program's end of process with a lambda that records how many messages had been
    // shown when the end was asked for.
    f.program->setEndAction([&f, &endsAfterMessages] { endsAfterMessages << int(f.prompter.shown.size()); });
    QVERIFY(!openTable(*f.program, TableId::Media));
    QVERIFY(f.program->halted());
    QCOMPARE(f.program->haltMessage(), QStringLiteral("Invalid Key!"));
    // Once halted, openTable fails at once: the caption list below still holds just the two
    // messages from the first open.
    QVERIFY(!openTable(*f.program, TableId::Songs)); // nothing more happens after the halt
    // The second message, captioned Cantorix, is the closing message that carries the halt text.
    QCOMPARE(f.prompter.captions(), (QStringList{QStringLiteral("Invalid Key"), QStringLiteral("Cantorix")}));
    QCOMPARE(endsAfterMessages, QList<int>{2}); // once, after the closing message
    // Destroying the Program first lets it give up the file before the bytes are compared.
    f.program.reset();
    QCOMPARE(fileBytes(f.path), before);
}

// An empty damage string means only the collation rules change. The second row also drops an
// index, which must still ask.
void TestOpenTable::newCollationRulesRebuildKeysSilently_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("new rules only") << QString() << QStringList();
    QTest::newRow("new rules and a missing index") << "DROP INDEX crxalbum_KeyArtist"
                                                   << QStringList{QStringLiteral("Invalid Key")};
}

void TestOpenTable::newCollationRulesRebuildKeysSilently()
{
    // An update of the system's collation rules is not damage: every table's
    // keys are remade without a question. Real damage still asks.
    QFETCH(QString, damage);
    Fixture f;
    f.makeCatalogue();
    QVERIFY(openTable(*f.program, TableId::Songs));
    Table &songs = f.program->table(TableId::Songs);
    // The three artists are in mixed case and one has a non-ASCII letter, so their keys depend on
    // the collation rules.
    for (const char *artist : {"Zappa", "björk", "ABBA"}) {
        songs.clear();
        songs.buffer().set(QStringLiteral("MUS:Artist"), QString::fromUtf8(artist));
        QCOMPARE_EQ(songs.add(), StorageCode::NoError);
    }
    // A fresh start, so the opens below read the keys and the collation name as changed from
    // outside.
    f.reset();
    // Keys made under the other rules differ from today's.
    f.outside(QStringLiteral("UPDATE crxdata SET k_Artist=CAST(upper(Artist) AS BLOB); "
                             "UPDATE cx_structure SET collation='icu-1.0-folded-secondary'"));
    if (!damage.isEmpty())
        f.outside(damage);
    // Answers Yes to the Invalid Key question of the damaged row. In the row without extra damage
    // no question is asked and the answer goes unused.
    f.prompter.answers = {Yes};
    for (TableId id : allTables())
        QVERIFY(openTable(*f.program, id));
    QTEST(f.prompter.captions(), "captions");
    Table &opened = f.program->table(TableId::Songs);
    QStringList order;
    // Walks the SongsByArtist key, whose order must come from the remade keys.
    opened.setOrder(tableDecl(TableId::Songs).keyIndex(QStringLiteral("SongsByArtist")));
    while (opened.next() == StorageCode::NoError)
        order << opened.buffer().text(QStringLiteral("MUS:Artist"));
    QCOMPARE(order, (QStringList{QStringLiteral("ABBA"), QStringLiteral("björk"), QStringLiteral("Zappa")}));
    opened.clear();
    opened.buffer().set(QStringLiteral("MUS:Artist"), QStringLiteral("BJÖRK"));
    // Finding björk from BJÖRK needs the keys to have been remade under today's rules, which match
    // across case.
    QCOMPARE_EQ(opened.get(tableDecl(TableId::Songs).keyIndex(QStringLiteral("SongsByArtist"))), StorageCode::NoError);
    // Counts structure rows whose recorded collation is not today's collationVersion(). Zero means
    // that every table was brought up to date.
    Statement rules = f.program->database().statement(
        QStringLiteral("SELECT count(*) FROM cx_structure WHERE collation<>?"));
    rules.bind(1, collationVersion());
    QVERIFY(rules.next());
    QCOMPARE(rules.integer(0), 0);
    rules.reset();
}

// When a key rebuild fails after the user agrees to it, the program shows the rebuild error and
// then halts.
void TestOpenTable::keyRebuildFailureEndsTheProgram()
{
    Fixture f;
    f.makeCatalogue();
    // edited from outside: two media formats that differ only in case
    f.outside(QStringLiteral("DROP INDEX crxmedia_KeyMedia; INSERT INTO crxmedia(Media) VALUES('CD'),('cd')"));
    f.prompter.answers = {Yes};
    QVERIFY(!openTable(*f.program, TableId::Media));
    // Three messages in order: the question, the rebuild error, then the closing message.
    QCOMPARE(f.prompter.captions(), (QStringList{QStringLiteral("Invalid Key"), QStringLiteral("Key Rebuild Error"),
                                                 QStringLiteral("Cantorix")}));
    QVERIFY2(f.prompter.shown.at(1).text.startsWith(QLatin1String("Error: (Creates Duplicate Key (40)) repairing key for crxmedia.")),
             qPrintable(f.prompter.shown.at(1).text));
    QCOMPARE(f.program->haltMessage(), QStringLiteral("Error Rebuilding Key!"));
}

// Three kinds of file that are not a usable catalogue: plain text, arbitrary bytes, and a real
// catalogue cut in half.
void TestOpenTable::notACatalogueEndsUntouched_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("text file") << "text";
    QTest::newRow("binary junk") << "junk";
    QTest::newRow("truncated catalogue") << "truncated";
}

void TestOpenTable::notACatalogueEndsUntouched()
{
    QFETCH(QString, damage);
    Fixture f;
    // 2000 songs make the file large enough that cutting it in half loses pages that the header
    // still claims.
    if (damage == QLatin1String("truncated")) {
        f.makeCatalogue();
        QVERIFY(openTable(*f.program, TableId::Songs));
        Table &songs = f.program->table(TableId::Songs);
        {
            // One write transaction holds all 2000 adds, so they are committed together.
            WriteTransaction tx(f.program->database());
            for (int i = 0; i < 2000; ++i) {
                songs.clear();
                songs.buffer().set(QStringLiteral("MUS:Title"), QStringLiteral("Song %1").arg(i));
                QCOMPARE(songs.add(), StorageCode::NoError);
            }
            QCOMPARE(tx.commit(), StorageCode::NoError);
        }
        // The catalogue is cut only after the Program holding it has been replaced.
        f.reset();
        QFile file(f.path);
        // Halves the file's length, keeping its header and first pages.
        QVERIFY(file.resize(file.size() / 2));
    } else {
        // WriteOnly truncates, so the file holds only what is written next.
        QFile file(f.path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (damage == QLatin1String("text"))
            file.write("Artist,Title\nAbba,Waterloo\n");
        else
            for (int i = 0; i < 4096; ++i)
                file.putChar(char((i * 7919) & 0xff));
    }
    // Snapshot of the damaged file, taken to prove that the failed open leaves it alone.
    const QByteArray before = fileBytes(f.path);
    // Album is asked for, but the message names crxalbum: the file, not the label, is what could
    // not be opened.
    QVERIFY(!openTable(*f.program, TableId::Album));
    QCOMPARE(f.prompter.captions(), (QStringList{QStringLiteral("File Access Error"), QStringLiteral("Cantorix")}));
    QCOMPARE(f.prompter.shown.at(0).text,
             QStringLiteral("File (crxalbum) could not be opened.  Error: Invalid Data File (90)."));
    QCOMPARE(f.program->haltMessage(), QStringLiteral("Disk Error"));
    // The Program is destroyed first so it lets go of the file before the bytes are compared.
    f.program.reset();
    QCOMPARE(fileBytes(f.path), before);
}

void TestOpenTable::unwritableDirectoryGivesCreationError()
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(locked));
    // Owner and others may read and enter the directory but not write to it, so no file can be
    // created inside.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const QString path = locked + QStringLiteral("/cantorix.db");
    // Permission bits do not stop root: try as an ordinary user in a child process.
    const bool root = geteuid() == 0;
    // When not root, pid stays 0, so the same branch runs in this process with no fork.
    const pid_t pid = root ? fork() : 0;
    if (pid == 0) {
        // A child that cannot drop root privileges exits non-zero, which the parent reports as a
        // failure.
        if (root && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(90);
        ScriptedPrompter prompter;
        Program program(path, prompter);
        const bool opened = openTable(program, TableId::Songs);
        // Every check is folded into one bool, because a QVERIFY failing in a forked child would
        // not reach the parent's test result. The exit code carries the verdict instead.
        const bool right = !opened && prompter.captions()
                                          == QStringList{QStringLiteral("File Creation Error"), QStringLiteral("Cantorix")}
                           && prompter.shown.at(0).text.startsWith(QLatin1String("Error: ("))
                           && prompter.shown.at(0).text.endsWith(QLatin1String(") creating crxdata.  Press OK to end this application."))
                           && program.haltMessage() == QLatin1String("File Creation Error!");
        // _exit ends the forked copy without running atexit handlers or static destructors that
        // belong to the parent's state.
        if (root)
            _exit(right ? 0 : 1);
        QVERIFY(right);
    } else {
        int status = 0;
        // The parent needs the child to exit normally with code 0.
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
    // Checked on both paths: the refused creation left no file behind.
    QVERIFY(!QFile::exists(path));
}

void TestOpenTable::createdTableThatCannotBeOpened()
{
    Fixture f;
    // Makes the open that follows the creation fail, so createTable reaches its
    // created-but-not-opened path.
    f.program->database().failNextOpen(10 /* disk I/O error */);
    QVERIFY(!createTable(*f.program, TableId::Media));
    QCOMPARE(f.prompter.captions(), (QStringList{QStringLiteral("File Creation Error"), QStringLiteral("Cantorix")}));
    // The text names the file after "opening created file:", and the message leads to the same
    // halt as a failed creation.
    QVERIFY2(f.prompter.shown.at(0).text.endsWith(QLatin1String(") opening created file:crxmedia.  Press OK to end this application.")),
             qPrintable(f.prompter.shown.at(0).text));
    QCOMPARE(f.program->haltMessage(), QStringLiteral("File Creation Error!"));
}

// Needs a separate peer program that holds the catalogue's lock; STORAGE_PEER is defined only when
// that program is built.
void TestOpenTable::lockedTableOpensAfterRecover()
{
#ifndef STORAGE_PEER
    QSKIP("the storage peer is not built");
#else
    Fixture f;
    f.makeCatalogue();
    // This copy lets go of the file so that the peer can take its lock.
    f.program.reset();
    QProcess peer;
    // The peer is started in its hold-exclusive mode with the catalogue path and the argument
    // 4000.
    peer.start(QStringLiteral(STORAGE_PEER), {QStringLiteral("hold-exclusive"), f.path, QStringLiteral("4000")});
    // Any output from the peer is taken as the sign that it now holds the lock.
    QVERIFY(peer.waitForReadyRead(5000));
    f.reset();
    QElapsedTimer t;
    t.start();
    QVERIFY(openTable(*f.program, TableId::Categories));
    // QElapsedTimer counts milliseconds, so an open that took at least two seconds met the lock
    // and waited. No message may be shown while it waits.
    QVERIFY2(t.elapsed() >= 2000, "the first open should have found the lock");
    QVERIFY(f.prompter.shown.isEmpty());
    // Waits for the peer to exit so it does not outlive the test.
    peer.waitForFinished();
#endif
}

void TestOpenTable::secondCopyStartsWhileThisOneAdds()
{
    // While this copy adds songs, its commits copy the log into the file
    // (page 1 first), so a copy starting then often finds the file shorter
    // than its header says. Every start must open every table (each peer
    // starts twenty times in a row).
    Fixture f;
    f.makeCatalogue();
    QVERIFY(openTable(*f.program, TableId::Songs));
    Table &songs = f.program->table(TableId::Songs);
    // 120 peer starts in all, with at most two running at once.
    constexpr int kStarts = 120;
    int started = 0, finished = 0, song = 0;
    QStringList failures;
    std::array<std::unique_ptr<QProcess>, 2> peers;
    // Each pass reaps peers that have exited, recording stderr and the exit code of any that
    // failed, and then fills each free slot until 120 have been started.
    auto poll = [&] {
        for (auto &peer : peers) {
            if (peer && peer->state() == QProcess::NotRunning) {
                if (peer->exitStatus() != QProcess::NormalExit || peer->exitCode() != 0)
                    failures << QString::fromUtf8(peer->readAllStandardError()).trimmed()
                                    + QStringLiteral(" (exit %1)").arg(peer->exitCode());
                peer.reset();
                ++finished;
            }
            // A slot freed above is refilled in the same pass, so both peers are usually running.
            if (!peer && started < kStarts) {
                peer = std::make_unique<QProcess>();
                peer->start(QStringLiteral(STORE_PEER), {QStringLiteral("open"), f.path, QStringLiteral("20")});
                ++started;
            }
        }
    };
    // Each round commits 500 songs in one transaction, so commits keep happening the whole time
    // peers are starting.
    while (finished < kStarts) {
        poll();
        WriteTransaction tx(f.program->database());
        QCOMPARE_EQ(tx.begun(), StorageCode::NoError);
        for (int i = 0; i < 500; ++i, ++song) {
            songs.clear();
            // The modulo and the division spread the key values. For example, song 1000 gets
            // Artist 3 and Album 83.
            songs.buffer().set(QStringLiteral("MUS:Artist"), QStringLiteral("Artist %1").arg(song % 997));
            songs.buffer().set(QStringLiteral("MUS:Title"), QStringLiteral("Song %1").arg(song));
            songs.buffer().set(QStringLiteral("MUS:Album"), QStringLiteral("Album %1").arg(song / 12));
            QCOMPARE_EQ(songs.add(), StorageCode::NoError);
        }
        QCOMPARE_EQ(tx.commit(), StorageCode::NoError);
        // A zero timeout does not block. It lets QProcess see exits, since no event loop runs
        // here, so the next poll can reap them.
        for (auto &peer : peers)
            if (peer)
                peer->waitForFinished(0);
    }
    // On failure, the message gives how many of the 120 peers failed and what each one wrote to
    // stderr.
    QVERIFY2(failures.isEmpty(), qPrintable(QString::number(failures.size()) + QStringLiteral(" of ")
                                             + QString::number(kStarts) + QStringLiteral(" peers failed: ")
                                             + failures.join(QStringLiteral("; "))));
}

// The old catalogue is built straight through Table with the version 1 declaration, on its own
// connection that ends with the block.
void TestOpenTable::olderSongsLayoutIsUpgradedInPlace()
{
    Fixture f;
    const TableDecl old = oldSongsDecl();
    {
        Database db(f.path);
        Table t(db, old);
        QCOMPARE_EQ(t.create(), StorageCode::NoError);
        QCOMPARE_EQ(t.open(), StorageCode::NoError);
        for (const char *title : {"Waterloo", "Fernando", "Dancing Queen"}) {
            t.clear();
            t.buffer().set(QStringLiteral("MUS:Artist"), QStringLiteral("ABBA"));
            t.buffer().set(QStringLiteral("MUS:Title"), QString::fromLatin1(title));
            // A number and a memo that the upgrade must carry over unchanged.
            t.buffer().set(QStringLiteral("MUS:ReleaseDate"), 64000);
            t.buffer().set(QStringLiteral("MUS:Notes"), QStringLiteral("kept"));
            QCOMPARE_EQ(t.add(), StorageCode::NoError);
        }
    }
    // Opening with today's declaration upgrades the file in place, with no message at all.
    QVERIFY(openTable(*f.program, TableId::Songs));
    QVERIFY(f.prompter.shown.isEmpty());
    Table &songs = f.program->table(TableId::Songs);
    QCOMPARE(songs.count(), 3);
    QStringList titles;
    songs.setOrder(tableDecl(TableId::Songs).keyIndex(QStringLiteral("SongsByTitle")));
    while (songs.next() == StorageCode::NoError) {
        titles << songs.buffer().text(QStringLiteral("MUS:Title"));
        QCOMPARE(songs.buffer().number(QStringLiteral("MUS:ReleaseDate")), 64000);
        QCOMPARE(songs.buffer().text(QStringLiteral("MUS:Notes")), QStringLiteral("kept"));
        // ID is never set, so every row reads 0 from it after the upgrade.
        QCOMPARE(songs.buffer().number(QStringLiteral("MUS:ID")), 0);
    }
    // Title order from the SongsByTitle key, so the upgraded keys work.
    QCOMPARE(titles, (QStringList{QStringLiteral("Dancing Queen"), QStringLiteral("Fernando"), QStringLiteral("Waterloo")}));
    // the second declaration over the same file opens the upgraded layout
    QVERIFY(openTable(*f.program, TableId::ASongs));
    f.reset();
    // On the next start the upgraded layout opens and there is nothing to ask.
    QVERIFY(openTable(*f.program, TableId::Songs));
    QVERIFY(f.prompter.shown.isEmpty());
}

// A stored version above the declared one, here 9 against Album's 3, cannot be read: the program
// shows the error and halts.
void TestOpenTable::newerLayoutIsRefused()
{
    Fixture f;
    f.makeCatalogue();
    f.outside(QStringLiteral("UPDATE cx_structure SET version=9 WHERE name='crxalbum'"));
    QVERIFY(!openTable(*f.program, TableId::Album));
    QCOMPARE(f.prompter.captions(), (QStringList{QStringLiteral("Invalid File"), QStringLiteral("Cantorix")}));
    QCOMPARE(f.prompter.shown.at(0).text,
             QStringLiteral("Error: (Record Layout Differs (47)) accessing crxalbum.  Press OK to end this application."));
    QCOMPARE(f.program->haltMessage(), QStringLiteral("Invalid File!"));
}

void TestOpenTable::layoutDamagedAtItsVersionIsLeftAlone_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("damaged");
    // The stored CREATE text changed in place: the rows are as they were, and
    // the engine's own check still finds the file whole.
    QTest::newRow("a letter of a field's name") << "\"Artist\" TEXT" << "\"Artisu\" TEXT";
    QTest::newRow("a field's type") << "\"Time\" INTEGER" << "\"Time\" TEXT";
    QTest::newRow("a memo's name") << "\"Notes\" TEXT" << "\"Nodes\" TEXT";
}

// At the version the structure row names, a layout other than the declared one
// is damage, not an older layout: an upgrade copying columns by name would
// blank every value of a column whose name no longer matches.
void TestOpenTable::layoutDamagedAtItsVersionIsLeftAlone()
{
    QFETCH(QString, stored);
    QFETCH(QString, damaged);
    Fixture f;
    f.makeCatalogue();
    QVERIFY(openTable(*f.program, TableId::Songs));
    Table &songs = f.program->table(TableId::Songs);
    // Three rows with values in every changed column, so an upgrade that matched columns by name
    // would visibly blank one of them.
    for (const char *artist : {"ABBA", "Björk", "Sigur Rós"}) {
        songs.clear();
        songs.buffer().set(QStringLiteral("MUS:Artist"), QString::fromUtf8(artist));
        songs.buffer().set(QStringLiteral("MUS:Title"), QStringLiteral("Title"));
        songs.buffer().set(QStringLiteral("MUS:Time"), 18001);
        songs.buffer().set(QStringLiteral("MUS:Notes"), QStringLiteral("kept"));
        QCOMPARE_EQ(songs.add(), StorageCode::NoError);
    }
    f.reset();
    // writable_schema lets the stored CREATE text of crxdata be rewritten in place. replace()
    // swaps the stored piece for the damaged one, and schema::literal quotes both as SQL strings.
    f.outside(QStringLiteral("PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql=replace(sql, %1, %2) "
                             "WHERE type='table' AND name='crxdata'; PRAGMA writable_schema=OFF")
                  .arg(schema::literal(stored), schema::literal(damaged)));
    {
        // Reads the stored text back on a separate connection. Without this, a replace that
        // matched nothing would let the test pass with no damage made.
        Database db(f.path);
        QCOMPARE_EQ(db.connect(false), StorageCode::NoError);
        Statement sql = db.statement(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='crxdata'"));
        QVERIFY(sql.next());
        QVERIFY2(sql.text(0).contains(damaged), qPrintable(sql.text(0)));
    }
    // Snapshot after the damage, so the starts below must not write a byte.
    const QByteArray before = fileBytes(f.path);
    // Said the same way at every start, and nothing is written.
    for (int start = 1; start <= 2; ++start) {
        // The file is refused as damaged rather than upgraded, with Record Layout Damaged (93) in
        // a File Access Error.
        QVERIFY(!openTable(*f.program, TableId::Songs));
        QCOMPARE(f.prompter.captions(), (QStringList{QStringLiteral("File Access Error"), QStringLiteral("Cantorix")}));
        QCOMPARE(f.prompter.shown.at(0).text,
                 QStringLiteral("File (crxdata) could not be opened.  Error: Record Layout Damaged (93)."));
        QCOMPARE(f.program->haltMessage(), QStringLiteral("Disk Error"));
        // Each pass is a new start with a cleared message record, so the second start must say
        // exactly what the first said.
        f.reset();
        QCOMPARE(fileBytes(f.path), before);
    }
}

// Once the storage layer finds its locks gone it refuses every write; the
// program ends at once with a message saying why, since nothing it holds in
// memory can be trusted to match the catalogue any more.
void TestOpenTable::lostLockEndsTheProgram()
{
    // Opening and closing the file through another handle in this process is what takes the locks
    // away here. The next write transaction then finds them gone.
    Fixture f;
    f.makeCatalogue();
    QVERIFY(openTable(*f.program, TableId::Categories));
    {
        QFile file(f.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
    }
    {
        WriteTransaction tx(f.program->database());
        // LockLost is reported at the start of the transaction, before anything is written.
        QCOMPARE_EQ(tx.begun(), StorageCode::LockLost);
    }
    QVERIFY(f.program->halted());
    // A single message with caption Cantorix, and its halt text says why.
    QCOMPARE(f.prompter.captions(), QStringList{QStringLiteral("Cantorix")});
    QVERIFY2(f.program->haltMessage().contains(QStringLiteral("lost its lock on the catalogue")),
             qPrintable(f.program->haltMessage()));
    // Said once: the writes refused after it end no second time.
    Table &categories = f.program->table(TableId::Categories);
    categories.clear();
    categories.buffer().set(QStringLiteral("CAT:Category"), QStringLiteral("Jazz"));
    // Later writes are refused with the same code, no further message appears, and nothing is
    // stored.
    QCOMPARE_EQ(categories.add(), StorageCode::LockLost);
    QCOMPARE(f.prompter.shown.size(), 1);
    QCOMPARE(categories.count(), 0);
}

// On a network share one copy at a time holds the catalogue: a second copy
// is told why it cannot start, the first goes on, and once the first has
// ended the second starts.
void TestOpenTable::secondCopyOnANetworkShareIsRefused()
{
    // Every path counts as a network share while this test runs.
    setFileSystemProbe([](const QString &) { return FileSystemKind::Network; });
    // The guard restores the default probe however the test leaves, including on a failed QVERIFY.
    const auto local = qScopeGuard([] { setFileSystemProbe({}); });
    Fixture f;
    f.makeCatalogue();
    // This copy holds every table open while the peer tries to start.
    for (TableId id : allTables())
        QVERIFY(openTable(*f.program, id));
    QProcess peer;
    // The peer is started in network-open mode on the same catalogue, with up to a minute to
    // finish.
    peer.start(QStringLiteral(STORE_PEER), {QStringLiteral("network-open"), f.path});
    QVERIFY(peer.waitForFinished(60000));
    // The test expects the refused peer to exit with 3 and to have printed both the reason and the
    // closing message on stderr.
    QCOMPARE(peer.exitCode(), 3);
    const QString said = QString::fromUtf8(peer.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("peer: Catalogue In Use: The catalogue ") + f.path
                           + QStringLiteral(" is on a network share, and another copy of the program")),
             qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("peer: Cantorix: Catalogue In Use!")), qPrintable(said));

    // The first copy keeps writing normally after the refusal, with no message.
    Table &categories = f.program->table(TableId::Categories);
    categories.clear();
    categories.buffer().set(QStringLiteral("CAT:Category"), QStringLiteral("Jazz"));
    QCOMPARE_EQ(categories.add(), StorageCode::NoError);
    QVERIFY(f.prompter.shown.isEmpty());

    // Destroying this Program ends the first copy, so a peer started again must succeed with exit
    // code 0.
    f.program.reset();
    peer.start(QStringLiteral(STORE_PEER), {QStringLiteral("network-open"), f.path});
    QVERIFY(peer.waitForFinished(60000));
    QCOMPARE(peer.exitCode(), 0);
}

// Each row gives a table with a media field and the version it had while media names were 20
// characters wide.
void TestOpenTable::mediaNamesOfTheOldWidthAreUpgraded_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("oldVersion");
    QTest::newRow("songs") << int(TableId::Songs) << 2;
    QTest::newRow("media") << int(TableId::Media) << 1;
    QTest::newRow("albums") << int(TableId::Album) << 2;
    QTest::newRow("previous version's songs") << int(TableId::OldCantorix) << 1;
}

// A catalogue whose media names were 20 characters wide opens without a word,
// keeps its records and their keys, and then holds a 24-character name whole.
void TestOpenTable::mediaNamesOfTheOldWidthAreUpgraded()
{
    QFETCH(int, table);
    QFETCH(int, oldVersion);
    const TableId id = static_cast<TableId>(table);
    Fixture f;
    TableDecl old = tableDecl(id);
    old.version = oldVersion;
    // Narrows the media field to its old width of 20 in the old declaration.
    const int media = old.fieldIndex(QStringLiteral("Media"));
    old.fields[media].size = 20;
    const QString field = old.prefix + QStringLiteral(":Media");
    {
        Database db(f.path);
        Table t(db, old);
        QCOMPARE_EQ(t.create(), StorageCode::NoError);
        QCOMPARE_EQ(t.open(), StorageCode::NoError);
        // "Cassette (Prerecorded)" has 22 characters, so the old width stores its first 20:
        // "Cassette (Prerecorde". "LP" fits whole.
        for (const char *name : {"Cassette (Prerecorded)", "LP"}) {
            t.clear();
            t.buffer().set(field, QString::fromLatin1(name));
            if (old.fieldIndex(QStringLiteral("AlbumID")) >= 0)
                t.buffer().set(old.prefix + QStringLiteral(":AlbumID"), QString::fromLatin1(name).size());
            QCOMPARE_EQ(t.add(), StorageCode::NoError);
        }
    }
    // The open upgrades to the declared version without any message and keeps both records.
    QVERIFY(openTable(*f.program, id));
    QVERIFY(f.prompter.shown.isEmpty());
    Table &t = f.program->table(id);
    QCOMPARE(t.count(), 2);
    // the records are kept, in their keys, as they were stored
    const int byMedia = t.decl().keyIndex(id == TableId::Media ? QStringLiteral("KeyMedia") : QString());
    t.clear();
    // A lowercase value finds the stored one through the key, so the carried keys still match
    // case-insensitively.
    t.buffer().set(field, QStringLiteral("cassette (prerecorde"));
    if (byMedia >= 0)
        QCOMPARE_EQ(t.get(byMedia), StorageCode::NoError);
    else
        QCOMPARE_EQ(t.reget(1), StorageCode::NoError);
    // The record holds what the old width kept, not the full name.
    QCOMPARE(t.buffer().text(field), QStringLiteral("Cassette (Prerecorde"));
    // and a whole name is kept whole
    t.buffer().set(field, QStringLiteral("Cassette (Prerecorded)"));
    QCOMPARE_EQ(t.put(), StorageCode::NoError);
    QCOMPARE_EQ(t.reget(t.position()), StorageCode::NoError);
    QCOMPARE(t.buffer().text(field), QStringLiteral("Cassette (Prerecorded)"));
    // The structure row records the declared version, so the next start does not upgrade again.
    Statement version = f.program->database().statement(QStringLiteral("SELECT version FROM cx_structure WHERE name=?"));
    version.bind(1, t.decl().fileName);
    QVERIFY(version.next());
    QCOMPARE(version.integer(0), qint64(t.decl().version));
    version.reset();
}

// Sort keys are carried over by an upgrade only while they still hold: a text
// the new layout cuts gets the key of what is kept of it.
void TestOpenTable::upgradeThatCutsAKeyedTextRemakesItsKey()
{
    Fixture f;
    // Version 0 with Category 50 wide. Today's declaration keeps 30 characters, as the lookup
    // below relies on.
    TableDecl old = tableDecl(TableId::Categories);
    old.version = 0;
    old.fields[old.fieldIndex(QStringLiteral("Category"))].size = 50;
    // 49 characters, which fits the old width. Its first 30 are "Progressive Rock and Symphonic".
    const QString longName = QStringLiteral("Progressive Rock and Symphonic Metal of the North");
    {
        Database db(f.path);
        Table t(db, old);
        QCOMPARE_EQ(t.create(), StorageCode::NoError);
        QCOMPARE_EQ(t.open(), StorageCode::NoError);
        t.clear();
        t.buffer().set(QStringLiteral("CAT:CategoryID"), 1);
        t.buffer().set(QStringLiteral("CAT:Category"), longName);
        QCOMPARE_EQ(t.add(), StorageCode::NoError);
    }
    QVERIFY(openTable(*f.program, TableId::Categories));
    QVERIFY(f.prompter.shown.isEmpty());
    Table &t = f.program->table(TableId::Categories);
    t.clear();
    // An uppercase copy of the kept 30 characters finds the record only if the key was remade from
    // the cut text. A key carried over from the 49-character name would not match it.
    t.buffer().set(QStringLiteral("CAT:Category"), longName.left(30).toUpper());
    QCOMPARE_EQ(t.get(t.decl().keyIndex(QStringLiteral("KeyCategory"))), StorageCode::NoError);
    QCOMPARE(t.buffer().text(QStringLiteral("CAT:Category")), longName.left(30));
}

void TestOpenTable::everyKeyReadSeeksItsIndex()
{
    // A scan or a sort behind a key read would make every list slow on a large
    // catalogue: each read of each key of each table must walk its index.
    Fixture f;
    for (TableId id : allTables())
        QVERIFY(openTable(*f.program, id));
    for (TableId id : allTables()) {
        const Table &table = f.program->table(id);
        for (int key = 0; key < table.decl().keys.size(); ++key) {
            for (const bool fromValues : {false, true}) {
                for (const bool forward : {true, false}) {
                    // Four statements for each key: read from the start or from given values,
                    // forward or backward.
                    const QString sql = table.stepSql(key, fromValues, forward);
                    // In the output of EXPLAIN QUERY PLAN, column 3 is the detail text of each
                    // step, and the steps are joined with semicolons.
                    Statement s = f.program->database().statement(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
                    QVERIFY2(s.isValid(), qPrintable(sql));
                    QString plan;
                    while (s.next())
                        plan += s.text(3) + QLatin1Char(';');
                    s.reset();
                    const QString where = table.label() + QLatin1Char(':') + table.decl().keys.at(key).name
                                          + QLatin1Char(' ') + plan;
                    // A TEMP B-TREE step means the rows are sorted after they are read, rather
                    // than taken in the order of the index.
                    QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(where));
                    // Each read must name an index, covering or not, so no read falls back to a
                    // full scan.
                    QVERIFY2(plan.contains(QLatin1String("USING INDEX")) || plan.contains(QLatin1String("USING COVERING INDEX")),
                             qPrintable(where));
                }
            }
        }
    }
}

void TestOpenTable::everyStandardMessage_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    // Icons and buttons are kept as ints so they can go in the row table.
    const int ex = int(Icon::Exclamation), qu = int(Icon::Question);
    // The row name is the MessageId's name, while the caption column is what the dialog must show.
    auto row = [](MessageId id, const char *name, const char *caption, int icon, int buttons, Button def) {
        QTest::newRow(name) << int(id) << QString::fromLatin1(caption) << icon << buttons << int(def);
    };
    row(MessageId::InvalidFile, "InvalidFile", "Invalid File", ex, Ok, Ok);
    row(MessageId::InvalidKey, "InvalidKey", "Invalid Key", qu, Yes | No, Yes);
    row(MessageId::KeyRebuildError, "KeyRebuildError", "Key Rebuild Error", ex, Ok, Ok);
    row(MessageId::CreateError, "CreateError", "File Creation Error", ex, Ok, Ok);
    row(MessageId::CreatedOpenError, "CreatedOpenError", "File Creation Error", ex, Ok, Ok);
    row(MessageId::RangeError, "RangeError", "Range Error", ex, Ok, Ok);
    row(MessageId::NotInFile, "NotInFile", "Field Contents Error", ex, Ok, Ok);
    row(MessageId::UpdateRestricted, "UpdateRestricted", "Referential Integrity Update Error", ex, Ok, Ok);
    row(MessageId::DeleteRestricted, "DeleteRestricted", "Referential Integrity Delete Error", ex, Ok, Ok);
    row(MessageId::InsertError, "InsertError", "Record Insert Error", ex, Ok, Ok);
    row(MessageId::UpdateError, "UpdateError", "Update Operation Error", ex, Ok, Ok);
    // Retry messages offer three buttons with Cancel as the default, so pressing Enter does not
    // retry.
    row(MessageId::RetryChange, "RetryChange", "Record Update Error", ex, Yes | No | Cancel, Cancel);
    row(MessageId::DeleteError, "DeleteError", "Delete Operation Error", ex, Ok, Ok);
    row(MessageId::RetryDelete, "RetryDelete", "Record Update Error", ex, Yes | No | Cancel, Cancel);
    row(MessageId::ChangeNotAllowed, "ChangeNotAllowed", "Invalid Request", ex, Ok, Ok);
    row(MessageId::DeleteNotAllowed, "DeleteNotAllowed", "Invalid Request", ex, Ok, Ok);
    row(MessageId::ConfirmCancel, "ConfirmCancel", "Update Cancelled", qu, Yes | No, No);
    row(MessageId::DuplicateKey, "DuplicateKey", "Duplicate Key Error", ex, Ok, Ok);
    row(MessageId::AutoNumberFailed, "AutoNumberFailed", "Auto Increment Error", ex, Retry | Cancel, Cancel);
    row(MessageId::OpenError, "OpenError", "File Access Error", ex, Ok, Ok);
    row(MessageId::ProcessError, "ProcessError", "Process DELETE Error", ex, Ok, Ok);
    row(MessageId::ConfirmDelete, "ConfirmDelete", "Confirm Delete", qu, Ok | Cancel, Cancel);
    row(MessageId::TransactionError, "TransactionError", "Transaction Framing Error", ex, Ok, Ok);
    row(MessageId::RecordRetrievalError, "RecordRetrievalError", "Record Retrieval Error", ex, Ok, Ok);
    row(MessageId::ViewOpenError, "ViewOpenError", "View Open Error", ex, Ok, Ok);
    row(MessageId::ChangedRecordShown, "ChangedRecordShown", "Record Was Not Updated", ex, Ok, Ok);
}

void TestOpenTable::everyStandardMessage()
{
    QFETCH(int, id);
    // shown through the program: the saved error is used once, then cleared
    Fixture f;
    // A saved error is set first; standardMessage must use it and then clear it.
    f.program->savedError = makeError(StorageCode::ChangedByOther);
    // The first text has trailing spaces, which the check below requires to be trimmed.
    standardMessage(*f.program, static_cast<MessageId>(id), QStringLiteral("Album  "), QStringLiteral("Update"));
    QVERIFY(!f.program->savedError);
    const Message &m = f.prompter.shown.at(0);
    QTEST(m.caption, "caption");
    QTEST(int(m.icon), "icon");
    QTEST(int(m.buttons), "buttons");
    QTEST(int(m.defaultButton), "defaultButton");
    // No text keeps the unclipped "Album  ", whichever message uses it.
    QVERIFY(!m.text.contains(QLatin1String("Album  "))); // texts are clipped
}

void TestOpenTable::standardMessageTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // "E (1)" is the error text, and it appears wherever a message shows the error.
    QTest::newRow("transaction") << int(MessageId::TransactionError) << "Album" << "Delete" << "Transaction Framing Error"
                                 << "Error: (E (1)) attempting to frame the delete transaction on Album.  Delete transaction cancelled.";
    QTest::newRow("duplicate key") << int(MessageId::DuplicateKey) << "CAT:KeyCategory" << "" << "Duplicate Key Error"
                                   << "Adding this record creates a duplicate entry for the key:CAT:KeyCategory";
    // Trailing spaces on a file name are removed before it is placed in the text.
    QTest::newRow("restricted, clipped") << int(MessageId::DeleteRestricted) << "PlaylistDetails   " << ""
                                         << "Referential Integrity Delete Error"
                                         << "This record is referenced from the file PlaylistDetails.  This record cannot be deleted while these references exist.";
    // The second text picks both caption and wording: Put gives the PUT caption about making
    // changes, and Delete the DELETE caption about deleting a record.
    QTest::newRow("process put") << int(MessageId::ProcessError) << "Cantorix" << "Put" << "Process PUT Error"
                                 << "An error was experienced when making changes to the Cantorix file.  Error: E (1)";
    QTest::newRow("process delete") << int(MessageId::ProcessError) << "Cantorix" << "Delete" << "Process DELETE Error"
                                    << "An error was experienced when deleting a record from the Cantorix file.  Error: E (1)";
    QTest::newRow("update error with a cause") << int(MessageId::UpdateError) << "Cantorix" << "" << "Update Operation Error"
                                               << "An error (E (1)) was experienced when attempting to update a record "
                                                  "from the file.  Probable Cause: Cantorix.";
    QTest::newRow("view open") << int(MessageId::ViewOpenError) << "Album" << "" << "View Open Error"
                               << "Error: (E (1)) attempting to open the current VIEW.\nFilter and Range Limits "
                                  "ignored.\n\nRelated File: Album";
    QTest::newRow("range") << int(MessageId::RangeError) << "MUS:ChartNumber" << "0 and 255" << "Range Error"
                           << "The value of MUS:ChartNumber must be between 0 and 255.";
    QTest::newRow("not in file") << int(MessageId::NotInFile) << "MUS:Media" << "Media" << "Field Contents Error"
                                 << "The value for MUS:Media must be found in the Media file.";
}

void TestOpenTable::standardMessageTexts()
{
    QFETCH(int, id);
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    // Built without a Program, so only the message's caption and text are checked, not how it is
    // shown.
    const Message m = standardMessageText(static_cast<MessageId>(id), QStringLiteral("E (1)"), false, text1, text2);
    QTEST(m.caption, "caption");
    QTEST(m.text, "text");
}

// Runs the tests under a QCoreApplication without a GUI, since every message goes to the scripted
// prompter.
QTEST_GUILESS_MAIN(TestOpenTable)
#include "tst_opentable.moc"
