/*
 * The application's main window holds a multiple-document area for child windows, the menu bar and
 * toolbar built from named commands, and the commands the frame carries out itself. Each menu
 * command is a QAction kept by object name and disabled until setCommandHandler gives it a
 * handler; triggering it goes through runCommand, which emits commandIssued and then calls the
 * stored handler. Toolbar buttons mirror menu commands through m_mirrorOf, sharing their handler
 * and enabled state. The record and page buttons follow the active child window's list. Closing
 * asks every child window first, then runs the close handler and closes help.
 */
#include "shell/mainframe.h"

#include "lists/listmoves.h"
#include "platform/ui/framekeys.h"
#include "platform/ui/helpwindow.h"
#include "platform/ui/images.h"
#include "platform/ui/picturefile.h"
#include "shell/aboutbox.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

// The help pages live in the shell library; a static library's resources are
// linked only when something names them.
static void initHelpPages()
{
    Q_INIT_RESOURCE(help);
}

namespace cx {

// Used for both the frame logo and the About box, and looked up like any other icon by name.
QString MainFrame::builtInLogoPath()
{
    return iconPath(QStringLiteral("crx97ylh"));
}

QString MainFrame::iconPath(const QString &name)
{
    // Every icon, whether for the menus, the toolbar or the window, is resolved by bare name
    // through the platform image path.
    return imagePath(name);
}

MainFrame::MainFrame(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainFrame"));
    // Registers the help resources before helpWindow can open ":/help".
    initHelpPages();
    setWindowTitle(tr("Cantorix"));
    setWindowIcon(QIcon(iconPath(QStringLiteral("cantorix"))));

    // Made before the menus and toolbar, because buildToolBar's list-move callback and
    // updateListMoves both read the area.
    m_mdi = new QMdiArea;
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // A child window's own mnemonics and pages keys win over the frame's.
    new FrameKeys(this, m_mdi);

    // Menus come before the toolbar because addToolButton looks up the menu command it mirrors and
    // asserts that it exists.
    buildMenus();
    buildToolBar();
    statusBar()->setObjectName(QStringLiteral("statusLine"));
    // Needs the toolbar already built, since the logo's height follows the Albums button.
    setBuiltInLogo();

    // What the frame does by itself.
    // Print Setup chooses the printer (a CUPS queue or a PDF file), its paper,
    // and the copies and collation every report prints with.
    setCommandHandler(QStringLiteral("actionPrintSetup"), [this] {
        // The dialog edits the frame's single printer, made lazily, so what is chosen here stays
        // for later calls to printer().
        QPrintDialog dialog(printer(), this);
        dialog.setWindowTitle(tr("Print Setup"));
        dialog.setOptions(QAbstractPrintDialog::PrintToFile
                          | QAbstractPrintDialog::PrintCollateCopies
                          | QAbstractPrintDialog::PrintShowPageSize);
        // When no button box or OK button is found, the OK label stays as the dialog set it.
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
            if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(tr("OK"));
        dialog.exec();
    });
    // close() goes through closeEvent, so a child window that refuses to close keeps the frame
    // open.
    setCommandHandler(QStringLiteral("actionExit"), [this] { close(); });
    setCommandHandler(QStringLiteral("actionCut"), [this] { editCommand(Edit::Cut); });
    setCommandHandler(QStringLiteral("actionCopy"), [this] { editCommand(Edit::Copy); });
    setCommandHandler(QStringLiteral("actionPaste"), [this] { editCommand(Edit::Paste); });
    setCommandHandler(QStringLiteral("actionTile"), [this] { m_mdi->tileSubWindows(); });
    setCommandHandler(QStringLiteral("actionCascade"), [this] { m_mdi->cascadeSubWindows(); });
    setCommandHandler(QStringLiteral("actionArrangeIcons"), [this] { arrangeIcons(); });
    // The help window is made on first use by helpWindow() and then reused.
    setCommandHandler(QStringLiteral("actionHelpContents"),
                      [this] { helpWindow()->showContents(); });
    setCommandHandler(QStringLiteral("actionHelpSearch"), [this] { helpWindow()->showSearch(); });
    setCommandHandler(QStringLiteral("actionHelpOnHelp"),
                      [this] { helpWindow()->showHelpOnHelp(); });
    setCommandHandler(QStringLiteral("actionAbout"), [this] {
        // Each About opens a box of its own, like every other window command.
        auto *box = new AboutBox(this);
        // Freed once closed, so repeated About boxes do not pile up.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    });

    // Until the frame has a place of its own (POSITION.INI), it opens at the
    // first size, in the middle of the screen's free area.
    const QRect available = screen() ? screen()->availableGeometry() : QRect();
    // With no screen, the rectangle is invalid: firstSize returns the full wanted size and the
    // frame is not centred.
    resize(firstSize(available.size()));
    // Centres the frame by moving it by the offset between the free area's centre and its own. For
    // example, a free area centred at (960, 520) and a 1200x760 frame (centre 599, 379) put it at
    // (361, 141).
    if (available.isValid())
        move(available.center() - rect().center());
}

QSize MainFrame::firstSize(QSize available)
{
    // Room for every browse whole, buttons included, with its columns: the
    // song browse opens 900 pixels wide, the album browse some 470 high with
    // its title bar, below the menu bar, the toolbar and the status line.
    const QSize wanted(1200, 760);
    // Worked example: a free area of 1366x728 gives 1350x688 after the frame allowance, and the
    // frame gets 1200x688. A tiny area such as 10x30 goes negative, is raised to 1x1, and gives a
    // 1x1 frame.
    if (!available.isValid() || available.isEmpty())
        return wanted;
    // Never beyond the free area, leaving room for the window's own frame
    // and title bar, which the window system adds around this size.
    return wanted.boundedTo((available - QSize(16, 40)).expandedTo(QSize(1, 1)));
}

MainFrame::~MainFrame()
{
    // The child windows go after this part of the frame: their focus changes
    // and the area's last activation must not reach it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    disconnect(m_mdi, nullptr, this, nullptr);
}

// Adds the menu to the bar, or to parentMenu when that is not a menu bar, in which case it must be
// a QMenu. The menu's title action is stored by name but not in m_ordered, so setCommandHandler
// refuses it and commandNames leaves it out.
QMenu *MainFrame::addMenu(QWidget *parentMenu, const QString &name, const QString &title,
                          const QString &tip)
{
    QMenu *menu = nullptr;
    if (auto *bar = qobject_cast<QMenuBar *>(parentMenu))
        menu = bar->addMenu(title);
    else
        menu = static_cast<QMenu *>(parentMenu)->addMenu(title);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setStatusTip(tip);
    m_actions.insert(name, menu->menuAction());
    return menu;
}

// Creates a named command under menu. Triggering it calls runCommand with the name, so the handler
// is looked up at trigger time and can be set or replaced at any later point.
QAction *MainFrame::addCommand(QMenu *menu, const QString &name, const QString &text,
                               const QString &tip, const QString &icon)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    a->setStatusTip(tip);
    if (!icon.isEmpty())
        a->setIcon(QIcon(iconPath(icon)));
    a->setEnabled(false); // until something carries it out
    connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
    m_actions.insert(name, a);
    // m_ordered keeps creation order for commandNames and also marks the action as a command that
    // can take a handler.
    m_ordered << a;
    return a;
}

// These object names are the keys every setCommandHandler call uses. If a name here changes, a
// handler registered under the old name is not stored, and setCommandHandler returns false.
void MainFrame::buildMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = addMenu(bar, QStringLiteral("menuFile"), tr("&File"));
    addCommand(file, QStringLiteral("actionPrintSetup"), tr("&Print Setup ..."),
               tr("Setup printer"));
    addCommand(file, QStringLiteral("actionPreferences"), tr("Pre&ferences"),
               tr("Options and settings"));
    file->addSeparator();
    addCommand(file, QStringLiteral("actionImport"), tr("&Import"),
               tr("Import from a comma-delimited file"));
    addCommand(file, QStringLiteral("actionExport"), tr("&Export"),
               tr("Export to a comma-delimited file"));
    file->addSeparator();
    addCommand(file, QStringLiteral("actionCDPlayer"), tr("&CD Player"), tr("Start the CD Player"),
               QStringLiteral("smcd"));
    file->addSeparator();
    addCommand(file, QStringLiteral("actionExit"), tr("E&xit"), tr("Exit this application"));

    QMenu *edit = addMenu(bar, QStringLiteral("menuEdit"), tr("&Edit"));
    addCommand(edit, QStringLiteral("actionCut"), tr("Cu&t"), tr("Remove item to Windows Clipboard"))
        ->setShortcut(QKeySequence::Cut);
    addCommand(edit, QStringLiteral("actionCopy"), tr("&Copy"), tr("Copy item to Windows Clipboard"))
        ->setShortcut(QKeySequence::Copy);
    addCommand(edit, QStringLiteral("actionPaste"), tr("&Paste"),
               tr("Paste contents of Windows Clipboard"))
        ->setShortcut(QKeySequence::Paste);
    // Line and text editors claim these keys before the shortcuts see them,
    // so the menu shortcuts act only where the focused widget does not.

    QMenu *browse = addMenu(bar, QStringLiteral("menuBrowse"), tr("&Browse"));
    addCommand(browse, QStringLiteral("actionBrowseAlbums"), tr("&Albums"),
               tr("Browse Information by Album"), QStringLiteral("notepage"));
    addCommand(browse, QStringLiteral("actionBrowseSongs"), tr("&Songs"),
               tr("Browse Cantorix Database"), QStringLiteral("note"));
    browse->addSeparator();
    // A submenu: here addMenu receives a QMenu instead of the bar.
    QMenu *wizards = addMenu(browse, QStringLiteral("menuWizards"), tr("&Wizards"));
    addCommand(wizards, QStringLiteral("actionAddCompilation"), tr("Add &Compilation"), QString());
    addCommand(wizards, QStringLiteral("actionAddSingleArtist"), tr("Add &Single Artist Album"),
               QString());
    addCommand(wizards, QStringLiteral("actionAddLabel"), tr("Add &Label"), QString());
    browse->addSeparator();
    addCommand(browse, QStringLiteral("actionBrowseLabels"), tr("&Labels"), QString(),
               QStringLiteral("labels"));
    addCommand(browse, QStringLiteral("actionBrowsePlayLists"), tr("&Play Lists"), QString(),
               QStringLiteral("playlists"));
    browse->addSeparator();
    addCommand(browse, QStringLiteral("actionBrowseCategories"), tr("&Categories"), QString());
    addCommand(browse, QStringLiteral("actionBrowseMedia"), tr("&Media Formats"),
               tr("Browse Media Formats"));

    QMenu *reports = addMenu(bar, QStringLiteral("menuReports"), tr("&Reports"));
    QMenu *songs = addMenu(reports, QStringLiteral("menuReportSongs"), tr("&Songs"),
                           tr("Generate Song Report"));
    addCommand(songs, QStringLiteral("actionReportSongsByArtist"), tr("By &Artist"),
               tr("Print ordered by Songs By Artist"));
    addCommand(songs, QStringLiteral("actionReportSongsByTitle"), tr("By &Title"),
               tr("Print ordered by Songs By Title"));
    addCommand(songs, QStringLiteral("actionReportSongsByAlbum"), tr("By A&lbum"),
               tr("Print ordered by Songs By Album"));
    addCommand(songs, QStringLiteral("actionReportSongsByMedia"), tr("By &Media"),
               tr("Print ordered by Songs By Media"));
    addCommand(songs, QStringLiteral("actionReportSongsByCategory"), tr("By &Category"),
               tr("Print ordered by Songs By Category"));
    addCommand(songs, QStringLiteral("actionReportSongsByBPM"), tr("By &BPM"),
               tr("Songs by Beats Per Minute"));
    QMenu *albums = addMenu(reports, QStringLiteral("menuReportAlbums"), tr("&Albums"),
                            tr("Generate Album Report"));
    addCommand(albums, QStringLiteral("actionReportAlbumsByArtist"), tr("By &Artist"),
               tr("Print List of Albums by Artist"));
    addCommand(albums, QStringLiteral("actionReportAlbumsByAlbum"), tr("By A&lbum"),
               tr("Print List of Albums"));
    addCommand(albums, QStringLiteral("actionReportAlbumsByFileNumber"), tr("By &File Number"),
               tr("Print List of Albums by File Number"));
    addCommand(albums, QStringLiteral("actionReportCDBinderPages"), tr("CD Binder Pages"),
               tr("Print 4 per page CD listings"));
    QMenu *savers = addMenu(reports, QStringLiteral("menuReportPaperSavers"), tr("Paper S&avers"),
                            tr("Reports Using Small Fonts"));
    addCommand(savers, QStringLiteral("actionReportPaperSaverByArtist"), tr("By &Artist"),
               QString());
    addCommand(savers, QStringLiteral("actionReportPaperSaverByTitle"), tr("By &Title"),
               QString());
    reports->addSeparator();
    addCommand(reports, QStringLiteral("actionReportLabels"), tr("&Labels"),
               tr("Design and Print CD and Cassette Labels"), QStringLiteral("labels"));
    addCommand(reports, QStringLiteral("actionReportPlaylists"), tr("&Playlists"), QString(),
               QStringLiteral("playlists"));
    addCommand(reports, QStringLiteral("actionReportDJLog"), tr("DJ Log"),
               tr("Log ordered by Artist and Title"));

    // Kept so that fillWindowList can append the open child windows each time the menu is about to
    // show.
    m_windowMenu = addMenu(bar, QStringLiteral("menuWindow"), tr("&Window"),
                           tr("Create and Arrange windows"));
    addCommand(m_windowMenu, QStringLiteral("actionTile"), tr("T&ile"),
               tr("Make all open windows visible"));
    addCommand(m_windowMenu, QStringLiteral("actionCascade"), tr("&Cascade"),
               tr("Stack all open windows"));
    addCommand(m_windowMenu, QStringLiteral("actionArrangeIcons"), tr("&Arrange Icons"),
               tr("Align all window icons"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainFrame::fillWindowList);

    QMenu *help = addMenu(bar, QStringLiteral("menuHelp"), tr("&Help"), tr("Windows Help"));
    addCommand(help, QStringLiteral("actionHelpContents"), tr("&Contents"),
               tr("View the contents of the help file"));
    addCommand(help, QStringLiteral("actionHelpSearch"), tr("&Search for Help On..."),
               tr("Search for help on a subject"));
    addCommand(help, QStringLiteral("actionHelpOnHelp"), tr("&How to Use Help"),
               tr("How to use Windows Help"));
    help->addSeparator();
    addCommand(help, QStringLiteral("actionAbout"), tr("&About"), tr("Help About This Program"));
}

// Adds a toolbar button that stands for an existing menu command. It copies the command's tip and
// enabled state when created and then follows enabledChanged. The button's name maps to the
// command in m_mirrorOf, so setCommandHandler on the button's name sets the menu command's
// handler.
void MainFrame::addToolButton(const QString &name, const QString &text,
                              const QString &menuCommand, const QString &icon)
{
    QAction *command = m_actions.value(menuCommand);
    Q_ASSERT(command);
    QAction *button = m_toolBar->addAction(QIcon(iconPath(icon)), text);
    button->setObjectName(name);
    button->setStatusTip(command->statusTip());
    button->setToolTip(text);
    button->setEnabled(command->isEnabled());
    // The button is the menu command: same handler, same enabled state.
    connect(button, &QAction::triggered, command, &QAction::trigger);
    connect(command, &QAction::enabledChanged, button, &QAction::setEnabled);
    // The button is also put in m_ordered, but setCommandHandler never acts on it directly,
    // because its name is first mapped to the command.
    m_actions.insert(name, button);
    m_mirrorOf.insert(name, menuCommand);
    m_ordered << button;
}

void MainFrame::buildToolBar()
{
    m_toolBar = addToolBar(tr("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The toolbar is fixed in place, and it cannot be hidden from a context menu because its
    // toggle action is invisible.
    m_toolBar->toggleViewAction()->setVisible(false);

    addToolButton(QStringLiteral("toolAlbums"), tr("Albums"), QStringLiteral("actionBrowseAlbums"),
                  QStringLiteral("notepage"));
    addToolButton(QStringLiteral("toolSongs"), tr("Songs"), QStringLiteral("actionBrowseSongs"),
                  QStringLiteral("note"));
    addToolButton(QStringLiteral("toolLabels"), tr("Labels"), QStringLiteral("actionBrowseLabels"),
                  QStringLiteral("labels"));
    addToolButton(QStringLiteral("toolPlaylists"), tr("Playlists"),
                  QStringLiteral("actionBrowsePlayLists"), QStringLiteral("playlists"));
    addToolButton(QStringLiteral("toolPlayCD"), tr("Play CD"), QStringLiteral("actionCDPlayer"),
                  QStringLiteral("smcd"));

    // The record and page buttons move the list of the active child window.
    m_toolBar->addSeparator();
    // The move actions call this each time they act, so they always target the widget of whichever
    // child window is active at that moment, or nothing.
    m_listMoves = makeListMoveActions(this, [this]() -> QWidget * {
        QMdiSubWindow *active = m_mdi->activeSubWindow();
        return active ? active->widget() : nullptr;
    });
    // Each move button shows only its icon, overriding the text-under-icon style of the other
    // buttons. It is stored by object name so that action() finds it, but it is not put in
    // m_ordered.
    for (QAction *move : m_listMoves) {
        m_toolBar->addAction(move);
        if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(move)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_actions.insert(move->objectName(), move);
    }
    // Both a change of active window and any focus change re-check whether the active window has a
    // list to move.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainFrame::updateListMoves);
    connect(qApp, &QApplication::focusChanged, this, &MainFrame::updateListMoves);
    // Sets the starting state: with no child window open, every move action begins disabled.
    updateListMoves();

    // The expanding spacer pushes the logo to the far end of the toolbar.
    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    m_logo = new QLabel;
    m_logo->setObjectName(QStringLiteral("frameLogo"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setContentsMargins(4, 0, 4, 0);
    m_toolBar->addWidget(m_logo);
}

// Enables or disables all move actions together: they are enabled only when the active child
// window holds a list that listToMove finds.
void MainFrame::updateListMoves()
{
    QMdiSubWindow *active = m_mdi->activeSubWindow();
    const bool any = active && listToMove(active->widget());
    for (QAction *move : m_listMoves)
        move->setEnabled(any);
}

// Returns menu titles, commands, toolbar buttons and move actions alike by object name, and
// nullptr for an unknown name.
QAction *MainFrame::action(const QString &objectName) const
{
    return m_actions.value(objectName);
}

// Lists menu commands and toolbar buttons in creation order; menu titles and move actions are left
// out.
QStringList MainFrame::commandNames() const
{
    QStringList names;
    for (const QAction *a : m_ordered)
        names << a->objectName();
    return names;
}

// Maps a toolbar button's name to its menu command, then stores or removes the handler under that
// name and enables the command exactly while a handler is held; the button follows through
// enabledChanged. For example, setCommandHandler("toolSongs", f) stores f under actionBrowseSongs
// and enables both. An empty function removes the handler and disables both. Returns false for
// unknown names, menu titles and move actions.
bool MainFrame::setCommandHandler(const QString &objectName, std::function<void()> handler)
{
    const QString name = m_mirrorOf.value(objectName, objectName);
    QAction *a = m_actions.value(name);
    if (!a || !m_ordered.contains(a))
        return false; // unknown, or a menu title
    if (handler)
        m_handlers.insert(name, std::move(handler));
    else
        m_handlers.remove(name);
    a->setEnabled(m_handlers.contains(name));
    return true;
}

// Runs from closeEvent after every child window has agreed to close, and before help is closed.
void MainFrame::setCloseHandler(std::function<void()> handler)
{
    m_closeHandler = std::move(handler);
}

// commandIssued is emitted before the handler runs, even when the name has no handler.
void MainFrame::runCommand(const QString &name)
{
    emit commandIssued();
    // A copy: the handler may replace itself while it runs.
    const std::function<void()> handler = m_handlers.value(name);
    if (handler)
        handler();
}

// Wraps the widget in a sub-window that deletes itself, and the widget with it, when closed. If
// the widget has an icon, the sub-window takes it.
QMdiSubWindow *MainFrame::addChildWindow(QWidget *widget)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(widget);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (!widget->windowIcon().isNull())
        sub->setWindowIcon(widget->windowIcon());
    sub->show();
    widget->show();
    return sub;
}

int MainFrame::logoHeight() const
{
    // As tall as the toolbar buttons, whether or not the frame is laid out yet.
    if (const QWidget *button = m_toolBar->widgetForAction(m_actions.value(QStringLiteral("toolAlbums"))))
        return button->sizeHint().height();
    // Until the toolbar has a widget for the Albums button, this falls back to the 24-pixel icon
    // size.
    return m_toolBar->iconSize().height();
}

// Clears the current logo first, so a blank path or an unreadable picture leaves no logo and
// returns false.
bool MainFrame::setLogo(const QString &imagePath)
{
    m_logo->clear();
    if (imagePath.trimmed().isEmpty())
        return false;
    const qreal ratio = devicePixelRatioF();
    // The target height is in device pixels: for example, a 38-pixel button at ratio 1.5 gives 57.
    const int height = qRound(logoHeight() * ratio);
    QImage image = readPictureFile(imagePath, [height](const QSize &size) {
        // Keeps the aspect ratio at the target height, with a width of at least 1. For example, a
        // 400x100 picture at height 57 becomes 228x57.
        return QSize(qMax(1, size.width() * height / size.height()), height);
    });
    if (image.isNull())
        return false;
    if (image.height() != height) // formats that tell their size only once read
        image = image.scaledToHeight(height, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(image);
    // Setting the ratio makes the pixmap take logoHeight in layout pixels while keeping full
    // detail on the screen.
    pixmap.setDevicePixelRatio(ratio);
    m_logo->setPixmap(pixmap);
    return true;
}

void MainFrame::setBuiltInLogo()
{
    setLogo(builtInLogoPath());
}

// Made on first use at high resolution and kept for the frame's lifetime, so Print Setup choices
// persist between uses.
QPrinter *MainFrame::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

// Made on first use and parented to the frame; the constructor has already registered its
// resources.
HelpWindow *MainFrame::helpWindow()
{
    if (!m_help) {
        m_help = new HelpWindow(QStringLiteral(":/help"), this);
        m_help->setWindowIcon(windowIcon());
    }
    return m_help;
}

// Acts on the focused widget. An editable combo box is treated as its line edit, and line,
// rich-text and plain-text editors get the direct call. Any other widget receives a made-up press
// and release of the platform's key binding for the command.
void MainFrame::editCommand(Edit edit)
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return;
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        w = combo->lineEdit();
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        switch (edit) {
        case Edit::Cut: line->cut(); break;
        case Edit::Copy: line->copy(); break;
        case Edit::Paste: line->paste(); break;
        }
    } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
        switch (edit) {
        case Edit::Cut: text->cut(); break;
        case Edit::Copy: text->copy(); break;
        case Edit::Paste: text->paste(); break;
        }
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
        switch (edit) {
        case Edit::Cut: plain->cut(); break;
        case Edit::Copy: plain->copy(); break;
        case Edit::Paste: plain->paste(); break;
        }
    } else {
        // Other widgets (lists, spin boxes) know the standard keys.
        const QKeySequence keys(edit == Edit::Cut    ? QKeySequence::Cut
                                : edit == Edit::Copy ? QKeySequence::Copy
                                                     : QKeySequence::Paste);
        // On a platform with no binding for the command, nothing is sent.
        if (keys.isEmpty())
            return;
        // Only the first of the platform's bindings is sent.
        const QKeyCombination combination = keys[0];
        QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// Places minimized, visible child windows in creation order along the bottom of the viewport, left
// to right, and starts a new row above when the next window would pass the right edge. For
// example, in an area 500 wide with 160x30 windows, three go at x 0, 160 and 320; the fourth would
// end at 640, so it goes to x 0 thirty pixels higher.
void MainFrame::arrangeIcons()
{
    const QRect area = m_mdi->viewport()->rect();
    int x = 0;
    int bottom = area.bottom() + 1;
    int rowHeight = 0;
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *sub : windows) {
        if (!sub->isMinimized() || sub->isHidden())
            continue;
        const QSize size = sub->size();
        // A window wider than the area still goes at x 0 on a row of its own, because a row only
        // breaks after something has been placed on it.
        if (x > 0 && x + size.width() > area.width()) { // next row up
            x = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        sub->move(x, bottom - size.height());
        x += size.width();
        rowHeight = qMax(rowHeight, size.height());
    }
}

void MainFrame::fillWindowList()
{
    // Below the arrangement commands: one entry per child window, the active
    // one checked, as a multiple-document frame lists them.
    qDeleteAll(m_windowListActions);
    // The previous entries, separator and group are removed first, so only current windows are
    // listed; the arrangement commands are never in m_windowListActions, so they stay.
    m_windowListActions.clear();
    delete m_windowListGroup;
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    // With no child windows, neither a separator nor any entries are added.
    if (windows.isEmpty())
        return;
    m_windowListActions << m_windowMenu->addSeparator();
    auto *group = new QActionGroup(m_windowMenu);
    m_windowListGroup = group;
    int number = 0;
    for (QMdiSubWindow *sub : windows) {
        ++number;
        QString text = sub->windowTitle();
        // Ampersands in titles are doubled so they show as written instead of becoming mnemonics.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine windows get &1 to &9. For example, the third window titled "Rock & Roll"
        // reads "&3 Rock && Roll" and shows as 3 Rock & Roll with the 3 underlined.
        if (number < 10)
            text = QLatin1Char('&') + QString::number(number) + QLatin1Char(' ') + text;
        QAction *entry = m_windowMenu->addAction(text);
        entry->setCheckable(true);
        entry->setChecked(sub == m_mdi->activeSubWindow());
        entry->setActionGroup(group);
        // A guarded pointer, because the window may close while its menu entry still exists; the
        // entry then does nothing.
        QPointer<QMdiSubWindow> target(sub);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            m_mdi->setActiveSubWindow(target);
        });
        m_windowListActions << entry;
    }
}

void MainFrame::closeEvent(QCloseEvent *event)
{
    // Every child window first; one that refuses (a form with unsaved
    // changes, say) keeps the whole frame open.
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *sub : windows) {
        // The guard skips any window already deleted by the time its turn comes.
        QPointer<QMdiSubWindow> guard(sub);
        if (guard && !guard->close()) {
            event->ignore();
            return;
        }
    }
    if (m_closeHandler)
        m_closeHandler();
    // Help is closed explicitly because it is not a child window of the area.
    if (m_help)
        m_help->close();
    event->accept();
}

} // namespace cx
