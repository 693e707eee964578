#pragma once
// Ends the program on a log-off or a TERM the way the user would end it.
//
// When the request comes, windows may be waiting in event loops of their own,
// nested on the stack: a message box over a form over a browse, a modal
// progress window. Closing the main window from inside them would destroy
// those windows while their code is still running below us. So the request
// first answers every modal window as Escape or Cancel would (a message box
// gets its Escape answer, a dialog is rejected, a popup menu is closed, any
// other modal window is closed, which for a progress window is its Cancel;
// a form that holds up only its own list window is rejected too),
// one at a time, each time letting its code go on and its loop return; only
// when the stack is back at the main event loop is the main window closed the
// normal way, so every window saves its place and closes its tables.
#include <QObject>
#include <QTimer>

class QWidget;

namespace cx {

class ShutdownSequence : public QObject
{
    Q_OBJECT
public:
    explicit ShutdownSequence(QWidget &mainWindow, QObject *parent = nullptr);

    // The event loop level at which the main window may be closed: 1 once the
    // application's own loop runs. Before it is set, a request only ends the
    // modal windows (the start-up asks whether to end with requested()).
    void setMainLoopLevel(int level);

    bool requested() const { return m_requested; }

public slots:
    void request();

private:
    void step();
    static void endModal(QWidget *window);

    QWidget &m_main;
    QTimer m_timer;
    int m_mainLevel = 0;
    bool m_requested = false;
};

} // namespace cx
