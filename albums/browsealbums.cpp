/*
 * Builds the album browse window as a TabbedListWindow whose tabs, list, buttons and popup all
 * defer to a BrowseAlbumsController. The controller is handed callbacks that open the album form
 * and the category browse with this window as parent. Its signals drive tab, action, title, focus
 * and close updates, and the window asks it again for enabled state on each sync. Buttons and
 * numbered popup entries both end in pressAction, which checks the action is still enabled before
 * dispatching it.
 */
#include "albums/browsealbums.h"

#include "albums/updatealbums.h"
#include "lists/pagelist.h"
#include "platform/ui/images.h"
#include "platform/ui/popupmenu.h"
#include "songs/browselookup.h"
#include "store/program.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace cx
{

namespace
{
const QString kSection = QStringLiteral("BrowseAlbums");
const QString kListControl = QStringLiteral("?Browse:1");
} // namespace

BrowseAlbums::BrowseAlbums(Program &program, QWidget *parent)
    : TabbedListWindow(program, kSection, kListControl,
                       {int(Action::Add), int(Action::Change), int(Action::Delete)}, parent)
{
    setWindowIcon(imageIcon(QStringLiteral("winpyr")));
    m_controller = new BrowseAlbumsController(program, this);
    // The album form runs modally under this window; the controller receives its response.
    m_controller->setFormRunner([this] { return runAlbumForm(m_program, this); });
    // "Select Category" leaves the chosen category in the Categories buffer,
    // where the category tabs take it from.
    m_controller->setCategoryChooser(
        [this] { return runBrowseCategories(m_program, true, this) == Program::Completed; });

    makeTabs(tabCaptions());

    // Both category tabs hold the same chooser; one button serves them.
    auto *tabRow = new QHBoxLayout;
    // The button is shown only on category tabs; syncTabs toggles it.
    tabRow->addWidget(addButton(Action::SelectCategory, tr("Select Cate&gory"), "selectCategory"));
    tabRow->addStretch(1);
    addLocator(tabRow);

    // The clicked row becomes the current album before the popup opens.
    makeList(m_controller->list(), BrowseAlbumsController::designedListFormat(), true);
    list()->view()->setStatusTip(tr("Browsing Records"));

    auto *row1 = new QHBoxLayout;
    row1->addWidget(addButton(Action::Add, tr("&Add"), "add"));
    QPushButton *copy = addButton(Action::Copy, tr("Cop&y"), "copy");
    copy->setToolTip(tr("Copy record"));
    row1->addWidget(copy);
    row1->addWidget(addButton(Action::Change, tr("&Change"), "change"));
    row1->addWidget(addButton(Action::Delete, tr("&Delete"), "delete"));
    QPushButton *print = addButton(Action::Print, tr("&Print"), "print");
    print->setToolTip(tr("Print information"));
    row1->addWidget(print);
    row1->addStretch(1);
    row1->addWidget(makeCloseButton());
    auto *row2 = new QHBoxLayout;
    QPushButton *single = addButton(Action::SingleArtistWizard, tr("Single Artist Wi&zard"), "singleArtistWizard");
    single->setIcon(imageIcon(QStringLiteral("wizard")));
    QPushButton *compilation = addButton(Action::CompilationWizard, tr("Compilation Wizard"), "compilationWizard");
    compilation->setIcon(imageIcon(QStringLiteral("wizard")));
    row2->addWidget(single);
    row2->addWidget(compilation);
    row2->addStretch(1);
    layOut(tabRow, row1, row2);

    // Never smaller than the design (328 by 160 dialog units).
    setMinimumSize(list()->unitsToPixels(328), fontMetrics().height() * 160 / 8);
    setWindowTitle(m_controller->title());

    connect(m_controller, &BrowseAlbumsController::tabsChanged, this, &BrowseAlbums::syncTabs);
    connect(m_controller, &BrowseAlbumsController::actionsChanged, this, &BrowseAlbums::syncActions);
    connect(m_controller, &BrowseAlbumsController::titleChanged, this, &QWidget::setWindowTitle);
    connect(m_controller, &BrowseAlbumsController::listFocusRequested, this, &BrowseAlbums::focusList);
    connect(m_controller, &BrowseAlbumsController::closeRequested, this, &BrowseAlbums::closeWindow);

    // Saved layout first, then tabs and actions synced, so the buttons reflect the controller
    // before the window is first shown.
    restoreLayout();
    syncTabs();
    syncActions();
}

BrowseAlbums::~BrowseAlbums() = default;

bool BrowseAlbums::open()
{
    const bool ok = m_controller->open();
    syncTabs();
    syncActions();
    focusList();
    // True only when the controller opened and is still open afterwards.
    return ok && m_controller->isOpen();
}

void BrowseAlbums::focusReturned()
{
    // Focus coming back from another window lets the controller bring itself up to date.
    m_controller->catchUp();
}

QStringList BrowseAlbums::tabCaptions() const
{
    QStringList captions;
    for (int t = 0; t < BrowseAlbumsController::TabCount; ++t)
        captions << m_controller->tabCaption(t);
    return captions;
}

bool BrowseAlbums::isActionEnabled(int action) const
{
    return m_controller->isEnabled(Action(action));
}

void BrowseAlbums::chooseTab(int tab)
{
    m_controller->setTab(tab);
    syncTabs();
    syncActions();
}

void BrowseAlbums::pressAction(int pressed)
{
    const Action action = Action(pressed);
    // A stale button or popup entry for a disabled action does nothing.
    if (!m_controller->isEnabled(action))
        return;
    switch (action) {
    case Action::Add:
        m_controller->add();
        break;
    case Action::Copy:
        m_controller->copy();
        break;
    case Action::Change:
        m_controller->change();
        break;
    case Action::Delete:
        m_controller->remove();
        break;
    case Action::SelectCategory:
        m_controller->selectCategory();
        break;
    // These five are all handed to the controller's start, which decides what each one opens.
    case Action::Print:
    case Action::SingleArtistWizard:
    case Action::CompilationWizard:
    case Action::CreateLabel:
    case Action::QuickCDInsert:
        m_controller->start(action);
        break;
    }
}

void BrowseAlbums::syncTabs()
{
    showTabs(tabCaptions(), m_controller->tab());
    button(Action::SelectCategory)->setVisible(BrowseAlbumsController::isCategoryTab(m_controller->tab()));
}

// The items must stay in the same order as the numbered array in createPopup, with the "-"
// separators left out of that array.
QString BrowseAlbums::popupText() const
{
    auto item = [this](Action action) {
        return popupItem(button(action)->text(), m_controller->isEnabled(action));
    };
    const QStringList items{item(Action::Add),
                            item(Action::Change),
                            item(Action::Delete),
                            QStringLiteral("-"),
                            item(Action::Copy),
                            item(Action::CompilationWizard),
                            item(Action::Print),
                            QStringLiteral("-"),
                            popupItem(tr("Create Label..."), m_controller->isEnabled(Action::CreateLabel)),
                            popupItem(tr("Quick CD Insert"), m_controller->isEnabled(Action::QuickCDInsert))};
    return items.join(QLatin1Char('|'));
}

QMenu *BrowseAlbums::createPopup(QWidget *parent)
{
    static const Action numbered[] = {Action::Add,   Action::Change,      Action::Delete,
                                      Action::Copy,  Action::CompilationWizard, Action::Print,
                                      Action::CreateLabel, Action::QuickCDInsert};
    // Entries are numbered from 1 over the non-separator items only: entry 4 is Copy, entry 8
    // Quick CD Insert.
    return buildPopupMenu(popupText(), parent, [this](int n) { pressAction(int(numbered[n - 1])); });
}

} // namespace cx
