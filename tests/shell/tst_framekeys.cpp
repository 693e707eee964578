// The keyboard in the frame: a child window's own mnemonics win over the
// menu bar's, the menu bar keeps the letters no child window uses, and
// Ctrl+Tab turns a form's pages but still moves between the child windows
// elsewhere. Driven with key events on the real frame and its windows.
#include "../store/catalogue.h"

#include "albums/browsealbums.h"
#include "albums/updatealbums.h"
#include "lists/pagelist.h"
#include "shell/albumbrowsewindow.h"
#include "shell/mainframe.h"
#include "shell/songbrowsewindow.h"
#include "shell/wizardwindow.h"
#include "songs/browsesongs.h"
#include "wizards/albumwizardwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

using namespace cx;

namespace
{
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

QVariantMap rec(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    for (const auto &[k, v] : values)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

// The frame with a song browse, an album browse and a single-artist wizard
// open, over a catalogue whose CD drive is a disc image that is not there
// (reading it says so and changes nothing).
struct Frame : TestCatalogue {
    MainFrame frame;
    BrowseSongs *songs = nullptr;
    BrowseAlbums *albums = nullptr;
    AlbumWizardWindow *wizard = nullptr;
    int transfers = 0;

    Frame()
    {
        program->settings.autoAddToAlbums.clear();
        program->settings.cdDrive = dir.filePath(s("nodisc.cue"));
        add(TableId::Media, rec({{"MED:Media", s("CD")}}));
        add(TableId::Songs, rec({{"MUS:Artist", s("Abba")}, {"MUS:Media", s("CD")}}));
        add(TableId::Album, rec({{"ALB:AlbumID", 1}, {"ALB:Album", s("Blue")}, {"ALB:Artist", s("Joni")}}));
        frame.resize(1200, 760);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        songs = static_cast<BrowseSongs *>(openBrowseSongs(*program, frame));
        // Import and Export would ask for a file first: here they only count.
        if (songs)
            songs->setTransferRunners([this] { ++transfers; }, [this] { ++transfers; });
        albums = static_cast<BrowseAlbums *>(openBrowseAlbums(*program, frame));
        program->request = Program::NoRequest;
        startAlbumWizard(*program, frame, AlbumWizard::Kind::SingleArtist, {}, nullptr);
        for (QMdiSubWindow *sub : frame.mdiArea()->subWindowList())
            if (auto *w = qobject_cast<AlbumWizardWindow *>(sub->widget()))
                wizard = w;
        QVERIFY(songs && albums && wizard);
    }
    // Puts the focus in the child window that holds `widget`, on `widget`.
    void focusOn(QWidget *widget)
    {
        for (QMdiSubWindow *sub : frame.mdiArea()->subWindowList())
            if (sub->isAncestorOf(widget))
                frame.mdiArea()->setActiveSubWindow(sub);
        widget->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), widget);
    }
    QWidget *activeWindow() const
    {
        QMdiSubWindow *sub = frame.mdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
};

QWidget *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void closeMenus()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}
} // namespace

class TestFrameKeys : public QObject
{
    Q_OBJECT
private slots:
    void altLetter_data();
    void altLetter();
    void ctrlTabTurnsTheWizardsPages();
    void ctrlTabTurnsTheAlbumFormsPages();
    void ctrlTabElsewhereMovesBetweenWindows();
};

void TestFrameKeys::altLetter_data()
{
    QTest::addColumn<QString>("window"); // where the focus is
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button"); // pressed
    QTest::addColumn<QString>("field");  // takes the focus (a labelled entry)
    QTest::addColumn<QString>("menu");   // opened
    QTest::newRow("wizard: Read, not Reports") << "wizard songs" << int(Qt::Key_R) << "readCD" << "" << "";
    QTest::newRow("wizard: File Number, not File") << "wizard" << int(Qt::Key_F) << "" << "MUS:FileNumber" << "";
    QTest::newRow("wizard: Release Date, not Reports") << "wizard" << int(Qt::Key_R) << "" << "MUS:ReleaseDate" << "";
    QTest::newRow("wizard: Window, which it has not") << "wizard songs" << int(Qt::Key_W) << "" << "" << "menuWindow";
    QTest::newRow("song browse: Export, not Edit") << "songs" << int(Qt::Key_E) << "export" << "" << "";
    QTest::newRow("song browse: Browse, which it has not") << "songs" << int(Qt::Key_B) << "" << "" << "menuBrowse";
    QTest::newRow("song browse: Reports, which it has not") << "songs" << int(Qt::Key_R) << "" << "" << "menuReports";
    QTest::newRow("album browse: Help, which it has not") << "albums" << int(Qt::Key_H) << "" << "" << "menuHelp";
}

// With the focus in a child window, Alt and a letter works that window's
// mnemonic for the letter (a button is pressed, a labelled entry takes the
// focus); the menu bar opens its menu only for a letter the window does not use.
void TestFrameKeys::altLetter()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, menu);
    Frame f;
    QWidget *target = nullptr;
    if (window == s("wizard songs")) {
        f.wizard->findChild<QTabWidget *>(s("tabs"))->setCurrentIndex(1); // the track list's page
        target = f.wizard->findChild<QPushButton *>(s("add"));
    } else if (window == s("wizard")) {
        target = f.wizard->findChild<QLineEdit *>(s("MUS:Artist"));
    } else {
        target = (window == s("songs") ? static_cast<TabbedListWindow *>(f.songs) : f.albums)->list()->view();
    }
    QVERIFY(target);
    f.focusOn(target);
    QWidget *child = f.activeWindow();
    QPushButton *pressed = button.isEmpty() ? nullptr : child->findChild<QPushButton *>(button);
    QVERIFY(button.isEmpty() || pressed);
    std::optional<QSignalSpy> clicks;
    if (pressed)
        clicks.emplace(pressed, &QPushButton::clicked);
    // What the button starts may show a message; it is answered by the prompter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    if (pressed) {
        QTRY_COMPARE(clicks->count(), 1);
        QCOMPARE(openMenu(), nullptr);
    } else if (!field.isEmpty()) {
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), field);
        QCOMPARE(openMenu(), nullptr);
    } else {
        QTRY_VERIFY(openMenu());
        QCOMPARE(openMenu()->objectName(), menu);
        closeMenus();
    }
    QVERIFY(f.frame.menuBar()->isEnabled());
}

// The wizard is a child window of the frame: Ctrl+Tab turns its pages there
// and back, and the frame's other windows stay where they are.
void TestFrameKeys::ctrlTabTurnsTheWizardsPages()
{
    Frame f;
    auto *pages = f.wizard->findChild<QTabWidget *>(s("tabs"));
    f.focusOn(f.wizard->findChild<QLineEdit *>(s("MUS:Artist")));
    QCOMPARE(pages->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), 1);
    QTest::qWait(50);
    QCOMPARE(f.activeWindow(), f.wizard);
    QVERIFY(f.wizard->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages->currentIndex(), 0);
    QTest::qWait(50);
    QCOMPARE(f.activeWindow(), f.wizard);
}

// The album form, a window of its own over the album browse, turns its pages
// with Ctrl+Tab instead of moving the frame's windows behind it.
void TestFrameKeys::ctrlTabTurnsTheAlbumFormsPages()
{
    Frame f;
    f.focusOn(f.albums->list()->view());
    bool checked = false;
    QTimer::singleShot(0, [&] {
        UpdateAlbums *form = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((form = qobject_cast<UpdateAlbums *>(w)) && w->isVisible())
                break;
        QVERIFY(form);
        // A failed check returns from here: the form is closed all the same.
        const auto closeForm = qScopeGuard([form] { form->reject(); });
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QLineEdit *artist = form->findChild<QLineEdit *>(s("ALB:Artist"));
        artist->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), artist);
        QTest::keyClick(artist, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(form->tabs()->currentIndex(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(form->tabs()->currentIndex(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form->tabs()->currentIndex(), 1);
        QTest::qWait(50);
        QCOMPARE(f.activeWindow(), f.albums);
        QVERIFY(form->isActiveWindow());
        checked = true;
    });
    QVERIFY(f.albums->controller().change());
    QVERIFY(checked);
}

// Where no pages hold the focus (the song browse's tabs are orders, turned
// with Ctrl+PgDn), Ctrl+Tab moves to another child window as before.
void TestFrameKeys::ctrlTabElsewhereMovesBetweenWindows()
{
    Frame f;
    f.focusOn(f.songs->list()->view());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QTRY_VERIFY(f.activeWindow() != f.songs);
    QCOMPARE(f.songs->controller().tab(), 0);
}

QTEST_MAIN(TestFrameKeys)
#include "tst_framekeys.moc"
