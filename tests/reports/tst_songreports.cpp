// The song reports run to PDF and read back with pdftotext: which songs each
// member prints and in what order, under each criteria, where the columns
// stand; the custom font; cancellation; both page routes, copies and
// collation; empty results; and the failures of the print path.
#include "platform/report/fontmap.h"
#include "platform/settings/inifile.h"
#include "reportfixture.h"
#include "reports/customfont.h"
#include "store/opentable.h"
#include "store/settings.h"

#include <QtTest>

namespace
{

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds a QStringList from UTF-8 literals.
QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << s(i);
    return out;
}

// Runs the pdffonts tool on the file, waits up to a minute and returns its output, which lists the
// fonts in the PDF. If the tool cannot start, the output is empty and the font checks fail.
QString pdfFonts(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestSongReports : public QObject
{
    Q_OBJECT
private slots:
    void membersAndCriteria_data();
    void membersAndCriteria();
    void briefTwinPrintsWhatItsStandardPrints_data();
    void briefTwinPrintsWhatItsStandardPrints();
    void byArtistPlacesItsColumns();
    void songWithoutADatePrintsNone();
    void eastAsianTextPrints();
    void customFontIsAppliedAndRemembered();
    void junkCustomFontKeysFallBack();
    void customFontIgnoredWhereNotOffered();
    void cancelledCriteriaOrCategoryOpenNothing();
    void cancellation_data();
    void cancellation();
    void cancelWithoutPreviewPrintsNothing();
    void routes_data();
    void routes();
    void emptyResults_data();
    void emptyResults();
    void printerFailuresLeaveTheCatalogue_data();
    void printerFailuresLeaveTheCatalogue();
    void pagesThatCannotBeWrittenStopTheRun();
    void readErrorEndsTheRecordLoop();
    void reportDoesNotMoveTheSharedBuffer();
    void manyPagesFlowAndNumber();
};

void TestSongReports::membersAndCriteria_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("selection"); // empty: Include "All"; "=" then the text: "Selected"
    QTest::addColumn<QString>("noun");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("printed"); // title words, in the order printed
    QTest::addColumn<QStringList>("left");    // title words not printed
    QTest::addColumn<double>("firstX");       // where the first printed word starts, thousandths

    // all is the list printed by the three By Artist rows that include everything; two of the
    // fixture's titles are left out of those rows.
    const QStringList all = list({"Mamma", "Yesterday", "Army", "Jamming", "Believe", "Thank"});
    // firstX is the x of the first printed title word, in thousandths of an inch, and is checked
    // to within 25.
    QTest::newRow("by artist, skip marks")
        << int(SongReport::ByArtist) << s("Standard") << QString() << s("artists")
        << s("Songs by Artist") << all << list({"Waterloo", "Close"}) << 2136.0;
    QTest::newRow("by artist, selection b")
        << int(SongReport::ByArtist) << s("Standard") << s("=b") << s("artists")
        << s("Songs by Artist") << list({"Yesterday", "Army", "Jamming"})
        << list({"Mamma", "Believe", "Thank", "Waterloo"}) << 2136.0;
    // A Selected Include with an empty selection prints what All prints.
    QTest::newRow("by artist, empty selection prints all")
        << int(SongReport::ByArtist) << s("Standard") << s("=") << s("artists")
        << s("Songs by Artist") << all << list({"Waterloo", "Close"}) << 2136.0;
    // Brief moves the title column: its first word starts at 2428 instead of 2136.
    QTest::newRow("by artist, brief")
        << int(SongReport::ByArtist) << s("Brief") << QString() << s("artists")
        << s("Songs by Artist") << all << list({"Waterloo", "Close"}) << 2428.0;
    QTest::newRow("by title") << int(SongReport::ByTitle) << s("Standard") << QString()
                              << s("titles") << s("Songs by Title")
                              << list({"Army", "Believe", "Jamming", "Mamma", "Thank", "Yesterday"})
                              << list({"Waterloo", "Close"}) << 521.0;
    QTest::newRow("by title, selection bel, brief")
        << int(SongReport::ByTitle) << s("Brief") << s("=bel") << s("titles") << s("Songs by Title")
        << list({"Believe"}) << list({"Army", "Yesterday"}) << 532.0;
    QTest::newRow("by album keeps marked songs")
        << int(SongReport::ByAlbum) << s("Standard") << QString() << s("albums")
        << s("Songs by Album")
        << list({"Arrival", "Believe", "Close", "Exodus", "Help!", "No", "Post", "Waterloo"})
        << QStringList() << 521.0;
    QTest::newRow("by album, brief")
        << int(SongReport::ByAlbum) << s("Brief") << s("=p") << s("albums") << s("Songs by Album")
        << list({"Post"}) << list({"Arrival", "Help!"}) << 532.0;
    QTest::newRow("by media, selection cas")
        << int(SongReport::ByMedia) << s("Standard") << s("=cas") << s("media")
        << s("Songs by Media") << list({"Cassette", "Waterloo"}) << list({"Yesterday", "Jamming"})
        << 542.0;
    QTest::newRow("by media, brief")
        << int(SongReport::ByMedia) << s("Brief") << s("=vin") << s("media") << s("Songs by Media")
        << list({"Vinyl", "bob"}) << list({"Yesterday"}) << 532.0;
    QTest::newRow("by chart, selection 1 as text")
        << int(SongReport::ByChart) << s("Standard") << s("=1") << s("chart numbers")
        << s("Songs by Chart Number") << list({"Yesterday", "Army", "Jamming", "Close", "Believe"})
        << list({"Waterloo", "Thank", "Mamma"}) << 3469.0;
    QTest::newRow("by chart, brief")
        << int(SongReport::ByChart) << s("Brief") << QString() << s("chart numbers")
        << s("Songs by Chart Number")
        << list({"Thank", "Yesterday", "Waterloo", "Army", "Jamming", "Mamma", "Close"})
        << QStringList() << 3469.0;
    // Songs with a tempo of 0 are left out even under All.
    QTest::newRow("by bpm, above 0 only")
        << int(SongReport::ByBpm) << s("Standard") << QString() << s("BPMs")
        << s("Songs by Beats Per Minute") << list({"Yesterday", "Jamming", "Believe"})
        << list({"Army", "Thank", "Mamma", "Waterloo", "Close"}) << 2167.0;
    QTest::newRow("by bpm, selection 1, brief")
        << int(SongReport::ByBpm) << s("Brief") << s("=1") << s("BPMs")
        << s("Songs by Beats Per Minute") << list({"Jamming", "Believe"})
        << list({"Yesterday", "Army"}) << 2605.0;
    // By Category prompts with the artists noun and prints only songs of the chosen category.
    QTest::newRow("by category, only the category chosen")
        << int(SongReport::ByCategory) << s("Standard") << QString() << s("artists")
        << s("Music in Pop Category") << list({"Mamma", "Waterloo", "Army", "Close", "Believe"})
        << list({"Yesterday", "Jamming", "Thank"}) << 2563.0;
    QTest::newRow("by category, brief, selection c")
        << int(SongReport::ByCategory) << s("Brief") << s("=c") << s("artists")
        << s("Music in Pop Category") << list({"Close", "Believe"}) << list({"Mamma", "Army"})
        << 2053.0;
    // The heading is fixed, but the noun comes from the preferences, here "moods".
    QTest::newRow("by user-defined key, caption from the preferences")
        << int(SongReport::ByUdk) << s("Standard") << s("=bl") << s("moods")
        << s("Songs by User Defined Key") << list({"Believe", "Yesterday"})
        << list({"Army", "Jamming"}) << 3323.0;
    QTest::newRow("by user-defined key, brief")
        << int(SongReport::ByUdk) << s("Brief") << s("=r") << s("moods")
        << s("Songs by User Defined Key") << list({"Army"}) << list({"Believe"}) << 3896.0;
}

void TestSongReports::membersAndCriteria()
{
    QFETCH(int, report);
    QFETCH(QString, style);
    QFETCH(QString, selection);
    QFETCH(QString, noun);
    QFETCH(QString, heading);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, left);
    QFETCH(double, firstX);

    ReportFixture f;
    f.criteria.reportStyle = style;
    // A leading = sets Include to Selected and uses the rest as the selection. An empty column
    // leaves the fixture's Include as it is.
    if (selection.startsWith(QLatin1Char('='))) {
        f.criteria.selectedOrAll = s("Selected");
        f.criteria.reportSelection = selection.mid(1);
    }
    // f.run returns the outcome; the fixture records the nouns asked for, the preview calls and
    // the messages along the way.
    QCOMPARE(f.run(SongReport(report)), ReportRun::Outcome::Completed);
    // The criteria window was asked for once, with this noun.
    QCOMPARE(f.nouns, QStringList{noun});
    QCOMPARE(f.previewCalls, 1);
    QCOMPARE(f.prompter.shown.size(), 0);
    const QList<PdfPage> pages = f.previewed();
    QCOMPARE(pages.size(), 1);
    // The preview is kept as pictures named after the report number and the style.
    f.keepPictures(f.previewPdf, QStringLiteral("report-%1-%2").arg(report).arg(style));

    const PdfPage &page = pages.first();
    QVERIFY2(page.allText().startsWith(heading), qPrintable(page.allText()));
    const QStringList words = page.texts();
    // Each printed word must be found after the one before it, which checks their order; at starts
    // before the first word.
    qsizetype at = -1;
    for (const QString &w : printed) {
        const qsizetype found = words.indexOf(w, at + 1);
        QVERIFY2(found > at, qPrintable(w + QStringLiteral(" in ") + page.allText()));
        at = found;
    }
    for (const QString &w : left)
        QVERIFY2(!words.contains(w), qPrintable(w + QStringLiteral(" in ") + page.allText()));
    const PdfWord *first = page.find(printed.first());
    // This allows 25 thousandths of slack either way around the expected x.
    QVERIFY2(qAbs(first->x - firstX) < 25, qPrintable(QString::number(first->x)));
    // Standard pages have a second detail line with the release date; Brief pages none.
    QCOMPARE(words.contains(s("Release")), style == s("Standard"));
    // Only the user-defined key report prints the Mood caption.
    if (report == int(SongReport::ByUdk))
        QVERIFY(words.contains(s("Mood")));
    // The selection and filters leave the program's criteria as they were chosen.
    QCOMPARE(f.program.criteria.reportStyle, style);
}

void TestSongReports::briefTwinPrintsWhatItsStandardPrints_data()
{
    // The songs each member prints with Include "All", told by a word of the
    // title; the Brief twin prints the same songs in the same order.
    QTest::addColumn<int>("report");
    QTest::addColumn<QStringList>("printed"); // in any order
    QTest::addColumn<QStringList>("left");
    // With the Enya song added, every holds all nine title words: the eight from the fixture's
    // songs plus Orinoco.
    const QStringList every = list({"Yesterday", "Army", "Jamming", "Waterloo", "Close", "Believe",
                                    "Thank", "Mamma", "Orinoco"});
    QTest::newRow("by artist") << int(SongReport::ByArtist)
                               << list({"Yesterday", "Army", "Jamming", "Believe", "Thank", "Mamma",
                                        "Orinoco"})
                               << list({"Waterloo", "Close"});
    QTest::newRow("by title") << int(SongReport::ByTitle)
                              << list({"Yesterday", "Army", "Jamming", "Believe", "Thank", "Mamma",
                                       "Orinoco"})
                              << list({"Waterloo", "Close"});
    QTest::newRow("by album") << int(SongReport::ByAlbum) << every << QStringList();
    QTest::newRow("by media") << int(SongReport::ByMedia) << every << QStringList();
    // Other categories, a category number no category has, and no category.
    QTest::newRow("by category") << int(SongReport::ByCategory)
                                 << list({"Army", "Waterloo", "Close", "Believe", "Mamma"})
                                 << list({"Yesterday", "Jamming", "Thank", "Orinoco"});
    QTest::newRow("by chart") << int(SongReport::ByChart) << every << QStringList();
    QTest::newRow("by bpm") << int(SongReport::ByBpm)
                            << list({"Yesterday", "Jamming", "Believe", "Orinoco"})
                            << list({"Army", "Waterloo", "Close", "Thank", "Mamma"});
    QTest::newRow("by user-defined key") << int(SongReport::ByUdk) << every << QStringList();
}

void TestSongReports::briefTwinPrintsWhatItsStandardPrints()
{
    QFETCH(int, report);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, left);
    // Only words from the two lists are counted; album names and other words are ignored.
    const QStringList known = printed + left;
    // The title words of the songs on the pages, in the order printed (a song
    // whose album is named as its title shows its word twice in a row).
    auto songsOn = [&known](const QList<PdfPage> &pages) {
        QStringList out;
        for (const QString &w : ReportFixture::words(pages))
            if (known.contains(w) && (out.isEmpty() || out.last() != w))
                out << w;
        return out;
    };
    QStringList standard;
    for (const char *style : {"Standard", "Brief"}) {
        // Each style gets a fresh fixture, each with the extra Enya song.
        ReportFixture f;
        f.addSong({"Enya", "Orinoco Flow", "Watermark", "CD", "E01", 0, 3, 110, "gold", 1988, 1});
        f.criteria.reportStyle = s(style);
        QCOMPARE(f.run(SongReport(report)), ReportRun::Outcome::Completed);
        const QStringList songs = songsOn(f.previewed());
        // Sorting both sides compares which songs print, whatever their order; the order is
        // compared between the two styles next.
        QStringList sorted = songs;
        sorted.sort();
        QStringList expected = printed;
        expected.sort();
        QVERIFY2(sorted == expected, qPrintable(s(style) + s(": ") + songs.join(u' ')));
        // standard is empty only on the first pass, so the Standard pass sets the order the Brief
        // pass must match.
        if (standard.isEmpty())
            standard = songs;
        else
            QCOMPARE(songs, standard);
    }
}

void TestSongReports::byArtistPlacesItsColumns()
{
    ReportFixture f;
    QCOMPARE(f.run(SongReport::ByArtist), ReportRun::Outcome::Completed);
    // value(0) gives an empty page when nothing printed, so the find on songs fails the check
    // instead of reading a page.
    const PdfPage page = f.previewed().value(0);
    // The header at (0.49, 1.0): the title centred over 7.01 inches, the captions
    // on the grey band at y = 0.313 and 0.490.
    const PdfWord *songs = page.find(s("Songs"));
    QVERIFY(songs);
    // Positions are in thousandths of an inch: 1021 is the header top, 1000, plus 21.
    QVERIFY(qAbs(songs->y - 1021) < 40);
    QCOMPARE(page.lineAt(1313), s("Artist Title Album Media Category"));
    // The Category caption starts 5969 to the right of the 490 margin, within 20.
    QVERIFY(qAbs(page.find(s("Category"))->x - (490 + 5969)) < 20);
    QCOMPARE(page.lineAt(1490), s("File Number Release Date Track Chart"));
    // Detail lines at 0.021 and 0.167 of a 0.344 band from y = 1.708.
    const PdfWord *abba = page.find(s("Abba"));
    QVERIFY(abba);
    // 1729 is the band top, 1708, plus the first line's offset of 21.
    QVERIFY2(qAbs(abba->y - 1729) < 40, qPrintable(QString::number(abba->y)));
    QVERIFY(qAbs(abba->x - 521) < 20);
    QCOMPARE(page.lineAt(abba->y, 20), s("Abba Mamma Mia Arrival CD Pop"));
    // The second detail line is 146 lower: 167 − 21.
    QCOMPARE(page.lineAt(abba->y + 146, 20), s("A02 1975 3 21"));
    // The category comes through the song's category number; a number no
    // category has prints a blank category.
    const PdfWord *dido = page.find(s("Dido"));
    QCOMPARE(page.lineAt(dido->y, 20), s("Dido Thank You No Angel CD"));
    const PdfWord *beatles = page.find(s("Beatles,"));
    QCOMPARE(page.lineAt(beatles->y, 20), s("Beatles, The Yesterday Help! CD Rock"));
    // Next band 0.344 lower.
    QVERIFY(qAbs(beatles->y - abba->y - 344) < 10);
    // The footer at y = 9.0: the print date (long form) and the page number at 6.281.
    const QString footer = page.lineAt(9021);
    QVERIFY2(footer.endsWith(s("Page 1")), qPrintable(footer));
    // Only the current year is checked in the long date.
    QVERIFY(footer.contains(QString::number(QDate::currentDate().year())));
    QVERIFY(qAbs(page.find(s("Page"))->x - (490 + 6281)) < 20);
}

void TestSongReports::songWithoutADatePrintsNone()
{
    // Under a date format (not years), day 0 is no date: printed as the date it
    // counts from, every undated song would show a release in 1800.
    ReportFixture f;
    f.program.settings.dateFormat = QStringLiteral("d2");
    // An undated song: its second line shows only Z01 and 4, with no date between them.
    f.addSong({"Zappa", "Peaches", "Hot Rats", "CD", "Z01", 1, 0, 0, "", 0, 4});
    f.addSong({"Zawinul", "Badia", "Heavy Weather", "CD", "Z02", 1, 0, 0, "", 64000, 2});
    QCOMPARE(f.run(SongReport::ByArtist), ReportRun::Outcome::Completed);
    const PdfPage page = f.previewed().value(0);
    const PdfWord *zappa = page.find(s("Zappa"));
    QVERIFY(zappa);
    QCOMPARE(page.lineAt(zappa->y + 146, 20), s("Z01 4"));
    const PdfWord *zawinul = page.find(s("Zawinul"));
    QVERIFY(zawinul);
    // Day 64000 is counted from 28 December 1800 and printed as month/day/year.
    QCOMPARE(page.lineAt(zawinul->y + 146, 20),
             s("Z02 ") + QDate(1800, 12, 28).addDays(64000).toString(s("MM/dd/yyyy")) + s(" 2"));
}

void TestSongReports::eastAsianTextPrints()
{
    // A Chinese category name in the title, Korean and Japanese kana in the
    // detail lines: read back from the PDF as written, drawn from a face that
    // has the glyphs (the layout's own face has none of them).
    ReportFixture f;
    // The category name goes into the title, so the heading is checked as well as the detail
    // lines.
    f.categoryName = s("流行歌曲");
    f.addSong({"아이유", "좋은 날", "Real", "CD", "K01", 2, 0, 0, "", 2010, 1});
    f.addSong({"きゃりーぱみゅぱみゅ", "つけまつける", "ぱみゅぱみゅレボリューション", "CD", "J01",
               2, 0, 0, "", 2012, 2});
    for (const char *style : {"Standard", "Brief"}) {
        f.criteria.reportStyle = s(style);
        QCOMPARE(f.run(SongReport::ByCategory), ReportRun::Outcome::Completed);
        f.keepPictures(f.previewPdf, s("east-asian-") + s(style));
        const PdfPage page = f.previewed().value(0);
        QVERIFY2(page.allText().startsWith(s("Music in 流行歌曲 Category")),
                 qPrintable(page.allText()));
        const PdfWord *korean = page.find(s("아이유"));
        QVERIFY2(korean, qPrintable(page.allText()));
        QVERIFY(page.lineAt(korean->y, 20).startsWith(s("아이유 좋은 날 Real CD")));
        const PdfWord *kana = page.find(s("きゃりーぱみゅぱみゅ"));
        QVERIFY2(kana, qPrintable(page.allText()));
        QVERIFY(page.lineAt(kana->y, 20).startsWith(s("きゃりーぱみゅぱみゅ つけまつける")));
        const QString fonts = pdfFonts(f.previewPdf);
        QVERIFY2(fonts.contains(s("LiberationSans")), qPrintable(fonts));
        // Any of several CJK face names passes, since the face comes from whatever fonts the
        // system has.
        QVERIFY2(fonts.contains(QRegularExpression(s("CJK|Gothic|Mincho|Hei|Ming|Song"))),
                 qPrintable(fonts));
    }
}

void TestSongReports::customFontIsAppliedAndRemembered()
{
    ReportFixture f;
    f.criteria.useCustomFont = true;
    // Bold, 10 points, colour 0x123456, with italic set below.
    ReportFont serif = layout::font(s("Liberation Serif"), 10, 700, qRgb(0x12, 0x34, 0x56));
    serif.italic = true;
    f.fontChoice = serif;
    QCOMPARE(f.run(SongReport::ByArtist), ReportRun::Outcome::Completed);
    // fontStarts records the font each dialog call started from; here there was one call.
    QCOMPARE(f.fontStarts.size(), 1);
    // First time: the dialog starts from the layout's own font.
    QCOMPARE(f.fontStarts.first().face, s("MS Sans Serif"));
    QCOMPARE(f.fontStarts.first().points, 8.0);
    // Every control got the font, the page number and the title too.
    const QString fonts = pdfFonts(f.previewPdf);
    QVERIFY2(fonts.contains(s("LiberationSerif-BoldItalic")), qPrintable(fonts));
    // No control kept the layout's own face.
    QVERIFY2(!fonts.contains(s("LiberationSans")), qPrintable(fonts));
    IniFile settings(f.env.mainSettingsPath);
    // Keys name the layout and the report: PrintMUS for Standard, BriefMUS for Brief.
    QCOMPARE(settings.read(s("Fonts"), s("FontNamePrintMUS:SongsByArtist")), s("Liberation Serif"));
    QCOMPARE(settings.read(s("Fonts"), s("FontSizePrintMUS:SongsByArtist")), s("10"));
    // The colour is stored as red + green × 256 + blue × 65536: 18 + 13312 + 5636096 = 5649426.
    QCOMPARE(settings.read(s("Fonts"), s("FontColorPrintMUS:SongsByArtist")),
             QString::number(0x12 + 0x34 * 256 + 0x56 * 65536));
    // The stored style is the weight 700 plus 4096, for this italic font.
    QCOMPARE(settings.read(s("Fonts"), s("FontStylePrintMUS:SongsByArtist")),
             QString::number(700 + 4096));

    // The next run of the same report offers the stored font.
    f.fontChoice.reset(); // and this time the dialog is cancelled
    QCOMPARE(f.run(SongReport::ByArtist), ReportRun::Outcome::Completed);
    QCOMPARE(f.fontStarts.size(), 2);
    // The second run starts the dialog from the stored font, which equals serif.
    QCOMPARE(f.fontStarts.at(1), serif);
    // Cancelled: the layout's fonts, the settings untouched.
    QVERIFY(pdfFonts(f.previewPdf).contains(s("LiberationSans")));
    // A cancelled dialog writes nothing, so the stored size is still 10.
    QCOMPARE(settings.read(s("Fonts"), s("FontSizePrintMUS:SongsByArtist")), s("10"));

    // The Brief twin has its own keys.
    f.criteria.reportStyle = s("Brief");
    QCOMPARE(f.run(SongReport::ByArtist), ReportRun::Outcome::Completed);
    QCOMPARE(f.fontStarts.size(), 3);
    QCOMPARE(f.fontStarts.at(2).face, s("MS Sans Serif"));
    // Brief has no stored font, so it starts from the layout's font, and the cancelled dialog
    // stores nothing for it.
    QVERIFY(settings.read(s("Fonts"), s("FontNameBriefMUS:SongsByArtist")).isEmpty());
}

void TestSongReports::junkCustomFontKeysFallBack()
{
    ReportFixture f;
    IniFile settings(f.env.mainSettingsPath);
    // Only the face is usable: the size is not a number, the colour is negative and the style is
    // too large for any integer.
    QVERIFY(settings.writeValues(
        s("Fonts"), {{s("FontNamePrintMUS:SongsByTitle"), s("No Such Face At All")},
                     {s("FontSizePrintMUS:SongsByTitle"), s("a lot")},
                     {s("FontColorPrintMUS:SongsByTitle"), s("-77")},
                     {s("FontStylePrintMUS:SongsByTitle"), s("99999999999999999999")}}));
    f.criteria.useCustomFont = true;
    ReportFont chosen;
    // The chooser accepts the font it is offered, so the run prints with what the stored keys
    // gave.
    f.env.chooseFont = [&](const ReportFont &start) {
        chosen = start;
        return std::optional<ReportFont>(start); // the user confirms what is offered
    };
    QCOMPARE(f.run(SongReport::ByTitle), ReportRun::Outcome::Completed);
    // The stored face is kept even though no such face exists; size, colour and style fall back.
    QCOMPARE(chosen.face, s("No Such Face At All"));
    QCOMPARE(chosen.points, 8.0);          // the layout's size
    QCOMPARE(chosen.color, qRgb(0, 0, 0)); // black
    QCOMPARE(chosen.weight, 400);
    // The unknown face prints in the fallback face; the report is whole.
    QVERIFY(pdfFonts(f.previewPdf).contains(fallbackFace().remove(QLatin1Char(' '))));
    QVERIFY(f.previewed().value(0).find(s("Yesterday")));
    QVERIFY(f.prompter.shown.isEmpty());
}

void TestSongReports::customFontIgnoredWhereNotOffered()
{
    // By Chart (both styles), Brief By Album and Brief By User-Defined Key
    // offer no custom font.
    for (auto [report, style] : {std::pair{SongReport::ByChart, "Standard"},
                                 {SongReport::ByChart, "Brief"},
                                 {SongReport::ByAlbum, "Brief"},
                                 {SongReport::ByUdk, "Brief"}}) {
        ReportFixture f;
        f.criteria.useCustomFont = true;
        f.criteria.reportStyle = s(style);
        f.fontChoice = layout::font(s("Liberation Serif"), 12);
        QCOMPARE(f.run(report), ReportRun::Outcome::Completed);
        QVERIFY(f.fontStarts.isEmpty());
    }
    ReportFixture f;
    f.criteria.useCustomFont = true;
    QCOMPARE(f.run(SongReport::ByUdk), ReportRun::Outcome::Completed);
    QCOMPARE(f.fontStarts.size(), 1); // the Standard one does
}

void TestSongReports::cancelledCriteriaOrCategoryOpenNothing()
{
    ReportFixture f;
    // The songs table's open count before the run; a cancelled criteria window must leave it
    // unchanged.
    const int songsOpen = f.program.useCount(TableId::Songs);
    f.criteriaOk = false;
    QCOMPARE(f.run(SongReport::ByArtist), ReportRun::Outcome::Cancelled);
    QCOMPARE(f.program.useCount(TableId::Songs), songsOpen);
    QCOMPARE(f.program.response, int(Program::Cancelled));
    QCOMPARE(f.previewCalls, 0);

    // By Category asks for the category before the criteria window.
    f.criteriaOk = true;
    // With the category choice cancelled, the criteria window is never reached, so no noun is
    // recorded.
    f.categoryChosen = false;
    f.nouns.clear();
    QCOMPARE(f.run(SongReport::ByCategory), ReportRun::Outcome::Cancelled);
    QCOMPARE(f.categoryCalls, 1);
    QVERIFY(f.nouns.isEmpty());
    QCOMPARE(f.previewCalls, 0);
    QCOMPARE(f.program.useCount(TableId::Songs), songsOpen);
    QCOMPARE(f.program.useCount(TableId::Categories), 1);
}

void TestSongReports::cancellation_data()
{
    // Ticks of one record each, so the run is cancelled half way.
    QTest::addColumn<QList<int>>("answers"); // to the cancel questions, in turn
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("previewed"); // pages previewed; -1 none
    // recordsPerCycle is the size of the last tick: 25 where the first answer is No, and 1 in
    // every row where it is Yes.
    QTest::addColumn<int>("recordsPerCycle");
    QTest::newRow("no: the run goes on")
        << QList<int>{No} << int(ReportRun::Outcome::Completed) << 3 << 25;
    // Two answers are needed because the second question is asked only after a Yes.
    QTest::newRow("yes, yes: the pages so far")
        << QList<int>{Yes, Yes} << int(ReportRun::Outcome::PartialPreview) << 2 << 1;
    QTest::newRow("yes, no: cancelled")
        << QList<int>{Yes, No} << int(ReportRun::Outcome::Cancelled) << -1 << 1;
    // Ignore goes on to all three pages, one record per tick.
    QTest::newRow("yes, ignore: on, a record a tick")
        << QList<int>{Yes, Ignore} << int(ReportRun::Outcome::Completed) << 3 << 1;
}

void TestSongReports::cancellation()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, outcome);
    QFETCH(int, previewed);
    QFETCH(int, recordsPerCycle);
    ReportFixture f;
    // Enough songs for three pages of the Standard By Artist layout (21 a page).
    for (int i = 0; i < 50; ++i)
        f.addSong({"Zappa", "Zoot Allures", "Zoot", "CD", "Z1", 1, 0, 0, "", 1976, i + 1});
    // Each answer is queued as a Button for the prompter, in turn.
    for (int a : answers)
        f.prompter.answers << Button(a);
    // The callback runs on each tick. At the chosen tick it returns the result of cancel, and true
    // otherwise.
    const ReportRun::Outcome result = f.run(SongReport::ByArtist, [&](ReportRun &run, int tick) {
        // Cancel once the second page has begun.
        if (tick == 1 && run.writer()->pageCount() == 2)
            return run.cancel();
        return true;
    });
    QCOMPARE(int(result), outcome);
    // The first question defaults to No.
    QCOMPARE(f.prompter.shown.first().text, s("Are you sure you want to CANCEL this Report?"));
    QCOMPARE(f.prompter.shown.first().defaultButton, No);
    if (answers.size() > 1) {
        QCOMPARE(f.prompter.shown.at(1).text,
                 s("Report Cancellation Requested!\n \nPreview Report generated so far?"));
        QCOMPARE(f.prompter.shown.at(1).buttons, Buttons(Yes | No | Ignore));
    }
    QCOMPARE(f.lastRecordsPerCycle, recordsPerCycle);
    // previewed −1 means no preview call; otherwise the number of pages previewed must match.
    QCOMPARE(f.previewCalls, previewed < 0 ? 0 : 1);
    if (previewed >= 0)
        QCOMPARE(f.previewPages, previewed);
    // Only a cancel that ends without a preview sets the response to Cancelled; a partial preview
    // counts as completed.
    QCOMPARE(f.program.response, outcome == int(ReportRun::Outcome::Cancelled)
                                     ? int(Program::Cancelled)
                                     : int(Program::Completed));
}

void TestSongReports::cancelWithoutPreviewPrintsNothing()
{
    ReportFixture f;
    for (int i = 0; i < 50; ++i)
        f.addSong({"Zappa", "Zoot Allures", "Zoot", "CD", "Z1", 1, 0, 0, "", 1976, i + 1});
    // On the printing route there is no question about a preview after Yes, so the run ends at
    // once.
    f.criteria.previewRequested = false;
    f.prompter.answers << Yes; // sure; no second question without a preview
    QCOMPARE(f.run(SongReport::ByArtist, [](ReportRun &run, int) { return run.cancel(); }),
             ReportRun::Outcome::Cancelled);
    QCOMPARE(f.prompter.shown.size(), 1);
    // No PDF is made for the printer.
    QVERIFY(!QFile::exists(f.printedPdf));
}

void TestSongReports::routes_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("previewAnswer");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("toList");
    QTest::addColumn<int>("printedPages");
    // A single copy goes straight to the printer, without the page list.
    QTest::newRow("straight to the printer") << false << 0 << 1 << false << false << 1;
    // Three uncollated copies of the one-page report go through the page list and print 3 pages.
    QTest::newRow("copies the printer cannot make: page list")
        << false << 0 << 3 << false << true << 3;
    QTest::newRow("collated copies: page list") << false << 0 << 2 << true << true << 2;
    // previewAnswer 1 prints from the preview, and 2 closes it without printing.
    QTest::newRow("preview, then print with copies") << true << 1 << 2 << true << true << 2;
    QTest::newRow("preview, closed without printing") << true << 2 << 1 << false << true << 0;
}

void TestSongReports::routes()
{
    QFETCH(bool, preview);
    QFETCH(int, previewAnswer);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, toList);
    QFETCH(int, printedPages);
    ReportFixture f;
    f.criteria.previewRequested = preview;
    f.previewAnswer = previewAnswer;
    // The user's copy count and collation are set on the fixture's printer; the run must leave
    // them as set.
    f.printer.setCopyCount(copies);
    f.printer.setCollateCopies(collate);
    // The run is driven by hand: tick until it returns false, then finish sends the pages on.
    ReportRun run(f.program, f.env, songReportDefinition(SongReport::ByArtist));
    QVERIFY(run.start());
    while (run.tick())
        ;
    // By the time the ticks end, the run has settled whether the pages go to the list.
    QCOMPARE(run.pagesToList(), toList);
    run.finish();
    QCOMPARE(run.outcome(), ReportRun::Outcome::Completed);
    QCOMPARE(f.previewCalls, preview ? 1 : 0);
    QCOMPARE(f.printed().size(), printedPages);
    if (printedPages > 0)
        QVERIFY(f.printed().last().find(s("Yesterday")));
    // The printer's settings are the user's again.
    QCOMPARE(f.printer.copyCount(), copies);
    QVERIFY(f.prompter.shown.isEmpty());
}

void TestSongReports::emptyResults_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("message"); // empty: none
    // An empty table ends as NothingRead with no message, whether previewing or printing.
    QTest::newRow("empty table: silent")
        << int(SongReport::ByArtist) << true << QString() << true << QString();
    QTest::newRow("empty table, printing: silent")
        << int(SongReport::ByArtist) << true << QString() << false << QString();
    // Songs exist but none match: the outcome is Completed, with one NOTE whose text depends on
    // the route.
    QTest::newRow("nothing selected, preview")
        << int(SongReport::ByArtist) << false << s("xyz") << true << s("Nothing to Preview.");
    QTest::newRow("nothing selected, printing")
        << int(SongReport::ByArtist) << false << s("xyz") << false << s("Nothing to Print.");
    // The selection 0 matches only songs without a tempo, which By BPM never prints.
    QTest::newRow("only tempo-less songs selected")
        << int(SongReport::ByBpm) << false << s("0") << true << s("Nothing to Preview.");
}

void TestSongReports::emptyResults()
{
    QFETCH(int, report);
    QFETCH(bool, emptyTable);
    QFETCH(QString, selection);
    QFETCH(bool, preview);
    QFETCH(QString, message);
    ReportFixture f;
    if (emptyTable)
        QCOMPARE(f.program.database().exec(s("DELETE FROM crxdata")), StorageCode::NoError);
    f.criteria.previewRequested = preview;
    if (!selection.isEmpty()) {
        f.criteria.selectedOrAll = s("Selected");
        f.criteria.reportSelection = selection;
    }
    const ReportRun::Outcome outcome = f.run(SongReport(report));
    // A selection that matches nothing still reads records, so its outcome is Completed rather
    // than NothingRead.
    QCOMPARE(outcome, emptyTable ? ReportRun::Outcome::NothingRead : ReportRun::Outcome::Completed);
    QCOMPARE(f.previewCalls, 0);
    QVERIFY(!QFile::exists(f.printedPdf));
    if (message.isEmpty()) {
        QVERIFY(f.prompter.shown.isEmpty());
    } else {
        QCOMPARE(f.prompter.shown.size(), 1);
        QCOMPARE(f.prompter.shown.first().text, message);
        QCOMPARE(f.prompter.shown.first().caption, s("NOTE..."));
        QCOMPARE(f.prompter.shown.first().icon, Icon::Information);
    }
}

void TestSongReports::printerFailuresLeaveTheCatalogue_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("output"); // the PDF file; "queue:" a printer queue
    QTest::addColumn<QString>("expected");
    QTest::newRow("unwritable PDF path")
        << false << s("no/such/folder/out.pdf") << s("cannot be written");
    QTest::newRow("unwritable PDF path after the preview")
        << true << s("no/such/folder/out.pdf") << s("cannot be written");
    QTest::newRow("no printer chosen") << false << s("none") << s("No printer");
    // Without a print system the toolkit makes a missing queue a file printer with no file.
    QTest::newRow("a queue that is gone")
        << false << s("queue:cantorix-no-such-queue") << s("not available|No printer");
}

void TestSongReports::printerFailuresLeaveTheCatalogue()
{
    QFETCH(bool, preview);
    QFETCH(QString, output);
    QFETCH(QString, expected);
    ReportFixture f;
    f.criteria.previewRequested = preview;
    f.previewAnswer = 1;
    if (output == s("none")) {
        f.env.printer = nullptr;
    } else if (output.startsWith(s("queue:"))) {
        f.printer.setOutputFileName(QString());
        f.printer.setOutputFormat(QPrinter::NativeFormat);
        f.printer.setPrinterName(output.mid(6));
        // When the toolkit has swapped in the default queue the failure cannot happen, so the row
        // is skipped.
        if (f.printer.outputFormat() == QPrinter::NativeFormat &&
            f.printer.printerName() != output.mid(6))
            QSKIP("The toolkit put the default queue in place of the missing one");
    } else {
        f.printer.setOutputFileName(f.catalogue.dir.filePath(output));
    }
    // The database's change count before the run; a failed print must add none.
    const qint64 changes = f.program.database().totalChanges();
    const ReportRun::Outcome outcome = f.run(SongReport::ByArtist);
    // With a preview the pages were shown first, so the outcome is Completed even though printing
    // from it failed.
    QCOMPARE(outcome, preview ? ReportRun::Outcome::Completed : ReportRun::Outcome::Failed);
    QCOMPARE(f.prompter.shown.size(), 1);
    QCOMPARE(f.prompter.shown.first().caption, s("Print Error"));
    QVERIFY2(f.prompter.shown.first().text.contains(QRegularExpression(expected)),
             qPrintable(f.prompter.shown.first().text));
    QCOMPARE(f.program.database().totalChanges(), changes);
    QCOMPARE(f.program.useCount(TableId::Songs), 1); // the fixture's own open only
}

void TestSongReports::pagesThatCannotBeWrittenStopTheRun()
{
    ReportFixture f;
    for (int i = 0; i < 60; ++i)
        f.addSong({"Zappa", "Zoot Allures", "Zoot", "CD", "Z1", 1, 0, 0, "", 1976, i + 1});
    // The folder of the pages goes after the first page was written.
    const ReportRun::Outcome outcome = f.run(SongReport::ByArtist, [&](ReportRun &run, int) {
        if (run.pages().count() == 1)
            QDir(f.env.pageFolder).removeRecursively();
        return true;
    });
    QCOMPARE(outcome, ReportRun::Outcome::Failed);
    QCOMPARE(f.previewCalls, 0);
    QCOMPARE(f.prompter.shown.size(), 1);
    QCOMPARE(f.prompter.shown.first().caption, s("Print Error"));
    QVERIFY(f.prompter.shown.first().text.contains(s("could not be written")));
}

void TestSongReports::readErrorEndsTheRecordLoop()
{
    ReportFixture f;
    for (int i = 0; i < 60; ++i)
        f.addSong({"Zappa", "Zoot Allures", "Zoot", "CD", "Z1", 1, 0, 0, "", 1976, i + 1});
    // Half way the songs' table is gone: a read error other than the end.
    // No transaction is left open while its message waits for the user.
    bool heldWhileAsking = false;
    // onShow runs as each message is shown and records whether a transaction was open at that
    // moment.
    f.prompter.onShow = [&](const Message &) {
        heldWhileAsking |= f.program.database().inTransaction();
    };
    bool renamed = false;
    // At tick 1 the songs table is renamed under the run, so the next read fails with an error
    // other than the end.
    const ReportRun::Outcome outcome = f.run(SongReport::ByArtist, [&](ReportRun &, int tick) {
        if (tick == 1) {
            renamed = f.program.database().exec(s("ALTER TABLE crxdata RENAME TO crxdata_away")) ==
                      StorageCode::NoError;
        }
        return true;
    });
    QVERIFY(renamed);
    QVERIFY(!heldWhileAsking);
    QCOMPARE(f.prompter.shown.size(), 1);
    QCOMPARE(f.prompter.shown.first().caption, s("Record Retrieval Error"));
    QVERIFY(f.prompter.shown.first().text.contains(s("Cantorix")));
    // The engine's own words, kept past the end of the tick's read transaction.
    QVERIFY2(f.prompter.shown.first().text.contains(s("no such table")),
             qPrintable(f.prompter.shown.first().text));
    // As if the table had ended: the pages made so far are previewed.
    QCOMPARE(outcome, ReportRun::Outcome::Completed);
    // The error is treated like the end of the table, so the pages so far are previewed once.
    QCOMPARE(f.previewCalls, 1);
    QVERIFY(f.previewPages >= 1);
    // The table gets its old name back.
    QCOMPARE(f.program.database().exec(s("ALTER TABLE crxdata_away RENAME TO crxdata")),
             StorageCode::NoError);
}

void TestSongReports::reportDoesNotMoveTheSharedBuffer()
{
    ReportFixture f;
    // This is the songs table the rest of the program shares, set to title order and moved to its
    // first record.
    Table &songs = f.program.table(TableId::Songs);
    songs.setOrder(songs.decl().keyIndex(mus::SongsByTitle));
    QCOMPARE(songs.next(), StorageCode::NoError); // a window shows "Army of Me"
    const Record before = songs.buffer();
    const qint64 position = songs.position();
    ReportRun run(f.program, f.env, songReportDefinition(SongReport::ByArtist));
    QVERIFY(run.start());
    // Each tick must leave the shared record buffer alone and hold no transaction between ticks.
    while (run.tick()) {
        QCOMPARE(songs.buffer(), before);
        QVERIFY(!f.program.database().inTransaction()); // nothing held between ticks
    }
    QCOMPARE(songs.buffer(), before);
    // The position is also unchanged after all the ticks; finish is called last.
    QCOMPARE(songs.position(), position);
    run.finish();
}

void TestSongReports::manyPagesFlowAndNumber()
{
    ReportFixture f;
    // These 100 songs plus the fixture's eight make the 108 bands counted below.
    for (int i = 0; i < 100; ++i)
        f.addSong({"Zappa", "Zoot Allures", "Zoot", "CD", "Z1", 1, 0, 0, "", 1976, i + 1});
    f.criteria.reportStyle = s("Brief");
    QCOMPARE(f.run(SongReport::ByArtist), ReportRun::Outcome::Completed);
    const QList<PdfPage> pages = f.previewed();
    // 108 one-line bands of 0.177 inch in a 9.083-inch body: 51 a page.
    QCOMPARE(pages.size(), 3);
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY(pages.at(p).allText().startsWith(s("Songs by Artist")));
        // Each page ends with its own number, counted from 1.
        QVERIFY2(pages.at(p).allText().endsWith(QStringLiteral("Page %1").arg(p + 1)),
                 qPrintable(pages.at(p).allText()));
    }
    int zappas = 0;
    for (const PdfPage &p : pages)
        zappas += p.texts().count(s("Zappa"));
    // Every Zappa song prints exactly once across the pages, so none is lost at a page break.
    QCOMPARE(zappas, 100);
    f.keepPictures(f.previewPdf, s("brief-by-artist-3-pages"));
}

QTEST_MAIN(TestSongReports)
#include "tst_songreports.moc"
