#include "albums/browsealbums.h"

#include "albums/updatealbums.h"
#include "lists/listwindow.h"
#include "lists/pagelist.h"
#include "platform/settings/inifile.h"
#include "platform/ui/images.h"
#include "platform/ui/popupmenu.h"
#include "platform/ui/tabkeys.h"
#include "platform/ui/widgetgeometry.h"
#include "songs/browselookup.h"
#include "store/program.h"
#include "store/settingspaths.h"
#include "store/windowposition.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace cx
{

namespace
{
const QString kSection = QStringLiteral("BrowseAlbums");
const QString kListControl = QStringLiteral("?Browse:1");
} // namespace

BrowseAlbums::BrowseAlbums(Program &program, QWidget *parent) : QWidget(parent), m_program(program)
{
    setObjectName(kSection);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(imageIcon(QStringLiteral("winpyr")));
    m_controller = new BrowseAlbumsController(program, this);
    m_controller->setFormRunner([this] { return runAlbumForm(m_program, this); });
    // "Select Category" leaves the chosen category in the Categories buffer,
    // where the category tabs take it from.
    m_controller->setCategoryChooser(
        [this] { return runBrowseCategories(m_program, true, this) == Program::Completed; });

    m_tabs = new QTabBar;
    addTabKeys(this, m_tabs);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setExpanding(false);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    // The selected order reads in bold.
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    for (int t = 0; t < BrowseAlbumsController::TabCount; ++t)
        m_tabs->addTab(m_controller->tabCaption(t));

    // Both category tabs hold the same chooser; one button serves them.
    auto *selectCategory = new QPushButton(tr("Select Cate&gory"));
    selectCategory->setObjectName(QStringLiteral("selectCategory"));
    m_buttons.insert(int(Action::SelectCategory), selectCategory);
    connect(selectCategory, &QPushButton::clicked, this, [this] { press(Action::SelectCategory); });

    auto *locatorPrompt = new QLabel(tr("Locator:"));
    m_locator = new QLabel;
    m_locator->setObjectName(QStringLiteral("locator"));
    m_locator->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    auto *tabRow = new QHBoxLayout;
    tabRow->addWidget(selectCategory);
    tabRow->addStretch(1);
    tabRow->addWidget(locatorPrompt);
    tabRow->addWidget(m_locator);

    m_list = new PageList(m_controller->list(), BrowseAlbumsController::designedListFormat());
    m_list->setObjectName(QStringLiteral("list"));
    QTableView *view = m_list->view();
    view->setToolTip(tr("Right-Click for Options"));
    view->setStatusTip(tr("Browsing Records"));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->installEventFilter(this);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) {
        // The clicked row becomes the current album first.
        const int row = view->rowAt(at.y());
        if (row >= 0)
            m_controller->list().setHighlight(row);
        std::unique_ptr<QMenu> menu(createPopup(this));
        menu->exec(view->viewport()->mapToGlobal(at));
    });
    connect(m_list, &PageList::activated, this, [this] { press(Action::Change); });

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
    m_close = new QPushButton(imageIcon(QStringLiteral("exit")), tr("Cl&ose"));
    m_close->setObjectName(QStringLiteral("close"));
    connect(m_close, &QPushButton::clicked, this, [this] {
        m_program.response = Program::Cancelled;
        closeWindow();
    });
    row1->addWidget(m_close);
    auto *row2 = new QHBoxLayout;
    QPushButton *single = addButton(Action::SingleArtistWizard, tr("Single Artist Wi&zard"), "singleArtistWizard");
    single->setIcon(imageIcon(QStringLiteral("wizard")));
    QPushButton *compilation = addButton(Action::CompilationWizard, tr("Compilation Wizard"), "compilationWizard");
    compilation->setIcon(imageIcon(QStringLiteral("wizard")));
    row2->addWidget(single);
    row2->addWidget(compilation);
    row2->addStretch(1);

    QBoxLayout *bottom = trumpetBeside(row1, row2, m_close->sizeHint().height(), devicePixelRatioF());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(tabRow);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);

    // Never smaller than the design (328 by 160 dialog units).
    setMinimumSize(m_list->unitsToPixels(328), fontMetrics().height() * 160 / 8);
    setWindowTitle(m_controller->title());

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        if (m_syncingTabs)
            return;
        m_controller->setTab(tab);
        syncTabs();
        syncActions();
    });
    connect(m_controller, &BrowseAlbumsController::tabsChanged, this, &BrowseAlbums::syncTabs);
    connect(m_controller, &BrowseAlbumsController::actionsChanged, this, &BrowseAlbums::syncActions);
    connect(m_controller, &BrowseAlbumsController::titleChanged, this, &QWidget::setWindowTitle);
    connect(m_controller, &BrowseAlbumsController::listFocusRequested, this,
            [this] { m_list->view()->setFocus(); });
    connect(m_controller, &BrowseAlbumsController::closeRequested, this, &BrowseAlbums::closeWindow);
    connect(&m_controller->list(), &ListController::locatorChanged, m_locator, &QLabel::setText);
    // Back in this window from another one: what the others did meanwhile shows.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now && isAncestorOf(now) && !(old && isAncestorOf(old)) && m_controller->isOpen())
            QTimer::singleShot(0, m_controller, &BrowseAlbumsController::refresh);
    });

    IniFile positions(positionFilePath());
    m_list->restoreLayout(positions, kSection, kListControl, m_program.settings.dateFormat);
    syncTabs();
    syncActions();
}

BrowseAlbums::~BrowseAlbums() = default;

bool BrowseAlbums::open()
{
    const bool ok = m_controller->open();
    syncTabs();
    syncActions();
    m_list->view()->setFocus();
    return ok && m_controller->isOpen();
}

QPushButton *BrowseAlbums::addButton(Action action, const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    m_buttons.insert(int(action), b);
    connect(b, &QPushButton::clicked, this, [this, action] { press(action); });
    return b;
}

void BrowseAlbums::press(Action action)
{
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
    m_syncingTabs = true;
    for (int t = 0; t < BrowseAlbumsController::TabCount; ++t)
        m_tabs->setTabText(t, m_controller->tabCaption(t));
    m_tabs->setCurrentIndex(m_controller->tab());
    m_syncingTabs = false;
    button(Action::SelectCategory)->setVisible(BrowseAlbumsController::isCategoryTab(m_controller->tab()));
    m_locator->setText(m_controller->list().locatorText());
}

void BrowseAlbums::syncActions()
{
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
        it.value()->setEnabled(m_controller->isEnabled(Action(it.key())));
}

QString BrowseAlbums::popupText() const
{
    auto item = [this](Action action) {
        return popupItem(m_buttons.value(int(action))->text(), m_controller->isEnabled(action));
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
    return buildPopupMenu(popupText(), parent, [this](int n) { press(numbered[n - 1]); });
}

bool BrowseAlbums::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->view()
        && takeListKey(*event, true, [this](ListKey key) {
               press(key == ListKey::Add ? Action::Add : key == ListKey::Change ? Action::Change : Action::Delete);
           }))
        return true;
    return QWidget::eventFilter(watched, event);
}

void BrowseAlbums::closeWindow()
{
    closeListWindow(this);
}

void BrowseAlbums::saveLayoutAndPosition()
{
    if (m_saved)
        return;
    m_saved = true;
    saveListWindow(this, *m_list, kSection, kListControl);
}

void BrowseAlbums::closeEvent(QCloseEvent *event)
{
    saveLayoutAndPosition();
    QWidget::closeEvent(event);
}

} // namespace cx
