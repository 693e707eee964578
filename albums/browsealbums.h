#pragma once
// The album browse window: the five order tabs over one page-loaded list, the
// locator, the buttons and the list's popup menu. Everything it does is
// BrowseAlbumsController's; the window shows it and passes keys and clicks on.
#include "albums/browsealbumscontroller.h"
#include "lists/tabbedlistwindow.h"

namespace cx
{

class BrowseAlbums : public TabbedListWindow
{
    Q_OBJECT
public:
    using Action = BrowseAlbumsController::Action;

    explicit BrowseAlbums(Program &program, QWidget *parent = nullptr);
    ~BrowseAlbums() override;

    // Opens the tables and shows the first page; false when a table could not
    // be opened (the window is then to go).
    bool open();

    BrowseAlbumsController &controller() const { return *m_controller; }
    QPushButton *button(Action action) const { return actionButton(int(action)); }
    // The popup as its item text ("~" before an item that cannot be chosen),
    // and the menu made from it, owned by the caller.
    QString popupText() const;
    QMenu *createPopup(QWidget *parent = nullptr) override;

protected:
    bool isActionEnabled(int action) const override;
    void pressAction(int action) override;
    void chooseTab(int tab) override;
    void focusReturned() override;

private:
    using TabbedListWindow::addButton;
    QPushButton *addButton(Action action, const QString &text, const char *name)
    {
        return TabbedListWindow::addButton(int(action), text, name);
    }
    QStringList tabCaptions() const;
    void syncTabs();

    BrowseAlbumsController *m_controller = nullptr;
};

} // namespace cx
