#include "platform/ui/inputblocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace cx
{

InputBlocker::InputBlocker()
{
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

InputBlocker::~InputBlocker()
{
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
}

bool InputBlocker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
        // Shortcuts go to actions of the frame and the other windows.
        return true;
    case QEvent::Close:
        // Only the window system's requests; the program's own closes go on.
        if (!event->spontaneous())
            return false;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false; // it reaches a widget next, and is judged there
    if (m_allowed && (widget == m_allowed || m_allowed->isAncestorOf(widget)))
        return false;
    return true;
}

} // namespace cx
