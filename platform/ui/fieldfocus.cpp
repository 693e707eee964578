#include "platform/ui/fieldfocus.h"

#include <QApplication>
#include <QPushButton>

namespace cx {

bool focusMovedToAnotherField(const QWidget *window, const QWidget *control)
{
    const QWidget *next = QApplication::focusWidget();
    return next && next != control && !control->isAncestorOf(next) && window->isAncestorOf(next)
           && !qobject_cast<const QPushButton *>(next);
}

} // namespace cx
