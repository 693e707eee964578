#pragma once
// Puts a list window in the frame as a child window, where it was last closed.
#include <QSize>
#include <QString>

class QMdiSubWindow;
class QWidget;

namespace cx
{

class MainFrame;

// The window as a child of the frame: at least `wide` (so that its list's
// columns show until the user places it, never beyond the frame's area),
// then at the place and size kept under `section`, if any (a blank section
// keeps nothing).
QMdiSubWindow *placeChildWindow(MainFrame &frame, QWidget *window, const QString &section, QSize wide = {});

} // namespace cx
