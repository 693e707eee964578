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
    sub->resize(sub->size().expandedTo(wide).boundedTo(frame.mdiArea()->size().expandedTo(QSize(400, 200))));
    if (!section.isEmpty()) {
        IniFile positions(positionFilePath());
        WidgetGeometry geometry(sub);
        restoreWindowPosition(positions, section, geometry);
    }
    return sub;
}

} // namespace cx
