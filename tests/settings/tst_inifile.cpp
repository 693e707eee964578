/*
 * Exercises IniFile from the outside: each test slot prepares a file inside the temporary
 * directory the test object holds, calls read, readNumber, write or writeNumber on it, and checks
 * the values read back or the exact bytes on disk. The helpers above the class write and read
 * whole files, make seeded random bytes and check that a file holds only well-formed lines. The
 * same executable also runs as its own child process: main looks at environment variables first
 * and, when they are set, runs runReader or runWriter instead of the suite. The memory and
 * concurrency tests rely on this to start copies of the program.
 */
#include "platform/settings/inifile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <sys/stat.h>

using namespace cx;
using namespace Qt::Literals::StringLiterals;

namespace
{

// Bytes of a literal that may hold NULs.
template <qsizetype N> QByteArray raw(const char (&text)[N])
{
    // N counts the NUL the compiler appends, so N - 1 keeps every byte of the literal, embedded
    // NULs included, where the const char* constructor would stop at the first one.
    return QByteArray(text, N - 1);
}

// What a read of a missing key returns in these tests.
const QString Missing = QStringLiteral("<missing>");

// Gives an empty array both for a missing file and for an empty one, so callers cannot tell the
// two apart.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The test macros return from this void helper on failure, so a failed open or short write is
// recorded while the calling slot carries on.
void putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Empty when every line is a section header, a key=value line or blank, in
// valid UTF-8 without control characters; else a description of the first
// line that is not.
QString dirtyLine(const QByteArray &bytes)
{
    // Decoding the whole buffer in one call lets hasError report any invalid sequence anywhere in
    // it.
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QStringLiteral("not UTF-8");
    // Splitting on LF alone leaves a CR inside the line, where the control-character check rejects
    // it, so CR LF endings count as dirty; a final LF gives an empty last piece, skipped as blank.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        // The limit is checked against the UTF-8 length, not the QChar count: 30000 two-byte
        // characters make 60000 bytes.
        if (line.toUtf8().size() > IniFile::MaxLineBytes)
            return where + QStringLiteral("too long");
        for (QChar c : line) {
            // Tab is the only C0 character allowed, and DEL is rejected as well.
            if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f)
                return where + QStringLiteral("control character");
        }
        if (line.isEmpty())
            continue;
        // Nothing is trimmed here, so a header must open with [ in the first column, close with ],
        // hold at least one character and no further bracket; a header with blanks around it
        // counts as dirty.
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']') || line.size() < 3 || line.mid(1).chopped(1).contains(u'[') ||
                line.mid(1).chopped(1).contains(u']'))
                return where + line.left(60);
        } else if (line.indexOf(u'=') <= 0 || line.left(line.indexOf(u'=')).trimmed().isEmpty()) {
            // Any other non-blank line needs an = after at least one character, with more than
            // blanks before it; for "=v" indexOf gives 0 and the line is rejected.
            return where + line.left(60);
        }
    }
    // An empty result means clean, which callers test with isEmpty.
    return {};
}

// The most address space the process has had mapped so far (VmPeak), in bytes; 0 if unknown.
qint64 peakAddressSpace()
{
    // This source exists only on Linux; elsewhere the open fails and the 0 makes runReader exit
    // with code 2.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Child process of readTakesMemoryForWhatTheFileHolds: prints by how much
// reading the file raised the process's peak of mapped memory.
int runReader(const QString &path)
{
    // The peak is sampled after the object is built, so only the reads count.
    IniFile file(path);
    const qint64 before = peakAddressSpace();
    // Twenty reads, so memory kept from one read to the next would also raise the peak; a wrong
    // value stops the loop with exit code 1.
    for (int i = 0; i < 20; ++i) {
        if (file.read(QStringLiteral("S"), QStringLiteral("K")) != u"v"_s)
            return 1;
    }
    const qint64 after = peakAddressSpace();
    // Exit code 2 marks an unreadable peak, so the parent's exit-code check fails instead of
    // comparing a meaningless difference.
    if (before <= 0 || after <= 0)
        return 2;
    // The parent parses this single number from standard output.
    QTextStream(stdout) << (after - before) << '\n';
    return 0;
}

QByteArray randomJunk(qsizetype size, quint32 seed)
{
    // Seeded, so a row gets the same bytes on every run and a failure can be repeated.
    QRandomGenerator gen(seed);
    // Filling is skipped because the loop overwrites every byte.
    QByteArray out(size, Qt::Uninitialized);
    // bounded(256) yields 0 to 255, so NUL, CR and LF bytes all occur.
    for (char &c : out)
        c = char(gen.bounded(256));
    return out;
}

// Child process of concurrentWritersKeepTheirKeys: writes its own keys and
// fails when a write is refused.
int runWriter(const QString &path, const QString &prefix, int count)
{
    // A refused write, such as one whose wait for the lock runs out, exits with 1 so the parent's
    // exit-code check catches it.
    IniFile file(path);
    for (int i = 0; i < count; ++i) {
        if (!file.write(QStringLiteral("Race"), prefix + QString::number(i), QString::number(i)))
            return 1;
    }
    return 0;
}

} // namespace

// Slots run in declaration order and share m_dir; file names repeat across slots, so slots that
// need known content write the file with putFile first.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before every slot; a directory that could not be made fails each slot here
    // rather than later in a confusing file error.
    void init() { QVERIFY(m_dir.isValid()); }

    void writeCreatesFileAndDirectories()
    {
        // Two directory levels that do not exist yet, so the write has to create the parents.
        const QString path = m_dir.filePath(QStringLiteral("new/deeper/CRXMAIN.INI"));
        IniFile file(path);
        QCOMPARE(file.read(QStringLiteral("Settings"), QStringLiteral("AddMode"), Missing),
                 Missing);
        QVERIFY(
            file.write(QStringLiteral("Settings"), QStringLiteral("AddMode"), QStringLiteral("N")));
        // Exact bytes: a new file holds one header, one key line, LF endings and a final line
        // break.
        QCOMPARE(fileBytes(path), QByteArray("[Settings]\nAddMode=N\n"));
        QCOMPARE(file.read(QStringLiteral("Settings"), QStringLiteral("AddMode")),
                 QStringLiteral("N"));
        // Neither the temporary file nor the lock file stays behind.
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("new/deeper")))
                     .entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("CRXMAIN.INI")});
    }

    // The rows pin down that a present value which is not a whole number reads as 0, while the
    // default 77 comes back only when key or section is absent.
    void readNumber_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("digits") << QByteArray("[S]\nN=150\n") << qint64(150);
        QTest::newRow("blanks around") << QByteArray("[S]\nN=  42  \n") << qint64(42);
        QTest::newRow("negative") << QByteArray("[S]\nN=-1200\n") << qint64(-1200);
        // 8589934592 is 2 to the power 33, beyond a 32-bit int.
        QTest::newRow("beyond 32 bits") << QByteArray("[S]\nN=8589934592\n") << qint64(8589934592);
        QTest::newRow("blank is 0, not the default") << QByteArray("[S]\nN=\n") << qint64(0);
        QTest::newRow("text is 0") << QByteArray("[S]\nN=abc\n") << qint64(0);
        QTest::newRow("digits then text is 0") << QByteArray("[S]\nN=12px\n") << qint64(0);
        QTest::newRow("missing key gives default") << QByteArray("[S]\nM=1\n") << qint64(77);
        QTest::newRow("missing section gives default") << QByteArray("[T]\nN=1\n") << qint64(77);
    }
    void readNumber()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, expected);
        const QString path = m_dir.filePath(QStringLiteral("n.ini"));
        putFile(path, content);
        // A temporary object on the path is enough, since reading needs nothing but the file.
        QCOMPARE(IniFile(path).readNumber(QStringLiteral("S"), QStringLiteral("N"), 77), expected);
    }

    void numberRoundTrip()
    {
        IniFile file(m_dir.filePath(QStringLiteral("n.ini")));
        // A negative number checks that the sign survives the text form.
        QVERIFY(file.writeNumber(QStringLiteral("S"), QStringLiteral("N"), -32768));
        QCOMPARE(file.readNumber(QStringLiteral("S"), QStringLiteral("N"), 5), qint64(-32768));
    }

    void namesIgnoreCase()
    {
        const QString path = m_dir.filePath(QStringLiteral("case.ini"));
        IniFile file(path);
        QVERIFY(
            file.write(QStringLiteral("Settings"), QStringLiteral("AddMode"), QStringLiteral("N")));
        // Ä and Ö check that case-blind matching covers letters outside ASCII too.
        QVERIFY(file.write(QStringLiteral("Ärger"), QStringLiteral("Öl"), QStringLiteral("1")));
        QCOMPARE(file.read(QStringLiteral("SETTINGS"), QStringLiteral("addmode")),
                 QStringLiteral("N"));
        QCOMPARE(file.read(QStringLiteral("ärger"), QStringLiteral("ÖL")), QStringLiteral("1"));
        // Writing under another spelling changes the existing key, which keeps
        // its spelling, rather than adding a second one.
        QVERIFY(
            file.write(QStringLiteral("settings"), QStringLiteral("ADDMODE"), QStringLiteral("C")));
        // The expected bytes show the original spellings kept, the non-ASCII names in UTF-8, and a
        // blank line before the appended section.
        QCOMPARE(fileBytes(path),
                 QByteArray("[Settings]\nAddMode=C\n\n[\xC3\x84rger]\n\xC3\x96l=1\n"));
    }

    void writeKeepsEverythingElseInPlace()
    {
        const QString path = m_dir.filePath(QStringLiteral("order.ini"));
        // Two sections, so the three writes cover an existing key, a new key in a section that is
        // not last, and a new section.
        putFile(path, "[Main]\nXPosit=10\nYPosit=20\nWidth=300\n\n[BrowseSongs]\nMaximize=No\n");
        IniFile file(path);
        QVERIFY(file.write(QStringLiteral("Main"), QStringLiteral("YPosit"), QStringLiteral("25")));
        QVERIFY(file.write(QStringLiteral("BrowseSongs"), QStringLiteral("XPosit"),
                           QStringLiteral("5")));
        QVERIFY(file.write(QStringLiteral("SelectAlbum"), QStringLiteral("SRCF?Browse:1"),
                           QStringLiteral("80L(2)|M~Artist~@s40@")));
        // A new key goes to the end of its own section, a new section after a blank line at the
        // end, and ?, :, |, ~ and @ are stored as given.
        QCOMPARE(fileBytes(path),
                 QByteArray("[Main]\nXPosit=10\nYPosit=25\nWidth=300\n\n"
                            "[BrowseSongs]\nMaximize=No\nXPosit=5\n\n"
                            "[SelectAlbum]\nSRCF?Browse:1=80L(2)|M~Artist~@s40@\n"));
    }

    // Each row: a file as it may be found, one key read from it, and what it
    // reads as. A write of another key must then leave a clean file that
    // still reads the same.
    void parsing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString s = QStringLiteral("S");
        const QString k = QStringLiteral("K");

        QTest::newRow("plain") << QByteArray("[S]\nK=v\n") << s << k << QStringLiteral("v");
        QTest::newRow("CR LF lines")
            << QByteArray("[S]\r\nK=v\r\nL=w\r\n") << s << k << QStringLiteral("v");
        QTest::newRow("no final line break")
            << QByteArray("[S]\nK=v") << s << k << QStringLiteral("v");
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBF[S]\nK=v\n") << s << k << QStringLiteral("v");
        QTest::newRow("value is everything after the first =")
            << QByteArray("[S]\nK=a=b=\n") << s << k << QStringLiteral("a=b=");
        // Trailing blanks, the tab and the CR of the CR LF ending all go; the two leading blanks
        // stay in the value.
        QTest::newRow("trailing blanks go, leading stay")
            << QByteArray("[S]\nK=  two words \t \r\n") << s << k << QStringLiteral("  two words");
        // An empty QString, not Missing: a present key with a blank value is found.
        QTest::newRow("blank value") << QByteArray("[S]\nK=\n") << s << k << QString();
        QTest::newRow("key and section name trimmed")
            << QByteArray("  [ S ]  \n\t K \t=v\n") << s << k << QStringLiteral("v");
        QTest::newRow("UTF-8 value")
            << QByteArray("[S]\nK=Bj\xC3\xB6rk\n") << s << k << QStringLiteral("Björk");
        QTest::newRow("first of repeated keys")
            << QByteArray("[S]\nK=1\nK=2\n") << s << k << QStringLiteral("1");
        // Sections of one name add up: the first S has no K, the T between does not end the
        // search, and K of the later S is found.
        QTest::newRow("section repeated further down")
            << QByteArray("[S]\nA=1\n[T]\nK=t\n[S]\nK=2\n") << s << k << QStringLiteral("2");
        QTest::newRow("key of another section") << QByteArray("[T]\nK=v\n") << s << k << Missing;
        // Key lines before any header belong to no section and are never found.
        QTest::newRow("key before any section")
            << QByteArray("K=v\n[S]\nA=1\n") << s << k << Missing;
        // Lines that are neither header nor key are skipped without ending the section.
        QTest::newRow("line without =")
            << QByteArray("[S]\njust text\nK=v\n") << s << k << QStringLiteral("v");
        QTest::newRow("line with empty key")
            << QByteArray("[S]\n=v\nK=w\n") << s << k << QStringLiteral("w");

        // Damage: the junk reads as defaults, good lines around it still count.
        QTest::newRow("header without ]") << QByteArray("[S\nK=v\n") << s << k << Missing;
        // A broken header still ends the section before it, so K after "[T" does not become a key
        // of S.
        QTest::newRow("header without ] does not leak into the section before")
            << QByteArray("[S]\nA=1\n[T\nK=v\n") << s << k << Missing;
        // "S]" is no header, so K stands before any section.
        QTest::newRow("header without [") << QByteArray("S]\nK=v\n") << s << k << Missing;
        QTest::newRow("header with text after ]")
            << QByteArray("[S] x\nK=v\n") << s << k << Missing;
        QTest::newRow("empty header") << QByteArray("[S]\nA=1\n[]\nK=v\n") << s << k << Missing;
        // A NUL makes the whole line damage, so the value is not cut at the NUL; K reads as
        // missing while L is unaffected.
        QTest::newRow("NUL in value") << raw("[S]\nK=a\0b\nL=1\n") << s << k << Missing;
        QTest::newRow("NUL in section name") << raw("[S\0]\nK=v\n") << s << k << Missing;
        // 4096 NULs form a single line with no line break.
        QTest::newRow("file of NULs") << QByteArray(4096, '\0') << s << k << Missing;
        QTest::newRow("NUL line does not hide the next")
            << raw("[S]\n\0\0\0\nK=v\n") << s << k << QStringLiteral("v");
        // LF bytes in the junk are replaced so it stays one line; the next row keeps them,
        // spreading junk over many lines of S before a second S header.
        QTest::newRow("binary junk then good lines")
            << QByteArray(randomJunk(8192, 1).replace('\n', ' ') + "\n[S]\nK=v\n") << s << k
            << QStringLiteral("v");
        QTest::newRow("binary junk inside a section")
            << QByteArray("[S]\nA=1\n" + randomJunk(8192, 2) + "\n[S]\nK=v\n") << s << k
            << QStringLiteral("v");
        // A line this long reads as damage, so the value is dropped rather than cut short.
        QTest::newRow("1 MB value")
            << QByteArray("[S]\nK=" + QByteArray(1 << 20, 'x') + "\nL=1\n") << s << k << Missing;
        QTest::newRow("1 MB line does not hide the next")
            << QByteArray("[S]\n" + QByteArray(1 << 20, 'x') + "\nK=v\n") << s << k
            << QStringLiteral("v");
        // An oversize header ends the section before it just as a broken one does, so K does not
        // join S.
        QTest::newRow("1 MB header does not leak into the section before")
            << QByteArray("[S]\nA=1\n[" + QByteArray(1 << 20, 'x') + "]\nK=v\n") << s << k
            << Missing;
        // The line "K=" plus 60000 bytes is 60002 bytes and must read in full, so the line limit
        // lies above it.
        QTest::newRow("long but acceptable value")
            << QByteArray("[S]\nK=" + QByteArray(60000, 'y') + "\n") << s << k
            << QString(60000, u'y');
        // \xff and \xfe never occur in UTF-8, and \xc3 opens a sequence that the LF cuts off.
        QTest::newRow("invalid UTF-8 value")
            << QByteArray("[S]\nK=\xff\xfe\xc3\n") << s << k << Missing;
        QTest::newRow("invalid UTF-8 header") << QByteArray("[S\xff]\nK=v\n") << s << k << Missing;
        // A CR is accepted only as part of a CR LF ending; anywhere else it makes the line damage.
        QTest::newRow("stray CR inside a line") << QByteArray("[S]\nK=a\rb\n") << s << k << Missing;

        // A byte order mark belongs at the start of the file only. One at the
        // start of another line (two files joined) makes that line damage.
        QTest::newRow("mark before a later header: its keys stay out of the section before")
            << QByteArray("[S]\nA=1\n\xEF\xBB\xBF[T]\nK=v\n") << s << k << Missing;
        // The same file read for T: the line behind the mark is not taken as a header at all.
        QTest::newRow("mark before a later header: the header is not taken")
            << QByteArray("[S]\nA=1\n\xEF\xBB\xBF[T]\nK=v\n") << QStringLiteral("T") << k
            << Missing;
        QTest::newRow("mark before a broken header")
            << QByteArray("[S]\nA=1\n\xEF\xBB\xBF[x=1\nK=v\n") << s << k << Missing;
        // Nor is such a line a key named "[x" with value 1.
        QTest::newRow("mark before a broken header is no key")
            << QByteArray("[S]\n\xEF\xBB\xBF[x=1\n") << s << QStringLiteral("[x") << Missing;
        // A mark before a key line makes the line unreadable, not a key that begins with U+FEFF.
        QTest::newRow("mark before a key line")
            << QByteArray("[S]\n\xEF\xBB\xBFK=v\n") << s << k << Missing;
        // Inside a value the three bytes decode to U+FEFF and stay as text.
        QTest::newRow("mark inside a value is text")
            << QByteArray("[S]\nK=a\xEF\xBB\xBF\n") << s << k << u"a\uFEFF"_s;
    }
    void parsing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString path = m_dir.filePath(QStringLiteral("parse.ini"));
        putFile(path, content);
        IniFile file(path);
        QCOMPARE(file.read(section, key, Missing), expected);

        // Writing a new section must leave only clean lines, by dirtyLine, while the earlier read
        // still returns the same.
        QVERIFY(file.write(QStringLiteral("Fresh"), QStringLiteral("New"), QStringLiteral("1")));
        const QByteArray after = fileBytes(path);
        // The second dirtyLine call only builds the failure message.
        QVERIFY2(dirtyLine(after).isEmpty(), qPrintable(dirtyLine(after)));
        QCOMPARE(file.read(section, key, Missing), expected);
        QCOMPARE(file.read(QStringLiteral("Fresh"), QStringLiteral("New")), QStringLiteral("1"));
    }

    void lineBreaksInValues()
    {
        const QString path = m_dir.filePath(QStringLiteral("breaks.ini"));
        IniFile file(path);
        // The value holds LF, CR LF, a lone CR and a NUL, and ends with text that would form a
        // header and a key line if stored raw.
        const QString value = u"one\ntwo\r\nthree\rfour\0five\n[S]\nK=evil"_s;
        QVERIFY(file.write(QStringLiteral("S"), QStringLiteral("Notes"), value));
        QVERIFY(file.write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("good")));
        // Each break becomes one space, CR LF included: "two\r\nthree" turns into "two three".
        const QString expected = QStringLiteral("one two three four five [S] K=evil");
        QCOMPARE(file.read(QStringLiteral("S"), QStringLiteral("Notes")), expected);
        // storedForm yields the same text without touching the file.
        QCOMPARE(IniFile::storedForm(value), expected);
        // K still reads its own value, so "[S]" and "K=evil" inside Notes did not become lines of
        // the file.
        QCOMPARE(file.read(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("good"));
        QVERIFY(dirtyLine(fileBytes(path)).isEmpty());
    }

    // Another copy of the program is simulated by a second object and by
    // changing the file behind the object's back.
    void nothingIsCached()
    {
        const QString path = m_dir.filePath(QStringLiteral("shared.ini"));
        IniFile mine(path);
        IniFile theirs(path);
        // mine reads first, so a cache, were there one, would now hold the miss.
        QCOMPARE(mine.read(QStringLiteral("S"), QStringLiteral("K"), Missing), Missing);
        QVERIFY(theirs.write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1")));
        QCOMPARE(mine.read(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("1"));
        // A plain overwrite, as another program editing the file would make.
        putFile(path, "[S]\nK=edited\n");
        QCOMPARE(mine.read(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("edited"));
        // A write starts from the file as it is now, not as this object last saw it.
        putFile(path, "[S]\nK=edited\nOther=2\n");
        QVERIFY(mine.write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("3")));
        // Other was added behind mine's back and must survive mine's write.
        QCOMPARE(theirs.read(QStringLiteral("S"), QStringLiteral("Other")), QStringLiteral("2"));
        QVERIFY(QFile::remove(path));
        // Once the file is gone, reads fall back to the default.
        QCOMPARE(mine.read(QStringLiteral("S"), QStringLiteral("K"), Missing), Missing);
    }

    // A write that cannot be stored as asked is refused and leaves the file alone.
    void refusedWrites_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QString s = QStringLiteral("S");
        const QString k = QStringLiteral("K");
        // Blanks only, which trim to an empty key.
        QTest::newRow("empty key") << s << QStringLiteral("  ") << QStringLiteral("v");
        QTest::newRow("= in key") << s << QStringLiteral("a=b") << QStringLiteral("v");
        // Stored, the line would start with [ and be taken for a header.
        QTest::newRow("key like a header") << s << QStringLiteral("[T]") << QStringLiteral("v");
        QTest::newRow("line break in key") << s << QStringLiteral("a\nb") << QStringLiteral("v");
        QTest::newRow("empty section") << QString() << k << QStringLiteral("v");
        QTest::newRow("] in section") << QStringLiteral("a]b") << k << QStringLiteral("v");
        QTest::newRow("line break in section")
            << QStringLiteral("a\n[b") << k << QStringLiteral("v");
        // With "K=" added, a value of MaxLineBytes characters makes a line longer than
        // MaxLineBytes bytes.
        QTest::newRow("value longer than a line may be")
            << s << k << QString(IniFile::MaxLineBytes, u'x');
        // Other programs read a line starting with ";" as a comment.
        QTest::newRow("key like a comment") << s << QStringLiteral(";K") << QStringLiteral("v");
        // Read back, such a line is damage (a mark belongs at the start of the file only).
        QTest::newRow("key starting with a byte order mark")
            << s << u"\uFEFFK"_s << QStringLiteral("v");
        // UTF-8 has no form for half a surrogate pair: it would read back as something else.
        QTest::newRow("value with half a surrogate pair")
            << s << k << QString(QChar(0xD83C)) + u"x"_s;
        // A low surrogate with no high one before it.
        QTest::newRow("key with half a surrogate pair")
            << s << QString(QChar(0xDFB5)) + u"K"_s << QStringLiteral("v");
    }
    void refusedWrites()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString path = m_dir.filePath(QStringLiteral("refuse.ini"));
        const QByteArray before("[S]\nK=old\n");
        putFile(path, before);
        // Fresh objects on the path, so only the file carries state between the write and the
        // check.
        QVERIFY(!IniFile(path).write(section, key, value));
        // Byte for byte: a refused write must not even rewrite the file in an equivalent form.
        QCOMPARE(fileBytes(path), before);
    }

    // A write that reports success has stored what was asked: the key reads
    // back as written, and the file's other keys read as before.
    void writeReadsBack_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("other"); // a key of section S and its value before the write
        QTest::addColumn<QString>("otherValue");
        QTest::newRow("plain") << QByteArray("[S]\nK=v\n") << u"K"_s << u"v"_s;
        // A broken line after the last key; the new key must still read back.
        QTest::newRow("after a broken header behind a mark")
            << QByteArray("[S]\nK=v\n\xEF\xBB\xBF[x=1\n") << u"K"_s << u"v"_s;
        // L follows a header that is not taken, so it reads as missing, and must still do so after
        // the write adds New to S.
        QTest::newRow("before a header behind a mark")
            << QByteArray("[S]\nK=v\n\xEF\xBB\xBF[T]\nL=w\n") << u"L"_s << Missing;
    }
    void writeReadsBack()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, other);
        QFETCH(QString, otherValue);
        const QString path = m_dir.filePath(QStringLiteral("readback.ini"));
        putFile(path, content);
        IniFile file(path);
        QCOMPARE(file.read(QStringLiteral("S"), other, Missing), otherValue);
        QVERIFY(file.write(QStringLiteral("S"), QStringLiteral("New"), QStringLiteral("1")));
        QCOMPARE(file.read(QStringLiteral("S"), QStringLiteral("New"), Missing), u"1"_s);
        QCOMPARE(file.read(QStringLiteral("S"), other, Missing), otherValue);
        QVERIFY2(dirtyLine(fileBytes(path)).isEmpty(), qPrintable(dirtyLine(fileBytes(path))));
    }

    // Reading looks at what the file holds: reading a small file must not take
    // memory for the largest file accepted. Measured in a fresh process, whose
    // peak of mapped memory is not yet raised by the tests before.
    void readTakesMemoryForWhatTheFileHolds()
    {
        const QString path = m_dir.filePath(QStringLiteral("small.ini"));
        putFile(path, "[S]\nK=v\n");
        QProcess reader;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This variable makes main run runReader on the path instead of the suite.
        env.insert(QStringLiteral("CX_INIFILE_READER"), path);
        reader.setProcessEnvironment(env);
        // The test executable starts itself with no arguments.
        reader.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 0);
        const qint64 growth = reader.readAllStandardOutput().trimmed().toLongLong();
        // A quarter of the largest accepted file leaves room for ordinary allocations while still
        // catching a buffer sized for the maximum.
        QVERIFY2(growth < IniFile::MaxFileBytes / 4,
                 qPrintable(QStringLiteral("peak grew by %1 bytes").arg(growth)));
    }

    void pathThatCannotBeAFile()
    {
        // The parent "directory" is a regular file.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        putFile(blocker, "not a directory");
        IniFile underFile(blocker + u"/CRXMAIN.INI");
        QCOMPARE(underFile.read(QStringLiteral("S"), QStringLiteral("K"), Missing), Missing);
        // The write cannot create the directory either, and must leave the blocking file as it
        // was.
        QVERIFY(!underFile.write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
        QCOMPARE(fileBytes(blocker), QByteArray("not a directory"));

        // The path is a directory.
        const QString dir = m_dir.filePath(QStringLiteral("POSITION.INI"));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(!IniFile(dir).write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
        QCOMPARE(IniFile(dir).read(QStringLiteral("S"), QStringLiteral("K"), Missing), Missing);
        // The directory must still be there after the refused write.
        QVERIFY(QFileInfo(dir).isDir());

        // The path is a named pipe: opening it to read would wait for a writer forever.
        const QString fifo = m_dir.filePath(QStringLiteral("pipe.ini"));
        // mkfifo is POSIX; mode 0600 lets only the owner read and write.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Getting a result at all shows the read did not block on the pipe; a hang would stop the
        // whole run.
        QCOMPARE(IniFile(fifo).read(QStringLiteral("S"), QStringLiteral("K"), Missing), Missing);
        QVERIFY(
            !IniFile(fifo).write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    }

    void writeWaitsForAnotherWriterThenGivesUp()
    {
        const QString path = m_dir.filePath(QStringLiteral("locked.ini"));
        putFile(path, "[S]\nK=old\n");
        // The lock sits beside the file with a .lock suffix, the path the write is expected to
        // honour.
        QLockFile other(path + u".lock");
        // tryLock(0) takes the lock at once or fails without waiting.
        QVERIFY(other.tryLock(0));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(
            !IniFile(path).write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new")));
        // The write must have waited at least 1.5 seconds before giving up.
        QVERIFY(timer.elapsed() >= 1500);
        QCOMPARE(fileBytes(path), QByteArray("[S]\nK=old\n"));
        other.unlock();
        // After unlock the same write succeeds, showing the lock alone caused the refusal.
        QVERIFY(
            IniFile(path).write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new")));
    }

    // A copy that died while writing leaves its lock file behind.
    void lockOfADeadCopyIsTakenOver()
    {
        QProcess dead;
        // Starting and awaiting a short-lived process yields the ID of a process that has just
        // exited.
        dead.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
        QVERIFY(dead.waitForStarted());
        const qint64 pid = dead.processId();
        QVERIFY(dead.waitForFinished());
        const QString path = m_dir.filePath(QStringLiteral("crashed.ini"));
        // Process ID first and host name last, so the lock looks held on this machine by a process
        // that no longer runs.
        putFile(path + u".lock", QByteArray::number(pid) + "\ncantorix\n" +
                                     QSysInfo::machineHostName().toUtf8() + '\n');
        QVERIFY(IniFile(path).write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
        // The taken-over lock is released after the write, so no lock file remains.
        QVERIFY(!QFile::exists(path + u".lock"));
    }

    // Two running copies write different keys of one section at the same
    // time, while a third reads: no key may be lost and a read never sees a
    // half-written file.
    void concurrentWritersKeepTheirKeys()
    {
        // The race directory does not exist yet; the reader's first write creates it before any
        // child starts.
        const QString path = m_dir.filePath(QStringLiteral("race/CRXMAIN.INI"));
        IniFile reader(path);
        // Anchor exists before the children run, so every read during the race must find it.
        QVERIFY(
            reader.write(QStringLiteral("Race"), QStringLiteral("Anchor"), QStringLiteral("here")));
        const int count = 150;
        QList<QProcess *> writers;
        for (const QString &prefix : {QStringLiteral("A"), QStringLiteral("B")}) {
            // Parented to the test object, so the processes are deleted with it.
            auto *p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("CX_INIFILE_WRITER"), prefix);
            env.insert(QStringLiteral("CX_INIFILE_PATH"), path);
            env.insert(QStringLiteral("CX_INIFILE_COUNT"), QString::number(count));
            p->setProcessEnvironment(env);
            // start returns at once; the loop below reads while both children run.
            p->start(QCoreApplication::applicationFilePath(), {});
            writers << p;
        }
        int reads = 0;
        // Polls until both children have exited; a read that missed Anchor, as a read of a
        // truncated file would, fails at once.
        while (writers[0]->state() != QProcess::NotRunning ||
               writers[1]->state() != QProcess::NotRunning) {
            QCOMPARE(reader.read(QStringLiteral("Race"), QStringLiteral("Anchor"), Missing),
                     QStringLiteral("here"));
            ++reads;
            // Lets QProcess take in that a child has finished, so state() can change and the loop
            // ends.
            QCoreApplication::processEvents();
        }
        for (QProcess *p : writers) {
            QCOMPARE(p->error(), QProcess::UnknownError); // started, did not crash
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        // At least one read overlapped the writers, else the check inside the loop proved nothing.
        QVERIFY(reads > 0);
        // All 300 keys must be present: a write that started from a stale copy of the file would
        // have dropped the other writer's keys.
        for (int i = 0; i < count; ++i) {
            for (const QString &prefix : {QStringLiteral("A"), QStringLiteral("B")})
                QCOMPARE(reader.read(QStringLiteral("Race"), prefix + QString::number(i), Missing),
                         QString::number(i));
        }
    }

private:
    // Made when the test object is built and removed with it, so every slot shares one directory.
    QTemporaryDir m_dir;
};

int main(int argc, char **argv)
{
    // The application object comes first, as the child roles and the suite both use it.
    QCoreApplication app(argc, argv);
    // The child roles are checked before the suite, so a child never runs the tests itself.
    if (qEnvironmentVariableIsSet("CX_INIFILE_READER"))
        return runReader(qEnvironmentVariable("CX_INIFILE_READER"));
    if (qEnvironmentVariableIsSet("CX_INIFILE_WRITER")) {
        // qEnvironmentVariableIntValue gives 0 for a missing or bad count, and the writer then
        // writes nothing and exits with 0.
        return runWriter(qEnvironmentVariable("CX_INIFILE_PATH"),
                         qEnvironmentVariable("CX_INIFILE_WRITER"),
                         qEnvironmentVariableIntValue("CX_INIFILE_COUNT"));
    }
    TestIniFile test;
    // Reached only in the parent; the command-line arguments go to QTest.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inifile.moc"
