/*
 * Checks the application's main frame: its first size against several free screen areas, the
 * built-in images, the menu bar's layout and each command's menu path, status tip and starting
 * state, the toolbar and logo, and how closing, window arrangement, the Window menu, the
 * clipboard, help, About and Print Setup behave. Two helpers walk the menu tree, one to find the
 * path to a given action and one to print an indented outline. A small Child widget records in a
 * shared log when it is asked to close and whether it refused, so the order in which the frame
 * closes its windows can be checked. Most tests build a fresh MainFrame, and those that need
 * geometry, focus or dialogs first show it and wait until it is exposed. Commands that start
 * disabled become enabled once setCommandHandler gives them a handler, and the tests count
 * triggers and commandIssued signals through such handlers.
 */
#include "common/scratchdirectory.h"
#include "../store/catalogue.h"

#include "platform/ui/helpwindow.h"
#include "platform/ui/images.h"
#include "shell/aboutbox.h"
#include "shell/albumbrowsewindow.h"
#include "shell/childwindow.h"
#include "shell/mainframe.h"
#include "shell/songbrowsewindow.h"
#include "shell/splash.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using namespace cx;

namespace {

// "&Reports|&Songs|By &Artist" for an action reached through the menu bar.
QString menuPath(const QMenuBar *bar, const QAction *target)
{
    // The lambda is held in a std::function so that it can call itself for nested menus; it
    // searches depth first and returns the '|'-joined texts from this level down to the target, or
    // an empty string when the target is not under this menu.
    std::function<QString(const QMenu *)> find = [&](const QMenu *menu) -> QString {
        for (const QAction *a : menu->actions()) {
            // Actions are matched by pointer, not by text: "By &Artist" appears under both the
            // Songs and the Albums report menus, so a text match would stop at whichever came
            // first.
            if (a == target)
                return a->text();
            // For Reports > Songs > By Artist, find on the Songs menu returns "By &Artist", and
            // the caller prefixes its own entry to build "&Songs|By &Artist".
            if (a->menu()) {
                const QString inner = find(a->menu());
                // A non-empty result is the only sign that the target lies beneath this submenu;
                // an empty one lets the loop go on to the next entry.
                if (!inner.isEmpty())
                    return a->text() + QLatin1Char('|') + inner;
            }
        }
        // Reaching the end of a menu without a match is reported as an empty string, which callers
        // read as "not here".
        return QString();
    };
    // The bar's top-level actions are handled the same way find handles a menu's; a QMenuBar is
    // not a QMenu, so find cannot be started on the bar itself.
    for (const QAction *top : bar->actions()) {
        if (top == target)
            return top->text();
        if (top->menu()) {
            const QString inner = find(top->menu());
            if (!inner.isEmpty())
                return top->text() + QLatin1Char('|') + inner;
        }
    }
    // An action not reachable from the bar gives an empty path, which then fails the comparison in
    // the commands test.
    return QString();
}

// One line per menu entry, nested with indentation, "-" for a separator.
QStringList menuOutline(const QMenu *menu, const QString &indent = QString())
{
    // The outline is built depth first, so each submenu's entries follow directly after the entry
    // that opens them.
    QStringList out;
    for (const QAction *a : menu->actions()) {
        // Separators carry no text, so they are written as "-" at the current indent to keep their
        // position visible in the expected list.
        if (a->isSeparator()) {
            out << indent + QStringLiteral("-");
            continue;
        }
        out << indent + a->text();
        // Each nesting level adds two spaces, so a three-level path such as Reports, Songs, By
        // Artist appears at indents of zero, two and four spaces in the layout test.
        if (a->menu())
            out << menuOutline(a->menu(), indent + QStringLiteral("  "));
    }
    return out;
}

// A child window that can be told to refuse closing and that records when it closed.
class Child : public QWidget
{
public:
    // The log is not owned by the widget and must outlive it; the name is used both as the window
    // title and as the prefix of every log line.
    Child(QStringList *log, const QString &name, bool refuse = false)
        : m_log(log), m_name(name), m_refuse(refuse)
    {
        setWindowTitle(name);
        // A fixed starting size gives the tile, cascade and arrange tests windows of a known size
        // to place.
        resize(200, 120);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Ignoring the close event is the veto the frame has to honour; the log line lets a test
        // check that the refusal happened and came first.
        if (m_refuse) {
            event->ignore();
            m_log->append(m_name + QStringLiteral(" refused"));
            return;
        }
        m_log->append(m_name + QStringLiteral(" closed"));
        // Accepting lets the close go ahead, after logging it so the test can compare the order in
        // which the frame closed its children.
        event->accept();
    }

private:
    QStringList *m_log;
    QString m_name;
    bool m_refuse;
};

} // namespace

// Each private slot is one test; a slot with a matching _data slot runs once for every row that
// slot adds.
class TestMainFrame : public QObject
{
    Q_OBJECT
private slots:
    void firstSizeStaysOnTheScreen_data();
    void firstSizeStaysOnTheScreen();
    void firstSizeShowsEveryBrowseWhole_data();
    void firstSizeShowsEveryBrowseWhole();
    void builtInImages_data();
    void builtInImages();
    void titleAndParts();
    void menuLayout();
    void commands_data();
    void commands();
    void menuHelpTexts_data();
    void menuHelpTexts();
    void statusLineShowsHelpText();
    void toolbarOrder();
    void toolbarButtons_data();
    void toolbarButtons();
    void commandHandlerEnablesAndReplaces();
    void commandIssuedBeforeCommand();
    void logo_data();
    void logo();
    void builtInLogo();
    void closeClosesChildrenFirst();
    void refusingChildKeepsFrameOpen();
    void exitClosesFrame();
    void tileAndCascade();
    void arrangeIcons();
    void windowMenuListsChildren();
    void clipboardCommands();
    void helpCommands_data();
    void helpCommands();
    void aboutOpensAnotherBoxEachTime();
    void printSetupOpensPrintDialog();
};

// The rows run from a small screen through a netbook and a common laptop, with and without a panel
// taking 27 pixels of height, up to a large screen.
void TestMainFrame::firstSizeStaysOnTheScreen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::newRow("800 x 600") << QSize(800, 600);
    QTest::newRow("1024 x 600, a netbook") << QSize(1024, 600);
    QTest::newRow("1280 x 800") << QSize(1280, 800);
    QTest::newRow("1280 x 800 with a panel") << QSize(1280, 773);
    QTest::newRow("3840 x 2160") << QSize(3840, 2160);
}

// Before it has a place of its own the frame opens no larger than the free
// area of the screen, with room left for the title bar the window system adds.
void TestMainFrame::firstSizeStaysOnTheScreen()
{
    QFETCH(QSize, available);
    // firstSize is a static function of the free area alone, so it can be checked for every row
    // without a real screen of that size.
    const QSize first = MainFrame::firstSize(available);
    QVERIFY(first.width() <= available.width());
    // The 28 pixels are the room kept for the title bar the window system adds outside the frame;
    // on a 1280 x 773 area the frame may be at most 745 pixels high.
    QVERIFY(first.height() + 28 <= available.height());
    MainFrame frame;
    // A frame that has never been shown already has the first size for its own screen's free area,
    // so the constructor applies firstSize itself.
    QCOMPARE(frame.size(), MainFrame::firstSize(frame.screen()->availableGeometry().size()));
}

void TestMainFrame::firstSizeShowsEveryBrowseWhole_data()
{
    QTest::addColumn<QSize>("available");
    QTest::newRow("1280 x 800") << QSize(1280, 800);
    QTest::newRow("1280 x 800 with a panel") << QSize(1280, 773);
}

// At the first size on a 1280 x 800 screen, the song browse and the album
// browse open whole inside the frame: each child window lies inside the
// frame's area, at least as large as its contents need, and every button
// (the album browse's wizard buttons included) is inside it.
void TestMainFrame::firstSizeShowsEveryBrowseWhole()
{
    QFETCH(QSize, available);
    ScratchDirectory scratch;
    TestCatalogue c;
    MainFrame frame;
    // The frame is sized from the row's area rather than the machine's real screen, so the result
    // does not depend on the display the tests run on.
    frame.resize(MainFrame::firstSize(available));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(openBrowseSongs(*c.program, frame));
    QVERIFY(openBrowseAlbums(*c.program, frame));
    QWidget *viewport = frame.mdiArea()->viewport();
    // Sub-window geometry is measured in viewport coordinates, so the viewport's own rectangle,
    // starting at 0,0, is the area every window must lie in.
    const QRect area = viewport->rect();
    const QList<QMdiSubWindow *> windows = frame.mdiArea()->subWindowList();
    // Exactly the two browses are open, so the loop checks both and nothing else.
    QCOMPARE(windows.size(), 2);
    for (QMdiSubWindow *sub : windows) {
        const QString name = sub->widget()->objectName();
        QVERIFY2(area.contains(sub->geometry()), qPrintable(name));
        // minimumSizeHint is the least the contents can be laid out in; a smaller child would clip
        // its widgets.
        const QSize needed = sub->widget()->minimumSizeHint();
        QVERIFY2(sub->widget()->width() >= needed.width() && sub->widget()->height() >= needed.height(),
                 qPrintable(name));
        // and not made smaller than the browse opens at (as wide as its main
        // columns, as high as it asks to be), with room to spare for the
        // area's scroll bars, which take their width from it as soon as any
        // window reaches past an edge (as they did on a 900 x 640 frame)
        const QSize opening = name == QLatin1String("BrowseSongs") ? kSongBrowseSize : kAlbumBrowseSize;
        // The opening sizes are shared constants of the browse windows; a sub-window smaller than
        // them means the frame shrank it to fit.
        QVERIFY2(sub->width() >= opening.width() && sub->height() >= opening.height(), qPrintable(name));
        // The width wanted is the opening width alone, the height the larger of the opening height
        // and the sub-window's own size hint.
        const QSize wanted = opening.expandedTo(QSize(0, sub->sizeHint().height()));
        const int bar = frame.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The scroll bar extent is taken off both directions because the area's scroll bars would
        // take that much space the moment any window reached past an edge.
        QVERIFY2(area.width() - bar >= wanted.width() && area.height() - bar >= wanted.height(), qPrintable(name));
        const QList<QPushButton *> buttons = sub->widget()->findChildren<QPushButton *>();
        // At least six buttons confirms that findChildren found the real button rows and not an
        // empty or unfinished window.
        QVERIFY(buttons.size() >= 6);
        for (QPushButton *button : buttons) {
            // Hidden buttons take no room on screen, so their position does not matter.
            if (!button->isVisible())
                continue;
            // mapTo the viewport puts the button's corner in the same coordinates as the
            // sub-window's geometry, so one rectangle can be tested against both the area and the
            // sub-window.
            const QRect shown(button->mapTo(viewport, QPoint(0, 0)), button->size());
            QVERIFY2(area.contains(shown) && sub->geometry().contains(shown),
                     qPrintable(name + QLatin1Char(' ') + button->text()));
        }
    }
}

void TestMainFrame::builtInImages_data()
{
    QTest::addColumn<QString>("path");
    // Runs before any frame exists: the paths alone must make the images available.
    QTest::newRow("frame logo") << MainFrame::builtInLogoPath();
    // The splash picture is checked through its own path function, as the splash is shown before
    // the frame exists.
    QTest::newRow("splash picture") << Splash::picturePath();
    // Each named toolbar and window icon is reached through iconPath, so a wrong name in the frame
    // would show up here as an invalid path.
    for (const char *name : {"notepage", "note", "smcd", "labels", "playlists", "cantorix"})
        QTest::newRow(name) << MainFrame::iconPath(QString::fromUtf8(name));
    // and every other picture the windows use
    const QDir images = QFileInfo(imagePath(QStringLiteral("cantorix"))).dir();
    // Every file in the directory that holds the images becomes its own row named after the file;
    // the directory is found from the path of one image known to be there.
    for (const QString &file : images.entryList(QDir::Files))
        QTest::newRow(qPrintable(file)) << images.filePath(file);
}

void TestMainFrame::builtInImages()
{
    QFETCH(QString, path);
    // Every image is expected to be SVG: a file QSvgRenderer cannot parse fails with its path in
    // the message.
    QSvgRenderer renderer(path);
    QVERIFY2(renderer.isValid(), qPrintable(path));
    QVERIFY(!renderer.defaultSize().isEmpty());
    // Rendering at 24 pixels checks that the icon engine can actually produce a toolbar-sized
    // pixmap from the path.
    QVERIFY(!QIcon(path).pixmap(24, 24).isNull());
}

void TestMainFrame::titleAndParts()
{
    MainFrame frame;
    QCOMPARE(frame.windowTitle(), QStringLiteral("Cantorix"));
    QVERIFY(qobject_cast<QMdiArea *>(frame.centralWidget()));
    // mdiArea() is expected to return the very central widget, not some other area inside it.
    QCOMPARE(frame.mdiArea(), frame.centralWidget());
    QVERIFY(!frame.windowIcon().isNull());
}

void TestMainFrame::menuLayout()
{
    MainFrame frame;
    QStringList outline;
    // Each top-level title is written unindented and followed by its menu's outline at two spaces.
    for (const QAction *top : frame.menuBar()->actions()) {
        outline << top->text();
        outline << menuOutline(top->menu(), QStringLiteral("  "));
    }
    const QStringList expected = {
        QStringLiteral("&File"),
        QStringLiteral("  &Print Setup ..."),
        QStringLiteral("  Pre&ferences"),
        QStringLiteral("  -"),
        QStringLiteral("  &Import"),
        QStringLiteral("  &Export"),
        QStringLiteral("  -"),
        QStringLiteral("  &CD Player"),
        QStringLiteral("  -"),
        QStringLiteral("  E&xit"),
        QStringLiteral("&Edit"),
        QStringLiteral("  Cu&t"),
        QStringLiteral("  &Copy"),
        QStringLiteral("  &Paste"),
        QStringLiteral("&Browse"),
        QStringLiteral("  &Albums"),
        QStringLiteral("  &Songs"),
        QStringLiteral("  -"),
        QStringLiteral("  &Wizards"),
        QStringLiteral("    Add &Compilation"),
        QStringLiteral("    Add &Single Artist Album"),
        QStringLiteral("    Add &Label"),
        QStringLiteral("  -"),
        QStringLiteral("  &Labels"),
        QStringLiteral("  &Play Lists"),
        QStringLiteral("  -"),
        QStringLiteral("  &Categories"),
        QStringLiteral("  &Media Formats"),
        QStringLiteral("&Reports"),
        QStringLiteral("  &Songs"),
        QStringLiteral("    By &Artist"),
        QStringLiteral("    By &Title"),
        QStringLiteral("    By A&lbum"),
        QStringLiteral("    By &Media"),
        QStringLiteral("    By &Category"),
        QStringLiteral("    By &BPM"),
        QStringLiteral("  &Albums"),
        QStringLiteral("    By &Artist"),
        QStringLiteral("    By A&lbum"),
        QStringLiteral("    By &File Number"),
        QStringLiteral("    CD Binder Pages"),
        QStringLiteral("  Paper S&avers"),
        QStringLiteral("    By &Artist"),
        QStringLiteral("    By &Title"),
        QStringLiteral("  -"),
        QStringLiteral("  &Labels"),
        QStringLiteral("  &Playlists"),
        QStringLiteral("  DJ Log"),
        QStringLiteral("&Window"),
        QStringLiteral("  T&ile"),
        QStringLiteral("  &Cascade"),
        QStringLiteral("  &Arrange Icons"),
        QStringLiteral("&Help"),
        QStringLiteral("  &Contents"),
        QStringLiteral("  &Search for Help On..."),
        QStringLiteral("  &How to Use Help"),
        QStringLiteral("  -"),
        QStringLiteral("  &About"),
    };
    // The comparison covers order, separators and the & mnemonics, so adding, moving or renaming
    // any entry means changing the expected list too.
    QCOMPARE(outline, expected);
}

void TestMainFrame::commands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("enabled");

    // The row name is the action's object name, which the test then passes to frame.action.
    auto row = [](const char *name, const char *path, const char *tip, bool enabled) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(path)
                            << QString::fromUtf8(tip) << enabled;
    };
    // The rows enabled from the start are commands the frame carries out itself, as later tests
    // show for Print Setup, Exit, the clipboard, window arrangement, help and About; the others
    // wait for a handler.
    row("actionPrintSetup", "&File|&Print Setup ...", "Setup printer", true);
    row("actionPreferences", "&File|Pre&ferences", "Options and settings", false);
    row("actionImport", "&File|&Import", "Import from a comma-delimited file", false);
    row("actionExport", "&File|&Export", "Export to a comma-delimited file", false);
    row("actionCDPlayer", "&File|&CD Player", "Start the CD Player", false);
    row("actionExit", "&File|E&xit", "Exit this application", true);
    row("actionCut", "&Edit|Cu&t", "Remove item to Windows Clipboard", true);
    row("actionCopy", "&Edit|&Copy", "Copy item to Windows Clipboard", true);
    row("actionPaste", "&Edit|&Paste", "Paste contents of Windows Clipboard", true);
    row("actionBrowseAlbums", "&Browse|&Albums", "Browse Information by Album", false);
    row("actionBrowseSongs", "&Browse|&Songs", "Browse Cantorix Database", false);
    row("actionAddCompilation", "&Browse|&Wizards|Add &Compilation", "", false);
    row("actionAddSingleArtist", "&Browse|&Wizards|Add &Single Artist Album", "", false);
    row("actionAddLabel", "&Browse|&Wizards|Add &Label", "", false);
    row("actionBrowseLabels", "&Browse|&Labels", "", false);
    row("actionBrowsePlayLists", "&Browse|&Play Lists", "", false);
    row("actionBrowseCategories", "&Browse|&Categories", "", false);
    row("actionBrowseMedia", "&Browse|&Media Formats", "Browse Media Formats", false);
    row("actionReportSongsByArtist", "&Reports|&Songs|By &Artist",
        "Print ordered by Songs By Artist", false);
    row("actionReportSongsByTitle", "&Reports|&Songs|By &Title", "Print ordered by Songs By Title",
        false);
    row("actionReportSongsByAlbum", "&Reports|&Songs|By A&lbum", "Print ordered by Songs By Album",
        false);
    row("actionReportSongsByMedia", "&Reports|&Songs|By &Media", "Print ordered by Songs By Media",
        false);
    row("actionReportSongsByCategory", "&Reports|&Songs|By &Category",
        "Print ordered by Songs By Category", false);
    row("actionReportSongsByBPM", "&Reports|&Songs|By &BPM", "Songs by Beats Per Minute", false);
    row("actionReportAlbumsByArtist", "&Reports|&Albums|By &Artist",
        "Print List of Albums by Artist", false);
    row("actionReportAlbumsByAlbum", "&Reports|&Albums|By A&lbum", "Print List of Albums", false);
    row("actionReportAlbumsByFileNumber", "&Reports|&Albums|By &File Number",
        "Print List of Albums by File Number", false);
    row("actionReportCDBinderPages", "&Reports|&Albums|CD Binder Pages",
        "Print 4 per page CD listings", false);
    row("actionReportPaperSaverByArtist", "&Reports|Paper S&avers|By &Artist", "", false);
    row("actionReportPaperSaverByTitle", "&Reports|Paper S&avers|By &Title", "", false);
    row("actionReportLabels", "&Reports|&Labels", "Design and Print CD and Cassette Labels", false);
    row("actionReportPlaylists", "&Reports|&Playlists", "", false);
    row("actionReportDJLog", "&Reports|DJ Log", "Log ordered by Artist and Title", false);
    row("actionTile", "&Window|T&ile", "Make all open windows visible", true);
    row("actionCascade", "&Window|&Cascade", "Stack all open windows", true);
    row("actionArrangeIcons", "&Window|&Arrange Icons", "Align all window icons", true);
    row("actionHelpContents", "&Help|&Contents", "View the contents of the help file", true);
    row("actionHelpSearch", "&Help|&Search for Help On...", "Search for help on a subject", true);
    row("actionHelpOnHelp", "&Help|&How to Use Help", "How to use Windows Help", true);
    row("actionAbout", "&Help|&About", "Help About This Program", true);
}

void TestMainFrame::commands()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, tip);
    QFETCH(bool, enabled);

    MainFrame frame;
    // Commands are looked up by object name; a missing one fails with that name printed.
    QAction *a = frame.action(name);
    QVERIFY2(a, qPrintable(name));
    // The path is compared with every & kept, so a changed mnemonic fails here as well as in the
    // layout test.
    QCOMPARE(menuPath(frame.menuBar(), a), path);
    QCOMPARE(a->statusTip(), tip);
    QCOMPARE(a->isEnabled(), enabled);
    // commandNames is expected to list every command in the table, built-in or not.
    QVERIFY(frame.commandNames().contains(name));
}

void TestMainFrame::menuHelpTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tip");
    QTest::newRow("File") << QStringLiteral("menuFile") << QStringLiteral("&File") << QString();
    QTest::newRow("Browse") << QStringLiteral("menuBrowse") << QStringLiteral("&Browse")
                            << QString();
    QTest::newRow("Window") << QStringLiteral("menuWindow") << QStringLiteral("&Window")
                            << QStringLiteral("Create and Arrange windows");
    QTest::newRow("Help") << QStringLiteral("menuHelp") << QStringLiteral("&Help")
                          << QStringLiteral("Windows Help");
    QTest::newRow("Reports Songs") << QStringLiteral("menuReportSongs") << QStringLiteral("&Songs")
                                   << QStringLiteral("Generate Song Report");
    QTest::newRow("Reports Albums")
        << QStringLiteral("menuReportAlbums") << QStringLiteral("&Albums")
        << QStringLiteral("Generate Album Report");
    QTest::newRow("Paper Savers") << QStringLiteral("menuReportPaperSavers")
                                  << QStringLiteral("Paper S&avers")
                                  << QStringLiteral("Reports Using Small Fonts");
}

void TestMainFrame::menuHelpTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, tip);
    MainFrame frame;
    // Menu titles are found through the same action lookup as commands; having a menu is what
    // tells them apart.
    QAction *menu = frame.action(name);
    QVERIFY(menu);
    QVERIFY(menu->menu());
    QCOMPARE(menu->text(), title);
    // File and Browse have an empty tip, so the comparison also checks that no text was set on
    // them.
    QCOMPARE(menu->statusTip(), tip);
    // A menu title is not a command.
    QVERIFY(!frame.setCommandHandler(name, [] {}));
}

void TestMainFrame::statusLineShowsHelpText()
{
    MainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Hovering a disabled command still explains it.
    QAction *a = frame.action(QStringLiteral("actionBrowseSongs"));
    QVERIFY(!a->isEnabled());
    // showStatusText sends the action's status tip to the frame as hovering would, and it does so
    // while the action is disabled.
    a->showStatusText(&frame);
    QCOMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Browse Cantorix Database"));
    frame.action(QStringLiteral("menuWindow"))->showStatusText(&frame);
    // A menu title's tip reaches the status bar in the same way as a command's.
    QCOMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Create and Arrange windows"));
}

void TestMainFrame::toolbarOrder()
{
    MainFrame frame;
    auto *bar = frame.findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    QVERIFY(bar);
    QStringList texts;
    // last remembers the most recent toolbar widget that is not a tool button, which should be the
    // logo.
    QWidget *last = nullptr;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        // widgetForAction gives a QToolButton for a plain action and the embedded widget for a
        // widget action, so anything else is the logo or a similar widget.
        if (QWidget *w = bar->widgetForAction(a); w && !qobject_cast<QToolButton *>(w)) {
            last = w;
            continue;
        }
        // A button found after such a widget fails the test, which keeps the logo at the
        // right-hand end of the toolbar.
        QVERIFY2(last == nullptr, "a button after the logo");
        texts << a->text();
        QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("Albums"), QStringLiteral("Songs"),
                                 QStringLiteral("Labels"), QStringLiteral("Playlists"),
                                 QStringLiteral("Play CD"), QStringLiteral("First record"),
                                 QStringLiteral("Previous page"), QStringLiteral("Previous record"),
                                 QStringLiteral("Next record"), QStringLiteral("Next page"),
                                 QStringLiteral("Last record")}));
    // The only non-button widget, and so the last, is the frame's logo label.
    QCOMPARE(last, frame.findChild<QLabel *>(QStringLiteral("frameLogo")));
}

void TestMainFrame::toolbarButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command");
    QTest::newRow("Albums") << QStringLiteral("toolAlbums") << QStringLiteral("actionBrowseAlbums");
    QTest::newRow("Songs") << QStringLiteral("toolSongs") << QStringLiteral("actionBrowseSongs");
    QTest::newRow("Labels") << QStringLiteral("toolLabels") << QStringLiteral("actionBrowseLabels");
    QTest::newRow("Playlists") << QStringLiteral("toolPlaylists")
                               << QStringLiteral("actionBrowsePlayLists");
    QTest::newRow("Play CD") << QStringLiteral("toolPlayCD") << QStringLiteral("actionCDPlayer");
}

void TestMainFrame::toolbarButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, command);
    MainFrame frame;
    QAction *tool = frame.action(button);
    QVERIFY(tool);
    // A toolbar button stays disabled while its command has no handler, and shares that command's
    // status tip.
    QVERIFY(!tool->isEnabled()); // mirrors a command that has no window yet
    QCOMPARE(tool->statusTip(), frame.action(command)->statusTip());

    QStringList ran;
    // Giving the command a handler enables the tool as well, so the two stay in step.
    QVERIFY(frame.setCommandHandler(command, [&ran, command] { ran << command; }));
    QVERIFY(tool->isEnabled());
    QSignalSpy issued(&frame, &MainFrame::commandIssued);
    // Triggering the tool runs the command's handler once and announces the command once through
    // commandIssued.
    tool->trigger();
    QCOMPARE(ran, QStringList{command});
    QCOMPARE(issued.count(), 1);

    // The button's name stands for the command.
    QVERIFY(frame.setCommandHandler(button, {}));
    // Clearing the handler through the button's name disables both the command and the tool, so
    // either name can be used.
    QVERIFY(!frame.action(command)->isEnabled());
    QVERIFY(!tool->isEnabled());
}

void TestMainFrame::commandHandlerEnablesAndReplaces()
{
    MainFrame frame;
    // An unknown name is refused with false and changes nothing.
    QVERIFY(!frame.setCommandHandler(QStringLiteral("actionNoSuchThing"), [] {}));

    QAction *songs = frame.action(QStringLiteral("actionBrowseSongs"));
    int first = 0, second = 0;
    QVERIFY(frame.setCommandHandler(QStringLiteral("actionBrowseSongs"), [&] { ++first; }));
    QVERIFY(songs->isEnabled());
    songs->trigger();
    songs->trigger(); // every command opens another window
    QCOMPARE(first, 2);
    // A new handler replaces the old one rather than being added beside it, so only the new count
    // rises.
    QVERIFY(frame.setCommandHandler(QStringLiteral("actionBrowseSongs"), [&] { ++second; }));
    songs->trigger();
    QCOMPARE(first, 2);
    QCOMPARE(second, 1);
    // An empty handler takes the command back to disabled.
    QVERIFY(frame.setCommandHandler(QStringLiteral("actionBrowseSongs"), {}));
    QVERIFY(!songs->isEnabled());
    // Triggering a disabled action runs nothing, so the count stays at one.
    songs->trigger();
    QCOMPARE(second, 1);
}

void TestMainFrame::commandIssuedBeforeCommand()
{
    MainFrame frame;
    QSignalSpy issued(&frame, &MainFrame::commandIssued);
    // -1 stays if the handler never ran, which would fail the first comparison.
    int seenWhenRunning = -1;
    frame.setCommandHandler(QStringLiteral("actionReportDJLog"),
                            [&] { seenWhenRunning = issued.count(); });
    frame.action(QStringLiteral("actionReportDJLog"))->trigger();
    QCOMPARE(seenWhenRunning, 1);
    QCOMPARE(issued.count(), 1);

    // Built-in commands announce themselves as well (Tile with no windows).
    frame.action(QStringLiteral("actionTile"))->trigger();
    // Built-in commands emit commandIssued too, even when Tile has no windows to arrange.
    QCOMPARE(issued.count(), 2);
}

void TestMainFrame::logo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("shown");
    QTest::newRow("png") << QStringLiteral("png") << true;
    QTest::newRow("svg") << QStringLiteral("svg") << true;
    QTest::newRow("missing file") << QStringLiteral("missing") << false;
    QTest::newRow("garbage with image name") << QStringLiteral("garbage") << false;
    QTest::newRow("empty file") << QStringLiteral("empty") << false;
    QTest::newRow("truncated png") << QStringLiteral("truncated") << false;
    QTest::newRow("directory") << QStringLiteral("directory") << false;
    QTest::newRow("blank name") << QStringLiteral("blank") << false;
}

void TestMainFrame::logo()
{
    QFETCH(QString, kind);
    QFETCH(bool, shown);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path;
    // The picture is 300 x 100, three times as wide as high, the proportion the final check
    // expects.
    QImage picture(300, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    if (kind == QStringLiteral("png")) {
        path = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(picture.save(path));
    } else if (kind == QStringLiteral("svg")) {
        path = dir.filePath(QStringLiteral("logo.svg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The SVG is 90 x 30, the same three-to-one proportion as the PNG.
        f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" height=\"30\">"
                "<rect width=\"90\" height=\"30\" fill=\"blue\"/></svg>");
    } else if (kind == QStringLiteral("missing")) {
        path = dir.filePath(QStringLiteral("nothere.png"));
    } else if (kind == QStringLiteral("garbage")) {
        path = dir.filePath(QStringLiteral("logo.png"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Bytes that form no image, saved under an image name, so the loader cannot go by the file
        // name alone.
        f.write(QByteArray(4096, '\x5a'));
    } else if (kind == QStringLiteral("empty")) {
        // A zero-length file: opening it for writing creates it and writes nothing.
        path = dir.filePath(QStringLiteral("logo.bmp"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == QStringLiteral("truncated")) {
        path = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(picture.save(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Cutting the saved PNG to 40 bytes keeps the start of the file but leaves no usable image
        // data.
        QVERIFY(f.resize(40)); // header only
    } else if (kind == QStringLiteral("directory")) {
        path = dir.path();
    } else {
        // A name of two spaces names no file at all.
        path = QStringLiteral("  ");
    }

    MainFrame frame;
    auto *logo = frame.findChild<QLabel *>(QStringLiteral("frameLogo"));
    QVERIFY(logo);
    // The built-in logo is present from construction, before any setLogo call.
    QVERIFY(!logo->pixmap().isNull()); // the built-in one until replaced
    QCOMPARE(frame.setLogo(path), shown);
    // A failed setLogo leaves the label with no picture rather than keeping the previous one,
    // which the built-in logo test relies on.
    QCOMPARE(!logo->pixmap().isNull(), shown);
    if (shown) {
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto *bar = frame.findChild<QToolBar *>(QStringLiteral("mainToolBar"));
        // The device-independent size is used so that a high-DPI device ratio does not change the
        // result.
        const QSize size = logo->pixmap().deviceIndependentSize().toSize();
        const int buttonHeight = bar->widgetForAction(frame.action(QStringLiteral("toolAlbums")))->height();
        // The logo is scaled to the height of the Albums toolbar button.
        QCOMPARE(size.height(), buttonHeight);
        // The width is three times the height, as both test images are 3:1, so the scaling keeps
        // the picture's proportions.
        QCOMPARE(size.width(), size.height() * 3); // proportions kept
    }
}

void TestMainFrame::builtInLogo()
{
    MainFrame frame;
    auto *logo = frame.findChild<QLabel *>(QStringLiteral("frameLogo"));
    QVERIFY(!frame.setLogo(QStringLiteral("/nonexistent/logo.png")));
    // The failed load has cleared the built-in picture.
    QVERIFY(logo->pixmap().isNull());
    // setBuiltInLogo restores the picture after a failed setLogo.
    frame.setBuiltInLogo();
    QVERIFY(!logo->pixmap().isNull());
    QVERIFY(logo->pixmap().width() > logo->pixmap().height());
}

void TestMainFrame::closeClosesChildrenFirst()
{
    QStringList log;
    MainFrame frame;
    frame.setCloseHandler([&log] { log << QStringLiteral("frame handler"); });
    frame.addChildWindow(new Child(&log, QStringLiteral("songs")));
    frame.addChildWindow(new Child(&log, QStringLiteral("albums")));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    // close asks each child in the order it was added, and the close handler runs only after all
    // of them have accepted.
    QVERIFY(frame.close());
    QCOMPARE(log, (QStringList{QStringLiteral("songs closed"), QStringLiteral("albums closed"),
                               QStringLiteral("frame handler")}));
    QVERIFY(!frame.isVisible());
}

void TestMainFrame::refusingChildKeepsFrameOpen()
{
    QStringList log;
    MainFrame frame;
    frame.setCloseHandler([&log] { log << QStringLiteral("frame handler"); });
    frame.addChildWindow(new Child(&log, QStringLiteral("form"), true));
    frame.addChildWindow(new Child(&log, QStringLiteral("list")));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    // One refusal stops the close: close returns false, the frame stays visible and the close
    // handler does not run.
    QVERIFY(!frame.close());
    QVERIFY(frame.isVisible());
    QVERIFY(!log.contains(QStringLiteral("frame handler")));
    // The refusing child was added first and is asked first, so the refusal is the first line in
    // the log.
    QCOMPARE(log.first(), QStringLiteral("form refused"));
}

void TestMainFrame::exitClosesFrame()
{
    QStringList log;
    MainFrame frame;
    frame.setCloseHandler([&log] { log << QStringLiteral("frame handler"); });
    frame.addChildWindow(new Child(&log, QStringLiteral("songs")));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Exit goes through the same close path, so children are closed before the close handler runs.
    frame.action(QStringLiteral("actionExit"))->trigger();
    QVERIFY(!frame.isVisible());
    QCOMPARE(log, (QStringList{QStringLiteral("songs closed"), QStringLiteral("frame handler")}));
}

void TestMainFrame::tileAndCascade()
{
    QStringList log;
    MainFrame frame;
    frame.resize(800, 600);
    QList<QMdiSubWindow *> subs;
    for (int i = 0; i < 3; ++i)
        subs << frame.addChildWindow(new Child(&log, QStringLiteral("w%1").arg(i)));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QRect area = frame.mdiArea()->viewport()->rect();

    // After Tile every window lies inside the viewport and none overlaps another.
    frame.action(QStringLiteral("actionTile"))->trigger();
    for (int i = 0; i < subs.size(); ++i) {
        QVERIFY(area.contains(subs[i]->geometry()));
        for (int j = i + 1; j < subs.size(); ++j)
            QVERIFY(!subs[i]->geometry().intersects(subs[j]->geometry()));
    }

    frame.action(QStringLiteral("actionCascade"))->trigger();
    QSet<int> tops;
    for (QMdiSubWindow *sub : subs)
        tops << sub->y();
    // Cascade gives each window its own top, so three windows give three distinct y values.
    QCOMPARE(tops.size(), subs.size()); // each one lower than the one before
}

void TestMainFrame::arrangeIcons()
{
    QStringList log;
    MainFrame frame;
    frame.resize(700, 500);
    QList<QMdiSubWindow *> subs;
    for (int i = 0; i < 12; ++i)
        subs << frame.addChildWindow(new Child(&log, QStringLiteral("Window %1").arg(i)));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // takeAt removes the sixth window from the list, so it is never minimized and the list holds
    // the eleven icons only.
    QMdiSubWindow *normal = subs.takeAt(5); // stays where it is
    normal->move(30, 40);
    for (QMdiSubWindow *sub : subs)
        sub->showMinimized();
    // Scatter the icons, as a user dragging them around would.
    for (int i = 0; i < subs.size(); ++i)
        subs[i]->move(17 * i, 11 * i);

    // Arrange Icons should line up the minimized windows and leave the normal window alone.
    frame.action(QStringLiteral("actionArrangeIcons"))->trigger();

    const QRect area = frame.mdiArea()->viewport()->rect();
    QCOMPARE(normal->pos(), QPoint(30, 40));
    // The first icon sits in the bottom-left corner of the viewport.
    QCOMPARE(subs.first()->geometry().bottomLeft(), QPoint(0, area.bottom()));
    for (int i = 0; i < subs.size(); ++i) {
        const QRect r = subs[i]->geometry();
        QVERIFY2(area.contains(r), qPrintable(QStringLiteral("icon %1").arg(i)));
        for (int j = i + 1; j < subs.size(); ++j)
            QVERIFY(!r.intersects(subs[j]->geometry()));
        // Each icon is either to the right of the one before, or starts a new row at x 0 above it.
        if (i > 0) { // left to right, then the next row above
            const QRect before = subs[i - 1]->geometry();
            QVERIFY(r.left() > before.left() || (r.left() == 0 && r.bottom() < before.top()));
        }
    }
    // Twelve icons do not fit in one row of this frame.
    QVERIFY(subs.last()->geometry().bottom() < area.bottom());
}

void TestMainFrame::windowMenuListsChildren()
{
    QStringList log;
    MainFrame frame;
    QMdiSubWindow *a = frame.addChildWindow(new Child(&log, QStringLiteral("Songs")));
    // The title holds an &, which the Window menu has to double so it shows as text and is not
    // taken as a mnemonic.
    QMdiSubWindow *b = frame.addChildWindow(new Child(&log, QStringLiteral("Rock & Roll")));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.mdiArea()->setActiveSubWindow(b);

    QMenu *menu = frame.action(QStringLiteral("menuWindow"))->menu();
    // Emitting aboutToShow fills the menu without opening a popup; a second round checks that the
    // entries are rebuilt rather than added again.
    for (int round = 0; round < 2; ++round) { // filled afresh on every opening
        emit menu->aboutToShow();
        const QList<QAction *> items = menu->actions();
        // The three fixed commands, a separator and one numbered entry per child window make six.
        QCOMPARE(items.size(), 6);
        QVERIFY(items[3]->isSeparator());
        QCOMPARE(items[4]->text(), QStringLiteral("&1 Songs"));
        QCOMPARE(items[5]->text(), QStringLiteral("&2 Rock && Roll"));
        // The active window's entry is the checked one.
        QVERIFY(items[5]->isChecked());
        QVERIFY(!items[4]->isChecked());
        emit menu->aboutToHide();
    }
    a->showMinimized();
    emit menu->aboutToShow();
    // Choosing the entry of a minimized window makes it the active window and restores it.
    menu->actions().at(4)->trigger();
    QCOMPARE(frame.mdiArea()->activeSubWindow(), a);
    QVERIFY(!a->isMinimized());
}

void TestMainFrame::clipboardCommands()
{
    MainFrame frame;
    auto *form = new QWidget;
    auto *source = new QLineEdit(QStringLiteral("Abbey Road"), form);
    auto *target = new QLineEdit(form);
    target->move(0, 40);
    frame.addChildWindow(form);
    frame.show();
    // The frame must be the active window before setFocus can give the line edits real focus.
    QVERIFY(QTest::qWaitForWindowActive(&frame));

    // Clearing the clipboard first keeps text left by another program from passing the copy check.
    QApplication::clipboard()->clear();
    source->setFocus();
    // Selects "Abbey", the first five characters.
    source->setSelection(0, 5);
    QTRY_COMPARE(QApplication::focusWidget(), source);
    // The clipboard commands act on whichever widget has the focus.
    frame.action(QStringLiteral("actionCopy"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Abbey"));
    QCOMPARE(source->text(), QStringLiteral("Abbey Road"));

    // Selects " Road", the five characters from index 5 to the end; Cut removes them from the
    // source.
    source->setSelection(5, 5);
    frame.action(QStringLiteral("actionCut"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral(" Road"));
    QCOMPARE(source->text(), QStringLiteral("Abbey"));

    // Paste goes into the widget that has the focus now, the empty target.
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    frame.action(QStringLiteral("actionPaste"))->trigger();
    QCOMPARE(target->text(), QStringLiteral(" Road"));
}

void TestMainFrame::helpCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("searchShown");
    QTest::newRow("Contents") << QStringLiteral("actionHelpContents")
                              << QStringLiteral("contents.html") << false;
    QTest::newRow("Search") << QStringLiteral("actionHelpSearch") << QStringLiteral("contents.html")
                            << true;
    QTest::newRow("How to use") << QStringLiteral("actionHelpOnHelp")
                                << QStringLiteral("helponhelp.html") << false;
}

void TestMainFrame::helpCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, page);
    QFETCH(bool, searchShown);
    MainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // No help window exists before the first help command.
    QVERIFY(!frame.findChild<HelpWindow *>());
    frame.action(command)->trigger();
    auto *help = frame.findChild<HelpWindow *>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->currentPage(), page);
    // The search panel is shown only for the Search command.
    QCOMPARE(help->findChild<QWidget *>(QStringLiteral("helpSearchPanel"))->isVisible(),
             searchShown);
    // One help window for every help command.
    frame.action(QStringLiteral("actionHelpOnHelp"))->trigger();
    // Later help commands reuse the same window and change its page instead of opening another.
    QCOMPARE(frame.findChildren<HelpWindow *>().size(), 1);
    QCOMPARE(help->currentPage(), QStringLiteral("helponhelp.html"));
}

void TestMainFrame::aboutOpensAnotherBoxEachTime()
{
    MainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.action(QStringLiteral("actionAbout"))->trigger();
    frame.action(QStringLiteral("actionAbout"))->trigger();
    const QList<AboutBox *> boxes = frame.findChildren<AboutBox *>();
    // Each About command opens a new box as a child of the frame.
    QCOMPARE(boxes.size(), 2);
    for (AboutBox *box : boxes)
        QVERIFY(box->isVisible());
    QPointer<AboutBox> first = boxes.first();
    first->findChild<QPushButton *>(QStringLiteral("returnButton"))->click();
    // The pointer becomes null only when the box is deleted, so closing it destroys it; QTRY waits
    // because deletion may be deferred.
    QTRY_VERIFY(first.isNull()); // gone once closed
    QCOMPARE(frame.findChildren<AboutBox *>().size(), 1);
}

// Print Setup chooses the printer, the paper, the copies and the collation
// of the one printer every report uses.
void TestMainFrame::printSetupOpensPrintDialog()
{
    MainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    bool seen = false;
    // The single-shot timer is queued before the trigger, so it runs inside the dialog's modal
    // loop, inspects the dialog and closes it so the trigger returns.
    QTimer::singleShot(0, &frame, [&seen, &frame] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        seen = dialog != nullptr && dialog->printer() == frame.printer()
               && dialog->windowTitle() == QStringLiteral("Print Setup")
               && dialog->testOption(QAbstractPrintDialog::PrintCollateCopies);
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    frame.action(QStringLiteral("actionPrintSetup"))->trigger();
    QVERIFY(seen);
    QVERIFY(frame.printer());
    // Two calls return the same pointer, so the frame keeps one printer for every report.
    QCOMPARE(frame.printer(), frame.printer()); // one printer shared by every report
}

// QTEST_MAIN creates the application object and runs every private slot in turn.
QTEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
