/*
 * Builds the song browse window on TabbedListWindow. The behaviour lives in BrowseSongsController:
 * the window builds the buttons and list, hands it the choosers and runners it needs, and follows
 * its signals to re-sync tabs, button states, the title, focus and closing. Button presses and
 * popup items go through pressAction, which checks the controller's enabled state before calling
 * the matching command. The popup's items and their numbering both come from kPopupItems.
 */
#include "songs/browsesongs.h"

#include "lists/pagelist.h"
#include "platform/ui/images.h"
#include "platform/ui/popupmenu.h"
#include "songs/songdrag.h"
#include "songs/updatesong.h"
#include "store/program.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <optional>

namespace cx
{

namespace
{
const QString kSection = QStringLiteral("BrowseSongs");
const QString kListControl = QStringLiteral("?Browse");
} // namespace

QString BrowseSongs::songIdMimeType()
{
    return cx::songIdMimeType();
}

BrowseSongs::BrowseSongs(Program &program, QWidget *parent)
    : TabbedListWindow(program, kSection, kListControl,
                       {int(Action::Add), int(Action::Change), int(Action::Delete)}, parent)
{
    m_controller = new BrowseSongsController(program, this);
    // The thread number taken here is ended in the destructor and passed to every song form this
    // browse runs.
    m_thread = program.beginThread();
    // Each form run reads m_addWizard when it runs, so a wizard set after construction is still
    // used.
    m_controller->setFormRunner([this] {
        SongFormOptions options;
        options.addWizard = m_addWizard;
        options.threadNumber = m_thread;
        return runSongForm(m_program, options, this);
    });

    makeTabs(tabCaptions());

    auto *tabRow = new QHBoxLayout;
    tabRow->addWidget(addButton(Action::SelectMedia, tr("Se&lect Media"), "selectMedia"));
    tabRow->addWidget(addButton(Action::SelectCategory, tr("Se&lect Category"), "selectCategory"));
    tabRow->addStretch(1);
    addLocator(tabRow);

    makeList(m_controller->list(), BrowseSongsController::designedListFormat());
    // Dragging from the list asks the controller for the song id at that moment.
    new SongDragSource(list()->view(), [this] { return m_controller->dragSongId(); });

    auto *row1 = new QHBoxLayout;
    row1->addWidget(addButton(Action::Add, tr("&Add"), "add"));
    row1->addWidget(addButton(Action::Copy, tr("Cop&y"), "copy"));
    row1->addWidget(addButton(Action::Change, tr("&Change"), "change"));
    row1->addWidget(addButton(Action::Delete, tr("&Delete"), "delete"));
    row1->addStretch(1);
    row1->addWidget(addButton(Action::Print, tr("&Print"), "print"));
    auto *row2 = new QHBoxLayout;
    row2->addWidget(addButton(Action::Search, tr("&Search"), "search"));
    row2->addWidget(addButton(Action::ResetSearch, tr("Reset Search"), "resetSearch"));
    row2->addWidget(addButton(Action::Import, tr("&Import"), "import"));
    row2->addWidget(addButton(Action::Export, tr("&Export"), "export"));
    row2->addStretch(1);
    row2->addWidget(makeCloseButton());
    button(Action::Import)->setIcon(imageIcon(QStringLiteral("import")));
    button(Action::Export)->setIcon(imageIcon(QStringLiteral("export")));
    layOut(tabRow, row1, row2);

    // The minimum height is in eighths of a font line: with a 16-pixel line, 170 × 16 / 8 = 340
    // pixels.
    setMinimumSize(list()->unitsToPixels(374), fontMetrics().height() * 170 / 8);
    setWindowTitle(m_controller->title());

    connect(m_controller, &BrowseSongsController::tabsChanged, this, &BrowseSongs::syncTabs);
    connect(m_controller, &BrowseSongsController::actionsChanged, this, &BrowseSongs::syncActions);
    connect(m_controller, &BrowseSongsController::titleChanged, this, &QWidget::setWindowTitle);
    connect(m_controller, &BrowseSongsController::listFocusRequested, this, &BrowseSongs::focusList);
    connect(m_controller, &BrowseSongsController::closeRequested, this, &BrowseSongs::closeWindow);

    // The saved layout is restored before the first sync of tabs and buttons.
    restoreLayout();
    syncTabs();
    syncActions();
}

BrowseSongs::~BrowseSongs()
{
    m_program.endThread(m_thread);
}

// Tabs, buttons and focus are re-synced even when opening fails. The result is true only when open
// succeeds and the controller reports itself open.
bool BrowseSongs::open()
{
    const bool ok = m_controller->open();
    syncTabs();
    syncActions();
    focusList();
    return ok && m_controller->isOpen();
}

// When focus comes back to the browse, the controller catches up with changes made elsewhere.
void BrowseSongs::focusReturned()
{
    m_controller->catchUp();
}

// One caption per controller tab, in tab order, so index t matches the controller's tab t.
QStringList BrowseSongs::tabCaptions() const
{
    QStringList captions;
    for (int t = 0; t < BrowseSongsController::TabCount; ++t)
        captions << m_controller->tabCaption(t);
    return captions;
}

bool BrowseSongs::isActionEnabled(int action) const
{
    return m_controller->isEnabled(Action(action));
}

void BrowseSongs::chooseTab(int tab)
{
    m_controller->setTab(tab);
    syncTabs();
}

void BrowseSongs::setMediaChooser(BrowseSongsController::MediaChooser chooser)
{
    m_controller->setMediaChooser(std::move(chooser));
}

void BrowseSongs::setCategoryChooser(BrowseSongsController::CategoryChooser chooser)
{
    m_controller->setCategoryChooser(std::move(chooser));
}

void BrowseSongs::setReportStarter(BrowseSongsController::ReportStarter starter)
{
    m_controller->setReportStarter(std::move(starter));
}

void BrowseSongs::setTransferRunners(BrowseSongsController::TransferRunner importer,
                                     BrowseSongsController::TransferRunner exporter)
{
    m_controller->setTransferRunners(std::move(importer), std::move(exporter));
}

// The enabled state is checked again here, so a key or popup item cannot run a disabled action.
// Search and Reset Search do nothing in this switch.
void BrowseSongs::pressAction(int pressed)
{
    const Action action = Action(pressed);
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
    case Action::SelectMedia:
        m_controller->selectMedia();
        break;
    case Action::SelectCategory:
        m_controller->selectCategory();
        break;
    case Action::Print:
        m_controller->print();
        break;
    case Action::Import:
        m_controller->startImport();
        break;
    case Action::Export:
        m_controller->startExport();
        break;
    case Action::Search:
    case Action::ResetSearch:
        break;
    }
}

// Only one of the two select buttons shows at a time: Select Media on the media tab and Select
// Category on the category tab.
void BrowseSongs::syncTabs()
{
    showTabs(tabCaptions(), m_controller->tab());
    // Each range tab holds its own select button.
    button(Action::SelectMedia)->setVisible(m_controller->tab() == BrowseSongsController::ByMedia);
    button(Action::SelectCategory)
        ->setVisible(m_controller->tab() == BrowseSongsController::ByCategory);
}

namespace
{
// The popup's items in order; nothing stands for a separator line.
const std::optional<BrowseSongsController::Action> kPopupItems[] = {
    BrowseSongsController::Action::Add,    BrowseSongsController::Action::Change,
    BrowseSongsController::Action::Delete, std::nullopt,
    BrowseSongsController::Action::Print,  std::nullopt,
    BrowseSongsController::Action::Search, std::nullopt,
    BrowseSongsController::Action::Import, BrowseSongsController::Action::Export,
};
} // namespace

// Items are joined with "|", and "-" marks a separator. Each item takes its text from its button,
// so the popup and the buttons always agree.
QString BrowseSongs::popupText() const
{
    QStringList items;
    for (const auto &action : kPopupItems)
        items << (action ? popupItem(button(*action)->text(), m_controller->isEnabled(*action))
                         : QStringLiteral("-"));
    return items.join(QLatin1Char('|'));
}

// n counts only real items, from 1, with separators skipped: for example, n = 4 is Print and n = 6
// is Import.
QMenu *BrowseSongs::createPopup(QWidget *parent)
{
    QList<Action> numbered;
    for (const auto &action : kPopupItems)
        if (action)
            numbered << *action;
    return buildPopupMenu(popupText(), parent, [this, numbered](int n) { pressAction(int(numbered.at(n - 1))); });
}

} // namespace cx
