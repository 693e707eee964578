#pragma once
// What the list windows share around their list: the keys that call the
// record form from the list, and the closing of a window that keeps its
// place and its list's layout.
#include <QtGlobal>

#include <functional>

class QBoxLayout;
class QEvent;
class QKeyEvent;
class QString;
class QWidget;

namespace cx
{

class PageList;

enum class ListKey { None, Add, Change, Delete };

// Insert adds, Delete deletes, Ctrl+Enter changes, and so does Enter alone
// when `plainEnterChanges` (in a dialog Enter is its OK button). Keys with
// Alt or Meta, or Ctrl on Insert or Delete, are none of these.
ListKey listKeyOf(const QKeyEvent &key, bool plainEnterChanges = true);
// For a list's event filter: a key press that is one of these keys is handed
// to `press` and taken (true); anything else is left to the list.
bool takeListKey(const QEvent &event, bool plainEnterChanges, const std::function<void(ListKey)> &press);

// The bottom of a list window: the trumpet picture beside its rows of
// buttons, as tall as two buttons.
QBoxLayout *trumpetBeside(QBoxLayout *row1, QBoxLayout *row2, int buttonHeight, qreal devicePixelRatio);

// Closes the window: the frame's child window holding it, or itself.
void closeListWindow(QWidget *window);
// Keeps the list's column layout and the window's place (its frame's child
// window when it has one) in the positions file, under `section`.
void saveListWindow(QWidget *window, const PageList &list, const QString &section, const QString &layoutControl);

} // namespace cx
