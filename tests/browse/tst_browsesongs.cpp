// The song browse: orders and their tabs, ranges, the song form's requests
// and the reload after each, the buttons, and the window in the frame.
#include "common/viewwatch.h"
#include "common/scratchdirectory.h"
#include "common/screenshots.h"
#include "../store/catalogue.h"

#include "lists/pagelist.h"
#include "platform/settings/inifile.h"
#include "platform/ui/popupmenu.h"
#include "shell/mainframe.h"
#include "shell/songbrowsewindow.h"
#include "songs/browsesongs.h"
#include "songs/songform.h"
#include "songs/updatesong.h"
#include "store/settingspaths.h"
#include "store/tables.h"
#include "wizards/albumwizardwindow.h"
#include "wizards/selectaddtype.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

using namespace cx;
using Tab = BrowseSongsController;
using Action = BrowseSongsController::Action;

namespace
{
// Turns a UTF-8 literal into a QString; every field name, caption and expected text in these tests
// goes through it.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds a record from field-name/value pairs, with keys read as Latin-1, so field names must be
// plain ASCII; a repeated key keeps the last value because QVariantMap::insert replaces.
QVariantMap rec(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    for (const auto &[k, v] : values)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

// A catalogue with a browse over it whose song form runs headless: the
// request is started, `edit` types into the song, and OK (or Cancel) is pressed.
struct Browse : TestCatalogue {
    // Declared after the TestCatalogue base, so `program` already exists when the controller is
    // built on it.
    BrowseSongsController browse{*program};
    // Runs on the Songs buffer after the form has started; left empty, the song is submitted as
    // the form prepared it.
    std::function<void(Record &)> edit;
    // When false, the runner cancels instead of pressing OK, which is how the tests model a
    // cancelled insert or change.
    bool pressOk = true;
    // Counts runner calls, so a test can prove that a request never reached the form (stays 0) or
    // reached it exactly once.
    int formsRun = 0;

    Browse()
    {
        program->settings.autoAddToAlbums.clear();
        // LP and CD become known media; the range tests choose among them, and "Tape" is left out
        // on purpose.
        for (const char *m : {"LP", "CD"})
            add(TableId::Media, rec({{"MED:Media", s(m)}}));
        // With ten songs, a page holds five rows, so the expected pages in the data tables are
        // five letters, e.g. "ABCDE".
        browse.list().setPageSize(5);
        // The runner always hands back `program->response`. If `start()` fails, no edit or OK
        // happens. If OK does not close the form (for example when validation fails) or `pressOk`
        // is false, it cancels, so a form never stays open.
        browse.setFormRunner([this] {
            ++formsRun;
            SongForm form(*program);
            if (!form.start())
                return program->response;
            if (edit)
                edit(table(TableId::Songs).buffer());
            if (!pressOk || form.ok() != SongForm::OkResult::Close)
                form.cancel();
            return program->response;
        });
    }
    // Artist and title are written last, so they override any values of the same name passed in
    // `more`; the return value is whatever `add` gives back.
    qint64 song(const QString &artist, const QString &title = s("t"), QVariantMap more = {})
    {
        more.insert(s("MUS:Artist"), artist);
        more.insert(s("MUS:Title"), title);
        return add(TableId::Songs, more);
    }
    // Songs A..J with titles J..A.
    void tenSongs()
    {
        // With i = 0 the artist is A and the title J; with i = 9 it is J and A. So title order
        // reverses artist order, which is why By Title pages read backwards.
        for (int i = 0; i < 10; ++i)
            song(QString(QChar(u'A' + i)), QString(QChar(u'J' - i)));
    }
    // Joins one field's value from every loaded row, top to bottom; after opening ten songs By
    // Artist this gives "ABCDE".
    QString page(const char *field = "MUS:Artist") const
    {
        QString out;
        for (int r = 0; r < browse.list().rows().size(); ++r)
            out += browse.list().value(r, s(field)).toString();
        return out;
    }
    // Reads the field from the highlighted row only, as text, so a numeric field such as
    // MUS:CategoryID compares as "7".
    QString highlighted(const char *field = "MUS:Artist") const
    {
        return browse.list().value(browse.list().highlightedRow(), s(field)).toString();
    }
    // Moves the highlight one line per step; from the top, down(2) lands on the third row, which
    // is C after tenSongs.
    void down(int times)
    {
        for (int i = 0; i < times; ++i)
            browse.list().lineDown();
    }
};

// Starts the modal song form's script once the form is up, then runs `start`.
void withSongForm(const std::function<void(UpdateSong *)> &act)
{
    // The song form is modal, so the script is queued before the key that opens it. The zero-delay
    // timer then fires inside the form's own event loop, once the form is up.
    QTimer::singleShot(0, [act] {
        // Takes the first visible UpdateSong among the top-level widgets.
        UpdateSong *form = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((form = qobject_cast<UpdateSong *>(w)) && w->isVisible())
                break;
        // A failing QVERIFY here returns only from the lambda, so `act` is skipped and the test
        // records the failure.
        QVERIFY(form);
        act(form);
        // If the script left the form open, rejecting it ends the modal loop, so the key click
        // that opened the form returns and the test goes on.
        if (form->isVisible())
            form->reject();
    });
}
} // namespace

// Qt Test runs each private slot as a test; init and cleanup wrap each of them.
class TestBrowseSongs : public QObject
{
    Q_OBJECT
private slots:
    // A fresh scratch directory for each test, so window positions saved by one test are never
    // read by another.
    void init() { m_dir = std::make_unique<ScratchDirectory>(); } // POSITION.INI goes here
    // Drops the directory object after each test.
    void cleanup() { m_dir.reset(); }

    void tabCaptions_data();
    void tabCaptions();
    void tabSwitchKeepsTheHighlightedSong_data();
    void tabSwitchKeepsTheHighlightedSong();
    void rangeTabs_data();
    void rangeTabs();
    void formRequestsAndTheReloadAfter_data();
    void formRequestsAndTheReloadAfter();
    void addUnderARangeTabPresetsTheRange_data();
    void addUnderARangeTabPresetsTheRange();
    void titleCountsTheWholeTable();
    void changeOfASongGoneMeanwhileOpensNoForm();
    void emptyTable();
    void dragCarriesTheSongId();

    void windowButtonsAndMenu();
    void printStartsTheReportOfTheOrder();
    void insertKeyThroughTheSongForm();
    void openedInTheFrameAndLayoutSaved();
    void frameRecordButtonsMoveTheActiveList();
    void keyboardChoosesTheOrder();
    void tabToARangeWithoutTheSongLoadsFromTheTop();
    void windowShowsTheRowsItHolds();
    void songsAddedElsewhereShowWhenTheWindowIsBack_data();
    void songsAddedElsewhereShowWhenTheWindowIsBack();
    void drawingRowsLeavesTheCategoryBufferAlone();
    void screenshot();
    void addModeStartsAWizard_data();
    void addModeStartsAWizard();

private:
    // Owned here so its lifetime spans exactly one test.
    std::unique_ptr<ScratchDirectory> m_dir;
};

// The UDK caption is "By " plus at most ten characters of the prompt, with trailing spaces
// clipped. "User Defined Key" gives "User Defin"; "Tempo     fast" cuts to "Tempo     " and clips
// to "Tempo"; a blank or all-space prompt falls back to "UDK".
void TestBrowseSongs::tabCaptions_data()
{
    QTest::addColumn<QString>("udkPrompt");
    QTest::addColumn<QString>("udkCaption");
    QTest::newRow("default prompt, cut to ten") << "User Defined Key"
                                                << "By User Defin";
    QTest::newRow("short") << "Mood"
                           << "By Mood";
    QTest::newRow("cut, then clipped") << "Tempo     fast"
                                       << "By Tempo";
    QTest::newRow("blank") << ""
                           << "By UDK";
    QTest::newRow("spaces only") << "   "
                                 << "By UDK";
}

// The tab shown gets three trailing spaces in its caption. At open that is By Artist; after
// switching to By UDK, the spaces move to the UDK caption and By Artist loses them.
void TestBrowseSongs::tabCaptions()
{
    QFETCH(QString, udkPrompt);
    Browse b;
    b.program->settings.udkPrompt = udkPrompt;
    QVERIFY(b.browse.open());
    QStringList captions;
    // One caption per tab, eight in all, in tab-index order.
    for (int t = 0; t < Tab::TabCount; ++t)
        captions << b.browse.tabCaption(t);
    QFETCH(QString, udkCaption);
    QCOMPARE(captions, (QStringList{s("By Artist   "), s("By Title"), s("By Album"), s("By Media"),
                                    s("By Category"), s("By Chart #"), s("By BPM"), udkCaption}));
    QVERIFY(b.browse.setTab(Tab::ByUdk));
    QCOMPARE(b.browse.tabCaption(Tab::ByArtist), s("By Artist"));
    QCOMPARE(b.browse.tabCaption(Tab::ByUdk), udkCaption + s("   "));
}

// With tenSongs, C carries title H. By Title, the page around it is titles F to J, i.e. artists
// EDCBA, with C still on the third row. By Chart #, every song ties at 0 and falls back to artist
// order. Choosing LP, which no song has, leaves an empty page and no highlighted song.
void TestBrowseSongs::tabSwitchKeepsTheHighlightedSong_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("chooseMedia"); // before switching; empty: none chosen
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("highlighted");
    // C is highlighted under By Artist when the tab changes.
    QTest::newRow("by title") << int(Tab::ByTitle) << ""
                              << "EDCBA"
                              << "C";
    QTest::newRow("by chart #: every song is 0, artist order") << int(Tab::ByChart) << ""
                                                               << "ABCDE"
                                                               << "C";
    QTest::newRow("by media, none chosen: blank media, title order") << int(Tab::ByMedia) << ""
                                                                     << "EDCBA"
                                                                     << "C";
    QTest::newRow("by media, another range: from the top") << int(Tab::ByMedia) << "LP"
                                                           << ""
                                                           << "";
}

// Checks that a tab change reloads around the highlighted song rather than from the top, unless
// the new range leaves that song out.
void TestBrowseSongs::tabSwitchKeepsTheHighlightedSong()
{
    QFETCH(int, tab);
    QFETCH(QString, chooseMedia);
    Browse b;
    b.tenSongs();
    QVERIFY(b.browse.open());
    b.down(2);
    QCOMPARE(b.highlighted(), s("C"));
    // The media chooser stands in for the dialog; selectMedia is called while By Artist is still
    // shown.
    if (!chooseMedia.isEmpty()) {
        b.browse.setMediaChooser([&](QString &media) {
            media = chooseMedia;
            return true;
        });
        QVERIFY(b.browse.selectMedia());
        QCOMPARE(b.highlighted(), s("C")); // chosen under another tab: nothing reloads yet
    }
    // setTab takes a plain int; `tab()` must report the same index back.
    QVERIFY(b.browse.setTab(tab));
    QCOMPARE(b.browse.tab(), tab);
    QTEST(b.page(), "page");
    QTEST(b.highlighted(), "highlighted");
    // back to By Artist: still the same song
    if (chooseMedia.isEmpty()) {
        QVERIFY(b.browse.setTab(Tab::ByArtist));
        QCOMPARE(b.highlighted(), s("C"));
    }
}

// Songs a to e carry file numbers 3, 5, 1, 4, 2. CD (matched as "cd") keeps a, c and e, in
// file-number order 1, 2, 3. Category 7 keeps b (5) and d (4) in artist order, giving "54". No
// choice keeps category 0 in artist order: a, c, e, giving "312".
void TestBrowseSongs::rangeTabs_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("chosen"); // a media name, or a category id
    QTest::addColumn<QString>("files");  // the page's file numbers
    QTest::newRow("media, any case, in file number order") << int(Tab::ByMedia) << "cd"
                                                           << "123";
    QTest::newRow("media nobody has") << int(Tab::ByMedia) << "Tape"
                                      << "";
    QTest::newRow("category 7, artist order") << int(Tab::ByCategory) << "7"
                                              << "54";
    QTest::newRow("none chosen: the songs without a category") << int(Tab::ByCategory) << ""
                                                               << "312";
}

void TestBrowseSongs::rangeTabs()
{
    QFETCH(int, tab);
    QFETCH(QString, chosen);
    Browse b;
    b.add(TableId::Categories, rec({{"CAT:CategoryID", 7}, {"CAT:Category", s("Jazz")}}));
    // Adds one song with its media, file number and category; category 0 means none.
    auto file = [&b](const char *artist, const char *media, const char *number, int category) {
        b.song(s(artist), s("t"),
               rec({{"MUS:Media", s(media)},
                    {"MUS:FileNumber", s(number)},
                    {"MUS:CategoryID", category}}));
    };
    file("a", "CD", "3", 0);
    file("b", "LP", "5", 7);
    file("c", "CD", "1", 0);
    file("d", "LP", "4", 7);
    file("e", "CD", "2", 0);
    QVERIFY(b.browse.open());
    QVERIFY(b.browse.setTab(tab));
    // Both choosers are installed, but only the one matching the tab is exercised.
    if (!chosen.isEmpty()) {
        b.browse.setMediaChooser([&](QString &media) {
            media = chosen;
            return true;
        });
        b.browse.setCategoryChooser([&](qint64 &id) {
            id = chosen.toLongLong();
            return true;
        });
        QVERIFY(tab == Tab::ByMedia ? b.browse.selectMedia() : b.browse.selectCategory());
    }
    QTEST(b.page("MUS:FileNumber"), "files");
    // Five entries whatever the range lets through, because the title counts the whole table.
    QCOMPARE(b.browse.title(), s("Songs - 5 entries"));
    // Both songs in category 7 show the category name from the Categories table, joined as
    // "JazzJazz".
    if (tab == Tab::ByCategory && !chosen.isEmpty())
        QCOMPARE(b.page("CAT:Category"), s("JazzJazz"));
    // Leaving the tab and coming back keeps the range.
    QVERIFY(b.browse.setTab(Tab::ByArtist));
    // By Artist has no range, so all five songs show.
    QCOMPARE(b.page(), s("abcde"));
    QVERIFY(b.browse.setTab(tab));
    QTEST(b.page("MUS:FileNumber"), "files");
}

// From A..J with C highlighted, renaming the song to Z sorts it after J, so the reload lands on
// the last page, GHIJZ. Insert and copy raise the count to 11; change keeps 10. Deleting C leaves
// A, B, D, E, F with D on C's old row. Cancelling or refusing changes nothing.
void TestBrowseSongs::formRequestsAndTheReloadAfter_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<int>("count");
    // A..J, a page of 5, C highlighted on the third row; the form names the song Z.
    QTest::newRow("insert: at the new song") << "insert" << true << "GHIJZ"
                                             << "Z" << 11;
    QTest::newRow("insert cancelled: around C") << "insert" << false << "ABCDE"
                                                << "C" << 10;
    QTest::newRow("copy: at the copy") << "copy" << true << "GHIJZ"
                                       << "Z" << 11;
    QTest::newRow("change: the song in its new place") << "change" << true << "GHIJZ"
                                                       << "Z" << 10;
    QTest::newRow("change cancelled") << "change" << false << "ABCDE"
                                      << "C" << 10;
    QTest::newRow("delete: the neighbour") << "delete" << true << "ABDEF"
                                           << "D" << 9;
    QTest::newRow("delete refused") << "delete" << false << "ABCDE"
                                    << "C" << 10;
}

void TestBrowseSongs::formRequestsAndTheReloadAfter()
{
    QFETCH(QString, request);
    QFETCH(bool, ok);
    QFETCH(int, count);
    Browse b;
    b.tenSongs();
    QVERIFY(b.browse.open());
    b.down(2);
    QCOMPARE(b.highlighted(), s("C"));
    // Spies attached after open, so they capture only what the request and its reload emit.
    QSignalSpy titles(&b.browse, &BrowseSongsController::titleChanged);
    QSignalSpy focus(&b.browse, &BrowseSongsController::listFocusRequested);
    b.pressOk = ok;
    b.edit = [](Record &song) { song.set(s("MUS:Artist"), s("Z")); };
    // `ok` also answers the delete confirmation: Ok when the row expects the delete to go through,
    // Cancel when it is refused.
    b.prompter.answers = {ok ? Ok : Cancel}; // the delete confirmation
    bool ran = false;
    // Any request name other than insert, copy or change falls through to delete.
    if (request == u"insert")
        ran = b.browse.add();
    else if (request == u"copy")
        ran = b.browse.copy();
    else if (request == u"change")
        ran = b.browse.change();
    else
        ran = b.browse.remove();
    QVERIFY(ran);
    // Delete also goes through the form runner, so every row, accepted or not, runs it exactly
    // once.
    QCOMPARE(b.formsRun, 1);
    QTEST(b.page(), "page");
    QTEST(b.highlighted(), "highlighted");
    QCOMPARE(b.table(TableId::Songs).count(), qint64(count));
    // A title is emitted even when nothing changed, and the last one carries the table count.
    QVERIFY(!titles.isEmpty());
    QCOMPARE(titles.last().at(0).toString(),
             s("Songs - ") + QString::number(count) + s(" entries"));
    // Exactly one focus request per request, whatever the outcome.
    QCOMPARE(focus.count(), 1);
}

void TestBrowseSongs::addUnderARangeTabPresetsTheRange_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("by media") << int(Tab::ByMedia);
    QTest::newRow("by category") << int(Tab::ByCategory);
}

// "old" has media LP and category 7, while "other" has CD and no category, so either chosen range
// lets only "old" through.
void TestBrowseSongs::addUnderARangeTabPresetsTheRange()
{
    QFETCH(int, tab);
    Browse b;
    b.add(TableId::Categories, rec({{"CAT:CategoryID", 7}, {"CAT:Category", s("Jazz")}}));
    b.song(s("old"), s("t"), rec({{"MUS:Media", s("LP")}, {"MUS:CategoryID", 7}}));
    b.song(s("other"), s("t"), rec({{"MUS:Media", s("CD")}}));
    QVERIFY(b.browse.open());
    b.browse.setMediaChooser([](QString &media) {
        media = s("LP");
        return true;
    });
    b.browse.setCategoryChooser([](qint64 &id) {
        id = 7;
        return true;
    });
    QVERIFY(b.browse.setTab(tab));
    QVERIFY(tab == Tab::ByMedia ? b.browse.selectMedia() : b.browse.selectCategory());
    QCOMPARE(b.page(), s("old"));
    // The edit sets only artist and title, so the media or category on the new song must come from
    // the range preset.
    b.edit = [](Record &song) {
        song.set(s("MUS:Artist"), s("new"));
        song.set(s("MUS:Title"), s("u"));
    };
    QVERIFY(b.browse.add());
    // The new song fell inside the range, so the reload shows both it and "old".
    QCOMPARE(b.browse.list().rows().size(), 2); // both in the range
    QCOMPARE(b.highlighted(), s("new"));
    if (tab == Tab::ByMedia)
        QCOMPARE(b.highlighted("MUS:Media"), s("LP"));
    else
        QCOMPARE(b.highlighted("MUS:CategoryID"), s("7"));
}

// The title counts the table, not the rows the range lets through.
void TestBrowseSongs::titleCountsTheWholeTable()
{
    // Songs are added after open, so the ten only appear once selectMedia reloads.
    Browse b;
    QVERIFY(b.browse.open());
    QCOMPARE(b.browse.title(), s("Songs - 0 entries"));
    b.tenSongs();
    QVERIFY(b.browse.setTab(Tab::ByMedia)); // every song has blank media
    b.browse.setMediaChooser([](QString &media) {
        media = s("LP");
        return true;
    });
    QSignalSpy titles(&b.browse, &BrowseSongsController::titleChanged);
    QVERIFY(b.browse.selectMedia());
    // LP lets no song through, yet the emitted title still counts all ten.
    QVERIFY(b.browse.list().isEmpty());
    QCOMPARE(titles.last().at(0).toString(), s("Songs - 10 entries"));
}

void TestBrowseSongs::changeOfASongGoneMeanwhileOpensNoForm()
{
    Browse b;
    b.tenSongs();
    QVERIFY(b.browse.open());
    b.down(2);
    Table &t = b.table(TableId::Songs);
    // Loads the highlighted song into the Songs buffer by its stored position; it is then deleted
    // behind the browse's back.
    QCOMPARE(t.reget(b.browse.list().highlighted()->place.position), StorageCode::NoError);
    QCOMPARE(t.remove(), StorageCode::NoError); // as another copy would
    // change fails without running the form, and the list reloads: C is gone and D takes its row.
    QVERIFY(!b.browse.change());
    QCOMPARE(b.formsRun, 0);
    QCOMPARE(b.page(), s("ABDEF"));
    QCOMPARE(b.highlighted(), s("D"));
}

// On an empty list, Change and Delete are disabled and change, remove and copy all return false
// without running the form; Add remains available.
void TestBrowseSongs::emptyTable()
{
    Browse b;
    QVERIFY(b.browse.open());
    QVERIFY(b.browse.list().isEmpty());
    QVERIFY(!b.browse.isEnabled(Action::Change));
    QVERIFY(!b.browse.isEnabled(Action::Delete));
    QVERIFY(!b.browse.change());
    QVERIFY(!b.browse.remove());
    QVERIFY(!b.browse.copy());
    QCOMPARE(b.formsRun, 0);
    // The spy starts before the first add, to show that enabling Change and Delete is announced.
    QSignalSpy actions(&b.browse, &BrowseSongsController::actionsChanged);
    b.edit = [](Record &song) { song.set(s("MUS:Artist"), s("First")); };
    QVERIFY(b.browse.add());
    QCOMPARE(b.page(), s("First"));
    QVERIFY(b.browse.isEnabled(Action::Change));
    QVERIFY(b.browse.isEnabled(Action::Delete));
    QVERIFY(!actions.isEmpty());
    // Accepts the delete confirmation; removing the only song empties the list and disables Change
    // again.
    b.prompter.answers = {Ok};
    QVERIFY(b.browse.remove());
    QVERIFY(b.browse.list().isEmpty());
    QVERIFY(!b.browse.isEnabled(Action::Change));
}

void TestBrowseSongs::dragCarriesTheSongId()
{
    Browse b;
    QVERIFY(b.browse.open());
    // An empty list yields 0 as the dragged id.
    QCOMPARE(b.browse.dragSongId(), 0);
    b.song(s("A"), s("t"), rec({{"MUS:ID", 41}}));
    b.song(s("B"), s("t"), rec({{"MUS:ID", 42}}));
    // Songs added after open appear only after an explicit reload from the top.
    QVERIFY(b.browse.list().reloadTop());
    b.down(1);
    // One line down from A highlights B, so its MUS:ID of 42 is what a drag would carry.
    QCOMPARE(b.browse.dragSongId(), 42);
    // The drag's MIME type is fixed; the exact string is compared.
    QCOMPARE(BrowseSongs::songIdMimeType(), s("application/x-cantorix-song-id"));
}

// ---- the window

// "&Print" (button and popup item) starts the report of the tab shown, once
// a report starter is there.
void TestBrowseSongs::printStartsTheReportOfTheOrder()
{
    // Print is disabled until a report starter is set. The starter receives the tab shown at the
    // time of the click: By Media from the button, By UDK from the popup.
    TestCatalogue c;
    BrowseSongs w(*c.program);
    QVERIFY(w.open());
    QVERIFY(!w.button(Action::Print)->isEnabled());
    QList<int> started;
    w.setReportStarter([&started](int tab) { started << tab; });
    QVERIFY(w.button(Action::Print)->isEnabled());
    // In the popup text a disabled item starts with "~", so "|&Print|" means Print is listed and
    // enabled.
    QVERIFY(w.popupText().contains(s("|&Print|")));
    QVERIFY(w.controller().setTab(BrowseSongsController::ByMedia));
    w.button(Action::Print)->click();
    QVERIFY(w.controller().setTab(BrowseSongsController::ByUdk));
    // createPopup hands over a new menu; the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(w.createPopup());
    for (QAction *a : menu->actions())
        if (a->text() == s("&Print"))
            a->trigger();
    QCOMPARE(started, (QList<int>{BrowseSongsController::ByMedia, BrowseSongsController::ByUdk}));
}

// On an empty table with no choosers or report starter, only Add is enabled. The popup text lists
// its items with "|" between them, "-" for separators and "~" before disabled items.
void TestBrowseSongs::windowButtonsAndMenu()
{
    TestCatalogue c;
    BrowseSongs w(*c.program);
    QVERIFY(w.open());
    QCOMPARE(w.windowTitle(), s("Songs - 0 entries"));
    QStringList texts, enabled;
    for (Action a : {Action::Add, Action::Copy, Action::Change, Action::Delete, Action::Search,
                     Action::ResetSearch, Action::Import, Action::Export, Action::Print,
                     Action::SelectMedia, Action::SelectCategory}) {
        texts << w.button(a)->text();
        if (w.button(a)->isEnabled())
            enabled << w.button(a)->text();
    }
    QCOMPARE(texts, (QStringList{s("&Add"), s("Cop&y"), s("&Change"), s("&Delete"), s("&Search"),
                                 s("Reset Search"), s("&Import"), s("&Export"), s("&Print"),
                                 s("Se&lect Media"), s("Se&lect Category")}));
    QCOMPARE(enabled, (QStringList{s("&Add")}));
    QCOMPARE(w.closeButton()->text(), s("Cl&ose"));
    QCOMPARE(w.list()->view()->toolTip(), s("Right-Click for Options"));
    // Copy, Reset Search and the two Select buttons have no popup items.
    QCOMPARE(w.popupText(), s("&Add|~&Change|~&Delete|-|~&Print|-|~&Search|-|~&Import|~&Export"));
    std::unique_ptr<QMenu> menu(w.createPopup());
    QStringList shown;
    // Rebuilds the text from the real menu with the same "-" and "~" marks, proving that popupText
    // describes what the menu holds.
    for (QAction *a : menu->actions())
        shown << (a->isSeparator() ? s("-") : popupItem(a->text(), a->isEnabled()));
    QCOMPARE(shown.join(QLatin1Char('|')), w.popupText());
    // The stub form runner records the request and returns Cancelled, so Add's path is observed
    // without any form opening.
    int request = 0; // choosing an item presses its button
    w.controller().setFormRunner([&] {
        request = c.program->request;
        return int(Program::Cancelled);
    });
    // The first popup item is "&Add"; triggering it must issue an insert request.
    menu->actions().first()->trigger();
    QCOMPARE(request, int(Program::InsertRecord));

    // A chooser enables its button; the button shows on its own tab only.
    w.setMediaChooser([](QString &) { return false; });
    QVERIFY(w.button(Action::SelectMedia)->isEnabled());
    QVERIFY(!w.button(Action::SelectCategory)->isEnabled());
    QVERIFY(!w.button(Action::SelectMedia)->isVisibleTo(&w));
    // Changing the tab bar index switches the controller's tab and moves the trailing spaces to
    // the new caption.
    w.tabs()->setCurrentIndex(Tab::ByMedia);
    QCOMPARE(w.controller().tab(), int(Tab::ByMedia));
    QVERIFY(w.button(Action::SelectMedia)->isVisibleTo(&w));
    QCOMPARE(w.tabs()->tabText(Tab::ByMedia), s("By Media   "));
    QCOMPARE(w.tabs()->tabText(Tab::ByArtist), s("By Artist"));
}

// Uses the real UpdateSong form. Return on an empty list opens nothing; Insert opens "Adding
// Information". Once a song exists, Return opens "Changing Information" with that song loaded, and
// rejecting that form leaves the list with one row and the focus on the view.
void TestBrowseSongs::insertKeyThroughTheSongForm()
{
    TestCatalogue c;
    c.program->settings.autoAddToAlbums.clear();
    c.add(TableId::Media, rec({{"MED:Media", s("CD")}}));
    BrowseSongs w(*c.program);
    w.resize(800, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.open());
    // Enter on the empty list does nothing; Insert opens the form.
    QTest::keyClick(w.list()->view(), Qt::Key_Return);
    withSongForm([](UpdateSong *form) {
        QCOMPARE(form->windowTitle(), s("Adding Information"));
        form->findChild<QLineEdit *>(s("MUS:Artist"))->setText(s("Miles"));
        form->findChild<QLineEdit *>(s("MUS:Title"))->setText(s("So What"));
        form->findChild<QPushButton *>(s("ok"))->click();
    });
    // The queued script fills in artist and title and presses OK inside the modal form started by
    // this key.
    QTest::keyClick(w.list()->view(), Qt::Key_Insert);
    QCOMPARE(c.table(TableId::Songs).count(), 1);
    QCOMPARE(w.windowTitle(), s("Songs - 1 entries"));
    QAbstractItemModel *m = w.list()->view()->model();
    QCOMPARE(m->rowCount(), 1);
    // Column 1 of the view shows the title.
    QCOMPARE(m->index(0, 1).data().toString(), s("So What"));
    QVERIFY(w.button(Action::Change)->isEnabled());
    // Enter changes it; a cancelled form leaves the list as it was.
    withSongForm([](UpdateSong *form) {
        QCOMPARE(form->windowTitle(), s("Changing Information"));
        QCOMPARE(form->findChild<QLineEdit *>(s("MUS:Artist"))->text(), s("Miles"));
    });
    QTest::keyClick(w.list()->view(), Qt::Key_Return);
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(w.focusWidget(), w.list()->view());
}

// Opening the browse in the frame adds one subwindow titled with the count. Closing it releases
// one use of the Songs table and writes the window's layout and width to the position file in the
// scratch directory.
void TestBrowseSongs::openedInTheFrameAndLayoutSaved()
{
    TestCatalogue c;
    c.add(TableId::Songs, rec({{"MUS:Artist", s("Abba")}}));
    MainFrame frame;
    frame.resize(900, 600);
    frame.show();
    QWidget *w = openBrowseSongs(*c.program, frame);
    QVERIFY(w);
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(frame.mdiArea()->subWindowList().first()->windowTitle(), s("Songs - 1 entries"));
    const int uses = c.program->useCount(TableId::Songs);
    QPointer<QWidget> alive(w);
    static_cast<BrowseSongs *>(w)->closeButton()->click();
    // QTRY waits until the window is actually deleted, so the QPointer becomes null.
    QTRY_VERIFY(!alive);
    QCOMPARE(c.program->useCount(TableId::Songs), uses - 1);
    IniFile positions(positionFilePath());
    // Only the stored prefix of the browse setting is compared, exactly as written.
    QVERIFY(positions.read(s("BrowseSongs"), s("SRCF?Browse")).startsWith(s("75L(2)|M~Artist~")));
    QVERIFY(positions.readNumber(s("BrowseSongs"), s("Width")) > 0);
}

// The frame's record and page buttons move the list of the active window,
// clear its locator like any scrolling, and are off while no list is active.
void TestBrowseSongs::frameRecordButtonsMoveTheActiveList()
{
    // Twelve songs, A to L, one per letter.
    TestCatalogue c;
    for (const char *artist : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"})
        c.add(TableId::Songs, rec({{"MUS:Artist", s(artist)}}));
    MainFrame frame;
    frame.resize(900, 600);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const auto press = [&frame](const char *name) {
        QAction *button = frame.action(s(name));
        QVERIFY(button && button->isEnabled());
        button->trigger();
    };
    // With no list window in the frame, the record buttons start disabled.
    QVERIFY(!frame.action(s("moveDown"))->isEnabled());
    auto *browse = static_cast<BrowseSongs *>(openBrowseSongs(*c.program, frame));
    QVERIFY(browse);
    // Enabling follows the new window becoming active, so it is polled.
    QTRY_VERIFY(frame.action(s("moveDown"))->isEnabled());
    ListController &list = browse->list()->controller();
    const auto artist = [&list] { return list.value(list.highlightedRow(), s("MUS:Artist")).toString(); };
    press("moveBottom");
    QCOMPARE(artist(), s("L"));
    press("moveTop");
    QCOMPARE(artist(), s("A"));
    // Typing "c" moves the locator to C; the next button press both moves the highlight and clears
    // the locator text.
    list.typeCharacter(u'c');
    QCOMPARE(artist(), s("C"));
    press("moveDown");
    QCOMPARE(artist(), s("D"));
    QCOMPARE(list.locatorText(), QString());
    press("moveUp");
    QCOMPARE(artist(), s("C"));
    // inside the frame the order keys reach the window too
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    browse->list()->view()->setFocus();
    // Ctrl+PgDn steps from By Artist to By Title.
    QTest::keyClick(browse->list()->view(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(browse->controller().tab(), int(Tab::ByTitle));

    // A plain widget becomes the active child; with no list active, the record buttons turn off
    // again.
    frame.addChildWindow(new QWidget);
    QTRY_VERIFY(!frame.action(s("moveDown"))->isEnabled());
}

// From the list, Ctrl+PgDn and Ctrl+PgUp put it in the next or previous
// order (wrapping round), keeping the highlighted song.
void TestBrowseSongs::keyboardChoosesTheOrder()
{
    // Artists A, B, C with titles Z, Y, X, so By Title reverses the order.
    TestCatalogue c;
    for (const auto &[artist, title] : {std::pair{"A", "Z"}, std::pair{"B", "Y"}, std::pair{"C", "X"}})
        c.add(TableId::Songs, rec({{"MUS:Artist", s(artist)}, {"MUS:Title", s(title)}}));
    BrowseSongs w(*c.program);
    w.resize(900, 400);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.open());
    QTableView *view = w.list()->view();
    QVERIFY(view->hasFocus());
    // Highlights B on row 1; By Title lists X, Y, Z, and B (title Y) must stay highlighted.
    w.list()->controller().lineDown(); // B
    QTest::keyClick(view, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(w.controller().tab(), int(Tab::ByTitle));
    QCOMPARE(w.list()->controller().value(w.list()->controller().highlightedRow(), s("MUS:Artist")).toString(), s("B"));
    // Two steps back from By Title pass By Artist and wrap round to the last tab, By UDK. The tab
    // bar follows and the view keeps the focus.
    QTest::keyClick(view, Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(w.controller().tab(), int(Tab::ByUdk));
    QCOMPARE(w.tabs()->currentIndex(), int(Tab::ByUdk));
    QVERIFY(view->hasFocus());
}

// Four songs across two media and one category, with B on the second row highlighted, so the saved
// image shows a selection; the popup is shown at a point inside the list.
void TestBrowseSongs::screenshot()
{
    TestCatalogue c;
    c.add(TableId::Categories, rec({{"CAT:CategoryID", 2}, {"CAT:Category", s("Jazz")}}));
    // Test rows only; the time and BPM values are stored as given.
    const struct {
        const char *artist, *title, *album, *media;
        int time, bpm;
    } songs[] = {{"Miles Davis", "So What", "Kind of Blue", "LP", 56201, 136},
                 {"Miles Davis", "Blue in Green", "Kind of Blue", "LP", 33701, 0},
                 {"John Coltrane", "Naima", "Giant Steps", "CD", 26101, 0},
                 {"Bill Evans", "Waltz for Debby", "Waltz for Debby", "CD", 41401, 90}};
    for (const auto &x : songs)
        c.add(TableId::Songs, rec({{"MUS:Artist", s(x.artist)},
                                   {"MUS:Title", s(x.title)},
                                   {"MUS:Album", s(x.album)},
                                   {"MUS:Media", s(x.media)},
                                   {"MUS:CategoryID", 2},
                                   {"MUS:Time", x.time},
                                   {"MUS:BeatsPerMinute", x.bpm}}));
    BrowseSongs w(*c.program);
    w.resize(900, 360);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.open());
    w.list()->controller().lineDown();
    // A non-null grab shows that the window could be painted before it is saved.
    QVERIFY(!w.grab().isNull());
    saveScreenshot(&w, s("browsesongs"));
    std::unique_ptr<QMenu> menu(w.createPopup());
    // (40, 40) in the viewport is mapped to screen coordinates so the popup opens over the list.
    menu->popup(w.list()->view()->viewport()->mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    saveScreenshot(menu.get(), s("browsesongs-popup"));
}

// A song that the new tab's range leaves out is not looked for at the end of
// the list: the list loads from the top with its first row highlighted.
void TestBrowseSongs::tabToARangeWithoutTheSongLoadsFromTheTop()
{
    // Only C has category 7. With no category chosen, the range is songs without one, so C drops
    // out: the list loads A, B, D, E, F from the top with row 0 highlighted. D is inside that
    // range, so it stays highlighted across the tab change.
    Browse b;
    b.add(TableId::Categories, rec({{"CAT:CategoryID", 7}, {"CAT:Category", s("Jazz")}}));
    for (int i = 0; i < 10; ++i)
        b.song(QString(QChar(u'A' + i)), s("t"), rec({{"MUS:CategoryID", i == 2 ? 7 : 0}, {"MUS:Media", s("CD")}}));
    QVERIFY(b.browse.open());
    b.down(2);
    QCOMPARE(b.highlighted(), s("C"));
    QVERIFY(b.browse.setTab(Tab::ByCategory)); // none chosen: the songs without a category
    QCOMPARE(b.page(), s("ABDEF"));
    QCOMPARE(b.browse.list().highlightedRow(), 0);
    QVERIFY(b.browse.setTab(Tab::ByArtist));
    // Three lines down from the top row lands on D.
    b.down(3);
    QCOMPARE(b.highlighted(), s("D"));
    QVERIFY(b.browse.setTab(Tab::ByCategory)); // D is in this one: kept
    QCOMPARE(b.highlighted(), s("D"));
}

// The window paints the rows its list holds after every move a user makes:
// keys, the frame's page buttons, the order keys, a form and its reload.
void TestBrowseSongs::windowShowsTheRowsItHolds()
{
    // 32 songs: "Song 00" to "Song 15" by Kraftwerk and "Song 16" to "Song 31" by Nirvana. The
    // numbers are zero-padded to two digits so they sort as text. Each user move is followed by a
    // check against the watch on the view's model.
    TestCatalogue c;
    c.program->settings.autoAddToAlbums.clear();
    c.add(TableId::Media, rec({{"MED:Media", s("CD")}}));
    {
        // One transaction for all 32 adds; the commit is checked before any window opens.
        WriteTransaction tx(c.program->database());
        for (int i = 0; i < 32; ++i)
            c.add(TableId::Songs, rec({{"MUS:Artist", i < 16 ? s("Kraftwerk") : s("Nirvana")},
                                       {"MUS:Title", s("Song %1").arg(i, 2, 10, QLatin1Char('0'))},
                                       {"MUS:Media", s("CD")}}));
        QCOMPARE(tx.commit(), StorageCode::NoError);
    }
    MainFrame frame;
    frame.resize(900, 500);
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    auto *browse = static_cast<BrowseSongs *>(openBrowseSongs(*c.program, frame));
    QVERIFY(browse);
    QTableView *view = browse->list()->view();
    ViewWatch watch(view->model());
    ListController &list = browse->list()->controller();
    // A page shorter than 16 rows means the fifteen Down presses from the top must cross a page
    // boundary.
    QVERIFY(list.pageSize() < 16);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    VERIFY_VIEW_TOLD(watch, "Ctrl+Home");
    for (int i = 0; i < 15; ++i) {
        QTest::keyClick(view, Qt::Key_Down);
        VERIFY_VIEW_TOLD(watch, "Down");
    }
    QTest::keyClick(view, Qt::Key_PageDown);
    VERIFY_VIEW_TOLD(watch, "PgDn");
    QTest::keyClick(view, Qt::Key_PageUp);
    VERIFY_VIEW_TOLD(watch, "PgUp");
    for (const char *button : {"movePageDown", "moveDown", "moveBottom", "movePageUp", "moveUp", "moveTop"}) {
        // Each frame button is polled until enabled, since enabling follows the browse being
        // active.
        QTRY_VERIFY(frame.action(s(button))->isEnabled());
        frame.action(s(button))->trigger();
        VERIFY_VIEW_TOLD(watch, button);
    }
    QTest::keyClick(view, Qt::Key_PageDown, Qt::ControlModifier); // By Title
    VERIFY_VIEW_TOLD(watch, "Ctrl+PgDn");
    // Under By Title, typing "Song 2" is taken by the locator and moves the highlight.
    QTest::keyClicks(view, s("Song 2"));
    VERIFY_VIEW_TOLD(watch, "locator");
    // Enter opens the song it shows; OK reloads around it.
    const QString shown = view->model()->index(list.highlightedRow(), 1).data().toString();
    withSongForm([&shown](UpdateSong *form) {
        QCOMPARE(form->findChild<QLineEdit *>(s("MUS:Title"))->text(), shown);
        form->findChild<QLineEdit *>(s("MUS:Album"))->setText(s("Live"));
        form->findChild<QPushButton *>(s("ok"))->click();
    });
    QTest::keyClick(view, Qt::Key_Return);
    VERIFY_VIEW_TOLD(watch, "form");
}

// Drawing a row reads its category's name beside the Categories buffer: the
// record other windows take from that buffer stays the one last chosen.
void TestBrowseSongs::drawingRowsLeavesTheCategoryBufferAlone()
{
    // Categories 1 to 3; songs A to H take categories 0, 1, 2, 3, 0, 1, 2, 3. Category 2 is
    // fetched into the Categories buffer first. After drawing the last page, D to H (categories 3,
    // 0, 1, 2, 3, where 0 shows blank), the buffer must still hold category 2.
    Browse b;
    for (int id = 1; id <= 3; ++id)
        b.add(TableId::Categories, rec({{"CAT:CategoryID", id}, {"CAT:Category", s("Category %1").arg(id)}}));
    for (int i = 0; i < 8; ++i)
        b.song(QString(QChar(u'A' + i)), s("t"), rec({{"MUS:CategoryID", i % 4}}));
    // Loads category 2 through the KeyCategoryID key, standing in for a record another window last
    // chose.
    QVERIFY(b.get(TableId::Categories, "KeyCategoryID", rec({{"CAT:CategoryID", 2}})));
    QVERIFY(b.browse.open());
    // Seven lines down from A reaches H, so the page shown is D to H.
    b.down(7);
    QCOMPARE(b.page("CAT:Category"), s("Category 3Category 1Category 2Category 3")); // D to H
    QCOMPARE(b.table(TableId::Categories).buffer().text(s("CAT:Category")), s("Category 2"));
    QCOMPARE(b.table(TableId::Categories).buffer().number(s("CAT:CategoryID")), 2);
}

// Under "Ask", a Select Add Mode dialog appears and the named radio is picked; the other modes
// open the wizard directly, so no radio is named.
void TestBrowseSongs::addModeStartsAWizard_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("chosen"); // the radio chosen in "Select Add Mode"
    QTest::addColumn<QString>("title");
    QTest::newRow("single artist") << s("Single Artist") << QString() << s("Add Album by Single Artist");
    QTest::newRow("compilation") << s("Compilation") << QString() << s("Add Compilation");
    QTest::newRow("ask, single artist chosen") << s("Ask") << s("singleArtist") << s("Add Album by Single Artist");
}

// "&Add" in the song browse under an add mode opens the wizard in the frame
// for the song form, under the browse's number, and the browse waits for it;
// the song the form numbered goes, the wizard's songs stay.
void TestBrowseSongs::addModeStartsAWizard()
{
    QFETCH(QString, mode);
    QFETCH(QString, chosen);
    QFETCH(QString, title);
    TestCatalogue c;
    c.add(TableId::Media, rec({{"MED:Media", s("CD")}}));
    c.program->settings.addMode = mode;
    MainFrame frame;
    frame.resize(900, 600);
    frame.show();
    auto *browse = static_cast<BrowseSongs *>(openBrowseSongs(*c.program, frame));
    QVERIFY(browse);
    QString seenTitle;
    qint64 owner = -1;
    // `click()` on Add blocks until the wizard finishes, so a 10 ms timer does the answering. It
    // picks the radio if the chooser is the active modal widget. Otherwise it looks for a visible
    // wizard subwindow, stops itself, records the title and owner, adds one track for that owner
    // and presses OK.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&] {
        if (auto *chooser = qobject_cast<SelectAddType *>(QApplication::activeModalWidget())) {
            chooser->findChild<QRadioButton *>(chosen)->setChecked(true);
            chooser->findChild<QPushButton *>(s("ok"))->click();
            return;
        }
        for (QMdiSubWindow *sub : frame.mdiArea()->subWindowList()) {
            auto *wizard = qobject_cast<AlbumWizardWindow *>(sub->widget());
            if (!wizard || !wizard->isVisible())
                continue;
            answer.stop();
            seenTitle = wizard->windowTitle();
            owner = wizard->wizard().owner();
            c.add(TableId::AddWizard, rec({{"AW:Instance", owner}, {"AW:Track", 1}, {"AW:Title", s("Only")}}));
            wizard->findChild<QPushButton *>(s("ok"))->click();
        }
    });
    answer.start();
    browse->button(BrowseSongs::Action::Add)->click();
    QCOMPARE(seenTitle, title);
    // The wizard's owner must equal the browse's thread number.
    QCOMPARE(owner, qint64(browse->threadNumber()));
    // Afterwards the Songs table holds only the wizard's track "Only", with ID 2.
    QCOMPARE(c.column(TableId::Songs, "MUS:Title"), QVariantList{s("Only")});
    QCOMPARE(c.column(TableId::Songs, "MUS:ID"), QVariantList{qint64(2)});
    // Closes the frame while the locals the timer lambda captured are still alive.
    frame.close();
}

// Both rows write B and D through a second Table: over the program's connection, or over a
// separate connection to the same database path.
void TestBrowseSongs::songsAddedElsewhereShowWhenTheWindowIsBack_data()
{
    QTest::addColumn<bool>("ownConnection");
    // an album form or a wizard: the program's connection, another Table
    QTest::newRow("another window") << true;
    // the import's connection, or another copy of the program
    QTest::newRow("another connection") << false;
}

// Songs added while the browse was in the background show as soon as its
// window has the focus again, with the song that was highlighted still
// highlighted; while nothing was written, the page is not read again.
void TestBrowseSongs::songsAddedElsewhereShowWhenTheWindowIsBack()
{
    // Starts with A, C, E and C highlighted; writes made elsewhere while the browse is inactive
    // must appear once it is active again.
    QFETCH(bool, ownConnection);
    TestCatalogue c;
    for (const char *artist : {"A", "C", "E"})
        c.add(TableId::Songs, rec({{"MUS:Artist", s(artist)}}));
    MainFrame frame;
    frame.resize(1000, 600);
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    auto *browse = static_cast<BrowseSongs *>(openBrowseSongs(*c.program, frame));
    QVERIFY(browse);
    QMdiSubWindow *browseWindow = frame.mdiArea()->subWindowList().constLast();
    ListController &list = browse->list()->controller();
    const auto artists = [&list] {
        QString out;
        for (int r = 0; r < list.rows().size(); ++r)
            out += list.value(r, s("MUS:Artist")).toString();
        return out;
    };
    const auto highlighted = [&list] { return list.value(list.highlightedRow(), s("MUS:Artist")).toString(); };
    list.lineDown();
    QCOMPARE(highlighted(), s("C"));

    // A plain line edit in a second subwindow takes the focus, putting the browse in the
    // background.
    auto *otherEntry = new QLineEdit;
    QMdiSubWindow *other = frame.addChildWindow(otherEntry);
    frame.mdiArea()->setActiveSubWindow(other);
    QTRY_VERIFY(otherEntry->hasFocus());

    // Coming back with nothing written meanwhile reads nothing.
    int reads = 0; // of the songs
    // Counts every traced SQL statement that names crxdata, in any case.
    c.program->database().traceStatements([&reads](const QString &sql) {
        if (sql.contains(s("crxdata"), Qt::CaseInsensitive))
            ++reads;
    });
    frame.mdiArea()->setActiveSubWindow(browseWindow);
    QTRY_VERIFY(browse->isAncestorOf(QApplication::focusWidget()));
    // A short wait gives any reload on activation time to run before the reads are counted.
    QTest::qWait(20);
    QCOMPARE(artists(), s("ACE"));
    QCOMPARE(reads, 0);
    frame.mdiArea()->setActiveSubWindow(other);
    QTRY_VERIFY(otherEntry->hasFocus());

    // Constructed in both rows but connected only when the second connection is used.
    Database otherConnection(c.path);
    // Optional because a Table can only be emplaced once the row has decided which connection to
    // use.
    std::optional<Table> songs;
    if (ownConnection) {
        songs.emplace(c.program->database(), tableDecl(TableId::Songs));
    } else {
        QCOMPARE(otherConnection.connect(false), StorageCode::NoError);
        songs.emplace(otherConnection, tableDecl(TableId::Songs));
    }
    QCOMPARE(songs->open(), StorageCode::NoError);
    for (const char *artist : {"B", "D"}) {
        // Clearing before each add keeps the previous song's fields out of the buffer; only the
        // artist is set.
        songs->clear();
        songs->buffer().set(s("MUS:Artist"), s(artist));
        QCOMPARE(songs->add(), StorageCode::NoError);
    }
    // Nothing reloads while the browse is in the background.
    QCOMPARE(artists(), s("ACE"));
    reads = 0;
    frame.mdiArea()->setActiveSubWindow(browseWindow);
    // Polled because the reload follows the activation. B and D arrive with C still highlighted,
    // and the title counts five.
    QTRY_COMPARE(artists(), s("ABCDE"));
    QCOMPARE(highlighted(), s("C"));
    QCOMPARE(browse->windowTitle(), s("Songs - 5 entries"));
    QVERIFY(reads > 0);
    // An empty tracer stops further calls to the lambda that captured the local `reads`.
    c.program->database().traceStatements({});
}

QTEST_MAIN(TestBrowseSongs)
#include "tst_browsesongs.moc"
