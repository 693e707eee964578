#include "platform/ui/owneddialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QList>
#include <QPointer>

namespace cx {

namespace {
// Every dialog waiting now, oldest first (they nest on the stack).
QList<QPointer<QDialog>> &waiting()
{
    static QList<QPointer<QDialog>> dialogs;
    return dialogs;
}

// Holds up the owner while the dialog waits: input meant for the owner or
// anything on it (but the dialog, which may be its child) is dropped, and a
// close of the owner ends the dialog instead, as Cancel would; the owner goes
// only once the dialog's code below it has returned. The owner is not
// disabled: a disabled widget disables its child windows too, the dialog among them.
class OwnerGuard : public QObject
{
public:
    OwnerGuard(QWidget *owner, QDialog &dialog) : m_owner(owner), m_dialog(&dialog)
    {
        qApp->installEventFilter(this);
    }
    ~OwnerGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_owner || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != m_owner && !m_owner->isAncestorOf(widget))
            return false;
        if (m_dialog && (widget == m_dialog || m_dialog->isAncestorOf(widget)))
            return false;
        switch (event->type()) {
        case QEvent::Close:
            if (widget != m_owner)
                return false;
            event->ignore();
            if (m_dialog)
                m_dialog->reject();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> m_owner;
    QPointer<QDialog> m_dialog;
};
} // namespace

int execOwned(QDialog &dialog, QWidget *owner)
{
    OwnerGuard guard(owner, dialog);
    dialog.setWindowModality(Qt::NonModal);
    waiting().append(&dialog);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (dialog.isVisible())
        loop.exec(QEventLoop::DialogExec);
    waiting().removeAll(&dialog);
    return dialog.result();
}

QDialog *newestOwnedDialog()
{
    for (auto it = waiting().crbegin(); it != waiting().crend(); ++it)
        if (*it && (*it)->isVisible())
            return *it;
    return nullptr;
}

} // namespace cx
