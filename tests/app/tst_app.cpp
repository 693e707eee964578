// The program as a user starts it: in a data directory, ended by the system.
//
// Most cases run the steered copy of the program (steered_cantorix.cpp): the
// same run as `cantorix`, told through its standard input what to click, and
// telling on its standard output what it shows. The program is always a
// process of its own, ended from outside by a signal as a log-off ends it.
#include "platform/settings/inifile.h"
#include "platform/storage/transaction.h"
#include "store/opentable.h"
#include "store/program.h"
#include "store/version.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace cx;

namespace {

// One steered program in a data directory.
class Steered
{
public:
    Steered(const QString &data, const QString &config, const QStringList &arguments = {})
    {
        m_process.setWorkingDirectory(data);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(STEERED_CANTORIX), arguments);
    }
    ~Steered()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits for the next report that starts with prefix (earlier ones are
    // passed over) and returns it; an empty string when the program ended or
    // the time ran out first.
    QString waitFor(const QString &prefix, int ms = 20000)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            while (m_next < m_lines.size()) {
                const QString line = m_lines.at(m_next++);
                if (line.startsWith(prefix))
                    return line;
            }
            if (deadline.hasExpired() || !readMore(deadline))
                return QString();
        }
    }
    void send(const QString &command) { m_process.write((command + QLatin1Char('\n')).toUtf8()); }
    void term() { ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM); }
    bool waitForEnd(int ms = 15000)
    {
        const bool ended = m_process.waitForFinished(ms);
        readAll();
        return ended;
    }
    // Every report after the one waitFor last returned.
    QStringList remaining() const { return m_lines.mid(m_next); }
    QProcess &process() { return m_process; }
    QString started() { return waitFor(QStringLiteral("running")); }

private:
    bool readMore(const QDeadlineTimer &deadline)
    {
        if (m_process.state() == QProcess::NotRunning) {
            const int before = m_lines.size();
            readAll();
            return m_lines.size() > before;
        }
        m_process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 200)));
        readAll();
        return true;
    }
    void readAll()
    {
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    QStringList m_lines;
    int m_next = 0;
};

// Runs a script of steps: "> command" sends the command, "< report" waits for
// a report starting with that text.
bool play(Steered &program, const QStringList &script)
{
    for (const QString &step : script) {
        const QString text = step.mid(2);
        if (step.startsWith(QLatin1String("> "))) {
            program.send(text);
        } else if (program.waitFor(text).isEmpty()) {
            qWarning("waited in vain for: %s", qPrintable(text));
            return false;
        }
    }
    return true;
}

// The rows of one query, each as its columns' texts.
QList<QStringList> query(const QString &databasePath, const QString &sql)
{
    // A connection of its own, as another copy of the program has.
    QList<QStringList> rows;
    Database db(databasePath);
    if (db.sendCommand(QStringLiteral("Recover=5")) != StorageCode::NoError
        || db.connect(false) != StorageCode::NoError)
        return rows;
    db.setBusyWait(5000);
    Statement st = db.statement(sql);
    while (st.isValid() && st.next()) {
        QStringList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.text(i);
        rows << row;
    }
    return rows;
}

QString single(const QString &databasePath, const QString &sql)
{
    const QList<QStringList> rows = query(databasePath, sql);
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

class TestApp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void startsAndEndsCleanlyOnTerm();
    void termEndsOpenWindowsFirst_data();
    void termEndsOpenWindowsFirst();
    void termDuringStartup_data();
    void termDuringStartup();
    void fatalOpenFailureEndsTheProcess_data();
    void fatalOpenFailureEndsTheProcess();

private:
    // Starts the program in dir, waits until it has recorded its version, then
    // sends TERM and waits for the end.
    void runOnce(const QString &dir, const QString &config);
    QString path(const QString &name) const { return m_data + QLatin1Char('/') + name; }
    QString database() const { return path(QStringLiteral("cantorix.db")); }
    // Fills the data directory before a run: songs of one album and rows of
    // the oldest version's song table; previousVersion goes into the settings,
    // and unless newDirectory the data directory is recorded as the last one.
    void prepare(int songs, int oldRows, const QString &previousVersion, bool newDirectory);
    // The checks after a TERM: a normal end, the frame's place saved, the
    // catalogue sound.
    void checkCleanEnd(Steered &program);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;
    QString m_config;
};

void TestApp::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_config = m_dir->filePath(QStringLiteral("config"));
    m_data = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(m_data));
    QVERIFY(QDir().mkpath(m_config + QStringLiteral("/cantorix")));
}

void TestApp::runOnce(const QString &dir, const QString &config)
{
    QFile::remove(config + QStringLiteral("/cantorix/CRXMAIN.INI"));
    QProcess program;
    program.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(CANTORIX_BINARY));
    QVERIFY(program.waitForStarted());
    const cx::IniFile main(config + QStringLiteral("/cantorix/CRXMAIN.INI"));
    QTRY_COMPARE_WITH_TIMEOUT(main.read(QStringLiteral("Global Settings"), QStringLiteral("Version")),
                              programVersion(), 10000);
    QTest::qWait(300);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestApp::startsAndEndsCleanlyOnTerm()
{
    runOnce(m_data, m_config);
    // the frame saved its place as it closed
    const cx::IniFile positions(m_data + QStringLiteral("/POSITION.INI"));
    QVERIFY(positions.lookup(QStringLiteral("Main"), QStringLiteral("Width")).has_value());
    QVERIFY(QFile::exists(m_data + QStringLiteral("/cantorix.db")));
    QVERIFY(!QFile::exists(m_data + QStringLiteral("/cantorix.db-wal"))); // closed cleanly

    QFile db(m_data + QStringLiteral("/cantorix.db"));
    QVERIFY(db.open(QIODevice::ReadOnly));
    const QByteArray before = db.readAll();
    db.close();
    runOnce(m_data, m_config);
    QVERIFY(db.open(QIODevice::ReadOnly));
    QCOMPARE(db.readAll(), before); // a second start changes nothing in the catalogue
}

void TestApp::prepare(int songs, int oldRows, const QString &previousVersion, bool newDirectory)
{
    ScriptedPrompter prompter;
    Program program(database(), prompter);
    TableUse use(program, {TableId::Songs, TableId::OldCantorix});
    QVERIFY(use.ok());
    WriteTransaction tx(program.database());
    QCOMPARE(tx.begun(), StorageCode::NoError);
    Table &song = program.table(TableId::Songs);
    for (int i = 0; i < songs; ++i) {
        song.clear();
        song.buffer().set(QStringLiteral("MUS:Artist"), QStringLiteral("Abba"));
        song.buffer().set(QStringLiteral("MUS:Album"), QStringLiteral("Arrival"));
        song.buffer().set(QStringLiteral("MUS:Title"), QStringLiteral("Song %1").arg(i));
        QCOMPARE(song.add(), StorageCode::NoError);
    }
    Table &old = program.table(TableId::OldCantorix);
    for (int i = 0; i < oldRows; ++i) {
        old.clear();
        old.buffer().set(QStringLiteral("M1:Artist"), QStringLiteral("Old Artist"));
        old.buffer().set(QStringLiteral("M1:Title"), QStringLiteral("Old %1").arg(i));
        QCOMPARE(old.add(), StorageCode::NoError);
    }
    QCOMPARE(tx.commit(), StorageCode::NoError);

    IniFile main(m_config + QStringLiteral("/cantorix/CRXMAIN.INI"));
    QVERIFY(main.write(QStringLiteral("Global Settings"), QStringLiteral("Version"), previousVersion));
    if (!newDirectory) {
        IniFile general(m_config + QStringLiteral("/cantorix/general.ini"));
        QVERIFY(general.write(QStringLiteral("Upgrades"), QStringLiteral("CRX"), QDir(m_data).absolutePath()));
    }
}

void TestApp::checkCleanEnd(Steered &program)
{
    QVERIFY2(program.waitForEnd(), "the program did not end");
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    const IniFile positions(path(QStringLiteral("POSITION.INI")));
    QVERIFY(positions.lookup(QStringLiteral("Main"), QStringLiteral("Width")).has_value());
    QCOMPARE(single(database(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // The media list is the standard one: a form's added record went with its Cancel.
    QCOMPARE(single(database(), QStringLiteral("SELECT count(*) FROM crxmedia")), QStringLiteral("12"));
    QCOMPARE(single(database(), QStringLiteral("SELECT count(*) FROM crxmedia WHERE Media=''")), QStringLiteral("0"));
}

void TestApp::termEndsOpenWindowsFirst_data()
{
    QTest::addColumn<int>("oldRows");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("placesSaved"); // windows that saved their place as they closed
    const QStringList addMedia{QStringLiteral("< running"), QStringLiteral("> trigger actionBrowseMedia"),
                               QStringLiteral("> click insert"), QStringLiteral("< modal UpdateMedia|Adding Media Format")};
    QTest::newRow("message over a form")
        << 0 << (addMedia + QStringList{QStringLiteral("> type CD"), QStringLiteral("> click ok"),
                                        QStringLiteral("< message Duplicate Key Error|")})
        << QStringList{QStringLiteral("UpdateMedia"), QStringLiteral("BrowseMedia")};
    QTest::newRow("form open") << 0 << (addMedia + QStringList{QStringLiteral("> type Minidisc")})
                               << QStringList{QStringLiteral("UpdateMedia"), QStringLiteral("BrowseMedia")};
    QTest::newRow("batch process running")
        << 20000 << QStringList{QStringLiteral("< running"), QStringLiteral("< progress Upgrading Files| ")}
        << QStringList();
}

void TestApp::termEndsOpenWindowsFirst()
{
    QFETCH(int, oldRows);
    QFETCH(QStringList, script);
    QFETCH(QStringList, placesSaved);
    prepare(0, oldRows, programVersion(), oldRows > 0);
    Steered program(m_data, m_config, {QStringLiteral("--tick-interval"), QStringLiteral("250")});
    QVERIFY(play(program, script));
    QTest::qWait(200); // the state has settled
    program.term();
    checkCleanEnd(program);
    if (QTest::currentTestFailed())
        return;
    const IniFile positions(path(QStringLiteral("POSITION.INI")));
    for (const QString &section : placesSaved)
        QVERIFY2(positions.lookup(section, QStringLiteral("Width")).has_value(), qPrintable(section));
    if (oldRows > 0) {
        // The move stopped at a tick's end: every old row is either still
        // there or a song, never both and never neither.
        const int left = single(database(), QStringLiteral("SELECT count(*) FROM crxro")).toInt();
        const int moved = single(database(), QStringLiteral("SELECT count(*) FROM crxdata")).toInt();
        QCOMPARE(left + moved, oldRows);
        QVERIFY2(left > 0 && moved > 0, qPrintable(QStringLiteral("%1 left, %2 moved").arg(left).arg(moved)));
        QCOMPARE(single(database(), QStringLiteral("SELECT count(*) FROM crxdata JOIN crxro USING (Title)")),
                 QStringLiteral("0"));
    }
}

void TestApp::termDuringStartup_data()
{
    QTest::addColumn<int>("oldRows");
    QTest::addColumn<QStringList>("script");
    const QString offer = QStringLiteral("< message Album Database Empty|");
    QTest::newRow("album copy question") << 0 << QStringList{offer};
    // The move works under the question, on the question's own event loop.
    QTest::newRow("old-data move under the question")
        << 20000 << QStringList{offer, QStringLiteral("< progress Upgrading Files| ")};
}

void TestApp::termDuringStartup()
{
    QFETCH(int, oldRows);
    QFETCH(QStringList, script);
    const int songs = 3;
    prepare(songs, oldRows, QStringLiteral("1.0"), oldRows > 0);
    Steered program(m_data, m_config, {QStringLiteral("--tick-interval"), QStringLiteral("250")});
    QVERIFY(play(program, script));
    program.term();
    checkCleanEnd(program);
    if (QTest::currentTestFailed())
        return;
    // The question went unanswered: no albums were made.
    QCOMPARE(single(database(), QStringLiteral("SELECT count(*) FROM crxalbum")), QStringLiteral("0"));
    const IniFile main(m_config + QStringLiteral("/cantorix/CRXMAIN.INI"));
    QVERIFY(!main.lookup(QStringLiteral("Settings"), QStringLiteral("AutoAddToAlbums")).has_value());
    if (oldRows > 0) {
        const int left = single(database(), QStringLiteral("SELECT count(*) FROM crxro")).toInt();
        const int moved = single(database(), QStringLiteral("SELECT count(*) FROM crxdata")).toInt() - songs;
        QCOMPARE(left + moved, oldRows);
        QVERIFY2(left > 0 && moved > 0, qPrintable(QStringLiteral("%1 left, %2 moved").arg(left).arg(moved)));
        QCOMPARE(single(database(), QStringLiteral("SELECT count(*) FROM crxdata JOIN crxro USING (Title)")),
                 QStringLiteral("0"));
    }
}

void TestApp::fatalOpenFailureEndsTheProcess_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("closing");
    const QString invalidKey = QStringLiteral("< message Invalid Key|");
    // The categories' record count has gone: the keys are to be rebuilt.
    QTest::newRow("rebuild refused") << false << QStringList{invalidKey, QStringLiteral("> answer No")}
                                     << "Invalid Key!";
    // Another copy holds the catalogue's write lock, so the rebuild fails.
    QTest::newRow("rebuild failed") << true
                                    << QStringList{invalidKey, QStringLiteral("> answer Yes"),
                                                   QStringLiteral("< message Key Rebuild Error|"),
                                                   QStringLiteral("> answer Ok")}
                                    << "Error Rebuilding Key!";
}

void TestApp::fatalOpenFailureEndsTheProcess()
{
    QFETCH(bool, locked);
    QFETCH(QStringList, script);
    QFETCH(QString, closing);
    Steered program(m_data, m_config);
    QVERIFY(!program.started().isEmpty());

    // Damaged behind the program's back, after its start-up had checked it:
    // only the window opened now meets the damage.
    QVERIFY(query(database(), QStringLiteral("DELETE FROM cx_counts WHERE name='CRXCAT'")).isEmpty());
    QCOMPARE(single(database(), QStringLiteral("SELECT count(*) FROM cx_counts WHERE name='CRXCAT'")),
             QStringLiteral("0"));
    // Another copy holding the write lock (rolled back as it goes).
    std::optional<Database> lockHolder;
    std::optional<WriteTransaction> lock;
    if (locked) {
        lockHolder.emplace(database());
        QCOMPARE(lockHolder->connect(false), StorageCode::NoError);
        lock.emplace(*lockHolder);
        QCOMPARE(lock->begun(), StorageCode::NoError);
    }

    QVERIFY(play(program, QStringList{QStringLiteral("> trigger actionBrowseCategories")} + script
                              + QStringList{QStringLiteral("< message Cantorix|") + closing}));
    // What is on disk when the closing message shows must be all there is.
    const QStringList files{QStringLiteral("cantorix.db"), QStringLiteral("cantorix.db-wal"),
                            QStringLiteral("POSITION.INI"), QStringLiteral("../config/cantorix/CRXMAIN.INI"),
                            QStringLiteral("../config/cantorix/general.ini")};
    QList<QByteArray> before;
    for (const QString &f : files)
        before << fileBytes(path(f));

    program.send(QStringLiteral("answer Ok"));
    QVERIFY2(program.waitForEnd(5000), "the program went on after its closing message");
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 1);
    // Nothing was shown after the closing message, and nothing was written.
    const QStringList after = program.remaining().filter(QStringLiteral("message "));
    QVERIFY2(after.isEmpty(), qPrintable(after.join(QLatin1Char('\n'))));
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(fileBytes(path(files.at(i))) == before.at(i), qPrintable(files.at(i)));
    const IniFile positions(path(QStringLiteral("POSITION.INI")));
    QVERIFY(!positions.lookup(QStringLiteral("Main"), QStringLiteral("Width")).has_value());

    lock.reset();
    lockHolder.reset();
    QCOMPARE(single(database(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TestApp)
#include "tst_app.moc"
