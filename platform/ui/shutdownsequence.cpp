#include "platform/ui/shutdownsequence.h"

#include "platform/ui/owneddialog.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QThread>
#include <QWidget>

namespace cx {

ShutdownSequence::ShutdownSequence(QWidget &mainWindow, QObject *parent) : QObject(parent), m_main(mainWindow)
{
    // Each step runs from whatever event loop is innermost at the time; the
    // pause lets a window that was just answered return from its loop first.
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ShutdownSequence::step);
}

void ShutdownSequence::setMainLoopLevel(int level)
{
    m_mainLevel = level;
}

void ShutdownSequence::request()
{
    if (m_requested)
        return;
    m_requested = true;
    m_timer.start();
}

void ShutdownSequence::step()
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
        endModal(modal);
        return;
    }
    // A form that holds up only its own list window waits in a loop too.
    if (QDialog *owned = newestOwnedDialog()) {
        owned->reject();
        return;
    }
    // A loop is still returning (a batch tick finishing, a form ending), or
    // the application's loop has not begun yet.
    if (m_mainLevel <= 0 || QThread::currentThread()->loopLevel() > m_mainLevel)
        return;
    if (m_main.isVisible())
        m_main.close();
    // A child window that cannot go yet (a batch tick still running) keeps
    // the frame open; the next step asks again.
    if (!m_main.isVisible())
        m_timer.stop();
}

void ShutdownSequence::endModal(QWidget *window)
{
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
        // Closing a message box answers it with its Escape button.
        box->close();
    } else if (auto *dialog = qobject_cast<QDialog *>(window)) {
        dialog->reject(); // the dialog's Cancel
    } else {
        window->close();
    }
}

} // namespace cx
