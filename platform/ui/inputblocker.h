#pragma once
// Keeps the user's input away from every window but one while the program
// waits for something outside it (the CD drive) in a local event loop: mouse
// buttons, keys, shortcuts, the wheel, context menus, drops and the window
// system's requests to close a window are dropped, as they would be under a
// modal window, instead of reaching windows whose code is waiting below the
// loop (a window closed there would be deleted under its own running code).
// Painting, timers and everything else go on. The busy cursor shows while it
// is in place.
#include <QObject>
#include <QPointer>

class QWidget;

namespace cx
{

class InputBlocker : public QObject
{
public:
    InputBlocker();
    ~InputBlocker() override;
    InputBlocker(const InputBlocker &) = delete;
    InputBlocker &operator=(const InputBlocker &) = delete;

    // The window (with its children) that still takes input.
    void allow(QWidget *window) { m_allowed = window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_allowed;
};

} // namespace cx
