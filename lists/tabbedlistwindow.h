#pragma once
// The window around a tabbed page-loaded list (the song and the album
// browse): the order tabs, the locator, the list with its tip, popup and
// keys, buttons keyed by the controller's actions, Close, the layout with
// the trumpet, and the closing that keeps the window's place and its list's
// column layout. A window adds its own buttons and says what an action does,
// when it is enabled and what choosing a tab does.
#include <QHash>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;

namespace cx
{

class ListController;
class PageList;
class Program;

class TabbedListWindow : public QWidget
{
    Q_OBJECT
public:
    PageList *list() const { return m_list; }
    QTabBar *tabs() const { return m_tabs; }
    QPushButton *closeButton() const { return m_close; }

protected:
    // The window's actions for the list's Insert, Enter and Delete keys (and
    // a double click, which changes).
    struct ListActions
    {
        int add;
        int change;
        int remove;
    };
    // `section` names the window in POSITION.INI, `layoutControl` its list's
    // column layout there.
    TabbedListWindow(Program &program, const QString &section, const QString &layoutControl,
                     ListActions listActions, QWidget *parent);

    // What a window says about its actions and tabs.
    virtual bool isActionEnabled(int action) const = 0;
    virtual void pressAction(int action) = 0;
    virtual void chooseTab(int tab) = 0;
    // The list's popup menu, owned by the caller.
    virtual QMenu *createPopup(QWidget *parent) = 0;
    // The focus came back into the window from another window (a child
    // window of the frame, a form, another program): what other windows and
    // copies did meanwhile is to show.
    virtual void focusReturned() = 0;

    // Built in this order by the window's constructor.
    void makeTabs(const QStringList &captions);
    // The locator's prompt and text, at the right of `row`.
    void addLocator(QBoxLayout *row);
    // A right click highlights the clicked row before the popup opens when
    // `rightClickHighlights`.
    void makeList(ListController &controller, const QString &designedFormat, bool rightClickHighlights = false);
    QPushButton *addButton(int action, const QString &text, const char *name);
    // Close: the window ends as cancelled.
    QPushButton *makeCloseButton();
    // Tabs, the row under them, the list, and the button rows beside the trumpet.
    void layOut(QBoxLayout *tabRow, QBoxLayout *row1, QBoxLayout *row2);
    // The column layout kept in POSITION.INI.
    void restoreLayout();

    QPushButton *actionButton(int action) const { return m_buttons.value(action); }
    // Shows the captions and the current tab without choosing it again.
    void showTabs(const QStringList &captions, int current);
    void syncActions();
    void focusList();
    void closeWindow();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    Program &m_program;

private:
    void saveLayoutAndPosition();

    const QString m_section;
    const QString m_layoutControl;
    const ListActions m_listActions;
    ListController *m_listController = nullptr;
    QTabBar *m_tabs = nullptr;
    QLabel *m_locator = nullptr;
    PageList *m_list = nullptr;
    QHash<int, QPushButton *> m_buttons;
    QPushButton *m_close = nullptr;
    bool m_showingTabs = false;
    bool m_saved = false;
};

} // namespace cx
