#pragma once
// Puts a list window in the frame as a child window, where it was last closed.
#include <QSize>
#include <QString>

class QMdiSubWindow;
class QWidget;

namespace cx
{

class MainFrame;

// The sizes the browses open at until they have a place of their own: room
// for their main columns and every button.
inline constexpr QSize kSongBrowseSize{900, 460};
inline constexpr QSize kAlbumBrowseSize{820, 420};

// The window as a child of the frame: at least `wide` (so that its list's
// columns show until the user places it) but never beyond the frame's area,
// and moved inside the area where that size took it past an edge; then at
// the place and size kept under `section`, if any (a blank section keeps
// nothing).
QMdiSubWindow *placeChildWindow(MainFrame &frame, QWidget *window, const QString &section, QSize wide = {});

} // namespace cx
