// Exporting songs to comma-separated files: how fields are written, the file
// as a whole, what happens when the disk is full, and a catalogue of awkward
// text written out and read in again.
#include "csvcatalogue.h"

#include "csv/csvwriter.h"
#include "csv/exportcontroller.h"
#include "csv/exportprocess.h"
#include "store/values.h"

#include <QDir>

using namespace cx;
using namespace Qt::StringLiterals;

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

// Builds a song's field map with the artist and title first, then each entry of more.
// QVariantMap::insert replaces a key that is already there, so an artist or title given again in
// more wins over the first two.
QVariantMap song(const QString &artist, const QString &title, const QVariantMap &more = {})
{
    QVariantMap m{{u"MUS:Artist"_s, artist}, {u"MUS:Title"_s, title}};
    for (auto it = more.begin(); it != more.end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

// The lines of a file written by the export, without the mark and line ends.
QStringList linesOf(const QByteArray &bytes)
{
    // Works on a copy so the caller's bytes stay as they were read. Only a mark at the very start
    // is dropped, and it is taken as three bytes.
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    // Splits on CRLF alone, so a lone LF inside a field stays inside its line. The CRLF that ends
    // the file leaves one empty last piece, removed below, so "a\r\nb\r\n" gives {"a", "b"}.
    QStringList out = QString::fromUtf8(b).split(u"\r\n"_s);
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

// Each slot builds a CsvCatalogue of its own, so no test sees another test's files, songs or
// prompter messages.
class TestCsvExport : public QObject
{
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void wholeFile();
    void fieldWindow();
    void noFieldsNoExport();
    void cannotCreate();
    void fullDiskRetryAndAbort();
    void fullDiskAtOnceKeepsTheOldFile();
    void fileThatCannotBePutInPlace();
    void cancelKeepsTheLinesWritten();
    void roundTripOfAwkwardText();
    void defaultsReadBackWithAuto();
};

// The columns are the field and picture given to the export, the value put in the record, the
// category name passed to line(), and the text expected after the side's "A" and its comma.
void TestCsvExport::fields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("written");
    auto row = [](const char *name, const char *field, const char *picture, const QVariant &value,
                  const char *category, const char *written) {
        QTest::newRow(name) << s(field) << s(picture) << value << s(category) << s(written);
    };
    row("quote doubled", "MUS:Title", "@s40", s("say \"hi\""), "", "\"say \"\"hi\"\"\"");
    row("commas stay inside quotes", "MUS:Artist", "@s40", s("Earth, Wind & Fire"), "", "\"Earth, Wind & Fire\"");
    // Day number 0 is not written blank. Under @d2 it comes out as 12/28/1800, while the next row
    // gives 10/31/1959 for that day's number.
    row("release date 0 under @d2", "MUS:ReleaseDate", "@d2", 0, "", "\"12/28/1800\"");
    row("release date", "MUS:ReleaseDate", "@d2", dayNumber(QDate(1959, 10, 31)), "", "\"10/31/1959\"");
    // With no category, the number column writes 0 and the name column writes an empty quoted
    // string. The name comes only from the category argument, never from the record.
    row("no category: its number", "MUS:CategoryID", "@n-13", 0, "", "0");
    row("no category: its name", "CAT:Category", "@s30", 0, "", "\"\"");
    row("category name", "CAT:Category", "@s30", 4, "Big Band", "\"Big Band\"");
    row("number without its picture", "MUS:BeatsPerMinute", "@n_4b", 0, "", "0");
    row("chart position", "MUS:ChartNumber", "@n3", 12, "", "12");
    row("time", "MUS:Time", "@t4", timeValue(0, 4, 5), "", "\"00:04:05\"");
    // Trailing blanks are cut, so "three  " becomes "three". CRLF and a lone LF both stay inside
    // the quotes.
    row("memo with line breaks", "MUS:Notes", "@s255", s("one\r\ntwo\nthree  "), "", "\"one\r\ntwo\nthree\"");
    // The picture's kind decides how a value is written, not the value's type. 7 under a text
    // picture is quoted, and "0042" under a number picture loses its quotes and its leading zeros.
    row("number under a text picture", "MUS:TrackNumber", "@s3", 7, "", "\"7\"");
    row("text under a number picture", "MUS:FileNumber", "@n5", s("0042"), "", "42");
    row("non-Latin text", "MUS:Composer", "@s80", s("Чайковский 東京 مرحبا 😀"), "", "\"Чайковский 東京 مرحبا 😀\"");
}

// Each row exports a single record through line(). The side field is written first, so every
// expected line starts with "\"A\",". The category name is not a field of this record, so for
// CAT:Category the value is left unset and the text comes from the category column alone.
void TestCsvExport::fields()
{
    QFETCH(QString, field);
    QFETCH(QString, picture);
    QFETCH(QVariant, value);
    QFETCH(QString, category);
    QFETCH(QString, written);
    CsvCatalogue c;
    ExportProcess p(*c.program, c.dir.filePath(u"x.csv"_s),
                    {{u"MUS:Side"_s, u"@s1"_s}, {field, picture}}, false);
    Record r(&tableDecl(TableId::Songs));
    r.clear();
    r.set(u"MUS:Side"_s, u"A"_s);
    if (field != u"CAT:Category"_s)
        r.set(field, value);
    QCOMPARE(p.line(r, category), u"\"A\","_s + written);
}

void TestCsvExport::wholeFile()
{
    CsvCatalogue c;
    // Category 3 exists and 9 does not, and "abba" and "ABBA" differ only in case. One small file
    // therefore shows both the sort order and the rule for a missing category.
    c.add(TableId::Categories, {{u"CAT:CategoryID"_s, 3}, {u"CAT:Category"_s, u"Jazz"_s}});
    c.add(TableId::Songs, {song(u"Zappa"_s, u"Peaches"_s, {{u"MUS:CategoryID"_s, 3}}),
                           song(u"abba"_s, u"Waterloo"_s), song(u"ABBA"_s, u"Fernando"_s, {{u"MUS:CategoryID"_s, 9}})});
    const QString path = c.dir.filePath(u"out.csv"_s);
    ExportProcess p(*c.program, path,
                    {{u"MUS:Artist"_s, u"@s40"_s}, {u"MUS:Title"_s, u"@s40"_s}, {u"MUS:CategoryID"_s, u"@n-13"_s},
                     {u"CAT:Category"_s, u"@s30"_s}},
                    true);
    QCOMPARE(runToEnd(p), BatchRun::State::Completed);
    const QByteArray bytes = c.read(path);
    // The file opens with the mark, directly followed by the quoted header. Every LF in it belongs
    // to a CRLF, including the one that ends the file.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"MUS:Artist\""));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    // Artist and title order, case ignored; a category that is not there is blank.
    QCOMPARE(linesOf(bytes), (QStringList{u"\"MUS:Artist\",\"MUS:Title\",\"MUS:CategoryID\",\"CAT:Category\""_s,
                                          u"\"ABBA\",\"Fernando\",9,\"\""_s, u"\"abba\",\"Waterloo\",0,\"\""_s,
                                          u"\"Zappa\",\"Peaches\",3,\"Jazz\""_s}));
    // No message was shown, every table was closed again, and no file named out.csv.something is
    // left beside the result.
    QVERIFY(c.prompter.shown.isEmpty());
    QVERIFY(c.allTablesClosed());
    QCOMPARE(QDir(c.dir.path()).entryList({u"out.csv.*"_s}, QDir::Files), QStringList{});
}

void TestCsvExport::fieldWindow()
{
    CsvCatalogue c;
    ExportController w(*c.program);
    // Lists the export fields without their table prefix, so "MUS:LastPlayed" reads as
    // "LastPlayed".
    auto names = [&w] {
        QStringList out;
        for (const ExportField &f : w.exportFields())
            out << f.name.section(u':', 1);
        return out.join(u',');
    };
    // The full list holds 23 fields. Its last is the category name, and its sixth carries the date
    // picture @d2.
    QCOMPARE(w.allFields().size(), 23);
    QCOMPARE(w.exportFields().size(), 23); // all of them at first, with the header line
    QVERIFY(w.includeHeader());
    QCOMPARE(w.allFields().last().name, u"CAT:Category"_s);
    QCOMPARE(w.allFields().at(5).picture, u"@d2"_s);
    // The indexes come out of order and leave out only 20 and 21, so the two fields left are the
    // last-played date and the notes.
    w.remove({22, 0, 5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    QCOMPARE(names(), u"LastPlayed,Notes"_s);
    // Adding a field already there marks it there; others are appended in order.
    const QList<int> marked = w.add({22, 1, 21});
    // Of 22, 1 and 21, Notes (21) is already present at export position 1, and that position is
    // what comes back. Title (1) and Category (22) are appended in the order of the full list, not
    // the order they were asked for.
    QCOMPARE(names(), u"LastPlayed,Notes,Title,Category"_s);
    QCOMPARE(marked, QList<int>{1});
    QCOMPARE(w.shiftUp(0), 0); // the first field does not move up
    QCOMPARE(w.shiftDown(3), 3); // nor the last down
    QCOMPARE(names(), u"LastPlayed,Notes,Title,Category"_s);
    // shiftDown and shiftUp return the field's new position: moving 0 down gives 1, and moving 3
    // up gives 2.
    QCOMPARE(w.shiftDown(0), 1);
    QCOMPARE(names(), u"Notes,LastPlayed,Title,Category"_s);
    QCOMPARE(w.shiftUp(3), 2);
    QCOMPARE(names(), u"Notes,LastPlayed,Category,Title"_s);
    // pictureKind names the kind of an @s or @n picture and hands back any other picture
    // unchanged, as "@d17-" shows.
    QCOMPARE(ExportController::pictureKind(u"@s40"_s), u"Alpha-numeric"_s);
    QCOMPARE(ExportController::pictureKind(u"@n-13"_s), u"Numeric"_s);
    QCOMPARE(ExportController::pictureKind(u"@d17-"_s), u"@d17-"_s);
    // A picture without its leading @ is refused, with a message captioned "Invalid Picture!".
    QVERIFY(!w.checkPicture(u"d2"_s));
    QCOMPARE(c.prompter.captions(), QStringList{u"Invalid Picture!"_s});
    w.setPicture(0, u"@d2"_s);
    w.setPicture(0, u"   "_s); // blank keeps the picture
    QCOMPARE(w.exportFields().at(0).picture, u"@d2"_s);
}

// Removing all 23 fields leaves nothing to export. checkFields then refuses, and the single
// message it shows has its caption and text checked.
void TestCsvExport::noFieldsNoExport()
{
    CsvCatalogue c;
    ExportController w(*c.program);
    QList<int> all;
    for (int i = 0; i < 23; ++i)
        all << i;
    w.remove(all);
    QVERIFY(!w.checkFields());
    QCOMPARE(c.prompter.captions(), QStringList{u"No Fields Selected for Export!"_s});
    QCOMPARE(c.prompter.shown.at(0).text, u"You must select one or more fields to export."_s);
}

// The file's folder does not exist, so creating the file fails. The run stops instead of
// completing, shows one message naming the path and starting with an error number, and closes all
// tables again.
void TestCsvExport::cannotCreate()
{
    CsvCatalogue c;
    const QString path = c.dir.filePath(u"no such folder/out.csv"_s);
    ExportProcess p(*c.program, path, ExportController::offeredFields(), true);
    QCOMPARE(runToEnd(p), BatchRun::State::Stopped);
    QCOMPARE(c.prompter.captions(), QStringList{u"Cannot CREATE "_s + path});
    QVERIFY(c.prompter.shown.at(0).text.startsWith(u"Error #"_s));
    QVERIFY(c.allTablesClosed());
}

// A block that cannot be written (the disk is full) is taken back whole:
// Retry writes it again once there is room; Abort keeps the lines before it.
void TestCsvExport::fullDiskRetryAndAbort()
{
    CsvCatalogue c;
    QList<QVariantMap> songs;
    for (int i = 0; i < 10; ++i)
        songs << song(u"Artist %1"_s.arg(i), u"Title"_s);
    c.add(TableId::Songs, songs);
    const QString path = c.dir.filePath(u"out.csv"_s);
    const QList<ExportField> fields{{u"MUS:Artist"_s, u"@s40"_s}};
    // fourLines is 3 for the mark plus four lines of 12 bytes each: quote, "Artist 0", quote,
    // CRLF. That makes 3 + 48 = 51. The limit of 56 lets these through but not the fifth line,
    // which would end at byte 63. The fifth line is therefore the block that is refused.
    const qint64 fourLines = 3 + 4 * qint64(QByteArray("\"Artist 0\"\r\n").size());

    // Both rounds use the same path, so the second round's file replaces the first round's.
    for (const bool retry : {true, false}) {
        ExportProcess p(*c.program, path, fields, false);
        p.setTickBudget(0); // a song a tick, each written out at the tick's end
        p.writer().setWriteLimit(fourLines + 5);
        c.prompter.shown.clear();
        c.prompter.answers = {retry ? Retry : Abort};
        // On Retry the limit is lifted while the message is showing. The retried block then goes
        // through, and all ten lines follow.
        c.prompter.onShow = [&p, retry](const Message &) {
            if (retry)
                p.writer().setWriteLimit(-1); // room was made
        };
        const BatchRun::State state = runToEnd(p);
        // The handler holds a reference to p, which ends with this round, so it is cleared before
        // the prompter is used again.
        c.prompter.onShow = nullptr;
        QCOMPARE(c.prompter.captions(), QStringList{u"Cannot ADD to "_s + path});
        // The message offers Retry and Abort, with Abort as the default, and gives the system's
        // error for a full disk.
        QCOMPARE(c.prompter.shown.at(0).buttons, Retry | Abort);
        QCOMPARE(c.prompter.shown.at(0).defaultButton, Abort);
        QCOMPARE(c.prompter.shown.at(0).text, u"Error #28 - No space left on device"_s);
        const QStringList lines = linesOf(c.read(path));
        if (retry) {
            QCOMPARE(state, BatchRun::State::Completed);
            QCOMPARE(lines.size(), 10);
        } else {
            QCOMPARE(state, BatchRun::State::Stopped);
            QCOMPARE(lines, (QStringList{u"\"Artist 0\""_s, u"\"Artist 1\""_s, u"\"Artist 2\""_s, u"\"Artist 3\""_s}));
            // After Abort the file still ends with a whole CRLF. The refused block is taken back
            // whole rather than cut.
            QVERIFY(c.read(path).endsWith("\r\n"));
        }
    }
    // Neither round leaves a side file named out.csv.something.
    QCOMPARE(QDir(c.dir.path()).entryList({u"out.csv.*"_s}, QDir::Files), QStringList{});
}

// When nothing could be written, a file of that name stays as it was.
void TestCsvExport::fullDiskAtOnceKeepsTheOldFile()
{
    // With a limit of 0, not even the first byte can be written. After Abort, the earlier file
    // keeps its exact bytes and no side file is left.
    CsvCatalogue c;
    c.add(TableId::Songs, {song(u"a"_s, u"b"_s)});
    const QString path = c.file("old contents\r\n", u"out.csv"_s);
    ExportProcess p(*c.program, path, ExportController::offeredFields(), true);
    p.writer().setWriteLimit(0);
    c.prompter.answers = {Abort};
    QCOMPARE(runToEnd(p), BatchRun::State::Stopped);
    QCOMPARE(c.read(path), QByteArray("old contents\r\n"));
    QCOMPARE(QDir(c.dir.path()).entryList({u"out.csv.*"_s}, QDir::Files), QStringList{});
}

// Every line is written, and the file cannot take its name (a folder took
// it meanwhile): the put in place after the last tick fails, and says so.
void TestCsvExport::fileThatCannotBePutInPlace()
{
    CsvCatalogue c;
    c.add(TableId::Songs, {song(u"a"_s, u"b"_s), song(u"c"_s, u"d"_s)});
    const QString path = c.dir.filePath(u"out.csv"_s);
    ExportProcess p(*c.program, path, ExportController::offeredFields(), true);
    BatchRun run(p);
    QVERIFY(run.begin());
    // The folder is made after begin() and before the first tick. The lines can all be written,
    // but the finished file cannot take the name.
    QVERIFY(QDir(c.dir.path()).mkpath(u"out.csv/inside"_s));
    while (run.tick()) {
    }
    QCOMPARE(run.state(), BatchRun::State::Stopped);
    // Only the close message is shown, and the folder still holds the name afterwards.
    QCOMPARE(c.prompter.shown.size(), 1);
    QCOMPARE(c.prompter.shown.first().caption, u"Cannot CLOSE "_s + path);
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(c.dir.path()).entryList({u"out.csv.*"_s}, QDir::Files), QStringList{});
    QVERIFY(c.allTablesClosed());
}

// With a tick budget of 0, each tick writes one song. runToEnd is given 3 and the run ends
// Cancelled. What was written stays: the header and the first three songs.
void TestCsvExport::cancelKeepsTheLinesWritten()
{
    CsvCatalogue c;
    QList<QVariantMap> songs;
    for (int i = 0; i < 10; ++i)
        songs << song(u"Artist %1"_s.arg(i), u"Title"_s);
    c.add(TableId::Songs, songs);
    const QString path = c.dir.filePath(u"out.csv"_s);
    ExportProcess p(*c.program, path, {{u"MUS:Artist"_s, u"@s40"_s}}, true);
    p.setTickBudget(0);
    QCOMPARE(runToEnd(p, 3), BatchRun::State::Cancelled);
    QCOMPARE(linesOf(c.read(path)),
             (QStringList{u"\"MUS:Artist\""_s, u"\"Artist 0\""_s, u"\"Artist 1\""_s, u"\"Artist 2\""_s}));
    QVERIFY(c.allTablesClosed());
}

// A catalogue with text in several scripts, quotes, commas and line breaks,
// written out with every field and a header, and read into a new catalogue
// as a user would (A&uto, and the date and time pictures given), holds the
// same songs, field for field.
void TestCsvExport::roundTripOfAwkwardText()
{
    // Song i gives field f the text (i + f) % 12, so across 40 songs each field meets every text.
    // The artist also gets the song number appended, so no two songs sort alike and the sorted
    // rows pair up.
    const QStringList texts{
        s("Чайковский"),           s("東京事変"),  s("مرحبا بالعالم"),   s("😀🎵 emoji"),
        s("He said \"yes\", then \"no\""), s("a,b,,c"), s("line one\r\nline two"), s("\"\""),
        s("trailing comma,"),      s("  leading blanks"), s("Björk Guðmundsdóttir"), s("x\ny\n\nz"),
    };
    const QStringList textFields{u"MUS:Artist"_s, u"MUS:Title"_s, u"MUS:Album"_s, u"MUS:FileNumber"_s,
                                 u"MUS:UserDefinedKeyField"_s, u"MUS:AdditionalInformation1"_s,
                                 u"MUS:AdditionalInformation2"_s, u"MUS:AdditionalInformation3"_s,
                                 u"MUS:Style"_s, u"MUS:Composer"_s, u"MUS:Recording"_s, u"MUS:PerformanceNotes"_s,
                                 u"MUS:Notes"_s};
    // The third media name has a non-ASCII letter, a comma and quotes, and the import is expected
    // to add it to the new catalogue's list.
    const QStringList media{u"CD"_s, u"Cassette (Dolby B)"_s, u"Übergroß, \"12\""_s};
    CsvCatalogue from;
    from.add(TableId::Categories, {{{u"CAT:CategoryID"_s, 5}, {u"CAT:Category"_s, u"Folk, \"trad\""_s}},
                                   {{u"CAT:CategoryID"_s, 6}, {u"CAT:Category"_s, u"Поп"_s}}});
    QList<QVariantMap> songs;
    for (int i = 0; i < 40; ++i) {
        QVariantMap m;
        for (int f = 0; f < textFields.size(); ++f)
            m.insert(textFields.at(f), QString(texts.at((i + f) % texts.size()) + (f == 0 ? QString::number(i) : QString())));
        m.insert(u"MUS:Media"_s, media.at(i % media.size()));
        m.insert(u"MUS:Side"_s, i % 2 ? u"B"_s : u""_s);
        // The category is 0 when i % 3 is 0, and 5 or 6 otherwise. The release date is 0 when i %
        // 4 is 0, the plain value 1959 when i % 4 is 1, and a full day number otherwise.
        m.insert(u"MUS:CategoryID"_s, i % 3 == 0 ? 0 : 4 + i % 3);
        m.insert(u"MUS:ReleaseDate"_s, i % 4 == 0 ? 0 : (i % 4 == 1 ? 1959 : dayNumber(QDate(1970 + i, 1 + i % 12, 1 + i % 28))));
        m.insert(u"MUS:LastPlayed"_s, i % 5 == 0 ? 0 : dayNumber(QDate(2001, 1 + i % 12, 1 + i % 28)));
        m.insert(u"MUS:Time"_s, i % 6 == 0 ? 0 : timeValue(0, i % 60, i % 59));
        m.insert(u"MUS:ChartNumber"_s, i * 6 % 256);
        m.insert(u"MUS:TrackNumber"_s, i % 20);
        m.insert(u"MUS:BeatsPerMinute"_s, i % 7 == 0 ? 0 : 60 + i);
        songs << m;
    }
    from.add(TableId::Songs, songs);

    // Out, with every field; the last-played date in a picture of four-digit years.
    ExportController out(*from.program);
    // Position 20 of the offered fields is checked to be the last-played date before its picture
    // is changed.
    const int lastPlayed = 20;
    QCOMPARE(out.exportFields().at(lastPlayed).name, u"MUS:LastPlayed"_s);
    out.setPicture(lastPlayed, u"@d2"_s);
    QVERIFY(out.checkFields());
    const QString path = from.dir.filePath(u"songs.csv"_s);
    std::unique_ptr<ExportProcess> exporting = out.makeProcess(path);
    QCOMPARE(runToEnd(*exporting), BatchRun::State::Completed);

    // In, into a new catalogue.
    CsvCatalogue to;
    ImportController in(*to.program);
    QCOMPARE(in.openFile(path), ImportController::Opened::Ok);
    // The header line of a file that has every field names 23 columns.
    QCOMPARE(in.fields().size(), 23);
    in.autoAssign();
    // After A&uto, the first line is marked to be stripped as a header.
    QVERIFY(in.stripHeader());
    // The date fields are read with @D2 and the time with @T4, while the export wrote them with
    // @d2 and its default pictures.
    for (int f = 0; f < in.fields().size(); ++f) {
        const QString name = in.fields().at(f).value;
        if (name == u"MUS:ReleaseDate"_s || name == u"MUS:LastPlayed"_s)
            in.setPicture(f, u"@D2"_s);
        else if (name == u"MUS:Time"_s)
            in.setPicture(f, u"@T4"_s);
    }
    std::unique_ptr<ImportProcess> importing = in.takeProcess();
    QVERIFY(importing);
    QCOMPARE(runToEnd(*importing), BatchRun::State::Completed);
    // If any message appears during the import, the test fails and its captions are listed.
    QVERIFY2(to.prompter.shown.isEmpty(), qPrintable(to.prompter.captions().join(u", ")));

    // Field for field, the category by its name (the new catalogue numbers its own).
    QStringList compared = textFields;
    compared << u"MUS:Media"_s << u"MUS:Side"_s << u"MUS:ReleaseDate"_s << u"MUS:LastPlayed"_s << u"MUS:Time"_s
             << u"MUS:ChartNumber"_s << u"MUS:TrackNumber"_s << u"MUS:BeatsPerMinute"_s;
    // Reads each song as one '|'-joined row ending with its category id. The id is swapped for the
    // category's name, which is empty when no category has that id, as for 0. The rows are then
    // sorted, so the two catalogues line up whatever their storage order.
    auto withCategoryNames = [&compared](CsvCatalogue &c) {
        QStringList rows = c.rows(TableId::Songs, QStringList(compared) << u"MUS:CategoryID"_s);
        QHash<QString, QString> names;
        for (const QString &r : c.rows(TableId::Categories, {u"CAT:CategoryID"_s, u"CAT:Category"_s}))
            names.insert(r.section(u'|', 0, 0), r.section(u'|', 1));
        for (QString &r : rows) {
            const QString id = r.section(u'|', -1);
            r = r.section(u'|', 0, -2) + u'|' + names.value(id);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const QStringList before = withCategoryNames(from);
    const QStringList after = withCategoryNames(to);
    // Forty songs must come back. They are compared one by one, so a failure shows the first row
    // that differs.
    QCOMPARE(after.size(), 40);
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i), before.at(i));
    // The new media name is in the new catalogue's list.
    QVERIFY(to.rows(TableId::Media, {u"MED:Media"_s}).contains(u"Übergroß, \"12\""_s));
}

// A file exported as the window first offers it (every field, its picture,
// the header line) and imported with A&uto alone, no picture touched, gives
// back every field of every song: the dates and the playing times included.
void TestCsvExport::defaultsReadBackWithAuto()
{
    CsvCatalogue from;
    from.add(TableId::Categories, {{{u"CAT:CategoryID"_s, 3}, {u"CAT:Category"_s, u"Jazz"_s}},
                                   {{u"CAT:CategoryID"_s, 8}, {u"CAT:Category"_s, u"Post-rock, \"loud\""_s}}});
    // The release values include 0, the plain value 1959, a leap day and a date early in the
    // 1800s. The last-played values include 0.
    const QList<qint64> releases{0, 1959, dayNumber(QDate(1959, 10, 31)), dayNumber(QDate(2024, 2, 29)),
                                 dayNumber(QDate(1801, 1, 1))};
    const QList<qint64> played{0, dayNumber(QDate(2001, 12, 31)), dayNumber(QDate(2025, 6, 3))};
    // Song lengths up to the song form's two hours, and a long one (a whole
    // concert imported earlier) that is written with its hours.
    const QList<qint64> times{0, timeValue(0, 2, 53), timeValue(0, 0, 1), timeValue(0, 59, 59), timeValue(1, 59, 59),
                              timeValue(2, 0, 0), timeValue(3, 10, 5)};
    QList<QVariantMap> songs;
    for (int i = 0; i < 30; ++i) {
        // The artist holds a comma and quotes. AdditionalInformation1 holds "04:05", which looks
        // like a time but must come back as text. AdditionalInformation3 is empty for even songs,
        // and the beats per minute are 0 for every fifth song.
        songs << song(u"Artist %1, \"The\""_s.arg(i), u"Title %1"_s.arg(i),
                      {{u"MUS:Album"_s, u"Album %1"_s.arg(i % 4)},
                       {u"MUS:Media"_s, i % 2 ? u"CD"_s : u"Cassette (Dolby B)"_s},
                       {u"MUS:FileNumber"_s, u"F-%1"_s.arg(i)},
                       {u"MUS:ReleaseDate"_s, releases.at(i % releases.size())},
                       {u"MUS:CategoryID"_s, QList<int>{0, 3, 8}.at(i % 3)},
                       {u"MUS:ChartNumber"_s, i * 3},
                       {u"MUS:TrackNumber"_s, i % 14},
                       {u"MUS:Side"_s, QStringList{u""_s, u"1"_s, u"2"_s}.at(i % 3)},
                       {u"MUS:Time"_s, times.at(i % times.size())},
                       {u"MUS:UserDefinedKeyField"_s, u"Key %1"_s.arg(i)},
                       {u"MUS:AdditionalInformation1"_s, u"04:05"_s},
                       {u"MUS:AdditionalInformation2"_s, u"two"_s},
                       {u"MUS:AdditionalInformation3"_s, i % 2 ? u"three"_s : QString()},
                       {u"MUS:BeatsPerMinute"_s, i % 5 ? 90 + i : 0},
                       {u"MUS:Style"_s, u"Style"_s},
                       {u"MUS:Recording"_s, u"Engineer: X\r\nProducer: Y"_s},
                       {u"MUS:Composer"_s, u"Чайковский"_s},
                       {u"MUS:PerformanceNotes"_s, u"notes, \"quoted\""_s},
                       {u"MUS:LastPlayed"_s, played.at(i % played.size())},
                       {u"MUS:Notes"_s, u"Line one\nline two"_s}});
    }
    from.add(TableId::Songs, songs);

    ExportController out(*from.program);
    // The window's first offer is used unchanged: every field, its default picture and the header
    // line.
    QVERIFY(out.checkFields());
    const QString path = from.dir.filePath(u"songs.csv"_s);
    std::unique_ptr<ExportProcess> exporting = out.makeProcess(path);
    QCOMPARE(runToEnd(*exporting), BatchRun::State::Completed);

    CsvCatalogue to;
    ImportController in(*to.program);
    QCOMPARE(in.openFile(path), ImportController::Opened::Ok);
    in.autoAssign();
    // A&uto must find a column for every import target, and the name of any target left unassigned
    // is reported.
    for (int t = 0; t < in.targetCount(); ++t)
        QVERIFY2(in.assignedTo(t) >= 0, qPrintable(in.targetName(t)));
    std::unique_ptr<ImportProcess> importing = in.takeProcess();
    QVERIFY(importing);
    QCOMPARE(runToEnd(*importing), BatchRun::State::Completed);
    QVERIFY2(to.prompter.shown.isEmpty(), qPrintable(to.prompter.captions().join(u", ")));

    QStringList compared;
    // Every import target except the category id is compared as stored. The id is compared through
    // its category's name, since the new catalogue numbers its own categories.
    for (const FieldName &name : importTargets())
        if (name.view() != mus::CategoryID.view())
            compared << QString(name);
    auto withCategoryNames = [&compared](CsvCatalogue &c) {
        QHash<QString, QString> names;
        for (const QString &r : c.rows(TableId::Categories, {u"CAT:CategoryID"_s, u"CAT:Category"_s}))
            names.insert(r.section(u'|', 0, 0), r.section(u'|', 1));
        QStringList rows = c.rows(TableId::Songs, QStringList(compared) << u"MUS:CategoryID"_s);
        for (QString &r : rows)
            r = r.section(u'|', 0, -2) + u'|' + names.value(r.section(u'|', -1));
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const QStringList before = withCategoryNames(from);
    const QStringList after = withCategoryNames(to);
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i), before.at(i));
}

QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
