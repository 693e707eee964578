// The song pick list: its texts, the six orders and their locators, the
// category range of "By Category", what select and close hand back, and
// what is kept between runs.
#include "common/scratchdirectory.h"
#include "common/viewwatch.h"
#include "common/screenshots.h"
#include "../store/catalogue.h"

#include "lists/pagelist.h"
#include "platform/settings/inifile.h"
#include "songs/browselookup.h"
#include "songs/selectfilenumber.h"
#include "store/settingspaths.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

using namespace cx;

namespace {

// Turns a UTF-8 literal into a QString; every column name, button name and expected text in these
// tests goes through it.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Splits a '|'-joined list of expected values. An empty input gives an empty list rather than a
// list holding one empty string, while empty parts inside are kept: "Jazz|Rock||Rock" gives four
// entries, the third empty.
QStringList names(const char *joined)
{
    const QString all = s(joined);
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('|'));
}

// Delivers a single key press, with no release and no modifiers, straight to the widget and
// synchronously. The text argument carries the typed character that the locator reads.
void key(QWidget *w, int k, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

// Types text one key at a time. Letters map to Qt::Key_A plus their offset from 'A' after
// upper-casing ('q' gives 'Q' - 'A' = 16, so Qt::Key_Q). Digits map to Qt::Key_0 plus their value.
// Anything else becomes Qt::Key_Space. The character itself always goes as the event text.
void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        int k = Qt::Key_Space;
        if (c.isLetter())
            k = Qt::Key_A + (c.toUpper().unicode() - u'A');
        else if (c.isDigit())
            k = Qt::Key_0 + (c.unicode() - u'0');
        key(w, k, QString(c));
    }
}

// One song row of test data. A category of 0 means the song has none. Chart is its chart place.
struct Song {
    int id;
    const char *artist, *title, *album, *media, *fileNumber;
    int category, chart;
};

// Four songs whose orders all differ; Yellow has no category, Waterloo chart place 0.
void addSongs(TestCatalogue &c)
{
    // Category 1 is Rock and 2 is Jazz, so by name Jazz sorts before Rock although its ID is
    // higher.
    c.add(TableId::Categories, {{s("CAT:CategoryID"), 1}, {s("CAT:Category"), s("Rock")}});
    c.add(TableId::Categories, {{s("CAT:CategoryID"), 2}, {s("CAT:Category"), s("Jazz")}});
    const Song songs[] = {
        {1, "Queen", "Bohemian Rhapsody", "A Night at the Opera", "CD", "F003", 1, 2},
        {2, "ABBA", "Waterloo", "Waterloo", "LP", "F001", 2, 0},
        {3, "Blondie", "Atomic", "Eat to the Beat", "CD", "F002", 1, 1},
        {4, "Coldplay", "Yellow", "Parachutes", "Tape", "F004", 0, 3},
    };
    // Each song is written with all its columns, so every tab's order has a value to sort on.
    for (const Song &song : songs)
        c.add(TableId::Songs, {{s("MUS:ID"), song.id},
                               {s("MUS:Artist"), s(song.artist)},
                               {s("MUS:Title"), s(song.title)},
                               {s("MUS:Album"), s(song.album)},
                               {s("MUS:Media"), s(song.media)},
                               {s("MUS:FileNumber"), s(song.fileNumber)},
                               {s("MUS:CategoryID"), song.category},
                               {s("MUS:ChartNumber"), song.chart}});
}

// Sets the category the By Category tab is limited to. The Categories table is cleared first, then
// only the ID is set in its buffer.
void setCategoryBuffer(TestCatalogue &c, int id)
{
    Table &cat = c.table(TableId::Categories);
    cat.clear();
    cat.buffer().set(s("CAT:CategoryID"), id);
}

// Reads the Title of every row the list controller currently holds, top to bottom, so a test can
// compare a tab's order as a plain list.
QStringList titles(SelectFileNumber &w)
{
    ListController &l = w.controller();
    QStringList out;
    for (int r = 0; r < l.rows().size(); ++r)
        out << l.value(r, s("MUS:Title")).toString();
    return out;
}

QString highlightedTitle(SelectFileNumber &w)
{
    ListController &l = w.controller();
    // Title of the row the controller has highlighted, which is where typing in the locator lands.
    return l.value(l.highlightedRow(), s("MUS:Title")).toString();
}

qint64 bufferId(TestCatalogue &c)
{
    // The song ID left in the Songs buffer: what select, close or escape hands back to the caller.
    return c.table(TableId::Songs).buffer().number(s("MUS:ID"));
}

} // namespace

class TestSelectFileNumber : public QObject
{
    Q_OBJECT
private slots:
    // Each test function gets its own scratch directory and drops it in cleanup, so settings and
    // the position file written by one test never reach the next.
    void init() { m_dir = std::make_unique<ScratchDirectory>(); }
    void cleanup() { m_dir.reset(); }

    void windowTexts_data();
    void windowTexts();
    void ordersAndLocators_data();
    void ordersAndLocators();
    void selectAndClose_data();
    void selectAndClose();
    void runReturnsTheChosenSong();
    void recordButtonsMoveTheList();
    void readErrorEndsTheList();
    void categoryRange_data();
    void categoryRange();
    void rowsLeaveTheCategoryRecordWhereItWas();
    void layoutAndPositionAreKept();

    void windowShowsTheRowsItHolds();
private:
    std::unique_ptr<ScratchDirectory> m_dir;
};

// Runs the text checks both with and without the select request, because the Select button's state
// depends on it.
void TestSelectFileNumber::windowTexts_data()
{
    QTest::addColumn<bool>("selectMode");
    QTest::newRow("called to select") << true;
    QTest::newRow("called without the select request") << false;
}

void TestSelectFileNumber::windowTexts()
{
    QFETCH(bool, selectMode);
    TestCatalogue c;
    addSongs(c);
    SelectFileNumber w(*c.program, selectMode);
    w.show();
    QVERIFY(w.isOpen());
    // The count in the title is the number of songs, here the four added by addSongs.
    QCOMPARE(w.windowTitle(), s("Browse Music Database - 4 entries"));
    QStringList tabs;
    for (int i = 0; i < w.tabs()->count(); ++i)
        tabs << w.tabs()->tabText(i);
    QCOMPARE(tabs, names("By Artist|By Title|By Album|By Media|By Category|By Chart #"));
    QAbstractItemModel *model = w.list()->view()->model();
    QStringList headers;
    for (int i = 0; i < model->columnCount(); ++i)
        headers << model->headerData(i, Qt::Horizontal).toString();
    QCOMPARE(headers, names("Artist|Title|Album|Media|File Number|Release Date|Category"));
    // Row 0 in the opening By Artist order is ABBA, whose category 2 is Jazz. Column 6 is the
    // Category column.
    QCOMPARE(model->data(model->index(0, 6)).toString(), s("Jazz")); // ABBA's category
    QCOMPARE(w.findChild<QLabel *>(s("locatorCaption"))->text(), s("Locator:"));
    QPushButton *select = w.button(s("select"));
    QCOMPARE(select->text(), s("&Select"));
    // Select is enabled, and is the default button, only when the window was asked to select.
    QCOMPARE(select->isEnabled(), selectMode);
    QCOMPARE(select->isDefault(), selectMode);
    QCOMPARE(w.button(s("close"))->text(), s("Cl&ose"));
    QPushButton *selectCategory = w.button(s("selectCategory"));
    QCOMPARE(selectCategory->text(), s("&Select Category"));
    // The Select Category button shows only while the By Category tab is current and hides again
    // on any other tab.
    QVERIFY(!selectCategory->isVisible());
    w.setTab(SelectFileNumber::ByCategory);
    QVERIFY(selectCategory->isVisible());
    w.setTab(SelectFileNumber::ByChartNumber);
    QVERIFY(!selectCategory->isVisible());
}

void TestSelectFileNumber::ordersAndLocators_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order"); // titles, in the tab's order
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("located"); // the title highlighted after typing
    using W = SelectFileNumber;
    // By artist the order is ABBA, Blondie, Coldplay, Queen. "qu" matches only Queen, so Bohemian
    // Rhapsody is highlighted.
    QTest::newRow("By Artist") << int(W::ByArtist)
                               << names("Waterloo|Atomic|Yellow|Bohemian Rhapsody") << s("qu")
                               << s("Bohemian Rhapsody");
    QTest::newRow("By Title") << int(W::ByTitle)
                              << names("Atomic|Bohemian Rhapsody|Waterloo|Yellow") << s("w")
                              << s("Waterloo");
    // Albums sort as A Night at the Opera, Eat to the Beat, Parachutes, Waterloo. "pa" reaches
    // Parachutes, Coldplay's album, so Yellow is highlighted.
    QTest::newRow("By Album") << int(W::ByAlbum)
                              << names("Bohemian Rhapsody|Atomic|Yellow|Waterloo") << s("pa")
                              << s("Yellow");
    // the file number orders songs of one media
    QTest::newRow("By Media") << int(W::ByMedia)
                              << names("Atomic|Bohemian Rhapsody|Waterloo|Yellow") << s("lp")
                              << s("Waterloo");
    // category 1 in force: Waterloo is of another, Yellow of none
    QTest::newRow("By Category, by artist") << int(W::ByCategory)
                                            << names("Atomic|Bohemian Rhapsody") << s("q")
                                            << s("Bohemian Rhapsody");
    // the locator is read as a number
    QTest::newRow("By Chart #") << int(W::ByChartNumber)
                                << names("Waterloo|Atomic|Bohemian Rhapsody|Yellow") << s("3")
                                << s("Yellow");
}

// For each tab this checks the order it shows, that typing highlights the matching song, and that
// switching tabs or moving the list empties the locator.
void TestSelectFileNumber::ordersAndLocators()
{
    QFETCH(int, tab);
    QFETCH(QStringList, order);
    QFETCH(QString, typed);
    QFETCH(QString, located);
    TestCatalogue c;
    addSongs(c);
    // Category 1 (Rock) in the Categories buffer limits the By Category tab to Atomic and Bohemian
    // Rhapsody.
    setCategoryBuffer(c, 1);
    SelectFileNumber w(*c.program);
    w.show();
    // leave a locator behind on the first tab: another tab starts without it
    typeText(w.list()->view(), s("c"));
    QCOMPARE(highlightedTitle(w), s("Yellow"));
    w.tabs()->setCurrentIndex(tab);
    QCOMPARE(w.controller().order(), tab);
    // Setting the index of the tab already shown changes nothing, so only the By Artist row still
    // sees the "c".
    QCOMPARE(w.locator()->text(), tab == SelectFileNumber::ByArtist ? s("c") : QString());
    if (tab != SelectFileNumber::ByArtist) {
        QCOMPARE(titles(w), order);
        typeText(w.list()->view(), typed);
        QCOMPARE(w.locator()->text(), typed);
        QCOMPARE(highlightedTitle(w), located);
    } else {
        // This row never switched tabs, so it clears the leftover locator by scrolling before
        // comparing the order.
        w.controller().top(); // a scroll clears the locator
        QCOMPARE(w.locator()->text(), QString());
        QCOMPARE(titles(w), order);
    }
    // moving the list clears the locator again
    w.controller().lineDown();
    QCOMPARE(w.locator()->text(), QString());
}

void TestSelectFileNumber::selectAndClose_data()
{
    QTest::addColumn<bool>("selectMode");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("response");
    QTest::addColumn<bool>("stillOpen");
    // Each row gives the action, the response the program must end with, and whether the window
    // stays open.
    QTest::newRow("select") << true << s("select") << int(Program::Completed) << false;
    QTest::newRow("double click, select mode") << true << s("double click")
                                               << int(Program::Completed) << false;
    QTest::newRow("close") << true << s("close") << int(Program::Cancelled) << false;
    QTest::newRow("escape") << true << s("escape") << int(Program::Cancelled) << false;
    QTest::newRow("double click, not selecting")
        << false << s("double click") << int(Program::NoResponse) << true;
    QTest::newRow("select, not selecting")
        << false << s("select") << int(Program::NoResponse) << true;
}

void TestSelectFileNumber::selectAndClose()
{
    QFETCH(bool, selectMode);
    QFETCH(QString, action);
    QFETCH(int, response);
    QFETCH(bool, stillOpen);
    TestCatalogue c;
    addSongs(c);
    SelectFileNumber w(*c.program, selectMode);
    w.show();
    // In title order the rows are Atomic, Bohemian Rhapsody and so on, so after top and one
    // lineDown the highlighted song is ID 1.
    w.setTab(SelectFileNumber::ByTitle);
    w.controller().top();
    w.controller().lineDown(); // Bohemian Rhapsody
    // With the Songs table cleared, the ID checked at the end can only have come from the window:
    // 1 when it closed, 0 when it stayed open.
    c.table(TableId::Songs).clear();
    // Resetting the response means the value compared afterwards is the one this action set.
    c.program->response = Program::NoResponse;
    if (action == s("select"))
        w.button(s("select"))->click();
    else if (action == s("double click"))
        emit w.list()->activated();
    else if (action == s("close"))
        w.button(s("close"))->click();
    else
        key(&w, Qt::Key_Escape);
    QCOMPARE(c.program->response, response);
    QCOMPARE(w.isVisible(), stillOpen);
    // whether chosen or not, a closed window leaves the highlighted song in the buffer
    QCOMPARE(bufferId(c), stillOpen ? 0 : 1);
}

// runSelectFileNumber blocks in a modal loop. The zero-delay timer fires inside that loop, finds
// the pick list as the active modal widget and drives it. If no pick list is found, seen stays
// false and the test fails.
void TestSelectFileNumber::runReturnsTheChosenSong()
{
    TestCatalogue c;
    addSongs(c);
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        auto *w = qobject_cast<SelectFileNumber *>(QApplication::activeModalWidget());
        if (!w)
            return;
        seen = true;
        // The list opens by artist on ABBA, so one line down is Blondie's Atomic, which is song ID
        // 3.
        w->controller().lineDown(); // Blondie, Atomic
        w->button(s("select"))->click();
    });
    QCOMPARE(runSelectFileNumber(*c.program), int(Program::Completed));
    QVERIFY(seen);
    QCOMPARE(bufferId(c), 3);
}

// While the pick list keeps the program waiting, its own record and page
// buttons move the list as the frame's would.
void TestSelectFileNumber::recordButtonsMoveTheList()
{
    TestCatalogue c;
    addSongs(c);
    // The timer acts inside the modal loop. A QVERIFY in this lambda only returns from the lambda.
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<SelectFileNumber *>(QApplication::activeModalWidget());
        QVERIFY(w);
        const auto press = [w](const char *name) {
            auto *button = w->findChild<QAction *>(s(name));
            QVERIFY(button);
            button->trigger();
        };
        // The bottom row by artist is Queen, and one up from it is Coldplay, so the final check
        // expects song ID 4.
        press("moveBottom"); // Queen
        press("moveUp");     // Coldplay
        saveScreenshot(w, s("selectfilenumber"));
        w->button(s("select"))->click();
    });
    QCOMPARE(runSelectFileNumber(*c.program), int(Program::Completed));
    QCOMPARE(bufferId(c), 4);
}

// A read that fails names the songs file and ends the pick list cancelled.
void TestSelectFileNumber::readErrorEndsTheList()
{
    TestCatalogue c;
    addSongs(c);
    SelectFileNumber w(*c.program, true);
    w.show();
    // The response is reset, then the Songs table is closed so the next read the controller makes
    // fails. Moving to the bottom forces that read.
    c.program->response = Program::NoResponse;
    c.table(TableId::Songs).close();
    w.controller().bottom();
    // Exactly one prompt is shown, with this caption.
    QCOMPARE(c.prompter.captions(), QStringList{s("Record Retrieval Error")});
    QVERIFY(c.prompter.shown.at(0).text.contains(s("from the Cantorix file")));
    QVERIFY(!w.isVisible());
    QCOMPARE(c.program->response, int(Program::Cancelled));
}

void TestSelectFileNumber::categoryRange_data()
{
    // The browse window lists categories by name, so row 0 is Jazz (ID 2) and row 1 is Rock (ID
    // 1).
    QTest::addColumn<int>("rowInBrowse"); // the categories by name: Jazz, Rock
    QTest::addColumn<QString>("button");
    QTest::addColumn<qint64>("category");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("Jazz chosen") << 0 << s("select") << qint64(2) << names("Waterloo");
    QTest::newRow("Rock chosen") << 1 << s("select") << qint64(1)
                                 << names("Atomic|Bohemian Rhapsody");
    // Closing the browse window without choosing leaves the category at 0, and the tab lists
    // nothing.
    QTest::newRow("browse closed on Rock") << 1 << s("close") << qint64(0) << QStringList();
}

void TestSelectFileNumber::categoryRange()
{
    QFETCH(int, rowInBrowse);
    QFETCH(QString, button);
    QFETCH(qint64, category);
    QFETCH(QStringList, listed);
    TestCatalogue c;
    addSongs(c);
    // Category 0 in the buffer means no category is chosen yet.
    setCategoryBuffer(c, 0);
    SelectFileNumber w(*c.program);
    w.show();
    w.setTab(SelectFileNumber::ByCategory);
    // no category yet: nothing, not even the song that has none
    QCOMPARE(w.category(), qint64(0));
    QCOMPARE(titles(w), QStringList());

    bool seen = false;
    // This fires inside the modal BrowseCategories loop opened by the Select Category click. It
    // moves down rowInBrowse rows, then presses the given button.
    QTimer::singleShot(0, [&seen, rowInBrowse, button] {
        auto *b = qobject_cast<BrowseCategories *>(QApplication::activeModalWidget());
        if (!b)
            return;
        seen = true;
        for (int i = 0; i < rowInBrowse; ++i)
            b->controller().list().lineDown();
        b->button(button)->click();
    });
    w.button(s("selectCategory"))->click();
    QVERIFY(seen);
    QCOMPARE(w.category(), category);
    QCOMPARE(titles(w), listed);
    QVERIFY(w.isVisible());
    // Picking a category keeps the pick list open and sets no response.
    QCOMPARE(c.program->response, int(Program::NoResponse));
    // the chosen category stays with the tab when it is entered again
    w.setTab(SelectFileNumber::ByArtist);
    w.setTab(SelectFileNumber::ByCategory);
    QCOMPARE(w.category(), category);
    QCOMPARE(titles(w), listed);
}

// Each row shows its song's category name, read beside the Categories
// record: the category another window fetched stays, at its position.
void TestSelectFileNumber::rowsLeaveTheCategoryRecordWhereItWas()
{
    TestCatalogue c;
    addSongs(c);
    // Fetching Jazz by key leaves it in the Categories buffer. Its record and position are saved
    // so the end of the test can show the pick list left them untouched.
    QVERIFY(c.get(TableId::Categories, "CAT:KeyCategoryID", {{s("CAT:CategoryID"), 2}}));
    Table &categories = c.table(TableId::Categories);
    const Record jazz = categories.buffer();
    const qint64 position = categories.position();
    SelectFileNumber w(*c.program);
    w.show();
    QVERIFY(w.isOpen());
    QAbstractItemModel *model = w.list()->view()->model();
    QStringList shown;
    for (int r = 0; r < model->rowCount(); ++r)
        shown << model->data(model->index(r, 6)).toString();
    // By artist: ABBA is Jazz, Blondie is Rock, Coldplay has no category (empty) and Queen is
    // Rock.
    QCOMPARE(shown, names("Jazz|Rock||Rock"));
    QCOMPARE(categories.buffer(), jazz);
    QCOMPARE(categories.position(), position);
}

void TestSelectFileNumber::layoutAndPositionAreKept()
{
    TestCatalogue c;
    addSongs(c);
    QPoint placed;
    {
        SelectFileNumber w(*c.program);
        w.show();
        w.move(140, 120);
        placed = w.geometry().topLeft();
        w.button(s("close"))->click();
    }
    const IniFile positions(positionFilePath());
    const QString section = s("SelectFileNumber");
    // The saved XPosit and YPosit hold the window's top-left corner as it was after the move.
    QCOMPARE(positions.readNumber(section, s("XPosit")), placed.x());
    QCOMPARE(positions.readNumber(section, s("YPosit")), placed.y());
    // The saved browse layouts name their columns between tildes; the ":1" key is expected to be
    // absent or empty.
    QVERIFY(positions.read(section, s("SRCF?Browse")).contains(s("~Category~")));
    QVERIFY(positions.read(section, s("SRCFOriginal?Browse")).contains(s("~Release Date~")));
    QCOMPARE(positions.read(section, s("SRCF?Browse:1")), QString());
    SelectFileNumber again(*c.program);
    again.show();
    // A new window opens at the saved position.
    QCOMPARE(again.geometry().topLeft(), placed);
}

// Every move a user makes in the pick list tells the view of the rows it
// now holds: keys past the first page, its own record buttons, a tab.
void TestSelectFileNumber::windowShowsTheRowsItHolds()
{
    TestCatalogue c;
    {
        // All 40 songs are written in one transaction, which must commit cleanly. Titles run
        // opposite to artists (i = 0 gets Title 39), and file numbers repeat F0 to F6.
        WriteTransaction tx(c.program->database());
        for (int i = 0; i < 40; ++i)
            c.add(TableId::Songs, {{s("MUS:ID"), i + 1},
                                   {s("MUS:Artist"), s("Artist %1").arg(i, 2, 10, QLatin1Char('0'))},
                                   {s("MUS:Title"), s("Title %1").arg(39 - i, 2, 10, QLatin1Char('0'))},
                                   {s("MUS:FileNumber"), s("F%1").arg(i % 7)}});
        QCOMPARE(tx.commit(), StorageCode::NoError);
    }
    SelectFileNumber w(*c.program);
    w.resize(500, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The page must be shorter than 20 rows, so 15 Downs and a PgDn reach rows past the first
    // page.
    QVERIFY(w.controller().pageSize() < 20);
    QTableView *view = w.list()->view();
    // ViewWatch observes the view's model; VERIFY_VIEW_TOLD checks it after each move, labelled
    // with that move.
    ViewWatch watch(view->model());
    for (int i = 0; i < 15; ++i) {
        key(view, Qt::Key_Down);
        VERIFY_VIEW_TOLD(watch, "Down");
    }
    key(view, Qt::Key_PageDown);
    VERIFY_VIEW_TOLD(watch, "PgDn");
    // Every QAction whose object name starts with "move" is triggered in turn, whatever order
    // findChildren returns them in.
    for (QAction *button : w.findChildren<QAction *>()) {
        if (!button->objectName().startsWith(s("move")))
            continue;
        button->trigger();
        VERIFY_VIEW_TOLD(watch, qPrintable(button->objectName()));
    }
    // This Down is not checked; the tab switch that follows is.
    key(view, Qt::Key_Down);
    w.tabs()->setCurrentIndex(SelectFileNumber::ByTitle);
    VERIFY_VIEW_TOLD(watch, "tab");
    // In title order, "Title 3" is typed into the locator; its space goes as Qt::Key_Space with "
    // " as text.
    typeText(view, s("Title 3"));
    VERIFY_VIEW_TOLD(watch, "locator");
}

// QTEST_MAIN starts a full QApplication, which these widget tests, modal loops and screenshots
// need.
QTEST_MAIN(TestSelectFileNumber)
#include "tst_selectfilenumber.moc"
