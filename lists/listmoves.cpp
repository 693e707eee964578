/*
 * Ties the six record and page moves to toolbar actions and to a list controller. listMoveButtons
 * holds one table of move, action name, untranslated text and icon. makeListMoveActions turns each
 * entry into an action: when triggered, it finds a list through listToMove on the window the
 * target callback returns, then hands the move to applyListMove, which calls the matching
 * controller method. The page list's keys also go through applyListMove, so buttons and keys move
 * the list alike.
 */
#include "lists/listmoves.h"

#include "lists/listcontroller.h"
#include "lists/pagelist.h"
#include "platform/ui/images.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>

namespace cx
{

const QList<ListMoveButton> &listMoveButtons()
{
    // Built once, on the first call, and shared afterwards. Its order is the toolbar order, and
    // each text is only marked for translation here.
    static const QList<ListMoveButton> buttons = {
        {ListMove::Top, QStringLiteral("moveTop"), QT_TRANSLATE_NOOP("ListMoves", "First record"),
         QStringLiteral("top")},
        {ListMove::PageUp, QStringLiteral("movePageUp"), QT_TRANSLATE_NOOP("ListMoves", "Previous page"),
         QStringLiteral("pageup")},
        {ListMove::Up, QStringLiteral("moveUp"), QT_TRANSLATE_NOOP("ListMoves", "Previous record"),
         QStringLiteral("up")},
        {ListMove::Down, QStringLiteral("moveDown"), QT_TRANSLATE_NOOP("ListMoves", "Next record"),
         QStringLiteral("down")},
        {ListMove::PageDown, QStringLiteral("movePageDown"), QT_TRANSLATE_NOOP("ListMoves", "Next page"),
         QStringLiteral("pagedown")},
        {ListMove::Bottom, QStringLiteral("moveBottom"), QT_TRANSLATE_NOOP("ListMoves", "Last record"),
         QStringLiteral("bottom")},
    };
    return buttons;
}

void applyListMove(ListController &list, ListMove move)
{
    switch (move) {
    case ListMove::Top:
        list.top();
        break;
    case ListMove::PageUp:
        list.pageUp();
        break;
    case ListMove::Up:
        list.lineUp();
        break;
    case ListMove::Down:
        list.lineDown();
        break;
    case ListMove::PageDown:
        list.pageDown();
        break;
    case ListMove::Bottom:
        list.bottom();
        break;
    }
}

PageList *listToMove(QWidget *window)
{
    // A null window finds no list.
    if (!window)
        return nullptr;
    // The focus stays in the window while a toolbar button is clicked, and a
    // window that is not active keeps its focus widget for when it is again.
    for (QWidget *w = window->focusWidget(); w && w != window; w = w->parentWidget())
        if (auto *list = qobject_cast<PageList *>(w))
            return list;
    // With no list on the focus chain, the first PageList that would be shown with the window
    // takes the move, so a hidden list is passed over.
    for (PageList *list : window->findChildren<PageList *>())
        if (list->isVisibleTo(window))
            return list;
    return nullptr;
}

QList<QAction *> makeListMoveActions(QObject *owner, std::function<QWidget *()> target)
{
    QList<QAction *> actions;
    for (const ListMoveButton &b : listMoveButtons()) {
        const QString text = QCoreApplication::translate("ListMoves", b.text);
        auto *a = new QAction(imageIcon(b.icon), text, owner);
        a->setObjectName(b.name);
        a->setToolTip(text);
        a->setStatusTip(text);
        const ListMove move = b.move;
        // target is called when the action is triggered, not now, so the button acts on whatever
        // window it returns at that moment; move is captured by value, apart from the loop
        // variable.
        QObject::connect(a, &QAction::triggered, owner, [target, move] {
            if (PageList *list = listToMove(target()))
                applyListMove(list->controller(), move);
        });
        actions << a;
    }
    return actions;
}

} // namespace cx
