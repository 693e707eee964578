#include "shell/childwindow.h"

#include "platform/settings/inifile.h"
#include "platform/ui/widgetgeometry.h"
#include "shell/mainframe.h"
#include "store/settingspaths.h"
#include "store/windowposition.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace cx
{

QMdiSubWindow *placeChildWindow(MainFrame &frame, QWidget *window, const QString &section, QSize wide)
{
    QMdiSubWindow *sub = frame.addChildWindow(window);
    const QSize room = frame.mdiArea()->viewport()->size().expandedTo(QSize(400, 200));
    sub->resize(sub->size().expandedTo(wide).boundedTo(room));
    // The area placed the window for the size it was shown at; grown, it may
    // reach past the bottom or the right, its buttons out of sight.
    sub->move(qBound(0, sub->x(), qMax(0, room.width() - sub->width())),
              qBound(0, sub->y(), qMax(0, room.height() - sub->height())));
    if (!section.isEmpty()) {
        IniFile positions(positionFilePath());
        WidgetGeometry geometry(sub);
        restoreWindowPosition(positions, section, geometry);
    }
    return sub;
}

} // namespace cx
