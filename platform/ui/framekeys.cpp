#include "platform/ui/framekeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace cx {

namespace {

bool isInside(const QWidget *widget, const QWidget *area)
{
    // As QMdiArea looks for itself: through the parents, across windows.
    for (const QWidget *p = widget ? widget->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p == area)
            return true;
    return false;
}

bool isPagesKey(const QKeyEvent &key)
{
    return (key.modifiers() & Qt::ControlModifier) && !(key.modifiers() & Qt::AltModifier)
           && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab);
}

} // namespace

FrameKeys::FrameKeys(QMainWindow *frame, QMdiArea *area) : QObject(frame), m_frame(frame), m_area(area)
{
    qApp->installEventFilter(this);
}

FrameKeys::~FrameKeys()
{
    qApp->removeEventFilter(this);
    menuBarBack();
}

bool FrameKeys::hasMnemonic(QWidget *within, const QKeyEvent &key)
{
    const QKeySequence wanted(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    const auto matches = [&wanted](const QString &text) {
        return !text.isEmpty() && QKeySequence::mnemonic(text) == wanted;
    };
    QList<QWidget *> widgets = within->findChildren<QWidget *>();
    widgets.prepend(within);
    for (QWidget *w : std::as_const(widgets)) {
        // Only what the toolkit would match: shown, enabled, in this window
        // (a form over the window is a child object of it, but a window of its own).
        if (!w->isVisible() || !w->isEnabled() || w->window() != within->window())
            continue;
        if (const auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (matches(button->text()))
                return true;
        } else if (const auto *label = qobject_cast<QLabel *>(w)) {
            if (label->buddy() && matches(label->text()))
                return true;
        } else if (const auto *group = qobject_cast<QGroupBox *>(w)) {
            if (matches(group->title()))
                return true;
        } else if (const auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabEnabled(i) && tabs->isTabVisible(i) && matches(tabs->tabText(i)))
                    return true;
        }
    }
    return false;
}

QWidget *FrameKeys::childWindowOf(QWidget *widget) const
{
    for (QWidget *p = widget; p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p); sub && sub->mdiArea() == m_area)
            return sub;
    return nullptr;
}

bool FrameKeys::turnPages(QWidget *focus, QKeyEvent *key)
{
    if (!m_area || !isInside(focus, m_area))
        return false; // QMdiArea leaves it alone
    for (QWidget *p = focus; p; p = p->parentWidget()) {
        if (auto *pages = qobject_cast<QTabWidget *>(p); pages && pages->count() > 1 && pages->isVisible()) {
            // Straight to the pages' own key handling, past the area's filter.
            static_cast<QObject *>(pages)->event(key);
            return true;
        }
        if (p->isWindow())
            break;
    }
    // A form of its own over the frame: the frame's windows do not move behind it.
    return focus->window() != m_frame;
}

void FrameKeys::menuBarBack()
{
    if (QMenuBar *bar = m_steppedAside) {
        m_steppedAside = nullptr;
        bar->setEnabled(true);
    }
}

bool FrameKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Seen again by each parent the focus widget passes it on to: the
        // first, the focus widget, decides.
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_steppedAside || !watched->isWidgetType() || !m_frame
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
            break;
        auto *focus = static_cast<QWidget *>(watched);
        if (focus->window() != m_frame)
            break; // a window of its own: the menu bar's letters do not reach it
        QWidget *child = childWindowOf(focus);
        auto *bar = qobject_cast<QMenuBar *>(m_frame->menuWidget());
        if (!child || !bar || !bar->isEnabled() || !hasMnemonic(child, *key))
            break;
        // Out of the match that follows this event; back as soon as it is made.
        bar->setEnabled(false);
        m_steppedAside = bar;
        QTimer::singleShot(0, this, &FrameKeys::menuBarBack);
        break;
    }
    case QEvent::Shortcut:
    case QEvent::KeyRelease:
        menuBarBack();
        break;
    case QEvent::KeyPress:
        menuBarBack();
        if (watched->isWidgetType() && isPagesKey(*static_cast<QKeyEvent *>(event)))
            return turnPages(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace cx
