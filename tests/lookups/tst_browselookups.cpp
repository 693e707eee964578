// The category and media format browses: their texts, select and normal
// mode, the commands through the one-field forms, refusals, the letter
// locator, the popup, and what is kept between runs.
#include "common/scratchdirectory.h"
#include "common/viewwatch.h"
#include "common/screenshots.h"
#include "../store/catalogue.h"

#include "lists/pagelist.h"
#include "platform/settings/inifile.h"
#include "songs/browselookup.h"
#include "songs/selectalbum.h"
#include "store/settingspaths.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

using namespace cx;

namespace {

// Builds the field map of a Categories row with the given id and name.
QVariantMap category(int id, const QString &name)
{
    return {{QStringLiteral("CAT:CategoryID"), id}, {QStringLiteral("CAT:Category"), name}};
}

QVariantMap media(const QString &name)
{
    return {{QStringLiteral("MED:Media"), name}};
}

// The key is delivered with sendEvent and no modifiers, so it is handled before the call returns.
void key(QWidget *w, int k, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

// Qt::Key_A to Key_Z are consecutive codes, so an upper-case letter's offset from 'A' gives its
// key: 'o' becomes Key_O with text "o". Only the letters a to z map this way.
void typeLetter(BrowseLookup &w, QChar c)
{
    key(w.list()->view(), Qt::Key_A + (c.toUpper().unicode() - u'A'), QString(c));
}

// Reads the spec's field from the highlighted row, for categories the name and for media the media
// name.
QString highlighted(BrowseLookup &w)
{
    ListController &l = w.controller().list();
    return l.value(l.highlightedRow(), w.controller().spec().field).toString();
}

// Lists the spec's field for each row the controller holds on its current page, top to bottom.
QStringList page(BrowseLookup &w)
{
    ListController &l = w.controller().list();
    QStringList out;
    for (int r = 0; r < l.rows().size(); ++r)
        out << l.value(r, w.controller().spec().field).toString();
    return out;
}

// Once the next modal window is up, lets `act` work it. `seen` tells whether it came.
template <typename Window>
void whenModal(bool &seen, const std::function<void(Window *)> &act)
{
    // seen is reset first, so a value left from an earlier call cannot pass for this one.
    seen = false;
    // A zero timer fires only once an event loop runs, which is the loop of the modal window
    // opened next; seen is captured by reference and must outlive the timer.
    QTimer::singleShot(0, [&seen, act] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        // If no window of that type is modal when the timer fires, act is not called and seen
        // stays false.
        if (!window)
            return;
        seen = true;
        act(window);
    });
}

// "a|b|c" as a list.
QStringList names(const char *joined)
{
    return QString::fromUtf8(joined).split(QLatin1Char('|'));
}

// Sets the form's entry and presses its button named "ok", as a user typing and confirming would.
void typeInForm(LookupForm *form, const QString &text)
{
    form->entry()->setText(text);
    form->findChild<QPushButton *>(QStringLiteral("ok"))->click();
}

} // namespace

class TestBrowseLookups : public QObject
{
    Q_OBJECT
private slots:
    // Each test function, and each data row, gets a new scratch directory, so settings saved by
    // one test cannot reach another.
    void init() { m_dir = std::make_unique<ScratchDirectory>(); }
    void cleanup() { m_dir.reset(); }

    void windowTexts_data();
    void windowTexts();
    void enterSelectsInSelectModeAndChangesOtherwise_data();
    void enterSelectsInSelectModeAndChangesOtherwise();
    void closeLeavesTheHighlightedRecordCancelled();
    void renamingMediaRenamesItsSongs();
    void addingAMediaThatExistsIsRefused();
    void insertedCategoryIsHighlighted();
    void categoryInUseIsNotDeleted();
    void letterLocator_data();
    void letterLocator();
    void popup_data();
    void popup();
    void mediaLayoutAndPositionAreKept();
    void selectAlbumDoubleClick_data();
    void selectAlbumDoubleClick();
    void selectAlbumArtistLetterTwice();
    void selectAlbumLocatorPerTab_data();
    void selectAlbumLocatorPerTab();
    void selectAlbumReadError();
    void selectAlbumLayoutAndPositionAreKept();
    void windowsShowTheRowsTheyHold_data();
    void windowsShowTheRowsTheyHold();

private:
    std::unique_ptr<ScratchDirectory> m_dir;
};

void TestBrowseLookups::windowTexts_data()
{
    QTest::addColumn<bool>("isMedia");
    QTest::addColumn<bool>("selectMode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons"); // shown, in order
    QTest::addColumn<QString>("header");
    // Buttons are given in on-screen order, left to right, with their mnemonic ampersands; the
    // order differs between categories and media.
    QTest::newRow("categories") << false << false << "Categories"
                                << names("&Insert|&Change|&Delete|Cl&ose") << "Category";
    QTest::newRow("categories, select")
        << false << true << "Categories"
        << names("&Select|&Insert|&Change|&Delete|Cl&ose") << "Category";
    QTest::newRow("media") << true << false << "Browse Media Formats"
                           << names("&Add|&Change|&Delete|E&xit") << "Media";
    QTest::newRow("media, select") << true << true << "Browse Media Formats"
                                   << names("&Add|&Change|&Delete|&Select|E&xit")
                                   << "Media";
}

void TestBrowseLookups::windowTexts()
{
    QFETCH(bool, isMedia);
    QFETCH(bool, selectMode);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    QFETCH(QString, header);
    TestCatalogue c;
    c.add(TableId::Media, media(QStringLiteral("CD")));
    c.add(TableId::Categories, category(1, QStringLiteral("Rock")));
    std::unique_ptr<BrowseLookup> w;
    // Both kinds are built through the BrowseLookup base, so the checks below are the same for
    // either.
    if (isMedia)
        w = std::make_unique<BrowseMedia>(*c.program, selectMode);
    else
        w = std::make_unique<BrowseCategories>(*c.program, selectMode);
    w->show();
    QVERIFY(w->isOpen());
    QCOMPARE(w->windowTitle(), title);
    QList<QPushButton *> shown;
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->isVisible())
            shown << b;
    // findChildren order says nothing about layout; sorting by x gives the order the user sees.
    std::sort(shown.begin(), shown.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    QStringList texts;
    for (QPushButton *b : shown)
        texts << b->text();
    QCOMPARE(texts, buttons);
    QPushButton *select = w->button(QStringLiteral("select"));
    // The select button is enabled and default only in select mode, so Enter chooses a record
    // there.
    QCOMPARE(select->isEnabled(), selectMode);
    QCOMPARE(select->isDefault(), selectMode);
    QCOMPARE(w->list()->view()->model()->columnCount(), 1);
    // The data tag, with spaces made dashes, names the screenshot.
    saveScreenshot(w.get(), QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    QCOMPARE(w->list()->view()->model()->headerData(0, Qt::Horizontal).toString(), header);
    QCOMPARE(page(*w), QStringList{isMedia ? QStringLiteral("CD") : QStringLiteral("Rock")});
    auto *tabs = w->findChild<QTabBar *>(QStringLiteral("tabs"));
    // The categories window has a tab bar whose first tab reads "CAT:KeyCategory"; the media
    // window has none, so the empty string is compared.
    QCOMPARE(tabs ? tabs->tabText(0) : QString(), isMedia ? QString() : QStringLiteral("CAT:KeyCategory"));
}

void TestBrowseLookups::enterSelectsInSelectModeAndChangesOtherwise_data()
{
    QTest::addColumn<bool>("selectMode");
    QTest::newRow("select mode") << true;
    QTest::newRow("normal mode") << false;
}

void TestBrowseLookups::enterSelectsInSelectModeAndChangesOtherwise()
{
    QFETCH(bool, selectMode);
    TestCatalogue c;
    c.add(TableId::Categories, category(1, QStringLiteral("Blues")));
    c.add(TableId::Categories, category(2, QStringLiteral("Rock")));
    BrowseCategories w(*c.program, selectMode);
    w.show();
    // The list starts on Blues, the first in order; one Down moves to Rock.
    key(w.list()->view(), Qt::Key_Down);
    QCOMPARE(highlighted(w), QStringLiteral("Rock"));
    bool formShown = false;
    QString formTitle, formText;
    // In normal mode Return opens the change form; the handler records its title and text and
    // cancels it so the test goes on.
    whenModal<LookupForm>(formShown, [&](LookupForm *form) {
        formTitle = form->windowTitle();
        formText = form->entry()->text();
        form->reject();
    });
    key(w.list()->view(), Qt::Key_Return);
    // When no form opens, nothing runs an event loop, so the zero timer is let fire here and finds
    // no modal form.
    QCoreApplication::processEvents(); // a timer not used by a form goes off here
    QCOMPARE(formShown, !selectMode);
    QCOMPARE(w.controller().finishedWith(), selectMode);
    QCOMPARE(w.isVisible(), !selectMode);
    // In select mode Return completes the program with Rock in the categories buffer; otherwise
    // the browse stays open on the same row.
    if (selectMode) {
        QCOMPARE(c.program->response, int(Program::Completed));
        QCOMPARE(c.table(TableId::Categories).buffer().number(QStringLiteral("CAT:CategoryID")), 2);
        QCOMPARE(c.table(TableId::Categories).buffer().text(QStringLiteral("CAT:Category")), QStringLiteral("Rock"));
    } else {
        QCOMPARE(formTitle, QStringLiteral("Change Category"));
        QCOMPARE(formText, QStringLiteral("Rock"));
        QCOMPARE(highlighted(w), QStringLiteral("Rock"));
    }
}

void TestBrowseLookups::closeLeavesTheHighlightedRecordCancelled()
{
    TestCatalogue c;
    c.add(TableId::Media, media(QStringLiteral("CD")));
    c.add(TableId::Media, media(QStringLiteral("LP")));
    // runBrowseMedia runs its own modal loop and does not return until the window closes, so the
    // moves have to be queued first.
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<BrowseMedia *>(QApplication::activeModalWidget());
        QVERIFY(w);
        key(w->list()->view(), Qt::Key_Down);
        w->button(QStringLiteral("close"))->click();
    });
    QCOMPARE(runBrowseMedia(*c.program, true), int(Program::Cancelled));
    // Closing answers Cancelled, yet the media buffer holds LP, the row that was highlighted when
    // the window closed.
    QCOMPARE(c.table(TableId::Media).buffer().text(QStringLiteral("MED:Media")), QStringLiteral("LP"));
}

void TestBrowseLookups::renamingMediaRenamesItsSongs()
{
    TestCatalogue c;
    for (const char *m : {"CD", "Other", "Tape"})
        c.add(TableId::Media, media(QString::fromLatin1(m)));
    // Two of the three songs use Other, so renaming Other must change both and leave CD alone.
    for (const char *m : {"Other", "CD", "Other"})
        c.add(TableId::Songs, {{QStringLiteral("MUS:Media"), QString::fromLatin1(m)}});
    BrowseMedia w(*c.program, false);
    w.show();
    typeLetter(w, u'o');
    QCOMPARE(highlighted(w), QStringLiteral("Other"));
    bool formShown = false;
    whenModal<LookupForm>(formShown, [](LookupForm *form) { typeInForm(form, QStringLiteral("Minidisc")); });
    w.button(QStringLiteral("change"))->click();
    QVERIFY(formShown);
    // Song media are compared in insertion order: the first and third songs were Other.
    QCOMPARE(c.column(TableId::Songs, "MUS:Media"),
             (QVariantList{QStringLiteral("Minidisc"), QStringLiteral("CD"), QStringLiteral("Minidisc")}));
    // The renamed row moves to its new place in name order and stays highlighted.
    QCOMPARE(page(w), (names("CD|Minidisc|Tape")));
    QCOMPARE(highlighted(w), QStringLiteral("Minidisc"));
}

void TestBrowseLookups::addingAMediaThatExistsIsRefused()
{
    TestCatalogue c;
    c.add(TableId::Media, media(QStringLiteral("CD")));
    BrowseMedia w(*c.program, false);
    w.show();
    bool formShown = false, stayedOpen = false;
    // The handler reads the form's text, tries "cd", checks whether the form is still shown, and
    // cancels it.
    whenModal<LookupForm>(formShown, [&](LookupForm *form) {
        QCOMPARE(form->entry()->text(), QString()); // a new entry starts blank
        // "cd" differs from "CD" only in case and is refused as a duplicate of the media key.
        typeInForm(form, QStringLiteral("cd"));
        stayedOpen = form->isVisible();
        form->reject();
    });
    // The Insert key opens the same add form as the insert button.
    key(w.list()->view(), Qt::Key_Insert);
    QVERIFY(formShown);
    QVERIFY(stayedOpen);
    // The first message the prompter showed is the duplicate-key refusal; value(0) gives an empty
    // entry, not a crash, if nothing was shown.
    QCOMPARE(c.prompter.shown.value(0).text,
             QStringLiteral("Adding this record creates a duplicate entry for the key:MED:KeyMedia"));
    QCOMPARE(c.table(TableId::Media).count(), 1);
    QCOMPARE(page(w), QStringList{QStringLiteral("CD")});
}

void TestBrowseLookups::insertedCategoryIsHighlighted()
{
    TestCatalogue c;
    for (const char *name : {"Blues", "Country", "Pop", "Rock"})
        c.add(TableId::Categories, category(c.table(TableId::Categories).count() + 1, QString::fromLatin1(name)));
    BrowseCategories w(*c.program, false);
    w.show();
    bool formShown = false;
    whenModal<LookupForm>(formShown, [](LookupForm *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("Add Category"));
        typeInForm(form, QStringLiteral("Jazz"));
    });
    w.button(QStringLiteral("insert"))->click();
    QVERIFY(formShown);
    // Jazz sorts between Country and Pop, and the list reloads so the new row is on the page and
    // highlighted.
    QCOMPARE(page(w), (names("Blues|Country|Jazz|Pop|Rock")));
    QCOMPARE(highlighted(w), QStringLiteral("Jazz"));
    QVERIFY(c.get(TableId::Categories, "KeyCategory", {{QStringLiteral("CAT:Category"), QStringLiteral("Jazz")}}));
    // The buffer holds the inserted record, which got id 5, the next after the four added.
    QCOMPARE(c.table(TableId::Categories).buffer().number(QStringLiteral("CAT:CategoryID")), 5);
}

void TestBrowseLookups::categoryInUseIsNotDeleted()
{
    TestCatalogue c;
    c.add(TableId::Categories, category(1, QStringLiteral("Jazz")));
    c.add(TableId::Categories, category(2, QStringLiteral("Rock")));
    const qint64 song = c.add(TableId::Songs, {{QStringLiteral("MUS:Title"), QStringLiteral("One")},
                                                {QStringLiteral("MUS:CategoryID"), 2}});
    BrowseCategories w(*c.program, false);
    w.show();
    typeLetter(w, u'r');
    QCOMPARE(highlighted(w), QStringLiteral("Rock"));

    // Ok answers only the first prompt; the refusal and the retry question that follow take their
    // defaults.
    c.prompter.answers = {Ok}; // confirm; the refusal and the retry question take their defaults
    key(w.list()->view(), Qt::Key_Delete);
    // The second message shown, after the confirmation, is the refusal, because a song still
    // points at category 2.
    QCOMPARE(c.prompter.shown.value(1).caption, QStringLiteral("Referential Integrity Delete Error"));
    QCOMPARE(page(w), (names("Jazz|Rock")));
    QCOMPARE(highlighted(w), QStringLiteral("Rock"));

    Table &songs = c.table(TableId::Songs);
    // Moving the song to Jazz removes the last use of Rock, so the next delete goes through.
    QCOMPARE(songs.reget(song), StorageCode::NoError);
    songs.buffer().set(QStringLiteral("MUS:CategoryID"), 1);
    QCOMPARE(songs.put(), StorageCode::NoError);

    c.prompter.shown.clear();
    c.prompter.answers = {Ok};
    key(w.list()->view(), Qt::Key_Delete);
    // With no song using Rock the only prompt is the confirmation.
    QCOMPARE(c.prompter.shown.size(), 1); // only the confirmation
    QCOMPARE(page(w), QStringList{QStringLiteral("Jazz")});
    QCOMPARE(c.table(TableId::Categories).count(), 1);
}

void TestBrowseLookups::letterLocator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("highlights"); // after each character
    // Repeated letters step through the names with that first letter and go round to the first
    // again; Rock, Blues and Jazz test letters with one name or none.
    QTest::newRow("first, then second C, then round to the first")
        << "ccc" << names("Classical|Country|Classical");
    QTest::newRow("upper case as lower") << "CC" << names("Classical|Country");
    QTest::newRow("no name with the letter: the next name after it")
        << "d" << names("Jazz");
    QTest::newRow("from another letter") << "jc" << names("Jazz|Classical");
}

void TestBrowseLookups::letterLocator()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, highlights);
    TestCatalogue c;
    int id = 0;
    // "country" is lower-case on purpose, to show the locator matching names without regard to
    // case.
    for (const char *name : {"Rock", "country", "Blues", "Classical", "Jazz"})
        c.add(TableId::Categories, category(++id, QString::fromLatin1(name)));
    BrowseCategories w(*c.program, false);
    w.show();
    QStringList seen;
    for (QChar ch : typed) {
        typeLetter(w, ch);
        seen << highlighted(w);
    }
    // names() gives "Country" with a capital; the stored name is "country", so expectations are
    // changed to the stored spelling before comparing.
    for (QString &s : highlights)
        if (s == QStringLiteral("Country"))
            s = QStringLiteral("country");
    QCOMPARE(seen, highlights);
}

void TestBrowseLookups::popup_data()
{
    QTest::addColumn<bool>("selectMode");
    QTest::addColumn<bool>("empty");
    // Enabled flags for each non-separator menu action, in menu order.
    QTest::addColumn<QList<bool>>("enabled"); // insert, change, delete, select
    QTest::newRow("normal") << false << false << QList<bool>{true, true, true, false};
    QTest::newRow("select") << true << false << QList<bool>{true, true, true, true};
    // With no rows there is nothing to change or delete, so only Add stays enabled.
    QTest::newRow("normal, empty") << false << true << QList<bool>{true, false, false, false};
}

void TestBrowseLookups::popup()
{
    QFETCH(bool, selectMode);
    QFETCH(bool, empty);
    QFETCH(QList<bool>, enabled);
    TestCatalogue c;
    if (!empty)
        c.add(TableId::Media, media(QStringLiteral("CD")));
    BrowseMedia w(*c.program, selectMode);
    // The menu is built without being shown, so its actions can be read directly; the unique_ptr
    // deletes it.
    std::unique_ptr<QMenu> menu(w.createPopup());
    QStringList texts;
    QList<bool> states;
    for (QAction *a : menu->actions()) {
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (!a->isSeparator())
            states << a->isEnabled();
    }
    // A separator is listed as "-" so its place between Delete and Select is part of the check.
    QCOMPARE(texts, (names("&Add|&Change|&Delete|-|&Select")));
    QCOMPARE(states, enabled);
    QCOMPARE(w.button(QStringLiteral("change"))->isEnabled(), !empty);
    QCOMPARE(w.button(QStringLiteral("delete"))->isEnabled(), !empty);
}

void TestBrowseLookups::mediaLayoutAndPositionAreKept()
{
    TestCatalogue c;
    c.add(TableId::Media, media(QStringLiteral("CD")));
    QPoint placed;
    {
        BrowseMedia w(*c.program, false);
        // The window has to be shown before it is moved for the geometry to be its on-screen
        // place.
        w.show();
        w.move(130, 110);
        placed = w.geometry().topLeft();
        w.button(QStringLiteral("close"))->click();
        QVERIFY(!w.isVisible());
        // Closing without a choice gives Cancelled, and the destructor at the end of this block
        // leaves the ini with the position below.
        QCOMPARE(c.program->response, int(Program::Cancelled));
    }
    const IniFile positions(positionFilePath());
    QCOMPARE(positions.readNumber(QStringLiteral("BrowseMedia"), QStringLiteral("XPosit")), placed.x());
    QCOMPARE(positions.readNumber(QStringLiteral("BrowseMedia"), QStringLiteral("YPosit")), placed.y());
    // The list's format is stored under the key "SRCF?Browse:1" in the BrowseMedia section.
    QVERIFY(positions.read(QStringLiteral("BrowseMedia"), QStringLiteral("SRCF?Browse:1")).contains(QStringLiteral("~Media~")));
    BrowseMedia again(*c.program, false);
    again.show();
    QCOMPARE(again.geometry().topLeft(), placed);
}

namespace {
// The file number defaults to empty for tests that do not use it.
void addAlbum(TestCatalogue &c, int id, const char *album, const char *artist, const char *fileNumber = "")
{
    c.add(TableId::Album, {{QStringLiteral("ALB:AlbumID"), id},
                           {QStringLiteral("ALB:Album"), QString::fromLatin1(album)},
                           {QStringLiteral("ALB:Artist"), QString::fromLatin1(artist)},
                           {QStringLiteral("ALB:FileNumber"), QString::fromLatin1(fileNumber)}});
}
} // namespace

void TestBrowseLookups::selectAlbumDoubleClick_data()
{
    QTest::addColumn<bool>("selectMode");
    QTest::newRow("select mode: chooses") << true;
    QTest::newRow("normal: nothing happens") << false;
}

void TestBrowseLookups::selectAlbumDoubleClick()
{
    QFETCH(bool, selectMode);
    TestCatalogue c;
    addAlbum(c, 1, "Abbey Road", "The Beatles");
    addAlbum(c, 2, "Blue", "Joni Mitchell");
    SelectAlbum w(*c.program, selectMode);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Select An Album"));
    QCOMPARE(w.button(QStringLiteral("select"))->isVisible(), selectMode);
    QCOMPARE(w.button(QStringLiteral("close"))->text(), QStringLiteral("Cl&ose"));
    QCOMPARE(w.tabs()->tabText(2), QStringLiteral("File #"));
    // The response is cleared so that only what happens after the activation is seen.
    c.program->response = Program::NoResponse;
    w.controller().lineDown();
    // Emitting activated stands in for a double-click on the row Blue, the one lineDown moved to.
    emit w.list()->activated();
    QCOMPARE(w.isVisible(), !selectMode);
    QCOMPARE(c.program->response, selectMode ? int(Program::Completed) : int(Program::NoResponse));
    if (!selectMode) {
        w.button(QStringLiteral("close"))->click();
        QCOMPARE(c.program->response, int(Program::Cancelled));
    }
    // either way the buffer holds the highlighted album
    QCOMPARE(c.table(TableId::Album).buffer().number(QStringLiteral("ALB:AlbumID")), 2);
}

void TestBrowseLookups::selectAlbumArtistLetterTwice()
{
    TestCatalogue c;
    addAlbum(c, 1, "Blue", "Joni Mitchell");
    addAlbum(c, 2, "Abbey Road", "The Beatles");
    addAlbum(c, 3, "Bad", "Michael Jackson");
    addAlbum(c, 4, "Hunky Dory", "David Bowie");
    addAlbum(c, 5, "Zoo", "Bee Gees");
    // Bee Gees and Blondie are the two artists starting with B; the others start with other
    // letters.
    addAlbum(c, 6, "Loaded", "Velvet");
    addAlbum(c, 7, "Parallel Lines", "Blondie");
    SelectAlbum w(*c.program, true);
    w.show();
    // Tab ByArtist orders the albums by artist, so the B locator reads the artist field.
    w.setTab(SelectAlbum::ByArtist);
    ListController &l = w.controller();
    auto artist = [&l] { return l.value(l.highlightedRow(), QStringLiteral("ALB:Artist")).toString(); };
    key(w.list()->view(), Qt::Key_B, QStringLiteral("b"));
    QCOMPARE(artist(), QStringLiteral("Bee Gees"));
    key(w.list()->view(), Qt::Key_B, QStringLiteral("b"));
    // Typing the same letter again moves one row further among the artists with that letter, from
    // Bee Gees to Blondie.
    QCOMPARE(artist(), QStringLiteral("Blondie")); // one row further
}

void TestBrowseLookups::selectAlbumLocatorPerTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("highlighted"); // after each character
    const QString album = QStringLiteral("ALB:Album"), artist = QStringLiteral("ALB:Artist"),
                  fileNumber = QStringLiteral("ALB:FileNumber");
    // Albums: Bad, Blue, Hunky Dory, Zoo, Abbey Road; case never matters.
    QTest::newRow("album: first B, then the next B, then back to the first")
        << int(SelectAlbum::ByAlbum) << "bbb" << album << names("Bad|Blue|Bad");
    QTest::newRow("album: no album at the letter: the next one after it")
        << int(SelectAlbum::ByAlbum) << "c" << album << names("Hunky Dory");
    QTest::newRow("album: past the last letter: the last album")
        << int(SelectAlbum::ByAlbum) << "z" << album << names("Zoo");
    QTest::newRow("artist: its own field, the album blanked")
        << int(SelectAlbum::ByArtist) << "DM" << artist << names("David Bowie|Michael Jackson");
    QTest::newRow("file number: its own field")
        << int(SelectAlbum::ByFileNumber) << "hff" << fileNumber << names("H7|F10|F2");
}

// Each tab moves by the first character of its own field, whatever the
// highlighted album was under the tab before.
void TestBrowseLookups::selectAlbumLocatorPerTab()
{
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QStringList, highlighted);
    TestCatalogue c;
    addAlbum(c, 1, "Blue", "Joni Mitchell", "F2");
    addAlbum(c, 2, "Abbey Road", "The Beatles", "F10");
    addAlbum(c, 3, "Bad", "Michael Jackson", "B1");
    addAlbum(c, 4, "Hunky Dory", "David Bowie", "H7");
    addAlbum(c, 5, "Zoo", "Bee Gees", "Z1");
    SelectAlbum w(*c.program, true);
    w.show();
    // Starting from the bottom ensures each tab finds its rows by its own field and not from where
    // the highlight was.
    w.controller().bottom();
    w.setTab(tab);
    ListController &l = w.controller();
    QStringList seen;
    for (QChar ch : typed) {
        // The same letter-to-key mapping as typeLetter, against the SelectAlbum list.
        key(w.list()->view(), Qt::Key_A + (ch.toUpper().unicode() - u'A'), QString(ch));
        seen << l.value(l.highlightedRow(), field).toString();
    }
    QCOMPARE(seen, highlighted);
}

// A read that fails names the album file and ends the pick list cancelled.
void TestBrowseLookups::selectAlbumReadError()
{
    TestCatalogue c;
    // Forty albums fill more than one page, so page down has to read from the table.
    for (int id = 1; id <= 40; ++id)
        addAlbum(c, id, qPrintable(QStringLiteral("Album %1").arg(id, 2, 10, QLatin1Char('0'))), "Artist");
    SelectAlbum w(*c.program, true);
    w.show();
    c.program->response = Program::NoResponse;
    // Closing the album table makes the next read fail.
    c.table(TableId::Album).close();
    w.controller().pageDown();
    // Exactly one message, the retrieval error, is shown.
    QCOMPARE(c.prompter.captions(), QStringList{QStringLiteral("Record Retrieval Error")});
    QVERIFY(c.prompter.shown.at(0).text.contains(QStringLiteral("from the Album file")));
    // After the error the pick list hides and answers Cancelled.
    QVERIFY(!w.isVisible());
    QCOMPARE(c.program->response, int(Program::Cancelled));
}

// The album pick list keeps its place and its columns under its own section,
// with the ":1" list name; a column the user widened opens widened again.
void TestBrowseLookups::selectAlbumLayoutAndPositionAreKept()
{
    TestCatalogue c;
    addAlbum(c, 1, "Blue", "Joni Mitchell");
    QPoint placed;
    int width = 0;
    {
        SelectAlbum w(*c.program, true);
        w.show();
        w.move(150, 130);
        placed = w.geometry().topLeft();
        QHeaderView *header = w.list()->view()->horizontalHeader();
        // Widen Artist (column 1) by 40 pixels so the restored width can be told from the default.
        width = header->sectionSize(1) + 40;
        header->resizeSection(1, width); // Artist
        w.button(QStringLiteral("close"))->click();
    }
    const IniFile positions(positionFilePath());
    const QString section = QStringLiteral("SelectAlbum");
    QCOMPARE(positions.readNumber(section, QStringLiteral("XPosit")), placed.x());
    // The section holds the user's format under "SRCF?Browse:1" and the designed one, which still
    // has Release Date, under "SRCFOriginal?Browse:1".
    QVERIFY(positions.read(section, QStringLiteral("SRCF?Browse:1")).contains(QStringLiteral("~Artist~")));
    QVERIFY(positions.read(section, QStringLiteral("SRCFOriginal?Browse:1")).contains(QStringLiteral("~Release Date~")));
    SelectAlbum again(*c.program, true);
    again.show();
    QCOMPARE(again.geometry().topLeft(), placed);
    saveScreenshot(&again, QStringLiteral("selectalbum"));
    // A tolerance of 2 pixels allows for the width being stored in window units and converted back
    // to pixels.
    QVERIFY(qAbs(again.list()->view()->horizontalHeader()->sectionSize(1) - width) <= 2);
}

void TestBrowseLookups::windowsShowTheRowsTheyHold_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("media formats") << "media";
    QTest::newRow("categories") << "categories";
    QTest::newRow("album pick list") << "albums";
}

// Every move a user makes in these lists tells the view of the rows it now
// holds: line and page keys past the first page, the letter locator, a
// reload after a form.
void TestBrowseLookups::windowsShowTheRowsTheyHold()
{
    QFETCH(QString, window);
    TestCatalogue c;
    {
        WriteTransaction tx(c.program->database());
        for (int i = 0; i < 40; ++i) {
            // The first letter cycles through A to Z and then again from A, with a two-digit
            // index, so names are distinct and most letters have more than one name.
            const QString name = QString(QChar(u'A' + i % 26)) + QStringLiteral(" %1").arg(i, 2, 10, QLatin1Char('0'));
            if (window == QLatin1String("media"))
                c.add(TableId::Media, media(name));
            else if (window == QLatin1String("categories"))
                c.add(TableId::Categories, category(i + 1, name));
            else
                addAlbum(c, i + 1, qPrintable(name), "Artist");
        }
        QCOMPARE(tx.commit(), StorageCode::NoError);
    }
    std::unique_ptr<QWidget> w;
    PageList *list = nullptr;
    if (window == QLatin1String("albums")) {
        // The album pick list opens in select mode; the other two open in normal mode.
        auto *albums = new SelectAlbum(*c.program, true);
        list = albums->list();
        w.reset(albums);
    } else {
        auto *browse = window == QLatin1String("media") ? static_cast<BrowseLookup *>(new BrowseMedia(*c.program, false))
                                                        : new BrowseCategories(*c.program, false);
        list = browse->list();
        w.reset(browse);
    }
    // 300 pixels high keeps the page well under 40 rows, so the moves below cross pages.
    w->resize(400, 300);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Fewer than 20 rows a page means 15 Downs and a page down pass the first page.
    QVERIFY(list->controller().pageSize() < 20);
    ViewWatch watch(list->view()->model());
    QTableView *view = list->view();
    for (int i = 0; i < 15; ++i) {
        key(view, Qt::Key_Down);
        VERIFY_VIEW_TOLD(watch, "Down");
    }
    key(view, Qt::Key_PageDown);
    VERIFY_VIEW_TOLD(watch, "PgDn");
    key(view, Qt::Key_PageUp);
    VERIFY_VIEW_TOLD(watch, "PgUp");
    key(view, Qt::Key_End);
    VERIFY_VIEW_TOLD(watch, "End");
    // The second "c" moves on to the next C name; "x" is the first of a letter cycled only once.
    for (const char *letter : {"c", "c", "x"}) {
        key(view, Qt::Key_A + (letter[0] - 'a'), QString::fromLatin1(letter));
        VERIFY_VIEW_TOLD(watch, "letter");
    }
    // refresh reloads the list; the view must still be told of the rows it then holds.
    QVERIFY(list->controller().refresh());
    VERIFY_VIEW_TOLD(watch, "reload");
}

QTEST_MAIN(TestBrowseLookups)
#include "tst_browselookups.moc"
