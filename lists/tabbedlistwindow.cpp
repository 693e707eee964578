/*
 * Provides the shell shared by tabbed page-loaded list windows. A subclass builds it in order with
 * makeTabs, addLocator, makeList, the button makers, layOut and restoreLayout, then answers the
 * pure virtuals. Buttons, the list's keys and a double click all end in pressAction with an action
 * number, and syncActions enables each button through isActionEnabled. Focus arriving from outside
 * the window schedules focusReturned, and closing saves the position and column layout once.
 */
#include "lists/tabbedlistwindow.h"

#include "lists/listcontroller.h"
#include "lists/listwindow.h"
#include "lists/pagelist.h"
#include "platform/settings/inifile.h"
#include "platform/ui/images.h"
#include "platform/ui/tabkeys.h"
#include "store/program.h"
#include "store/settingspaths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace cx
{

TabbedListWindow::TabbedListWindow(Program &program, const QString &section, const QString &layoutControl,
                                   ListActions listActions, QWidget *parent)
    : QWidget(parent), m_program(program), m_section(section), m_layoutControl(layoutControl),
      m_listActions(listActions)
{
    setObjectName(section);
    // The window is deleted after it closes, so closeEvent is its last chance to save.
    setAttribute(Qt::WA_DeleteOnClose);
    // Once the focus change is over, so that a message the refresh may show
    // does not come up in the middle of it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only a move from outside the window, or from no widget, to a widget inside it counts;
        // moves between the window's own widgets do not.
        if (now && isAncestorOf(now) && !(old && isAncestorOf(old)))
            QTimer::singleShot(0, this, &TabbedListWindow::focusReturned);
    });
}

void TabbedListWindow::makeTabs(const QStringList &captions)
{
    m_tabs = new QTabBar;
    addTabKeys(this, m_tabs);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setExpanding(false);
    // Clicking a tab does not take the keyboard focus away from the list.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    // The selected order reads in bold.
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    for (const QString &caption : captions)
        m_tabs->addTab(caption);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        // showTabs raises m_showingTabs while it moves the current tab, so that move does not run
        // chooseTab again.
        if (!m_showingTabs)
            chooseTab(tab);
    });
}

void TabbedListWindow::addLocator(QBoxLayout *row)
{
    m_locator = new QLabel;
    m_locator->setObjectName(QStringLiteral("locator"));
    // The locator keeps room for about 30 average characters even while its text is empty.
    m_locator->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    row->addWidget(new QLabel(tr("Locator:")));
    row->addWidget(m_locator);
}

void TabbedListWindow::makeList(ListController &controller, const QString &designedFormat, bool rightClickHighlights)
{
    m_listController = &controller;
    m_list = new PageList(controller, designedFormat);
    m_list->setObjectName(QStringLiteral("list"));
    QTableView *view = m_list->view();
    view->setToolTip(tr("Right-Click for Options"));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->installEventFilter(this);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view, rightClickHighlights](const QPoint &at) {
        // rowAt gives -1 below the last row, so a click on empty space opens the popup without
        // highlighting anything.
        const int row = view->rowAt(at.y());
        if (rightClickHighlights && row >= 0)
            m_listController->setHighlight(row);
        // The popup belongs to this lambda and is deleted when exec returns.
        std::unique_ptr<QMenu> menu(createPopup(this));
        menu->exec(view->viewport()->mapToGlobal(at));
    });
    connect(m_list, &PageList::activated, this, [this] { pressAction(m_listActions.change); });
    // The locator follows the controller only if addLocator ran before makeList.
    if (m_locator)
        connect(&controller, &ListController::locatorChanged, m_locator, &QLabel::setText);
}

QPushButton *TabbedListWindow::addButton(int action, const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    // QHash::insert replaces an existing entry, so a second button for the same action becomes the
    // one actionButton and syncActions see.
    m_buttons.insert(action, b);
    connect(b, &QPushButton::clicked, this, [this, action] { pressAction(action); });
    return b;
}

QPushButton *TabbedListWindow::makeCloseButton()
{
    m_close = new QPushButton(imageIcon(QStringLiteral("exit")), tr("Cl&ose"));
    m_close->setObjectName(QStringLiteral("close"));
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Set before closing, so the program sees the window ended as cancelled.
        m_program.response = Program::Cancelled;
        closeWindow();
    });
    return m_close;
}

void TabbedListWindow::layOut(QBoxLayout *tabRow, QBoxLayout *row1, QBoxLayout *row2)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(tabRow);
    layout->addWidget(m_list, 1);
    // Reads the Close button's height, so makeCloseButton must run before layOut.
    layout->addLayout(trumpetBeside(row1, row2, m_close->sizeHint().height(), devicePixelRatioF()));
}

void TabbedListWindow::restoreLayout()
{
    IniFile positions(positionFilePath());
    m_list->restoreLayout(positions, m_section, m_layoutControl, m_program.settings.dateFormat);
}

void TabbedListWindow::showTabs(const QStringList &captions, int current)
{
    // Setting the captions and the current index can emit currentChanged; the flag keeps those
    // emissions from choosing the tab again.
    m_showingTabs = true;
    for (int t = 0; t < captions.size(); ++t)
        m_tabs->setTabText(t, captions.at(t));
    m_tabs->setCurrentIndex(current);
    m_showingTabs = false;
    // Needs both addLocator and makeList to have run, since it uses the locator label and the
    // controller without checks.
    m_locator->setText(m_listController->locatorText());
}

void TabbedListWindow::syncActions()
{
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
        it.value()->setEnabled(isActionEnabled(it.key()));
}

void TabbedListWindow::focusList()
{
    m_list->view()->setFocus();
}

bool TabbedListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Insert, Enter and Delete map to the add, change and remove actions; a key taken here returns
    // true and never reaches the view.
    if (watched == m_list->view() && takeListKey(*event, true, [this](ListKey key) {
            pressAction(key == ListKey::Add      ? m_listActions.add
                        : key == ListKey::Change ? m_listActions.change
                                                 : m_listActions.remove);
        }))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TabbedListWindow::closeWindow()
{
    closeListWindow(this);
}

void TabbedListWindow::saveLayoutAndPosition()
{
    // Saves at most once per window, however many times closeEvent arrives.
    if (m_saved)
        return;
    m_saved = true;
    saveListWindow(this, *m_list, m_section, m_layoutControl);
}

void TabbedListWindow::closeEvent(QCloseEvent *event)
{
    // Saves before the base class handles the close, while the list still exists.
    saveLayoutAndPosition();
    QWidget::closeEvent(event);
}

} // namespace cx
