// The comma-separated format as the import reads it: fields of a line, lines
// of a file (quoted line breaks, limits, damaged files) and the encodings.
#include "csv/csvline.h"
#include "csv/csvreader.h"
#include "csv/textdecoding.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

using namespace cx;

namespace {

// Builds a QString from UTF-8 source text, so the non-Latin literals in the rows below reach the
// reader unchanged.
QString s(const char *text) { return QString::fromUtf8(text); }

// The fields of a line, each with its kind: "q:" quoted, "u:" unquoted.
QStringList fieldsOf(const QString &line)
{
    // Reads fields until NoField and prefixes each with its kind. An empty quoted field therefore
    // shows as "q:" and an empty unquoted one as "u:".
    CsvLine reader(line);
    QStringList out;
    QString field;
    for (CsvLine::Result r; (r = reader.next(field)) != CsvLine::NoField;)
        out << (r == CsvLine::Quoted ? QStringLiteral("q:") : QStringLiteral("u:")) + field;
    return out;
}

// A device that fails to read after a number of bytes, as a file on a
// removed disk does.
class FailingDevice : public QBuffer
{
public:
    // The buffer is opened at once, so the reader is handed a device that is already open for
    // reading.
    FailingDevice(const QByteArray &data, qint64 failAfter) : m_failAfter(failAfter)
    {
        setData(data);
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The first failAfter bytes read normally, each read cut so it never crosses the limit.
        // Any read starting at or past the limit fails with the error text the test expects back
        // from the reader. With failAfter at 200000, a read of 16384 bytes at position 196608
        // returns 3392 bytes, and the next read fails.
        if (pos() >= m_failAfter) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        return QBuffer::readData(data, qMin(maxSize, m_failAfter - pos()));
    }

private:
    qint64 m_failAfter;
};

// Holds the logical lines, the file line each one began on, and whether reading stopped on an
// error.
struct Read {
    QStringList lines;
    QList<qint64> lineNumbers;
    bool failed = false;
};

Read readAll(const QByteArray &bytes)
{
    CsvReader reader;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    Read out;
    // A file that does not open gives an empty result, so a refused file shows up as no lines.
    if (reader.open(std::move(buffer), QStringLiteral("test.csv")) != CsvReader::Opened::Ok)
        return out;
    qint64 last = 0;
    while (reader.readLine()) {
        out.lines << reader.line();
        out.lineNumbers << reader.lineNumber();
        // Each line moves on through the file: a read never stands still.
        if (reader.position() <= last)
            return {};
        last = reader.position();
    }
    out.failed = reader.failed();
    return out;
}

// A surrogate pair counts as one, and a lone surrogate counts on its own. So "x😀" counts 2
// although its size() is 3.
qsizetype codePoints(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

} // namespace

class TestCsvFields : public QObject
{
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void longFieldIsCut();
    void lines_data();
    void lines();
    void rewindStartsAgain();
    void encodings_data();
    void encodings();
    void windows1252DefinesEveryByte();
    void textOrNot_data();
    void textOrNot();
    void enormousLineKeepsItsStart();
    void lineOfManyFields();
    void binaryJunk();
    void readErrorStops();
    void emptyAndMissingFiles();
    void quotedTextReadsBack_data();
    void quotedTextReadsBack();
};

void TestCsvFields::fields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    auto row = [](const char *name, const char *line, QStringList fields) {
        QTest::newRow(name) << s(line) << fields;
    };
    row("quoted comma, doubled quotes, unquoted time", "\"Smith, John\",\"say \"\"hi\"\" \"\"twice\"\"\",3:45",
        {s("q:Smith, John"), s("q:say \"hi\" \"twice\""), s("u:3:45")});
    // A comma at the end starts no field, while two commas in a row enclose an empty one.
    row("comma at the end starts no field", "a,b,", {s("u:a"), s("u:b")});
    row("two commas enclose an empty field", "a,,b", {s("u:a"), s("u:"), s("u:b")});
    row("blanks are kept", " a , b", {s("u: a "), s("u: b")});
    row("blank rest ends the line", "a,   ", {s("u:a")});
    row("only blanks", "    ", {});
    row("empty quoted field", "\"\",x", {s("q:"), s("u:x")});
    row("quote left open takes the rest", "a,\"b,c", {s("u:a"), s("q:b,c")});
    // After a closing quote, exactly one character is passed over, so "ab"cd yields "ab" and then
    // "d".
    row("character after a closing quote is passed over", "\"ab\"cd,ef", {s("q:ab"), s("u:d"), s("u:ef")});
    // The emoji passed over is both of its surrogate halves, so nothing of it reaches the next
    // field.
    row("a whole character is passed over", "\"ab\"😀z,ef", {s("q:ab"), s("u:z"), s("u:ef")});
    row("quote inside an unquoted field", "7\" Single,x", {s("u:7\" Single"), s("u:x")});
    // A quote opens a quoted field only as the field's first character. After a blank it is
    // ordinary text.
    row("blank before a quote makes it unquoted", "a, \"b\"", {s("u:a"), s("u: \"b\"")});
    row("line break inside quotes", "\"one\r\ntwo\",\"3\n4\",x",
        {s("q:one\r\ntwo"), s("q:3\n4"), s("u:x")});
    row("quoted field ending the line", "a,\"b\"", {s("u:a"), s("q:b")});
    row("non-Latin text", "\"Чайковский\",東京,\"مرحبا\"", {s("q:Чайковский"), s("u:東京"), s("q:مرحبا")});
}

void TestCsvFields::fields()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(fieldsOf(line), fields);
}

void TestCsvFields::longFieldIsCut()
{
    // 4000 characters are kept, counted as characters: a character outside the
    // Basic Multilingual Plane is never split.
    const QString emoji = s("😀");
    // The quoted field holds 3999 x and two emoji: 4001 code points in 4003 UTF-16 units. The cut
    // keeps the 3999 x and the first emoji whole. The rest up to the comma is dropped, so "next"
    // still follows as the second field.
    const QString line = QLatin1Char('"') + QString(3999, u'x') + emoji + emoji + QStringLiteral("\",next");
    const QStringList f = fieldsOf(line);
    QCOMPARE(f.size(), 2);
    QCOMPARE(f.at(0), QStringLiteral("q:") + QString(3999, u'x') + emoji);
    QCOMPARE(f.at(1), s("u:next"));
    QCOMPARE(codePoints(f.at(0).mid(2)), CsvLine::kMaxField);
}

void TestCsvFields::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<qint64>>("numbers");
    auto row = [](const char *name, const QByteArray &bytes, QStringList lines, QList<qint64> numbers) {
        QTest::newRow(name) << bytes << lines << numbers;
    };
    row("CRLF", "a,b\r\nc,d\r\n", {s("a,b"), s("c,d")}, {1, 2});
    row("LF, last line without an end", "a\nb", {s("a"), s("b")}, {1, 2});
    row("empty lines hold nothing", "a\r\n\r\n\nb\r\n", {s("a"), s("b")}, {1, 4});
    row("quoted break joins lines", "x,\"one\r\ntwo\"\r\ny\r\n", {s("x,\"one\r\ntwo\""), s("y")}, {1, 3});
    row("quoted break of LF only, and an empty line inside", "\"a\n\nb\",c\nd",
        {s("\"a\n\nb\",c"), s("d")}, {1, 4});
    // A doubled quote just before the line end is an escaped quote, not a closing one, so the
    // field stays open across the break.
    row("doubled quote at the line end stays open", "\"say \"\"\r\nhi\"\"\"\r\n", {s("\"say \"\"\r\nhi\"\"\"")}, {1});
    row("closing quote ends the line", "\"a\"\r\n\"b\"\r\n", {s("\"a\""), s("\"b\"")}, {1, 2});
    // The lines after the unclosed quote are read as lines of their own, numbered 2 and 3.
    row("quote never closed: the field ends with its line", "a,\"open\r\nb,c\r\nd\r\n",
        {s("a,\"open"), s("b,c"), s("d")}, {1, 2, 3});
    row("quote open in the last line ends there", "a\r\n\"b,c", {s("a"), s("\"b,c")}, {1, 2});
    // A lone CR is no line end and stays in the text.
    row("carriage return alone stays in the line", "a\rb,c\r\n", {s("a\rb,c")}, {1});
    // A mark at the start of a later line is dropped, as when a second file has been joined on.
    // Inside a quoted field it is kept as the character U+FEFF.
    row("files put one after another: the second mark is no text",
        "a\r\n\xEF\xBB\xBF" "b\r\n\"x\n\xEF\xBB\xBF" "y\"\r\n", {s("a"), s("b"), s("\"x\n\uFEFFy\"")}, {1, 2, 3});
    row("two U+FEFF after a quoted break are both text", "\"x\n\xEF\xBB\xBF\xEF\xBB\xBF" "y\"\r\n",
        {s("\"x\n\uFEFF\uFEFFy\"")}, {1});
}

void TestCsvFields::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QList<qint64>, numbers);
    const Read r = readAll(bytes);
    QCOMPARE(r.lines, lines);
    QCOMPARE(r.lineNumbers, numbers);
    QVERIFY(!r.failed);
}

void TestCsvFields::rewindStartsAgain()
{
    // After reading to the end, rewind goes back to the first line. The mark is skipped again, and
    // line numbering starts over at 1.
    CsvReader reader;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData("\xEF\xBB\xBF" "a\r\n\"b\r\nc\"\r\n");
    buffer->open(QIODevice::ReadOnly);
    QCOMPARE(reader.open(std::move(buffer), s("x")), CsvReader::Opened::Ok);
    QVERIFY(reader.readLine());
    QVERIFY(reader.readLine());
    QVERIFY(!reader.readLine());
    QCOMPARE(reader.position(), reader.size());
    QVERIFY(reader.rewind());
    QVERIFY(reader.readLine());
    QCOMPARE(reader.line(), s("a")); // the byte order mark is no text
    QCOMPARE(reader.lineNumber(), 1);
}

void TestCsvFields::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("lines");
    const QString text = s("Björk,Sigur Rós,€5 – “quoted”");
    // Writes the mark, then each UTF-16 unit: high byte first for big-endian, low byte first
    // otherwise. "\r\nx" is added as a second line.
    auto utf16 = [&](bool big) {
        QByteArray out = big ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (QChar c : QString(text + QStringLiteral("\r\nx"))) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            out += big ? hi : lo;
            out += big ? lo : hi;
        }
        return out;
    };
    QTest::newRow("UTF-8 with mark") << ("\xEF\xBB\xBF" + text.toUtf8() + "\r\nx") << s("UTF-8")
                                     << QStringList{text, s("x")};
    QTest::newRow("UTF-8 without mark") << (text.toUtf8() + "\r\nx") << s("UTF-8") << QStringList{text, s("x")};
    QTest::newRow("UTF-16 little-endian") << utf16(false) << s("UTF-16") << QStringList{text, s("x")};
    QTest::newRow("UTF-16 big-endian") << utf16(true) << s("UTF-16") << QStringList{text, s("x")};
    // Single bytes in this encoding decode to the same text as the UTF-8 rows, including the euro
    // sign, the en dash and the curly quotes.
    QTest::newRow("Windows-1252") << QByteArray("Bj\xF6rk,Sigur R\xF3s,\x80" "5 \x96 \x93quoted\x94\r\nx")
                                  << s("Windows-1252") << QStringList{text, s("x")};
    // A file put together from a UTF-8 file and one line from an older program.
    QTest::newRow("UTF-8 file with one Windows-1252 line")
        << (QByteArray("a\r\n") + text.toUtf8() + "\r\nR\xF3s\r\n") << s("Windows-1252")
        << QStringList{s("a"), text, s("Rós")};
    // Invalid sequences: a lone continuation byte, an overlong form, an encoded
    // surrogate, a sequence cut off at the end.
    QTest::newRow("invalid UTF-8 sequences") << QByteArray("\x80,\xC0\x80,\xED\xA0\x80,\xE2\x82")
                                             << s("Windows-1252") << QStringList{s("€,À€,í\u00A0€,â‚")};
}

void TestCsvFields::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QStringList, lines);
    CsvReader reader;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    QCOMPARE(reader.open(std::move(buffer), s("x")), CsvReader::Opened::Ok);
    QCOMPARE(encodingName(reader.encoding()), encoding);
    QStringList read;
    while (reader.readLine())
        read << reader.line();
    QCOMPARE(read, lines);
    // No line may hold the replacement character: every byte must decode to a real character.
    for (const QString &line : std::as_const(read))
        QVERIFY2(!line.contains(QChar(QChar::ReplacementCharacter)), qPrintable(line));
}

void TestCsvFields::windows1252DefinesEveryByte()
{
    // The bytes 1 to 255 without LF and CR make 253 bytes. Each must decode to exactly one
    // character, and none to the replacement character.
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != '\n' && b != '\r')
            all += char(b);
    const QString text = decodeWindows1252(all);
    QCOMPARE(text.size(), all.size());
    QVERIFY(!text.contains(QChar(QChar::ReplacementCharacter)));
    // 0x81 and 0x8D decode to the code points of the same number, while 0x80 and 0x9F decode to
    // the euro sign and Ÿ.
    QCOMPARE(decodeWindows1252("\x80\x81\x8D\x9F"), s("€\u0081\u008DŸ"));
}

namespace {
// Like the lambda in encodings_data, but the mark is optional, so detection without a mark can be
// tested.
QByteArray utf16(const QString &text, bool bigEndian, bool mark)
{
    QByteArray out;
    if (mark)
        out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// A fixed seed gives the same bytes on every run, so a failure repeats.
QByteArray randomBytes(qsizetype size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(random() % 256);
    return out;
}

// Saves a real picture in PNG form to memory, giving image bytes.
QByteArray pngFile()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 4, y * 5, (x * y) % 256, 200));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// A ZIP archive's first entry: the local header, the name, deflated bytes.
QByteArray zipFile()
{
    // The length of 40 is passed so the zero bytes inside the header are kept rather than ending
    // the C string. 1024 seeded random bytes follow.
    return QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00\x5a\x7b\x21\x58\x3c\x1f\x7e\x02\x00\x04\x00\x00"
                      "\x00\x10\x00\x00\x0a\x00\x00\x00songs.xlsx",
                      40)
           + randomBytes(1024, 7);
}
} // namespace

// Bytes that are no text are refused when the file is opened, before a line
// is read; text in any of the encodings is read whatever its script.
void TestCsvFields::textOrNot_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding"); // empty: refused
    QTest::addColumn<QStringList>("lines");
    const QString text = s("Björk,\"東京, 一\",3:45\r\nSigur Rós,Ágætis byrjun,4:05\r\n");
    const QStringList lines{s("Björk,\"東京, 一\",3:45"), s("Sigur Rós,Ágætis byrjun,4:05")};
    QTest::newRow("random binary") << randomBytes(100'000, 1) << QString() << QStringList();
    QTest::newRow("PNG picture") << pngFile() << QString() << QStringList();
    QTest::newRow("ZIP archive") << zipFile() << QString() << QStringList();
    // The length 26 is passed so the NUL in the middle is part of the data.
    QTest::newRow("NULs in an 8-bit file") << QByteArray("Artist,Title\r\nBj\xF6rk,J\0ga\r\n", 26) << QString()
                                          << QStringList();
    QTest::newRow("NUL in UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF" "a,b\r\nc\0,d\r\n", 14) << QString()
                                             << QStringList();
    QByteArray controls;
    // Each round adds a control byte from 1 to 8, then "ab", or ",\r\n" every third round.
    // Controls make up 3 of every 10 bytes.
    for (int i = 0; i < 400; ++i)
        controls += char(1 + i % 8) + QByteArray(i % 3 ? "ab" : ",\r\n");
    QTest::newRow("mostly control characters") << controls << QString() << QStringList();
    // NULs are replaced, so the refusal cannot rest on a NUL alone.
    QTest::newRow("random bytes without NULs") << randomBytes(100'000, 2).replace('\0', '\x01') << QString()
                                               << QStringList();
    QTest::newRow("UTF-16 with NUL characters, no mark")
        << utf16(s("a,b\r\n") + QString(40, QChar(0)) + s("c\r\n"), false, false) << QString() << QStringList();

    QTest::newRow("UTF-16 LE with mark") << utf16(text, false, true) << s("UTF-16") << lines;
    QTest::newRow("UTF-16 BE with mark") << utf16(text, true, true) << s("UTF-16") << lines;
    // Without a mark, the byte order is still found.
    QTest::newRow("UTF-16 LE without mark") << utf16(text, false, false) << s("UTF-16") << lines;
    QTest::newRow("UTF-16 BE without mark") << utf16(text, true, false) << s("UTF-16") << lines;
    // The surrogate pair must decode as a single emoji.
    QTest::newRow("UTF-16 LE without mark, a pair beyond the BMP")
        << utf16(s("😀,x\r\n"), false, false) << s("UTF-16") << QStringList{s("😀,x")};
    // A single 0x1A among UTF-8 text does not make the file refused. It stays in its line as
    // U+001A.
    QTest::newRow("one stray control character")
        << QByteArray("Artist,Title\r\nBj\xC3\xB6rk,J\xC3\xB3ga\x1A\r\nSigur R\xC3\xB3s,Hopp\xC3\xADpolla\r\n")
        << s("UTF-8") << QStringList{s("Artist,Title"), s("Björk,Jóga\u001A"), s("Sigur Rós,Hoppípolla")};
}

void TestCsvFields::textOrNot()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QStringList, lines);
    CsvReader reader;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    const bool opened = reader.open(std::move(buffer), s("x")) == CsvReader::Opened::Ok;
    QCOMPARE(opened, !encoding.isEmpty());
    if (!opened)
        return;
    QCOMPARE(encodingName(reader.encoding()), encoding);
    QStringList read;
    while (reader.readLine())
        read << reader.line();
    QCOMPARE(read, lines);
}

void TestCsvFields::enormousLineKeepsItsStart()
{
    // Five million bytes without a line end, then a line that must still be read.
    QByteArray bytes = "\"" + QByteArray(5'000'000, 'x') + "\r\nnext,line\r\n";
    const Read r = readAll(bytes);
    QCOMPARE(r.lines.size(), 2);
    QCOMPARE(r.lines.at(0).size(), CsvReader::kMaxLine);
    QCOMPARE(r.lines.at(1), s("next,line"));
    // The same in UTF-8 text of several bytes a character: never cut inside one.
    QString wide = s("é").repeated(40000);
    const Read w = readAll(wide.toUtf8() + "\nz");
    QCOMPARE(w.lines.size(), 2);
    QCOMPARE(w.lines.at(0), s("é").repeated(CsvReader::kMaxLine));
}

void TestCsvFields::lineOfManyFields()
{
    QByteArray bytes;
    // 100000 copies of "1," make 200000 characters. Each field takes two characters with its
    // comma, so cutting at kMaxLine leaves kMaxLine / 2 fields. The comma at the end of the cut
    // line starts no field.
    for (int i = 0; i < 100000; ++i)
        bytes += "1,";
    bytes += "\r\nlast";
    const Read r = readAll(bytes);
    QCOMPARE(r.lines.size(), 2);
    QCOMPARE(fieldsOf(r.lines.at(0)).size(), CsvReader::kMaxLine / 2);
    QCOMPARE(r.lines.at(1), s("last"));
}

// Junk that passes for text (separators, quotes and line ends among bytes of
// every kind, a control now and then), and wholly random bytes after a start
// that passes (the part of a damaged file the encoding check does not see):
// the reader keeps its limits whatever it meets.
void TestCsvFields::binaryJunk()
{
    std::mt19937 random(13);
    auto textLike = [&random](qsizetype size) {
        QByteArray out(size, Qt::Uninitialized);
        for (char &c : out) {
            // Each byte is a comma 10% of the time, a quote 8%, an LF 6% and a CR 5%. It is a
            // control from 1 to 31 1% of the time, and otherwise a byte from 0x20 to 0xFF. This
            // part never yields a NUL.
            const unsigned r = random() % 100;
            c = r < 10 ? ',' : r < 18 ? '"' : r < 24 ? '\n' : r < 29 ? '\r' : r < 30 ? char(1 + random() % 31)
                                                                              : char(0x20 + random() % 0xE0);
        }
        return out;
    };
    for (int round = 0; round < 22; ++round) {
        QByteArray junk = textLike(200'000);
        // In the last two rounds, a text-like start of exactly kEncodingSampleBytes bytes lets the
        // encoding check pass. 200000 wholly random bytes follow, NULs included.
        if (round >= 20) {
            junk = textLike(kEncodingSampleBytes);
            for (int i = 0; i < 200'000; ++i)
                junk += char(random() % 256);
        }
        const Read r = readAll(junk);
        // Each round must give at least one line, and no line may hold a NUL. Every line and every
        // field must stay within its limit.
        QVERIFY(!r.lines.isEmpty());
        for (const QString &line : r.lines) {
            QVERIFY(codePoints(line) <= CsvReader::kMaxLine);
            QVERIFY(!line.contains(QChar(0)));
            CsvLine fields(line);
            QString f;
            while (fields.next(f) != CsvLine::NoField)
                QVERIFY(codePoints(f) <= CsvLine::kMaxField);
        }
    }
}

void TestCsvFields::readErrorStops()
{
    QByteArray bytes;
    // The lines come to 368890 bytes, so a failure at 200000 bytes lets some lines through and
    // stops well before the last.
    for (int i = 0; i < 20000; ++i)
        bytes += "song " + QByteArray::number(i) + ",artist\r\n";
    CsvReader reader;
    QCOMPARE(reader.open(std::make_unique<FailingDevice>(bytes, 200'000), s("x")), CsvReader::Opened::Ok);
    int lines = 0;
    while (reader.readLine())
        ++lines;
    QVERIFY(reader.failed());
    QCOMPARE(reader.errorText(), s("Input/output error"));
    QVERIFY(lines > 0 && lines < 20000);
}

void TestCsvFields::emptyAndMissingFiles()
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(s("empty.csv"));
    // A zero-byte file opens as Empty, not Failed. A missing file and a directory both fail, with
    // error text set.
    QFile(empty).open(QIODevice::WriteOnly);
    CsvReader reader;
    QCOMPARE(reader.open(empty), CsvReader::Opened::Empty);
    QCOMPARE(reader.open(dir.filePath(s("missing.csv"))), CsvReader::Opened::Failed);
    QVERIFY(!reader.errorText().isEmpty());
    QCOMPARE(reader.open(dir.path()), CsvReader::Opened::Failed); // a directory
}

void TestCsvFields::quotedTextReadsBack_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << QStringList{s("a"), s("b")};
    QTest::newRow("empty") << QStringList{s(""), s(""), s("")};
    QTest::newRow("quotes and commas") << QStringList{s("\"\""), s(",\","), s("a\"b")};
    QTest::newRow("line breaks") << QStringList{s("one\r\ntwo"), s("\n"), s("x\n\"\ny")};
    QTest::newRow("scripts") << QStringList{s("Чайковский"), s("東京"), s("مرحبا"), s("😀 ok")};
    QTest::newRow("blanks inside") << QStringList{s("  a  b"), s(" ")};
}

// A line written as the export writes it reads back as the same fields,
// through the reader of the file as well.
void TestCsvFields::quotedTextReadsBack()
{
    QFETCH(QStringList, fields);
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        // The fields are quoted by appendQuoted and joined by commas, as the export writes them.
        appendQuoted(line, fields.at(i));
    }
    // The line is written twice, so the second copy must start right after the first, whose quoted
    // fields may hold line breaks.
    const Read r = readAll(line.toUtf8() + "\r\n" + line.toUtf8() + "\r\n");
    QCOMPARE(r.lines.size(), 2);
    QStringList expected;
    for (const QString &f : fields)
        expected << QStringLiteral("q:") + f;
    QCOMPARE(fieldsOf(r.lines.at(0)), expected);
    QCOMPARE(fieldsOf(r.lines.at(1)), expected);
}

QTEST_GUILESS_MAIN(TestCsvFields)
#include "tst_csvfields.moc"
