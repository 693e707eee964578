/*
 * Helpers the list windows share, none of them keeping state: mapping key presses to add, change
 * and delete; building the bottom strip with the trumpet picture; and closing or saving a window
 * whether it sits in an MDI frame's child window or stands alone.
 */
#include "lists/listwindow.h"

#include "lists/pagelist.h"
#include "platform/settings/inifile.h"
#include "platform/ui/images.h"
#include "platform/ui/svgpixmap.h"
#include "platform/ui/widgetgeometry.h"
#include "store/settingspaths.h"
#include "store/windowposition.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>

namespace cx
{

ListKey listKeyOf(const QKeyEvent &key, bool plainEnterChanges)
{
    // Alt or Meta rule out every key, with or without Ctrl, so Ctrl+Alt+Enter gives None.
    if (key.modifiers() & (Qt::AltModifier | Qt::MetaModifier))
        return ListKey::None;
    const bool ctrl = key.modifiers() & Qt::ControlModifier;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and the keypad's Enter count alike, so Ctrl with either changes even where plain
        // Enter is left to a dialog.
        return ctrl || plainEnterChanges ? ListKey::Change : ListKey::None;
    case Qt::Key_Insert:
        return ctrl ? ListKey::None : ListKey::Add;
    case Qt::Key_Delete:
        return ctrl ? ListKey::None : ListKey::Delete;
    default:
        return ListKey::None;
    }
}

bool takeListKey(const QEvent &event, bool plainEnterChanges, const std::function<void(ListKey)> &press)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    // The cast holds because only KeyPress events get past the check above.
    const ListKey key = listKeyOf(static_cast<const QKeyEvent &>(event), plainEnterChanges);
    if (key == ListKey::None)
        return false;
    press(key);
    return true;
}

QBoxLayout *trumpetBeside(QBoxLayout *row1, QBoxLayout *row2, int buttonHeight, qreal devicePixelRatio)
{
    auto *trumpet = new QLabel;
    trumpet->setObjectName(QStringLiteral("trumpet"));
    // The scale is 2 * buttonHeight / 48: a button height of 24 gives 1.0 and 30 gives 1.25. The
    // device pixel ratio is passed on with it.
    trumpet->setPixmap(svgPixmap(imagePath(QStringLiteral("trumpet")), qreal(2 * buttonHeight) / 48, devicePixelRatio));
    auto *buttonRows = new QVBoxLayout;
    buttonRows->addLayout(row1);
    buttonRows->addLayout(row2);
    auto *bottom = new QHBoxLayout;
    // The picture is centred vertically and gets no stretch, so the button rows take all the spare
    // width.
    bottom->addWidget(trumpet, 0, Qt::AlignVCenter);
    bottom->addLayout(buttonRows, 1);
    return bottom;
}

void closeListWindow(QWidget *window)
{
    // Inside an MDI frame, the child window is closed, not only the widget it holds.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

void saveListWindow(QWidget *window, const PageList &list, const QString &section, const QString &layoutControl)
{
    IniFile positions(positionFilePath());
    list.saveLayout(positions, section, layoutControl);
    // The geometry saved is the frame child's when there is one, under the same section as the
    // list layout written just before.
    QWidget *placed = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!placed)
        placed = window;
    WidgetGeometry geometry(placed);
    saveWindowPosition(positions, section, geometry);
}

} // namespace cx
