/*
 * Drives the program's start-up from end to end, with each test in a fresh temporary working
 * directory. Each test builds a Program on the catalogue file there, a MainFrame and a Startup. It
 * then checks the messages a ScriptedPrompter recorded, the bytes of the settings files, the
 * tables' use counts and the windows. Helpers put records in through the same Program and Table
 * calls, write a previous version into the main settings, or change single bytes of the catalogue
 * file before a run. Run fixes the order: the prompter's answers are set, then the program is
 * built, then the start-up runs.
 */
#include "maintenance/compileinfowindow.h"
#include "maintenance/compilestamp.h"
#include "platform/settings/inifile.h"
#include "platform/storage/integritycheck.h"
#include "platform/storage/table.h"
#include "shell/aboutbox.h"
#include "shell/framecommands.h"
#include "shell/mainframe.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "store/cataloguecheck.h"
#include "store/opentable.h"
#include "store/standardmedia.h"
#include "store/program.h"
#include "store/settingspaths.h"
#include "store/version.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QtTest>

using namespace cx;

namespace {
// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent directories are made first, so paths under a config directory that does not exist yet
// still work. A failing QVERIFY here only leaves this helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Records put into the catalogue of the test's data directory before a run.
void seed(TableId id, const QList<QVariantMap> &records)
{
    // A Program of its own, separate from any Run; its connection ends when seed returns, before a
    // Run opens the same file.
    ScriptedPrompter prompter;
    Program program(QDir::current().filePath(QStringLiteral("cantorix.db")), prompter);
    // Keeps the table in use while the records are added.
    TableUse use(program, {id});
    Table &table = program.table(id);
    for (const QVariantMap &values : records) {
        // Clearing before each record keeps fields of the previous record out of the next one.
        table.clear();
        for (auto it = values.begin(); it != values.end(); ++it)
            table.buffer().set(it.key(), it.value());
        QCOMPARE(table.add(), StorageCode::NoError);
    }
}

// All n records share artist and album, with titles "0" to "n-1". For n = 3 the album copy makes
// exactly one album.
QList<QVariantMap> songsOfOneAlbum(int n)
{
    QList<QVariantMap> out;
    for (int i = 0; i < n; ++i)
        out << QVariantMap{{QStringLiteral("MUS:Artist"), QStringLiteral("Abba")},
                           {QStringLiteral("MUS:Album"), QStringLiteral("Arrival")},
                           {QStringLiteral("MUS:Title"), QString::number(i)}};
    return out;
}

// An empty version is written as is; the album offer rows use it to stand for no version yet.
void setPreviousVersion(const QString &version)
{
    IniFile main(mainSettingsPath());
    main.write(QStringLiteral("Global Settings"), QStringLiteral("Version"), version);
}

// One run of the program in the test's data directory: start, then end; the
// prompter answers the given buttons in turn, then each message's default.
struct Run {
    // Members are built in declaration order: scripted, prompter, primed, program, frame, startup,
    // started. startup.run() therefore runs inside the constructor, after the answers are in
    // place. Moving a field breaks this.
    explicit Run(QList<Button> answers = {}) : scripted(std::move(answers)) {}

    QList<Button> scripted;
    ScriptedPrompter prompter;
    // The comma expression copies the answers into the prompter and yields true. Its only job is
    // to do this before program is built.
    bool primed = (prompter.answers = scripted, true);
    Program program{QDir::current().filePath(QStringLiteral("cantorix.db")), prompter};
    MainFrame frame;
    Startup startup{program, frame};
    bool started = startup.run();

    // Closing the frame first ends the run as a user would, before the members are destroyed in
    // reverse order.
    ~Run() { frame.close(); }

    // Opens the table just for the count, since the run may no longer be using it.
    qint64 count(TableId id)
    {
        TableUse use(program, {id});
        return program.table(id).count();
    }
};

// The caption of the message that offers to copy album information.
const QString albumOffer = QStringLiteral("Album Database Empty");

// Damages the catalogue of the data directory as a failing disk would: flips
// the last byte of an index's first page (the row number of one entry), or
// spoils the page type of the songs' first page of rows.
void damageCatalogue(const QString &damage)
{
    // Page numbers come from the catalogue itself, so the damage hits the right page whatever the
    // layout.
    const QString path = QDir::current().filePath(QStringLiteral("cantorix.db"));
    qint64 page = 0;
    {
        // Scoped so the connection is gone before the file is edited by hand.
        Database db(path);
        QCOMPARE(db.connect(false), StorageCode::NoError);
        // rootpage of the crxdata table for "rows", otherwise of its crxdata_SongsByArtist index.
        Statement s = db.statement(damage == QLatin1String("rows")
                                       ? QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='crxdata'")
                                       : QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='crxdata_SongsByArtist'"));
        QVERIFY(s.next());
        page = s.integer(0);
        // The statement is reset before its database goes out of scope.
        s.reset();
    } // the last connection: the log is copied into the file
    // With no write-ahead log left, the file holds every page, so the byte changed below is the
    // one the next connection reads.
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(100);
    // The page size is a big-endian 16-bit value at bytes 16 and 17 of the SQLite file header.
    const qint64 pageSize = (quint8(header.at(16)) << 8) | quint8(header.at(17));
    // Pages are numbered from 1. With a page size of 4096 and root page 3, "rows" writes at
    // (3-1)*4096 = 8192, the first byte of page 3. The index case writes at 3*4096-1 = 12287, the
    // last byte of page 3.
    const qint64 at = damage == QLatin1String("rows") ? (page - 1) * pageSize : page * pageSize - 1;
    QVERIFY(f.seek(at));
    const char byte = f.read(1).at(0);
    QVERIFY(f.seek(at));
    // "rows" gets a zero page type; the index gets its last byte with the lowest bit flipped.
    f.write(QByteArray(1, damage == QLatin1String("rows") ? '\0' : char(byte ^ 0x01)));
}
} // namespace

// Every private slot is a test; QtTest calls init before each one and cleanup after it.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStartInAnEmptyDirectory();
    void secondStartChangesNothing();
    void framePositionSurvivesARestart();
    void frameEndClosesItsTables();
    void startupWindowsOpenInOrderAfterTheSplash();
    void commandClosesTheSplashFirst();
    void lastNonBlankLogoWins_data();
    void lastNonBlankLogoWins();
    void damagedSettingsFilesReadAsDefaults();
    void damagedCatalogueEndsBeforeTheFrame();
    void catalogueCheckedAfterTheStart_data();
    void catalogueCheckedAfterTheStart();
    void frameEndStopsTheCatalogueCheck();
    void browseCommandsOpenAWindowEachTime();
    void albumCopyOffer_data();
    void albumCopyOffer();
    void albumCopyOnYesTurnsOnAutoAdd();
    void albumCopyRefusedIsNotOfferedAfterUpgrade();
    void oldSongsMoveOncePerDirectory();
    void frameEndStopsTheUpgrade();
    void aboutBoxOpensCompileInformation();
    void cutMediaNameIsMadeWholeAtStart();
    void mediaListRefusedAtStartIsFilledAtTheNext();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldDir;
};

void TestStartup::init()
{
    // Each test gets a new empty directory, which is deleted with its contents on reset.
    m_dir = std::make_unique<QTemporaryDir>();
    m_oldDir = QDir::currentPath();
    // The catalogue path "cantorix.db", built relative to the current directory, now points inside
    // the temporary directory.
    QDir::setCurrent(m_dir->path());
    // Points the per-user configuration home at a subdirectory of the test directory, for every
    // program started in this test.
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toUtf8());
}

void TestStartup::cleanup()
{
    // The old directory is restored before the temporary one is deleted.
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
}

void TestStartup::firstStartInAnEmptyDirectory()
{
    Run run;
    QVERIFY(run.started);
    QVERIFY(run.prompter.shown.isEmpty());
    QVERIFY(run.frame.isVisible());
    QCOMPARE(run.frame.windowTitle(), QStringLiteral("Cantorix"));
    // every table exists
    Statement s = run.program.database().statement(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND substr(name, 1, 3)<>'cx_'"));
    QVERIFY(s.next());
    QCOMPARE(s.integer(0), 10);
    s.reset();
    // the twelve media formats, in order
    Table &media = run.program.table(TableId::Media);
    QStringList names;
    // Reading in physical order gives the insertion order, which must match standardMedia() entry
    // by entry.
    media.setPhysical();
    while (media.next() == StorageCode::NoError)
        names << media.buffer().text(QStringLiteral("MED:Media"));
    QCOMPARE(names.size(), 12);
    for (int i = 0; i < names.size(); ++i) // whole, "Cassette (Prerecorded)" too
        QCOMPARE(names.at(i), standardMedia().at(i));
    QCOMPARE(names.at(3), QStringLiteral("7\" Single"));
    // version and data directory recorded; the version written is exactly
    // "1.8": a "1.8.0" would not read back as a number at the next start,
    // which would count as no version and bring back the album copy offer
    QCOMPARE(run.startup.previousVersion(), QString());
    QCOMPARE(IniFile(mainSettingsPath()).read(QStringLiteral("Global Settings"), QStringLiteral("Version")),
             QStringLiteral("1.8"));
    // The general settings record the data directory under Upgrades/CRX. Nothing was recorded
    // before, so the directory counts as changed.
    QCOMPARE(IniFile(generalSettingsPath()).read(QStringLiteral("Upgrades"), QStringLiteral("CRX")), QDir::currentPath());
    QVERIFY(run.startup.dataDirectoryChanged());
    QVERIFY(!run.startup.upgradeWindow()); // nothing to move: no window
    QVERIFY(run.frame.mdiArea()->subWindowList().isEmpty());
    // the settings load ran
    QCOMPARE(run.program.criteria.reportStyle, QStringLiteral("Standard"));
    QCOMPARE(run.program.settings.dateFormat, QStringLiteral("d17"));
}

void TestStartup::secondStartChangesNothing()
{
    { Run first; }
    const QString db = QDir::current().filePath(QStringLiteral("cantorix.db"));
    const QByteArray catalogue = fileBytes(db);
    const QByteArray main = fileBytes(mainSettingsPath());
    const QByteArray general = fileBytes(generalSettingsPath());
    {
        Run second;
        QVERIFY(second.started);
        QVERIFY(second.prompter.shown.isEmpty());
        QCOMPARE(second.startup.previousVersion(), programVersion());
        QVERIFY(!second.startup.dataDirectoryChanged());
        QCOMPARE(second.program.table(TableId::Media).count(), 12);
    }
    // Byte-for-byte equality shows the second start rewrote nothing in the catalogue or either
    // settings file.
    QCOMPARE(fileBytes(db), catalogue);
    QCOMPARE(fileBytes(mainSettingsPath()), main);
    QCOMPARE(fileBytes(generalSettingsPath()), general);
}

void TestStartup::framePositionSurvivesARestart()
{
    const QRect placed(120, 90, 700, 500);
    {
        Run run;
        // The geometry is stored when the run's frame closes and is applied by the next start.
        run.frame.setGeometry(placed);
    }
    Run again;
    QCOMPARE(again.frame.geometry(), placed);
}

void TestStartup::frameEndClosesItsTables()
{
    Run run;
    // Songs stays in use while the frame is open.
    QCOMPARE(run.program.useCount(TableId::Songs), 1);
    QCOMPARE(run.program.useCount(TableId::Categories), 0); // checked at start, then closed
    // Closed here so the checks run before the destructor closes the frame again.
    run.frame.close();
    for (TableId id : allTables())
        QCOMPARE(run.program.useCount(id), 0);
    QVERIFY(!run.program.table(TableId::Album).isOpen());
    // Closing the frame writes its size to the position file.
    QVERIFY(IniFile(positionFilePath()).lookup(QStringLiteral("Main"), QStringLiteral("Width")).has_value());
}

void TestStartup::startupWindowsOpenInOrderAfterTheSplash()
{
    IniFile main(mainSettingsPath());
    // Labels is set before Songs, but the expected order below is Songs then Labels, so the order
    // of the settings does not decide the order of the windows.
    main.write(QStringLiteral("Settings"), QStringLiteral("SU_Labels"), QStringLiteral("1"));
    main.write(QStringLiteral("Settings"), QStringLiteral("SU_Songs"), QStringLiteral("1"));
    Run run;
    QStringList opened;
    for (const char *name : {"actionBrowseSongs", "actionBrowseAlbums", "actionBrowsePlayLists", "actionBrowseLabels"}) {
        const QString command = QString::fromLatin1(name);
        // The handlers only record the command, so no real window opens.
        run.frame.setCommandHandler(command, [&opened, command] { opened << command; });
    }
    // A 50 ms splash; the start-up windows wait until it has gone.
    run.startup.showSplash(50);
    QVERIFY(opened.isEmpty()); // nothing before the splash has gone
    // QTRY_VERIFY processes events until the splash is gone or the default timeout passes.
    QTRY_VERIFY(!run.startup.splash());
    QCOMPARE(opened, (QStringList{QStringLiteral("actionBrowseSongs"), QStringLiteral("actionBrowseLabels")}));
}

void TestStartup::commandClosesTheSplashFirst()
{
    Run run;
    // Starts as true, so the check fails if the handler never runs.
    bool splashOpenDuringCommand = true;
    run.frame.setCommandHandler(QStringLiteral("actionBrowseMedia"),
                                [&] { splashOpenDuringCommand = run.startup.splash() && run.startup.splash()->isVisible(); });
    // A 60 s splash can only be gone by the time of the command if the command closed it.
    run.startup.showSplash(60000);
    QVERIFY(run.startup.splash()->isVisible());
    run.frame.action(QStringLiteral("actionBrowseMedia"))->trigger();
    QVERIFY(!splashOpenDuringCommand);
}

void TestStartup::lastNonBlankLogoWins_data()
{
    // The columns are the values written to Global Settings/FrameLogo, Settings/Logo and
    // Settings/MainLogo; "" is blank, "good" a real PNG, "bad" a text file. shown says whether the
    // frame's logo label ends up with a pixmap. In "bad main logo wins over good ones", MainLogo
    // is the last non-blank value. It cannot be loaded, so no pixmap appears even though the other
    // two are good.
    QTest::addColumn<QString>("frameLogo");
    QTest::addColumn<QString>("logo");
    QTest::addColumn<QString>("mainLogo");
    QTest::addColumn<bool>("shown");
    QTest::newRow("none: built-in") << "" << "" << "" << true;
    QTest::newRow("frame logo only") << "good" << "" << "" << true;
    QTest::newRow("main logo over a bad frame logo") << "bad" << "" << "good" << true;
    QTest::newRow("bad main logo wins over good ones") << "good" << "good" << "bad" << false;
    QTest::newRow("bad setting logo") << "" << "bad" << "" << false;
}

void TestStartup::lastNonBlankLogoWins()
{
    QFETCH(QString, frameLogo);
    QFETCH(QString, logo);
    QFETCH(QString, mainLogo);
    QFETCH(bool, shown);
    const QString good = QDir::current().filePath(QStringLiteral("good.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(good));
    const QString bad = QDir::current().filePath(QStringLiteral("bad.png"));
    // Text in a .png file, which fails to load as an image.
    writeFile(bad, "not an image");
    auto path = [&](const QString &which) { return which.isEmpty() ? QString() : which == QLatin1String("good") ? good : bad; };
    IniFile main(mainSettingsPath());
    main.write(QStringLiteral("Global Settings"), QStringLiteral("FrameLogo"), path(frameLogo));
    main.write(QStringLiteral("Settings"), QStringLiteral("Logo"), path(logo));
    main.write(QStringLiteral("Settings"), QStringLiteral("MainLogo"), path(mainLogo));
    Run run;
    auto *label = run.frame.findChild<QLabel *>(QStringLiteral("frameLogo"));
    QVERIFY(label);
    QCOMPARE(!label->pixmap().isNull(), shown);
}

void TestStartup::damagedSettingsFilesReadAsDefaults()
{
    // One MiB of 'x' followed by control bytes and a section header with no closing bracket.
    // Version=9 sits inside this damaged section and must not be read as a version.
    QByteArray junk(1 << 20, 'x');
    junk += "\n\x01\x02[Global Settings\nVersion=9\0\xff\xfe\n";
    writeFile(mainSettingsPath(), junk);
    // YPosit holds a 100000-digit number and XPosit holds control bytes.
    writeFile(positionFilePath(), "[Main]\nXPosit=\x01\x02junk\nYPosit=" + QByteArray(100000, '9') + "\n");
    {
        Run run;
        QVERIFY(run.started);
        QCOMPARE(run.startup.previousVersion(), QString());
        QCOMPARE(run.program.settings.udkPrompt, QStringLiteral("User Defined Key"));
    }
    const QByteArray main = fileBytes(mainSettingsPath());
    // A file under 200 bytes shows that the junk was not carried over when the settings were
    // written back. On failure the first 200 bytes are printed.
    QVERIFY2(main.size() < 200, main.left(200).constData());
    QVERIFY(main.contains("[Global Settings]"));
    QVERIFY(main.contains(QByteArray("Version=" + programVersion().toUtf8())));
    const QByteArray positions = fileBytes(positionFilePath());
    QVERIFY2(positions.size() < 200, positions.left(200).constData());
}

void TestStartup::damagedCatalogueEndsBeforeTheFrame()
{
    writeFile(QDir::current().filePath(QStringLiteral("cantorix.db")), "this is not a catalogue");
    Run run;
    QVERIFY(!run.started);
    QVERIFY(run.program.halted());
    // The captions come in the order the messages were shown.
    QCOMPARE(run.prompter.captions(), (QStringList{QStringLiteral("File Access Error"), QStringLiteral("Cantorix")}));
    QVERIFY(!run.frame.isVisible());
    // The main settings file is never created, so nothing was saved after the halt.
    QVERIFY(!QFile::exists(mainSettingsPath())); // nothing written after the halt
}

void TestStartup::catalogueCheckedAfterTheStart_data()
{
    // damage is passed to damageCatalogue ("" means none), answers are the scripted buttons, and
    // captions are the expected message captions. mended says whether a fresh integrity check
    // finds the file intact afterwards.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("mended");
    const QStringList invalidKey{QStringLiteral("Invalid Key")};
    QTest::newRow("intact: nothing said") << "" << QList<Button>{} << QStringList{} << true;
    QTest::newRow("index damaged, Yes rebuilds") << "index" << QList<Button>{Yes} << invalidKey << true;
    QTest::newRow("index damaged, No goes on untouched") << "index" << QList<Button>{No} << invalidKey << false;
    QTest::newRow("rows damaged: said plainly") << "rows" << QList<Button>{} << QStringList{QStringLiteral("Catalogue Damaged")}
                                               << false;
}

void TestStartup::catalogueCheckedAfterTheStart()
{
    QFETCH(QString, damage);
    QFETCH(QList<Button>, answers);
    QFETCH(bool, mended);
    // Five songs give the table and its index some entries to damage.
    seed(TableId::Songs, songsOfOneAlbum(5));
    // With the current version recorded, the album offer does not appear among the expected
    // captions.
    setPreviousVersion(programVersion());
    if (!damage.isEmpty())
        damageCatalogue(damage);
    Run run(answers);
    QVERIFY(run.started);
    QVERIFY(run.prompter.shown.isEmpty()); // the start itself does not wait for the check
    QVERIFY(run.startup.catalogueCheck());
    // The check runs after the start; the messages are compared only once it has finished.
    QTRY_VERIFY(run.startup.catalogueCheck()->isFinished());
    // Compares against the "captions" column of the current data row.
    QTEST(run.prompter.captions(), "captions");
    QVERIFY(!run.program.halted());
    QVERIFY(run.frame.isVisible());
    if (damage == QLatin1String("index"))
        QCOMPARE(run.prompter.shown.at(0).text, QStringLiteral("crxdata key file is invalid.  Do you want to rebuild the key?"));
    if (damage == QLatin1String("rows")) {
        QCOMPARE(run.prompter.shown.at(0).text, CatalogueCheck::rowsDamagedText(QStringLiteral("crxdata")));
        QCOMPARE(run.prompter.shown.at(0).icon, Icon::Exclamation);
    }
    // Without a Yes the damage is still there, as it was.
    IntegrityCheck again(QDir::current().filePath(QStringLiteral("cantorix.db")));
    const IntegrityReport report = again.run();
    QCOMPARE(report.outcome == IntegrityReport::Outcome::Intact, mended);
    // After a No, the fault is confined to the keys of crxdata.
    if (damage == QLatin1String("index") && !mended)
        QVERIFY(report.keysOnly(QStringLiteral("crxdata")));
}

void TestStartup::frameEndStopsTheCatalogueCheck()
{
    {
        ScriptedPrompter prompter;
        Program program(QDir::current().filePath(QStringLiteral("cantorix.db")), prompter);
        TableUse use(program, {TableId::Songs});
        Table &songs = program.table(TableId::Songs);
        WriteTransaction tx(program.database());
        QCOMPARE(tx.begun(), StorageCode::NoError);
        // 5000 rows in one transaction make a catalogue large enough for the check to still be
        // running when the frame closes.
        for (int i = 0; i < 5000; ++i) {
            songs.clear();
            songs.buffer().set(QStringLiteral("MUS:Title"), QString::number(i));
            QCOMPARE(songs.add(), StorageCode::NoError);
        }
        QCOMPARE(tx.commit(), StorageCode::NoError);
    }
    setPreviousVersion(programVersion());
    Run run;
    QVERIFY(run.startup.catalogueCheck());
    run.frame.close();
    // The frame's end interrupted the check and waited only for that.
    QVERIFY(!run.startup.catalogueCheck()->isRunning());
    // Delivers any queued result, so one sent after the end would show up in the prompter.
    QCoreApplication::processEvents();
    QVERIFY(run.prompter.shown.isEmpty());
    // The check did not finish: it was interrupted, not completed.
    QVERIFY(!run.startup.catalogueCheck()->isFinished()); // nothing is reported after the end
}

void TestStartup::albumCopyOffer_data()
{
    // version is the recorded previous version ("" means none). songs and albums are how many
    // records are put in first. offered says whether the copy offer appears. Only a version before
    // 1.5 or no version, with songs and no albums, leads to the offer.
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("songs");
    QTest::addColumn<int>("albums");
    QTest::addColumn<bool>("offered");
    QTest::newRow("no version yet, songs, no albums") << "" << 3 << 0 << true;
    QTest::newRow("1.4, songs, no albums") << "1.4" << 3 << 0 << true;
    QTest::newRow("1.5 had albums already") << "1.5" << 3 << 0 << false;
    QTest::newRow("1.8") << "1.8" << 3 << 0 << false;
    QTest::newRow("1.4 with an album") << "1.4" << 3 << 1 << false;
    QTest::newRow("1.4 without songs") << "1.4" << 0 << 0 << false;
}

void TestStartup::albumCopyOffer()
{
    QFETCH(QString, version);
    QFETCH(int, songs);
    QFETCH(int, albums);
    QFETCH(bool, offered);
    seed(TableId::Songs, songsOfOneAlbum(songs));
    if (albums)
        seed(TableId::Album, {QVariantMap{{QStringLiteral("ALB:AlbumID"), 9}, {QStringLiteral("ALB:Album"), QStringLiteral("X")}}});
    setPreviousVersion(version);
    // Answering No makes every row finish with the album table as it was seeded.
    Run run({No});
    QVERIFY(run.started);
    QCOMPARE(run.prompter.captions().contains(albumOffer), offered);
    if (offered) {
        const Message &m = run.prompter.shown.first();
        QCOMPARE(m.text, QStringLiteral("Do you want to copy your album information from the general music database "
                                        "into the album database? (Recommended)"));
        QCOMPARE(m.icon, Icon::Question);
        QCOMPARE(m.buttons, Buttons(Yes | No));
    }
    QCOMPARE(run.count(TableId::Album), albums); // No leaves the albums as they were
}

void TestStartup::albumCopyOnYesTurnsOnAutoAdd()
{
    seed(TableId::Songs, songsOfOneAlbum(3));
    setPreviousVersion(QStringLiteral("1.4"));
    // AutoAddToAlbums starts blank, so the "1" checked below comes from the Yes.
    IniFile(mainSettingsPath()).write(QStringLiteral("Settings"), QStringLiteral("AutoAddToAlbums"), QString());
    ScriptedPrompter prompter;
    prompter.answers = {Yes};
    Program program(QDir::current().filePath(QStringLiteral("cantorix.db")), prompter);
    MainFrame frame;
    Startup startup(program, frame);
    QVERIFY(startup.run());
    QCOMPARE(prompter.captions(), QStringList{albumOffer});
    // The copy ran to its end before the start-up went on.
    QCOMPARE(program.table(TableId::Album).count(), 1);
    Table &songs = program.table(TableId::Songs);
    songs.setPhysical();
    while (songs.next() == StorageCode::NoError)
        QCOMPARE(songs.buffer().number(QStringLiteral("MUS:AlbumID")), 1);
    QCOMPARE(program.settings.autoAddToAlbums, QStringLiteral("1"));
    QCOMPARE(IniFile(mainSettingsPath()).read(QStringLiteral("Settings"), QStringLiteral("AutoAddToAlbums")),
             QStringLiteral("1"));
    // No modal dialog is left open once the start returns.
    QVERIFY(!QApplication::activeModalWidget());
    frame.close();
    for (TableId id : allTables())
        QCOMPARE(program.useCount(id), 0);
}

void TestStartup::albumCopyRefusedIsNotOfferedAfterUpgrade()
{
    seed(TableId::Songs, songsOfOneAlbum(2));
    setPreviousVersion(QStringLiteral("1.4"));
    {
        Run first({No});
        QCOMPARE(first.prompter.captions(), QStringList{albumOffer});
        QCOMPARE(first.count(TableId::Album), 0);
    }
    // The first run recorded the current version, so the second start makes no offer even though
    // the album table is still empty.
    Run second; // the recorded version is now this one's
    QVERIFY(second.prompter.shown.isEmpty());
    QCOMPARE(second.count(TableId::Album), 0);
}

void TestStartup::oldSongsMoveOncePerDirectory()
{
    auto oldSong = [](const char *title) {
        return QVariantMap{{QStringLiteral("M1:Artist"), QStringLiteral("Abba")},
                           {QStringLiteral("M1:Title"), QString::fromLatin1(title)}};
    };
    // Three rows in the old song table, whose fields use the M1 prefix.
    seed(TableId::OldCantorix, {oldSong("One"), oldSong("Two"), oldSong("Three")});
    {
        Run first;
        QVERIFY(first.started);
        QVERIFY(first.startup.upgradeWindow());
        // The upgrade window is the only subwindow of the frame's MDI area.
        QCOMPARE(first.frame.mdiArea()->subWindowList().size(), 1);
        QTRY_VERIFY(!first.startup.upgradeWindow()); // closes when done
        QCOMPARE(first.count(TableId::Songs), 3);
        QCOMPARE(first.count(TableId::OldCantorix), 0);
        QVERIFY(first.prompter.shown.isEmpty());
    }
    // A row added after the first run's move was made for this directory.
    seed(TableId::OldCantorix, {oldSong("Four")});
    Run second;
    QVERIFY(!second.startup.dataDirectoryChanged());
    QVERIFY(!second.startup.upgradeWindow());
    // Gives any upgrade time to run before the counts are compared.
    QTest::qWait(50);
    QCOMPARE(second.count(TableId::OldCantorix), 1);
    QCOMPARE(second.count(TableId::Songs), 3);
}

void TestStartup::frameEndStopsTheUpgrade()
{
    QList<QVariantMap> old;
    // 3000 old rows give a move long enough for the frame's close to interrupt it.
    for (int i = 0; i < 3000; ++i)
        old << QVariantMap{{QStringLiteral("M1:Title"), QString::number(i)}};
    seed(TableId::OldCantorix, old);
    Run run;
    QVERIFY(run.startup.upgradeWindow());
    run.frame.close();
    for (TableId id : allTables())
        QCOMPARE(run.program.useCount(id), 0);
    // Every old row is either moved or still there, once.
    QCOMPARE(run.count(TableId::Songs) + run.count(TableId::OldCantorix), 3000);
    QTRY_VERIFY(!run.startup.upgradeWindow());
}

void TestStartup::aboutBoxOpensCompileInformation()
{
    Run run;
    // Opening the frame is the last window opening so far.
    QCOMPARE(changeStamp().date, QDate::currentDate());
    run.frame.action(QStringLiteral("actionAbout"))->trigger();
    auto *box = run.frame.findChild<AboutBox *>();
    QVERIFY(box);
    auto *link = box->findChild<QLabel *>(QStringLiteral("compileInfoLink"));
    QVERIFY(link);
    QVERIFY(link->text().contains(QStringLiteral(">Compile Information<")));
    QString application, changeDate;
    // A zero-time single shot fires once the modal window's own event loop is running. It reads
    // the two fields and rejects the window so the modal call returns. If no modal window is open,
    // both strings stay empty and the comparisons below fail.
    QTimer::singleShot(0, [&] {
        if (auto *window = qobject_cast<CompileInfoWindow *>(QApplication::activeModalWidget())) {
            application = window->findChild<QLineEdit *>(QStringLiteral("application"))->text();
            changeDate = window->findChild<QLineEdit *>(QStringLiteral("changeDate"))->text();
            window->reject();
        }
    });
    // Emitting the signal directly acts like a click on the link.
    emit link->linkActivated(QStringLiteral("compile"));
    QCOMPARE(application, QStringLiteral("CRX97"));
    QCOMPARE(changeDate, stampDateText(QDate::currentDate()));
}

void TestStartup::browseCommandsOpenAWindowEachTime()
{
    Run run;
    // Wires the frame's actions to the windows they open, in place of handlers that only record.
    connectFrameCommands(run.program, run.frame);
    QVERIFY(run.frame.action(QStringLiteral("toolSongs"))->isEnabled());
    // Browse Songs runs twice, so two Songs windows are expected.
    for (const char *command : {"actionBrowseSongs", "actionBrowseSongs", "actionBrowseMedia", "actionBrowseCategories"})
        run.frame.action(QString::fromLatin1(command))->trigger();
    QStringList titles;
    for (QMdiSubWindow *sub : run.frame.mdiArea()->subWindowList())
        titles << sub->widget()->windowTitle();
    QCOMPARE(titles, (QStringList{QStringLiteral("Songs - 0 entries"), QStringLiteral("Songs - 0 entries"),
                                  QStringLiteral("Browse Media Formats"), QStringLiteral("Categories")}));
    run.frame.close(); // every child closes and gives back its tables
    // Runs the deferred deletes, so the closed windows are destroyed and give back their tables
    // before the counts are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (TableId id : allTables())
        QVERIFY2(run.program.useCount(id) == 0, qPrintable(tableDecl(id).label));
}

// A catalogue from before media names held 24 characters has the shipped
// "Cassette (Prerecorded)" cut to 20: the start puts the whole name back in
// the media list, its songs and its albums.
void TestStartup::cutMediaNameIsMadeWholeAtStart()
{
    // The shipped name cut to its first 20 characters.
    const QString cut = QStringLiteral("Cassette (Prerecorde");
    const QString whole = QStringLiteral("Cassette (Prerecorded)");
    seed(TableId::Media, {{{QStringLiteral("MED:Media"), cut}}, {{QStringLiteral("MED:Media"), QStringLiteral("CD")}}});
    seed(TableId::Songs, {{{QStringLiteral("MUS:Title"), QStringLiteral("a")}, {QStringLiteral("MUS:Media"), cut}},
                          {{QStringLiteral("MUS:Title"), QStringLiteral("b")}, {QStringLiteral("MUS:Media"), QStringLiteral("CD")}}});
    seed(TableId::Album, {{{QStringLiteral("ALB:AlbumID"), 1}, {QStringLiteral("ALB:Album"), QStringLiteral("x")},
                           {QStringLiteral("ALB:Media"), cut}}});
    {
        Run run;
        QVERIFY(run.started);
        // Reads one field of every row in physical order, keeping the table in use only while it
        // reads.
        const auto column = [&run](TableId id, const char *field) {
            TableUse use(run.program, {id});
            Table &t = run.program.table(id);
            QStringList out;
            t.setPhysical();
            while (t.next() == StorageCode::NoError)
                out << t.buffer().text(QString::fromLatin1(field));
            return out;
        };
        QCOMPARE(column(TableId::Media, "MED:Media"), (QStringList{whole, QStringLiteral("CD")}));
        QCOMPARE(column(TableId::Songs, "MUS:Media"), (QStringList{whole, QStringLiteral("CD")}));
        QCOMPARE(column(TableId::Album, "ALB:Media"), QStringList{whole});
        // the songs are found under the whole name in their media order
        Table &songs = run.program.table(TableId::Songs);
        songs.clear();
        songs.buffer().set(QStringLiteral("MUS:Media"), whole);
        // Positions on the SongsByMedia key at the whole name; the first row found must be song
        // "a".
        songs.setToKeyValues(songs.decl().keyIndex(QStringLiteral("SongsByMedia")));
        QCOMPARE(songs.next(), StorageCode::NoError);
        QCOMPARE(songs.buffer().text(QStringLiteral("MUS:Title")), QStringLiteral("a"));
    }
    // A second start finds nothing left to mend and shows no message.
    Run again;
    QVERIFY(again.started);
    QVERIFY(again.prompter.shown.isEmpty());
}

// The media list is filled all or none: a commit the engine refuses (after
// every add went through) leaves it empty, with nothing of it kept in memory,
// and the next start fills it.
void TestStartup::mediaListRefusedAtStartIsFilledAtTheNext()
{
    {
        ScriptedPrompter prompter;
        Program program(QDir::current().filePath(QStringLiteral("cantorix.db")), prompter);
        TableUse use(program, {TableId::Media});
        QVERIFY(use.ok());
        Table &media = program.table(TableId::Media);
        media.clear();
        // Only the next commit fails, with code 10; the adds before it go through.
        program.database().failNextCommit(10 /* an I/O error */);
        fillStandardMedia(program);
        // The failed commit leaves no transaction open.
        QVERIFY(!program.database().inTransaction());
        QVERIFY(media.isEmpty());
        // The table reads as empty and positioned at 0, with a blank buffer.
        QCOMPARE(media.position(), 0);
        QCOMPARE(media.buffer().text(QStringLiteral("MED:Media")), QString());
    }
    Run run;
    QVERIFY(run.started);
    // The next start finds the media list empty and fills all twelve formats.
    QCOMPARE(run.count(TableId::Media), 12);
}

// Creates the application object and runs every private slot as a test, with init and cleanup
// around each.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
