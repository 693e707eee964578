// The album browse: its orders and tabs, the locator, the category in force
// on the category tabs, the album form's requests and the reload after each,
// the buttons and popup, and the window with the album form over it.
#include "common/discimage.h"
#include "common/scratchdirectory.h"
#include "common/screenshots.h"
#include "common/viewwatch.h"
#include "fixture.h"

#include "albums/browsealbums.h"
#include "albums/updatealbums.h"
#include "lists/pagelist.h"
#include "platform/mci/drivefactory.h"
#include "platform/mci/mcisession.h"
#include "platform/settings/inifile.h"
#include "store/settingspaths.h"
#include "platform/ui/owneddialog.h"
#include "platform/ui/popupmenu.h"
#include "platform/ui/shutdownsequence.h"
#include "shell/albumbrowsewindow.h"
#include "shell/framecommands.h"
#include "shell/mainframe.h"
#include "songs/songdrag.h"
#include "songs/updatesong.h"
#include "store/cdtime.h"
#include "wizards/albumwizard.h"
#include "wizards/albumwizardwindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace cx;
using Tab = BrowseAlbumsController;
using Action = BrowseAlbumsController::Action;

namespace
{
// A catalogue with an album browse over it whose album form runs headless:
// the request is started, `edit` types into the album, and OK (or Cancel) is pressed.
struct Browse : AlbumCatalogue {
    // The controller under test, built over the fixture's program; each test opens it itself, so
    // its title and actions can be read both before and after open.
    BrowseAlbumsController browse{*program};
    // Applied to the form's album record after a successful start and before OK; left empty, the
    // form is confirmed or cancelled with the record exactly as the browse prepared it.
    std::function<void(Record &)> edit;
    // When false the runner cancels instead of pressing OK, which is how the cancelled rows of
    // formRequestsAndTheReloadAfter leave the table as it was.
    bool pressOk = true;
    // Counts runner calls, so a test can tell a request the browse refused (still 0, as in
    // emptyTable) from one that reached the form (one per request).
    int formsRun = 0;
    // Stays -1 until the runner runs; it then holds the CategoryID in the album buffer at the
    // moment the browse hands over, before the form starts, which shows whether the browse preset
    // the category.
    qint64 categoryAtFormStart = -1;

    Browse()
    {
        // Five rows a page keeps the data small: seven or twelve albums already run past one page,
        // so a reload after a request or a tab change has to reposition the page rather than just
        // redraw it.
        browse.list().setPageSize(5);
        // Replaces the window's form with a headless run: start, optional edit, then OK or cancel.
        // The runner returns the program's response, which the browse reads after the form. An OK
        // that does not come back as Close is followed by cancel, so a form that refuses its OK is
        // never left running.
        browse.setFormRunner([this] {
            ++formsRun;
            categoryAtFormStart = table(TableId::Album).buffer().number(alb::CategoryID);
            AlbumForm form(*program);
            // A form that cannot start is neither edited nor cancelled; whatever response the
            // failed start left is returned as it is.
            if (!form.start())
                return program->response;
            if (edit)
                edit(form.album());
            if (!pressOk || form.ok() != AlbumForm::OkResult::Close)
                form.cancel();
            return program->response;
        });
    }
    // Joins the field of every row the list holds, in list order, with commas; an empty list gives
    // an empty string, which the category tests compare with QString().
    QString page(FieldName field = alb::Album) const
    {
        QStringList out;
        for (int r = 0; r < browse.list().rows().size(); ++r)
            out << browse.list().value(r, field).toString();
        return out.join(u',');
    }
    // Reads the field of whichever row is highlighted, so it follows the highlight across reloads
    // and tab changes rather than a fixed row index.
    QString highlighted(FieldName field = alb::Album) const
    {
        return browse.list().value(browse.list().highlightedRow(), field).toString();
    }
    // Makes the category the one most recently fetched in the program.
    void fetchCategory(qint64 id)
    {
        // Clearing first leaves only CategoryID set, so no field of an earlier fetch lingers in
        // the buffer; an id of 0 is used in categoryInForce to stand for no category fetched.
        table(TableId::Categories).clear();
        table(TableId::Categories).buffer().set(cat::CategoryID, id);
    }
};

// Starts the modal album form's script once the form is up.
void withAlbumForm(const std::function<void(UpdateAlbums *)> &act)
{
    // Must be called before the call that opens the form: the zero-delay timer fires from the
    // event loop the form runs, picks the first visible UpdateAlbums among the top-level windows,
    // runs the script and, if the script left the form open, rejects it so the opening call can
    // return.
    QTimer::singleShot(0, [act] {
        UpdateAlbums *form = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((form = qobject_cast<UpdateAlbums *>(w)) && w->isVisible())
                break;
        // QVERIFY inside the lambda only returns from the lambda; the failure is still recorded
        // against the test that is running.
        QVERIFY(form);
        act(form);
        if (form->isVisible())
            form->reject();
    });
}

} // namespace

// Each slot builds its own fixture, so nothing passes between tests except through files in the
// scratch directory, which init and cleanup replace around every test.
class TestBrowseAlbums : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_dir = std::make_unique<ScratchDirectory>(); } // POSITION.INI goes here
    void cleanup() { m_dir.reset(); }

    void ordersAndCaptions_data();
    void ordersAndCaptions();
    void tabChangeKeepsTheHighlightedAlbum();
    void locator_data();
    void locator();
    void categoryInForce();
    void cancelledCategoryChoiceKeepsTheCategory();
    void formRequestsAndTheReloadAfter_data();
    void formRequestsAndTheReloadAfter();
    void addOnACategoryTabPresetsTheCategory();
    void wizardListingTheCategoriesLeavesTheCategoryInForce();
    void emptyTable();
    void thumbOnTheFileNumberTab();
    void windowButtonsAndMenu();
    void windowShowsTheRowsItHolds();
    void albumByKeyboardWithItsSongs();
    void albumFormWindow();
    void albumFormReadsTheCd();
    void dropsOnTheSongList();
    void formHoldsUpOnlyItsBrowse();
    void formKeepsItsAlbumWhileOtherWindowsRun();
    void dittoRecallsTheLastAlbumConfirmed();
    void layoutsAreKept();
    void frameOpensTheBrowse();
    void frameOpensTheWizards();
    void browseWaitsForItsWizard();

private:
    // Held by pointer so init can make a new one for every test; albumFormWindow also writes its
    // picture files into it.
    std::unique_ptr<ScratchDirectory> m_dir;
};

// Each row names a tab, its caption and the album order on that tab, over the five albums
// ordersAndCaptions adds with category 3 fetched. In the file-number row, numbers f1, F2 and Z
// give Hejira, Blue, Zoo; a case-sensitive order would put lower-case f1 after Z, so that row also
// shows the order ignores case.
void TestBrowseAlbums::ordersAndCaptions_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("order");
    // Plain album order; five albums fit one page of five, so the whole table shows.
    QTest::newRow("Album") << int(Tab::ByAlbum) << s("Album") << s("Abbey Road,Blue,Hejira,Kind of Blue,Zoo");
    // Artists Beatles, Davis, Joni, joni and Zappa: the two Joni albums sit together between Davis
    // and Zappa, so the artist order ignores case as well.
    QTest::newRow("Artist") << int(Tab::ByArtist) << s("Artist") << s("Abbey Road,Kind of Blue,Blue,Hejira,Zoo");
    // Albums without a file number are in no file-number order.
    QTest::newRow("File #") << int(Tab::ByFileNumber) << s("File #") << s("Hejira,Blue,Zoo");
    // Nor is an album without a category on the category tabs.
    QTest::newRow("Category") << int(Tab::ByCategory) << s("Category") << s("Blue,Hejira");
    QTest::newRow("Cat/Art") << int(Tab::ByCategoryArtist) << s("Cat/Art") << s("Blue,Hejira");
}

void TestBrowseAlbums::ordersAndCaptions()
{
    QFETCH(int, tab);
    Browse b;
    b.album(1, "Blue", "Joni", rec({{"FileNumber", "F2"}, {"CategoryID", 3}}));
    b.album(2, "Hejira", "joni", rec({{"FileNumber", "f1"}, {"CategoryID", 3}}));
    b.album(3, "Abbey Road", "Beatles");
    b.album(4, "Kind of Blue", "Davis", rec({{"CategoryID", 4}}));
    b.album(5, "Zoo", "Zappa", rec({{"FileNumber", "Z"}, {"CategoryID", 0}}));
    b.fetchCategory(3);
    // open always starts on the album tab, whatever tab the row asks for, so setTab is what brings
    // in the order under test.
    QVERIFY(b.browse.open());
    QCOMPARE(b.browse.tab(), int(Tab::ByAlbum));
    QVERIFY(b.browse.setTab(tab));
    QTEST(b.page(), "order");
    QFETCH(QString, caption);
    // The current tab's caption carries three trailing spaces; the other tab's caption, checked
    // next, carries none.
    QCOMPARE(b.browse.tabCaption(tab), caption + s("   "));
    QCOMPARE(b.browse.tabCaption(tab == 0 ? 1 : 0), tab == 0 ? s("Artist") : s("Album"));
    QCOMPARE(b.browse.isEnabled(Action::SelectCategory), false); // no chooser yet
    b.browse.setCategoryChooser([] { return false; });
    // Once a chooser is set, Select Category is enabled exactly on the category tabs and stays off
    // on the others.
    QCOMPARE(b.browse.isEnabled(Action::SelectCategory), Tab::isCategoryTab(tab));
}

void TestBrowseAlbums::tabChangeKeepsTheHighlightedAlbum()
{
    Browse b;
    // Album names A to L with artists L down to A, so the album and artist orders run opposite
    // ways and the highlighted album lands on a different row after the switch.
    for (int i = 0; i < 12; ++i) {
        const QByteArray name(1, char('A' + i));
        const QByteArray artist(1, char('L' - i));
        b.album(i + 1, name.constData(), artist.constData());
    }
    QVERIFY(b.browse.open());
    // Seven lines down from A highlights H; with five rows a page that is already past the first
    // page.
    for (int i = 0; i < 7; ++i)
        b.browse.list().lineDown();
    QCOMPARE(b.highlighted(), s("H"));
    // H's artist is 'L' minus 7, which is E; in the artist order (L, K, J, I, H by album) H sits
    // fifth, yet the highlight stays on it.
    QVERIFY(b.browse.setTab(Tab::ByArtist));
    QCOMPARE(b.highlighted(), s("H"));
    QCOMPARE(b.highlighted(alb::Artist), s("E"));
}

// Each row gives a tab, the text typed into the locator, and the value the highlighted row must
// then show in the given field.
void TestBrowseAlbums::locator_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<FieldName>("field");
    QTest::newRow("artist, case ignored") << int(Tab::ByArtist) << s("beat") << s("Beatles") << alb::Artist;
    QTest::newRow("album") << int(Tab::ByAlbum) << s("k") << s("Kind of Blue") << alb::Album;
    // The file number holds 20 characters: the rest of the locator does not count.
    QTest::newRow("file number, longer than 20")
        << int(Tab::ByFileNumber) << s("0123456789012345678999999") << s("01234567890123456789") << alb::FileNumber;
    // On the category tab the locator goes by album: among the category 3 albums Abbey Road, Blue
    // and Hejira, an h lands on Hejira.
    QTest::newRow("category tab by album") << int(Tab::ByCategory) << s("h") << s("Hejira") << alb::Album;
}

void TestBrowseAlbums::locator()
{
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(FieldName, field);
    Browse b;
    // Blue's file number is exactly the first 20 characters of the long locator row, and Hejira's
    // matches it up to a final 'A', so Hejira sorts after. Were the trailing 99999 counted, the
    // search key would pass Blue and land on Hejira instead.
    b.album(1, "Blue", "Joni", rec({{"FileNumber", "01234567890123456789"}, {"CategoryID", 3}}));
    b.album(2, "Hejira", "Joni", rec({{"FileNumber", "0123456789012345678A"}, {"CategoryID", 3}}));
    b.album(3, "Abbey Road", "Beatles", rec({{"FileNumber", "00"}, {"CategoryID", 3}}));
    b.album(4, "Kind of Blue", "Davis", rec({{"FileNumber", "1"}}));
    b.album(5, "Apostrophe", "Zappa", rec({{"FileNumber", "2"}}));
    b.album(6, "Ax", "Abba", rec({{"FileNumber", "3"}}));
    b.fetchCategory(3);
    QVERIFY(b.browse.open());
    QVERIFY(b.browse.setTab(tab));
    // Typed one character at a time, as keys would arrive, so each character extends the locator
    // rather than replacing it.
    for (QChar ch : typed)
        b.browse.list().typeCharacter(ch);
    // The locator shows what was typed up to 30 characters, so the 25-character file number shows
    // whole even though only 20 of them are matched.
    QCOMPARE(b.browse.list().locatorText(), typed.left(30));
    QTEST(b.highlighted(field), "highlighted");
    // Any scroll clears it.
    b.browse.list().lineDown();
    QCOMPARE(b.browse.list().locatorText(), QString());
}

void TestBrowseAlbums::categoryInForce()
{
    Browse b;
    b.album(1, "Blue", "Joni", rec({{"CategoryID", 3}}));
    b.album(2, "Kind of Blue", "Davis", rec({{"CategoryID", 4}}));
    b.album(3, "Zoo", "Zappa");
    b.fetchCategory(0);
    QVERIFY(b.browse.open());
    // No category fetched: the category tabs list nothing.
    QVERIFY(b.browse.setTab(Tab::ByCategory));
    // With category 0 fetched the category tab holds no rows, and page() gives an empty string.
    QCOMPARE(b.page(), QString());
    QCOMPARE(b.browse.tabCategory(Tab::ByCategory), 0);
    // The chooser leaves its category in the buffer; it is the one in force.
    b.browse.setCategoryChooser([&b] {
        b.fetchCategory(4);
        return true;
    });
    // selectCategory returns what the chooser returned; on true the tab takes the category now in
    // the buffer and reloads.
    QVERIFY(b.browse.selectCategory());
    QCOMPARE(b.browse.tabCategory(Tab::ByCategory), 4);
    QCOMPARE(b.page(), s("Kind of Blue"));
    // Another window fetched a category meanwhile: the refresh follows it.
    b.fetchCategory(3);
    // refresh reads the category buffer again, so a category fetched elsewhere replaces the one
    // chosen through the browse.
    b.browse.refresh();
    QCOMPARE(b.page(), s("Blue"));
    // Each category tab keeps its own; entering one takes the current record.
    QVERIFY(b.browse.setTab(Tab::ByAlbum));
    b.fetchCategory(4);
    // Entering Cat/Art with category 4 in the buffer gives that tab 4, while the By Category tab
    // keeps the 3 it had when it was left.
    QVERIFY(b.browse.setTab(Tab::ByCategoryArtist));
    QCOMPARE(b.page(), s("Kind of Blue"));
    QCOMPARE(b.browse.tabCategory(Tab::ByCategory), 3);
    // The title counts every album in the table, three here, though the tab itself shows only one.
    QCOMPARE(b.browse.title(), s("Albums - 3 entries"));
}

void TestBrowseAlbums::cancelledCategoryChoiceKeepsTheCategory()
{
    Browse b;
    b.album(1, "Blue", "Joni", rec({{"CategoryID", 3}}));
    b.album(2, "Kind of Blue", "Davis", rec({{"CategoryID", 4}}));
    b.fetchCategory(3);
    QVERIFY(b.browse.open());
    QVERIFY(b.browse.setTab(Tab::ByCategory));
    QCOMPARE(b.page(), s("Blue"));
    // A pick list closed without a choice leaves its highlighted row behind.
    b.browse.setCategoryChooser([&b] {
        b.fetchCategory(4);
        return false;
    });
    // A chooser returning false makes selectCategory return false and leaves the tab's rows as
    // they were.
    QVERIFY(!b.browse.selectCategory());
    QCOMPARE(b.page(), s("Blue"));
    // The buffer holds 3 again even though the chooser left 4 in it, so the browse puts back the
    // category it had before asking.
    QCOMPARE(b.table(TableId::Categories).buffer().number(cat::CategoryID), 3);
}

// Each row runs one request with C highlighted among albums A to G, five to a page, and gives the
// page and the highlight after the reload.
void TestBrowseAlbums::formRequestsAndTheReloadAfter_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("highlighted");
    // The new album Cello sorts between C and D; the page is moved so it shows B to E around it,
    // with Cello highlighted.
    QTest::newRow("add") << s("add") << true << s("B,C,Cello,D,E") << s("Cello");
    // A cancelled add leaves the table, the page and the highlight as they were.
    QTest::newRow("add cancelled") << s("add") << false << s("A,B,C,D,E") << s("C");
    // Copy with no edit saves the copy as C - Copy, which sorts right after C and becomes the
    // highlight.
    QTest::newRow("copy") << s("copy") << true << s("B,C,C - Copy,D,E") << s("C - Copy");
    // C renamed Zed sorts last; the page ends on it, so it shows the four albums before it, D to
    // G.
    QTest::newRow("change") << s("change") << true << s("D,E,F,G,Zed") << s("Zed");
    // A cancelled change leaves the page and highlight unmoved, just as a cancelled add does.
    QTest::newRow("change cancelled") << s("change") << false << s("A,B,C,D,E") << s("C");
    // After the delete the highlight moves to D, the album after C, and the page fills up to F.
    QTest::newRow("delete") << s("delete") << true << s("A,B,D,E,F") << s("D");
}

void TestBrowseAlbums::formRequestsAndTheReloadAfter()
{
    QFETCH(QString, action);
    QFETCH(bool, ok);
    Browse b;
    for (int i = 0; i < 7; ++i) {
        const QByteArray name(1, char('A' + i));
        b.album(i + 1, name.constData(), "X");
    }
    QVERIFY(b.browse.open());
    // Two lines down from A highlights C, the third of the five rows on the first page.
    b.browse.list().lineDown();
    b.browse.list().lineDown();
    QCOMPARE(b.highlighted(), s("C"));
    b.pressOk = ok;
    if (action == s("add"))
        b.edit = [](Record &album) { album.set(alb::Album, s("Cello")); };
    else if (action == s("change"))
        b.edit = [](Record &album) { album.set(alb::Album, s("Zed")); };
    // Set for every row, so the confirmation is already answered when the delete asks for it.
    b.prompter.answers = {Ok}; // the delete's confirmation
    if (action == s("add"))
        QVERIFY(b.browse.add());
    else if (action == s("copy"))
        QVERIFY(b.browse.copy());
    else if (action == s("change"))
        QVERIFY(b.browse.change());
    else
        QVERIFY(b.browse.remove());
    // Every request, the delete included, goes through the form runner exactly once.
    QCOMPARE(b.formsRun, 1);
    QTEST(b.page(), "page");
    QTEST(b.highlighted(), "highlighted");
}

void TestBrowseAlbums::addOnACategoryTabPresetsTheCategory()
{
    Browse b;
    b.album(1, "Blue", "Joni", rec({{"CategoryID", 7}}));
    b.fetchCategory(7);
    QVERIFY(b.browse.open());
    QVERIFY(b.browse.setTab(Tab::ByCategory));
    b.edit = [](Record &album) { album.set(alb::Album, s("Hejira")); };
    QVERIFY(b.browse.add());
    // The browse put category 7 in the album buffer before the form started; the edit sets only
    // the name, so the 7 saved comes from that preset.
    QCOMPARE(b.categoryAtFormStart, 7);
    QCOMPARE(b.page(), s("Blue,Hejira"));
    // probe reads straight from the database, so this checks the saved row and not just what the
    // list shows.
    QCOMPARE(b.probe("SELECT CategoryID FROM crxalbum WHERE Album = 'Hejira'"), s("7"));
}

// A wizard opened beside the browse reads every category for its list; the
// category record the browse follows stays the one last chosen, so the tab
// keeps its albums when the browse regains the focus and Add still presets it.
void TestBrowseAlbums::wizardListingTheCategoriesLeavesTheCategoryInForce()
{
    Browse b;
    // Four categories so the wizard's list has more to read than the one the browse follows.
    for (const auto &[id, name] : std::initializer_list<std::pair<int, const char *>>{
             {1, "Blues"}, {3, "Folk"}, {4, "Jazz"}, {9, "Rock"}})
        b.add(TableId::Categories, rec({{"CategoryID", id}, {"Category", name}}));
    b.album(1, "Blue", "Joni", rec({{"CategoryID", 3}}));
    b.album(2, "Kind of Blue", "Davis", rec({{"CategoryID", 4}}));
    // Folk chosen in the category pick list, as "Select Cate&gory" leaves it.
    QVERIFY(b.get(TableId::Categories, "KeyCategoryID", rec({{"CategoryID", 3}})));
    // Folk was fetched by key, leaving it both in the buffer and as the table's position; the
    // position is kept to check that the wizard's reading of all categories restores it.
    const qint64 folk = b.table(TableId::Categories).position();
    QVERIFY(b.browse.open());
    QVERIFY(b.browse.setTab(Tab::ByCategory));
    QCOMPARE(b.page(), s("Blue"));
    {
        // Scoped so the wizard is destroyed before the checks that follow.
        AlbumWizard wizard(*b.program, AlbumWizard::Kind::SingleArtist);
        QVERIFY(wizard.start());
        // The wizard lists every category by name, so it reads the whole table, past Folk in both
        // directions.
        QCOMPARE(wizard.categoryNames(), (QStringList{s("Blues"), s("Folk"), s("Jazz"), s("Rock")}));
        wizard.cancel();
    }
    QCOMPARE(b.table(TableId::Categories).buffer().number(cat::CategoryID), 3);
    // Position and buffer both came back, so the browse's later refresh still finds category 3.
    QCOMPARE(b.table(TableId::Categories).position(), folk);
    b.browse.refresh(); // the browse regains the focus
    QCOMPARE(b.browse.tabCategory(Tab::ByCategory), 3);
    QCOMPARE(b.page(), s("Blue"));
    b.edit = [](Record &album) { album.set(alb::Album, s("Hejira")); };
    QVERIFY(b.browse.add());
    // Add presets the category just as it did before the wizard ran.
    QCOMPARE(b.categoryAtFormStart, 3);
    QCOMPARE(b.probe("SELECT CategoryID FROM crxalbum WHERE Album = 'Hejira'"), s("3"));
}

void TestBrowseAlbums::emptyTable()
{
    Browse b;
    // Before open the title carries no count.
    QCOMPARE(b.browse.title(), s("Albums"));
    QVERIFY(b.browse.open());
    QCOMPARE(b.browse.title(), s("Albums - 0 entries"));
    QVERIFY(b.browse.isEnabled(Action::Add));
    // With no row to act on, only Add is enabled; copy, change and remove then return false
    // without running a form.
    for (Action a : {Action::Copy, Action::Change, Action::Delete, Action::Print})
        QVERIFY(!b.browse.isEnabled(a));
    QVERIFY(!b.browse.copy() && !b.browse.change() && !b.browse.remove());
    QCOMPARE(b.formsRun, 0);
    b.edit = [](Record &album) { album.set(alb::Album, s("First")); };
    QVERIFY(b.browse.add());
    QCOMPARE(b.page(), s("First"));
    QVERIFY(b.browse.isEnabled(Action::Change));
    // The count follows the album just added; the title reads "1 entries" as shown.
    QCOMPARE(b.browse.title(), s("Albums - 1 entries"));
}

void TestBrowseAlbums::thumbOnTheFileNumberTab()
{
    Browse b;
    // Thirty albums with file numbers 100 to 129, so the file-number order and the insertion order
    // agree; that is six pages of five.
    for (int i = 0; i < 30; ++i)
        b.album(i + 1, QByteArray::number(i).constData(), "X", rec({{"FileNumber", QByteArray::number(100 + i).constData()}}));
    QVERIFY(b.browse.open());
    QVERIFY(b.browse.setTab(Tab::ByFileNumber));
    ListController &list = b.browse.list();
    list.pageDown();
    list.pageDown();
    // Two pages down into thirty albums the thumb reads 50, not the share of the rows passed.
    QCOMPARE(list.thumbPosition(), 50); // the middle
    list.pageUp();
    list.pageUp();
    // Three pages up after two down: the last one has nothing above it and stays at the top, on
    // file number 100.
    list.pageUp();
    QCOMPARE(b.highlighted(alb::FileNumber), s("100"));
    QCOMPARE(list.thumbPosition(), 1); // the start of the order: the top
    list.bottom();
    // bottom puts the thumb at 100, the end of its scale.
    QCOMPARE(list.thumbPosition(), 100);
}

void TestBrowseAlbums::windowButtonsAndMenu()
{
    // An empty catalogue, so only Add is enabled at first.
    TestCatalogue c;
    BrowseAlbums w(*c.program);
    QCOMPARE(w.windowTitle(), s("Albums"));
    QVERIFY(w.open());
    QCOMPARE(w.windowTitle(), s("Albums - 0 entries"));
    QStringList texts, enabled;
    for (Action a : {Action::Add, Action::Copy, Action::Change, Action::Delete, Action::Print,
                     Action::SingleArtistWizard, Action::CompilationWizard, Action::SelectCategory}) {
        texts << w.button(a)->text();
        if (w.button(a)->isEnabled())
            enabled << w.button(a)->text();
    }
    QCOMPARE(texts, (QStringList{s("&Add"), s("Cop&y"), s("&Change"), s("&Delete"), s("&Print"),
                                 s("Single Artist Wi&zard"), s("Compilation Wizard"), s("Select Cate&gory")}));
    QCOMPARE(enabled, (QStringList{s("&Add")}));
    QCOMPARE(w.button(Action::Copy)->toolTip(), s("Copy record"));
    QCOMPARE(w.button(Action::Print)->toolTip(), s("Print information"));
    QCOMPARE(w.closeButton()->text(), s("Cl&ose"));
    QCOMPARE(w.list()->view()->toolTip(), s("Right-Click for Options"));
    QCOMPARE(w.findChild<QLabel *>(s("locator"))->text(), QString());
    // In popupText items are separated by bars, a dash stands for a separator and a leading tilde
    // marks an item disabled; only Add has none here.
    QCOMPARE(w.popupText(),
             s("&Add|~&Change|~&Delete|-|~Cop&y|~Compilation Wizard|~&Print|-|~Create Label...|~Quick CD Insert"));
    // createPopup hands back a menu the caller owns; rendering its actions the same way must give
    // popupText, so the string and the real menu agree.
    std::unique_ptr<QMenu> menu(w.createPopup());
    QStringList shown;
    for (QAction *a : menu->actions())
        shown << (a->isSeparator() ? s("-") : popupItem(a->text(), a->isEnabled()));
    QCOMPARE(shown.join(QLatin1Char('|')), w.popupText());
    int request = 0; // choosing an item presses its button
    // The runner only records the request in force and returns Cancelled, so triggering the first
    // item, Add, writes nothing and shows that it asked for InsertRecord.
    w.controller().setFormRunner([&] {
        request = c.program->request;
        return int(Program::Cancelled);
    });
    menu->actions().first()->trigger();
    QCOMPARE(request, int(Program::InsertRecord));
    // A window that starts another one enables its button and its item.
    w.controller().setStarter(Action::CompilationWizard, [] {});
    QVERIFY(w.button(Action::CompilationWizard)->isEnabled());
    QVERIFY(w.popupText().contains(s("|Compilation Wizard|")));

    // The chooser's button shows on the category tabs only.
    QVERIFY(!w.button(Action::SelectCategory)->isVisibleTo(&w));
    // Switching the tab widget is enough to move the browse to Cat/Art: the button shows and that
    // tab's caption gains the three spaces.
    w.tabs()->setCurrentIndex(Tab::ByCategoryArtist);
    QVERIFY(w.button(Action::SelectCategory)->isVisibleTo(&w));
    QVERIFY(w.button(Action::SelectCategory)->isEnabled());
    QCOMPARE(w.tabs()->tabText(Tab::ByCategoryArtist), s("Cat/Art   "));
    QCOMPARE(w.tabs()->tabText(Tab::ByAlbum), s("Album"));
}

void TestBrowseAlbums::windowShowsTheRowsItHolds()
{
    Browse b;
    // Two-digit numbers, Album 00 to Album 39, make the text order the same as the number order.
    for (int i = 0; i < 40; ++i)
        b.album(i + 1, QStringLiteral("Album %1").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData(), "X");
    BrowseAlbums w(*b.program);
    w.resize(900, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.open());
    // The watch is set on the model after open; same() compares its two readings after each key,
    // and they must agree after paging, line moves, End and typing.
    ViewWatch watch(w.list()->view()->model());
    QTableView *view = w.list()->view();
    auto same = [&] { return watch.told() == watch.cells(); };
    QTest::keyClick(view, Qt::Key_PageDown);
    QVERIFY(same());
    for (int i = 0; i < 15; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QVERIFY(same());
    QTest::keyClick(view, Qt::Key_End);
    QVERIFY(same());
    // The typed album 1 finds Album 10, the first name starting that way when case is ignored,
    // since Album 00 to 09 all start with Album 0.
    QTest::keyClicks(view, s("album 1"));
    QVERIFY(same());
    QCOMPARE(w.findChild<QLabel *>(s("locator"))->text(), s("album 1"));
    QCOMPARE(w.controller().list().value(w.controller().list().highlightedRow(), alb::Album).toString(), s("Album 10"));
    saveScreenshot(&w, s("browsealbums"));
}

void TestBrowseAlbums::albumByKeyboardWithItsSongs()
{
    AlbumCatalogue c;
    BrowseAlbums w(*c.program);
    w.resize(900, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.open());
    // Insert opens the form for a new album; its Songs tab adds a song.
    withAlbumForm([&c](UpdateAlbums *form) {
        QCOMPARE(form->windowTitle(), s("Adding an Album Record"));
        form->findChild<QLineEdit *>(s("ALB:Artist"))->setText(s("Joni"));
        form->findChild<QLineEdit *>(s("ALB:Album"))->setText(s("Blue"));
        form->tabs()->setCurrentIndex(1);
        // A second zero-delay timer, scheduled before the Insert on the song list, does for the
        // song form what withAlbumForm does for the album form: fill the title and press OK.
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *song = qobject_cast<UpdateSong *>(w); song && song->isVisible()) {
                    song->findChild<QLineEdit *>(s("MUS:Title"))->setText(s("River"));
                    song->findChild<QPushButton *>(s("ok"))->click();
                }
        });
        QTest::keyClick(form->songList()->view(), Qt::Key_Insert);
        // The song form's OK put one row in the album's song list before the album itself was
        // saved.
        QCOMPARE(form->songList()->view()->model()->rowCount(), 1);
        saveScreenshot(form, s("updatealbums-songs"));
        form->findChild<QPushButton *>(s("ok"))->click();
        QCOMPARE(c.program->response, int(Program::Completed));
    });
    // Insert on the browse list opens the form; the script scheduled above runs once it is up, and
    // this call returns after the script has pressed OK.
    QTest::keyClick(w.list()->view(), Qt::Key_Insert);
    QCOMPARE(c.albums(), s("1:Blue"));
    // The song was saved under the new album's id and as track 1.
    QCOMPARE(c.probe("SELECT Title || ':' || AlbumID || ':' || TrackNumber FROM crxdata"), s("River:1:1"));
    QCOMPARE(w.windowTitle(), s("Albums - 1 entries"));
    // Column 1 of the browse view shows the album name.
    QCOMPARE(w.list()->view()->model()->index(0, 1).data().toString(), s("Blue"));
    // Ctrl+Enter changes it.
    withAlbumForm([](UpdateAlbums *form) {
        QCOMPARE(form->windowTitle(), s("Changing an Album Record"));
        QCOMPARE(form->findChild<QLineEdit *>(s("ALB:Album"))->text(), s("Blue"));
        QCOMPARE(form->songList()->view()->model()->rowCount(), 1);
    });
    QTest::keyClick(w.list()->view(), Qt::Key_Return, Qt::ControlModifier);
    // After the change form closes, the keyboard focus goes back to the list view.
    QCOMPARE(w.focusWidget(), w.list()->view());
}

void TestBrowseAlbums::albumFormWindow()
{
    AlbumCatalogue c;
    // The wav and image paths point to files that are not there.
    c.album(1, "Blue", "Joni",
            rec({{"Media", "LP"}, {"FileNumber", "F1"}, {"AssociatedWavFile", "/nowhere/river.wav"},
                 {"AssociatedImage", "/nowhere/blue.png"}, {"Notes", "notes"}}));
    QVERIFY(c.readAlbum(1));
    // The request is set before start, which then opens the form on the album just read.
    c.program->request = Program::ChangeRecord;
    AlbumForm form(*c.program);
    QVERIFY(form.start());
    // The window is built over a form already started, with no browse around it.
    UpdateAlbums w(*c.program, form);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList tabs;
    for (int i = 0; i < w.tabs()->count(); ++i)
        tabs << w.tabs()->tabText(i);
    QCOMPARE(tabs, (QStringList{s("General"), s("Songs"), s("Notes"), s("Associated Files"), s("Compact Disc"),
                                s("Other")}));
    QStringList prompts;
    for (QLabel *l : w.findChildren<QLabel *>())
        if (!l->text().isEmpty())
            prompts << l->text();
    for (const char *p : {"&Artist:", "A&lbum:", "&Media:", "&File Number:", "&Release Date:",
                          "You can also drag from the \"Songs\"", "window to the album song list.",
                          "Associated WAV File:", "Associated Image:", "Playlist:", "XCCD Database #:",
                          "CD Serial #:", "Recording:", "Performance:"})
        QVERIFY2(prompts.contains(s(p)), p);
    QStringList buttons;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        buttons << b->text();
    for (const char *t : {"&Add", "Cop&y", "&Change", "&Delete", "Select Ex&isting Songs", "Edit All Son&gs",
                          "...", "Load Song Information from CD Player", "Read", "&OK", "Cancel"})
        QVERIFY2(buttons.contains(s(t)), t);
    // No CD drive is set on this fixture; albumFormReadsTheCd, which sets one, finds the load
    // button enabled.
    QVERIFY(!w.findChild<QPushButton *>(s("loadFromCD"))->isEnabled());
    QVERIFY(!w.findChild<QPushButton *>(s("readCD"))->isEnabled());
    QCOMPARE(w.findChild<QLineEdit *>(s("ALB:XCCD"))->toolTip(), s("CDDB Number (Internet)"));
    QCOMPARE(w.findChild<QLineEdit *>(s("ALB:CDIdentifier"))->toolTip(), s("CD Serial Number"));
    QCOMPARE(w.findChild<QComboBox *>(s("ALB:Media"))->currentText(), s("LP"));
    QCOMPARE(w.songPopupText(), s("&Add|~&Change|~&Delete|-|~Cop&y"));
    QVERIFY(!w.songButton(AlbumSongs::Action::Change)->isEnabled());
    // A file that is not there shows as such; the play button is on.
    QVERIFY(w.image()->pixmap().isNull());
    QVERIFY(w.image()->text().contains(s("/nowhere/blue.png")));
    QPushButton *play = w.findChild<QPushButton *>(s("play"));
    QVERIFY(play->isEnabled());
    // No sound device here (or no such file): said, never waited for.
    play->click();
    QCOMPARE(c.prompter.captions(), QStringList{s("Error")});
    QCOMPARE(c.prompter.shown.value(0).text, s("Could not play /nowhere/river.wav."));
    w.findChild<QLineEdit *>(s("ALB:AssociatedWavFile"))->clear();
    // Clearing the wav field turns the play button off.
    QVERIFY(!play->isEnabled());
    // An image that is an image is shown scaled; one that is not says so.
    QImage picture(800, 400, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    const QString png = m_dir->dir.filePath(s("cover.png"));
    QVERIFY(picture.save(png));
    QLineEdit *image = w.findChild<QLineEdit *>(s("ALB:AssociatedImage"));
    image->setText(png);
    // setText alone does not emit editingFinished, so it is emitted here to make the form load the
    // named image.
    emit image->editingFinished();
    // The 800 by 400 picture is shown 240 pixels wide.
    QCOMPARE(w.image()->pixmap().width(), 240);
    QFile junk(m_dir->dir.filePath(s("junk.png")));
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a picture") > 0);
    junk.close();
    image->setText(junk.fileName());
    emit image->editingFinished();
    QVERIFY(w.image()->pixmap().isNull());
    QVERIFY(w.image()->text().contains(s("cannot be shown as a picture")));
    // The real picture is set again so the record saved at the end holds its path.
    image->setText(png);
    emit image->editingFinished();
    w.tabs()->setCurrentIndex(3);
    saveScreenshot(&w, s("updatealbums-files"));
    w.tabs()->setCurrentIndex(4);
    saveScreenshot(&w, s("updatealbums-cd"));
    w.tabs()->setCurrentIndex(5);
    saveScreenshot(&w, s("updatealbums-other"));
    w.tabs()->setCurrentIndex(0);
    saveScreenshot(&w, s("updatealbums-general"));
    // A release date that does not read keeps the form open on it.
    QLineEdit *date = w.findChild<QLineEdit *>(s("ALB:ReleaseDate"));
    date->setText(s("soon"));
    // Cleared so that only the date's message is counted.
    c.prompter.shown.clear();
    w.findChild<QPushButton *>(s("ok"))->click();
    // OK on a date that does not read shows one Field Contents Error and leaves the window open.
    QCOMPARE(c.prompter.captions(), QStringList{s("Field Contents Error")});
    QVERIFY(w.isVisible());
    // An empty date is accepted, and OK then closes the window.
    date->setText(QString());
    w.findChild<QPushButton *>(s("ok"))->click();
    QVERIFY(!w.isVisible());
    // The cleared wav field is saved empty and the image as the path last set.
    QCOMPARE(c.probe("SELECT AssociatedWavFile || '|' || AssociatedImage FROM crxalbum"), s("|") + png);
}

void TestBrowseAlbums::dropsOnTheSongList()
{
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni");
    c.song(5, "River");
    QVERIFY(c.readAlbum(1));
    c.program->request = Program::ChangeRecord;
    AlbumForm form(*c.program);
    QVERIFY(form.start());
    UpdateAlbums w(*c.program, form);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget *viewport = w.songList()->view()->viewport();
    // Sends a drag enter and, only if it is accepted, a drop at the same point; the mime data is
    // deleted afterwards because neither event takes it over.
    auto drop = [viewport](QMimeData *data) {
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        const bool accepted = enter.isAccepted();
        if (accepted) {
            QDropEvent dropEvent(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &dropEvent);
        }
        delete data;
        return accepted;
    };
    // Text is not a song: refused, and nothing said.
    auto *text = new QMimeData;
    text->setText(s("5"));
    QVERIFY(!drop(text));
    QVERIFY(c.prompter.shown.isEmpty());
    // Song data for song 5 is accepted each time, and dropping it twice gives two rows in the
    // album's song list.
    QVERIFY(drop(songMimeData(5)));
    QVERIFY(drop(songMimeData(5)));
    QCOMPARE(c.songs(), s("2:1: 3:1: 5:0:"));
    QCOMPARE(w.songList()->view()->model()->rowCount(), 2);
    QVERIFY(c.prompter.shown.isEmpty());
    w.reject();
}

void TestBrowseAlbums::formHoldsUpOnlyItsBrowse()
{
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni");
    BrowseAlbums w(*c.program);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.open());
    QWidget other; // another window of the program, a song list say
    other.show();
    bool checked = false;
    int formsRun = 0;
    // The runner shows the real form, owned by the browse window, and counts how often it is asked
    // for.
    w.controller().setFormRunner([&] {
        ++formsRun;
        return runAlbumForm(*c.program, &w);
    });
    withAlbumForm([&](UpdateAlbums *form) {
        QVERIFY(!form->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        // The form is the newest owned dialog, so it holds up its owner without application
        // modality.
        QCOMPARE(newestOwnedDialog(), form);
        // The browse takes no keys meanwhile; the form does.
        QTest::keyClick(w.list()->view(), Qt::Key_Insert);
        QCOMPARE(formsRun, 1);
        QVERIFY(form->songButton(AlbumSongs::Action::Add)->isEnabled());
        // Closing the browse first ends its form as Cancel would; the browse stays.
        QVERIFY(!w.close());
        QVERIFY(!form->isVisible());
        checked = true;
    });
    // change returns once the form has gone, after the script ran.
    QVERIFY(w.controller().change());
    QVERIFY(checked);
    QVERIFY(w.isVisible());
    // The form is no longer listed once it has ended.
    QCOMPARE(newestOwnedDialog(), nullptr);
    QCOMPARE(c.program->response, int(Program::Cancelled));

    // Ending the program answers the form the same way, then ends the rest.
    QWidget frame;
    frame.show();
    // The shutdown is requested from inside the form's script, while the form's own loop runs.
    ShutdownSequence shutdown(frame);
    shutdown.setMainLoopLevel(1);
    withAlbumForm([&](UpdateAlbums *) { shutdown.request(); });
    QVERIFY(w.controller().change());
    QCOMPARE(c.program->response, int(Program::Cancelled));
    // The frame closes only after change has returned, so this waits for it.
    QTRY_VERIFY(!frame.isVisible());
}

void TestBrowseAlbums::formKeepsItsAlbumWhileOtherWindowsRun()
{
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni", rec({{"FileNumber", "F1"}}));
    c.album(2, "Hejira", "Joni", rec({{"FileNumber", "F2"}}));
    c.song(1, "River", rec({{"FileNumber", "F1"}}));
    c.song(2, "Amelia", rec({{"FileNumber", "F2"}}));
    BrowseAlbums w(*c.program);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.open());
    // The file number is changed before another window takes over the shared album buffer.
    withAlbumForm([&c](UpdateAlbums *form) {
        form->findChild<QLineEdit *>(s("ALB:FileNumber"))->setText(s("F9"));
        // Another window reads the other album into the shared buffer, and
        // a form of its own sets what the record services compare with.
        QVERIFY(c.readAlbum(2));
        c.program->remembered(TableId::Album) = c.table(TableId::Album).buffer();
        form->findChild<QPushButton *>(s("ok"))->click();
        QCOMPARE(c.program->response, int(Program::Completed));
    });
    // The form saved album 1 though the buffer and the remembered record both held album 2 when OK
    // was pressed.
    QVERIFY(w.controller().change());
    // Only the album the form was opened on, and its file number's songs, changed.
    QCOMPARE(c.probe("SELECT group_concat(AlbumID || ':' || Album || ':' || FileNumber, ' ') FROM crxalbum"),
             s("1:Blue:F9 2:Hejira:F2"));
    // River, under file number F1, moved to F9 with its album; Amelia kept F2.
    QCOMPARE(c.songs(), s("1:0:F9 2:0:F2"));
}

void TestBrowseAlbums::dittoRecallsTheLastAlbumConfirmed()
{
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni", rec({{"FileNumber", "F1"}, {"Media", "LP"}}));
    QVERIFY(c.readAlbum(1));
    c.program->request = Program::ChangeRecord;
    {
        // Scoped so the first form and window are gone before the second opens; the window is
        // never shown, yet its OK still saves the change.
        AlbumForm form(*c.program);
        QVERIFY(form.start());
        UpdateAlbums w(*c.program, form);
        w.findChild<QLineEdit *>(s("ALB:FileNumber"))->setText(s("F7"));
        w.findChild<QPushButton *>(s("ok"))->click();
        QCOMPARE(c.program->response, int(Program::Completed));
    }
    // The album buffer is cleared, so whatever is recalled must come from the last album
    // confirmed, not from the buffer.
    c.table(TableId::Album).clear();
    c.program->request = Program::InsertRecord;
    AlbumForm form(*c.program);
    QVERIFY(form.start());
    UpdateAlbums w(*c.program, form);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const char *field : {"ALB:FileNumber", "ALB:Artist"}) {
        QLineEdit *edit = w.findChild<QLineEdit *>(s(field));
        // Ctrl+' in a field recalls that field of the last album confirmed.
        QTest::keyClick(edit, Qt::Key_Apostrophe, Qt::ControlModifier);
    }
    // The media combo box recalls the same way.
    QTest::keyClick(w.findChild<QComboBox *>(s("ALB:Media")), Qt::Key_Apostrophe, Qt::ControlModifier);
    // F7 is the number typed in the confirmed change, not the F1 the album was added with.
    QCOMPARE(w.findChild<QLineEdit *>(s("ALB:FileNumber"))->text(), s("F7"));
    QCOMPARE(w.findChild<QLineEdit *>(s("ALB:Artist"))->text(), s("Joni"));
    QCOMPARE(w.findChild<QLineEdit *>(s("ALB:Album"))->text(), QString()); // not recalled
    QCOMPARE(w.findChild<QComboBox *>(s("ALB:Media"))->currentText(), s("LP"));
    w.reject();
}

void TestBrowseAlbums::layoutsAreKept()
{
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni");
    {
        auto *w = new BrowseAlbums(*c.program); // goes when closed
        QVERIFY(w->open());
        // Column 0 set to 222 pixels, which closing the window keeps in the position file.
        w->list()->view()->horizontalHeader()->resizeSection(0, 222);
        w->close();
    }
    {
        QVERIFY(c.readAlbum(1));
        c.program->request = Program::ChangeRecord;
        AlbumForm form(*c.program);
        QVERIFY(form.start());
        UpdateAlbums w(*c.program, form);
        // Column 1 of the form's song list set to 211; reject still keeps the layout.
        w.songList()->view()->horizontalHeader()->resizeSection(1, 211);
        w.reject();
    }
    // Each window keeps its columns under its own section, so both keys must now hold something.
    IniFile positions(positionFilePath());
    QVERIFY(!positions.read(s("BrowseAlbums"), s("SRCF?Browse:1")).isEmpty());
    QVERIFY(!positions.read(s("UpdateAlbums"), s("SRCF?Browse:2")).isEmpty());
    // A new browse reads the width back when built, before open.
    BrowseAlbums again(*c.program);
    // Kept in window units: a pixel or two may go in the rounding.
    QVERIFY(qAbs(again.list()->view()->horizontalHeader()->sectionSize(0) - 222) <= 3);
    QVERIFY(c.readAlbum(1));
    c.program->request = Program::ChangeRecord;
    AlbumForm form(*c.program);
    QVERIFY(form.start());
    UpdateAlbums w(*c.program, form);
    QVERIFY(qAbs(w.songList()->view()->horizontalHeader()->sectionSize(1) - 211) <= 3);
    w.reject();
}

void TestBrowseAlbums::frameOpensTheBrowse()
{
    TestCatalogue c;
    MainFrame frame;
    connectFrameCommands(*c.program, frame);
    QAction *browse = frame.findChild<QAction *>(s("actionBrowseAlbums"));
    QVERIFY(browse);
    QVERIFY(browse->isEnabled());
    // Triggering the action opens one child window holding a browse that is already open, as its
    // title with a count shows.
    browse->trigger();
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    auto *window = qobject_cast<BrowseAlbums *>(frame.mdiArea()->subWindowList().first()->widget());
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), s("Albums - 0 entries"));
    // Closed so the child windows go before the program does.
    frame.mdiArea()->closeAllSubWindows();
}

// The compact disc tab's buttons read the disc in the drive: what the form
// shows is taken first (the songs added get the artist as typed), and the
// identifier read shows in "CD Serial #:".
void TestBrowseAlbums::albumFormReadsTheCd()
{
    AlbumCatalogue c;
    c.album(1, "Blue", "Joni");
    // A cue sheet with two tracks of 3:00 and 4:00, 7:00 in all, becomes the disc in the drive.
    const QString cue = testdisc::makeCue(c.dir.path(), {s("03:00:00"), s("04:00:00")});
    c.program->setCdDrive(std::make_unique<MciSession>(std::make_unique<MciDevice>(cdDriveFactory(), cue)));
    QVERIFY(c.readAlbum(1));
    c.program->request = Program::ChangeRecord;
    QString serial;
    withAlbumForm([&](UpdateAlbums *form) {
        // The artist is typed before loading, so the songs added take Joni Mitchell rather than
        // the stored Joni.
        form->findChild<QLineEdit *>(s("ALB:Artist"))->setText(s("Joni Mitchell"));
        auto *load = form->findChild<QPushButton *>(s("loadFromCD"));
        QVERIFY(load->isEnabled());
        load->click();
        // One song row per track on the disc, titled Track 1 and Track 2.
        QCOMPARE(form->songList()->controller().rows().size(), 2);
        serial = form->findChild<QLineEdit *>(s("ALB:CDIdentifier"))->text();
        form->findChild<QPushButton *>(s("readCD"))->click();
        // The Read button's message is the first the prompter got.
        QCOMPARE(c.prompter.shown.value(0).text, s("CD Identification not updated."));
        form->findChild<QPushButton *>(s("ok"))->click();
    });
    // runAlbumForm with no owner runs the form and returns Completed after the script's OK.
    QCOMPARE(runAlbumForm(*c.program), int(Program::Completed));
    // The identifier is worked out from the track count, the total time and each track's length in
    // the cue, and must match both the field and the saved row.
    const QString identifier = cdIdentifier(2, mciTimeToTime(s("07:00:00")), mciTimeToTime(s("03:00:00")),
                                            mciTimeToTime(s("04:00:00")), 0);
    QCOMPARE(serial, identifier);
    QCOMPARE(c.probe("SELECT Artist || '|' || CDIdentifier FROM crxalbum"), s("Joni Mitchell|") + identifier);
    QCOMPARE(c.probe("SELECT group_concat(Title || ':' || Artist, ',') FROM crxdata"),
             s("Track 1:Joni Mitchell,Track 2:Joni Mitchell"));
}

// Browse > Wizards: each command opens its wizard in a child window of the
// frame, which nothing waits for; OK or Cancel closes the child window.
void TestBrowseAlbums::frameOpensTheWizards()
{
    AlbumCatalogue c;
    MainFrame frame;
    connectFrameCommands(*c.program, frame);
    QStringList titles;
    // Both commands are triggered before looking, so the two wizards run side by side.
    for (const char *command : {"actionAddSingleArtist", "actionAddCompilation"}) {
        QAction *action = frame.action(s(command));
        QVERIFY(action->isEnabled());
        action->trigger();
    }
    for (QMdiSubWindow *sub : frame.mdiArea()->subWindowList())
        titles << sub->widget()->windowTitle();
    QCOMPARE(titles, (QStringList{s("Add Album by Single Artist"), s("Add Compilation")}));
    auto *first = qobject_cast<AlbumWizardWindow *>(frame.mdiArea()->subWindowList().first()->widget());
    auto *second = qobject_cast<AlbumWizardWindow *>(frame.mdiArea()->subWindowList().last()->widget());
    QVERIFY(first && second);
    // Each wizard has its own owner, which browseWaitsForItsWizard uses as the Instance of its
    // AddWizard rows.
    QVERIFY(first->wizard().owner() != second->wizard().owner());
    first->findChild<QPushButton *>(s("cancel"))->click();
    // Cancel closes the child window through a deferred delete; sending those events now lets the
    // count drop to one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    // Closing the frame cancels the wizard still open and gives back its tables.
    frame.close();
    // The same flush lets the frame's closing remove the last child window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame.mdiArea()->subWindowList().isEmpty());
    QCOMPARE(c.program->useCount(TableId::AddWizard), 1); // the fixture's own
}

// The album browse's wizard buttons: the browse takes no input while its
// wizard is open, and lists the album added when it ends.
void TestBrowseAlbums::browseWaitsForItsWizard()
{
    AlbumCatalogue c;
    MainFrame frame;
    frame.show();
    // openBrowseAlbums puts the browse in the frame and returns its widget.
    QWidget *window = openBrowseAlbums(*c.program, frame);
    auto *browse = qobject_cast<BrowseAlbums *>(window);
    QVERIFY(browse);
    QCOMPARE(browse->windowTitle(), s("Albums - 0 entries"));
    QPushButton *single = browse->findChild<QPushButton *>(s("singleArtistWizard"));
    QVERIFY(single->isEnabled());
    bool seen = false;
    // Scheduled before the click, since the click does not return until the wizard ends.
    QTimer::singleShot(0, [&] {
        AlbumWizardWindow *wizard = nullptr;
        for (QMdiSubWindow *sub : frame.mdiArea()->subWindowList())
            if (auto *w = qobject_cast<AlbumWizardWindow *>(sub->widget()))
                wizard = w;
        QVERIFY(wizard);
        seen = true;
        // The browse waits: a click on its Add does nothing.
        QTest::mouseClick(browse->findChild<QPushButton *>(s("add")), Qt::LeftButton);
        // The browse ignores the click with no modal widget up, so it waits by some other means
        // than modality.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        wizard->findChild<QLineEdit *>(s("MUS:Artist"))->setText(s("Joni"));
        wizard->findChild<QLineEdit *>(s("MUS:Album"))->setText(s("Blue"));
        // A track row under the wizard's owner gives the wizard one track, saved as Track 1.
        c.add(TableId::AddWizard, rec({{"Instance", qint64(wizard->wizard().owner())}, {"Track", 1}}));
        wizard->findChild<QPushButton *>(s("ok"))->click();
    });
    // Returns only after the wizard's OK.
    single->click();
    QVERIFY(seen);
    // The browse reloads when its wizard ends; the title now counts the album added.
    QCOMPARE(browse->windowTitle(), s("Albums - 1 entries"));
    QCOMPARE(c.albums(), s("1:Blue"));
    QCOMPARE(c.probe("SELECT Title FROM crxdata"), s("Track 1"));
    frame.close();
}

// QTEST_MAIN supplies main, with the application object the widgets need.
QTEST_MAIN(TestBrowseAlbums)
#include "tst_browsealbums.moc"
