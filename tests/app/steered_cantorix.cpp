// A copy of the program that the tests steer: the same run as `cantorix`
// (runCantorix), plus a hook that takes commands from standard input and
// tells on standard output what is on the screen. The tests use it to bring
// the real program, as a process of its own, into a state (a message over a
// form, a question at start-up, a batch process running) and then end it from
// outside with a signal, as a log-off would.
//
// Commands, one a line:
//   trigger <action>   runs a frame command ("actionBrowseMedia")
//   click <name>       clicks the button of that object name, looked for in
//                      the modal window first, then in every visible window
//   type <text>        puts text into the line edit that has the focus
//   answer <button>    answers the message box shown: Ok, Yes, No, Retry, Cancel
// Each command runs from the event loop, so a command that opens a modal
// window does not hold up the ones after it.
//
// Reports, one a line, each when it changes:
//   modal <object name>|<title>      the modal window on top ("modal -" when none)
//   message <caption>|<text>         a message box is that window
//   progress <status>|<percentage>   a batch process's window
//   running                          the frame waits for commands at the main loop
//
// Option: --tick-interval <ms> slows every batch process to one tick in that
// many milliseconds from the moment its window shows, so a test can catch it
// running.
#include "app/application.h"
#include "maintenance/progresswindow.h"
#include "shell/mainframe.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void report(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

class Steering : public QObject
{
public:
    Steering(cx::MainFrame &frame, int tickInterval)
        : QObject(&frame), m_frame(frame), m_tickInterval(tickInterval)
    {
        m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_stdin, &QSocketNotifier::activated, this, &Steering::readCommands);
        connect(&m_poll, &QTimer::timeout, this, &Steering::poll);
        m_poll.start(20);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_tickInterval > 0) {
            if (auto *window = qobject_cast<cx::ProgressWindow *>(watched))
                window->setTickInterval(m_tickInterval);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void readCommands()
    {
        char bytes[512];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n <= 0) {
            m_stdin->setEnabled(false);
            return;
        }
        m_pending.append(bytes, static_cast<int>(n));
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
            m_pending.remove(0, end + 1);
            if (!line.isEmpty())
                QTimer::singleShot(0, this, [this, line] { run(line); });
        }
    }

    void run(const QString &line)
    {
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString argument = line.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("trigger")) {
            if (QAction *action = m_frame.action(argument))
                action->trigger();
            else
                report(QStringLiteral("error no command ") + argument);
        } else if (command == QLatin1String("click")) {
            if (QAbstractButton *button = findButton(argument))
                button->click();
            else
                report(QStringLiteral("error no button ") + argument);
        } else if (command == QLatin1String("type")) {
            if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                edit->setText(argument);
            else
                report(QStringLiteral("error no entry"));
        } else if (command == QLatin1String("answer")) {
            answer(argument);
        } else {
            report(QStringLiteral("error unknown ") + line);
        }
    }

    QAbstractButton *findButton(const QString &name) const
    {
        QList<QWidget *> places;
        if (QWidget *modal = QApplication::activeModalWidget())
            places << modal;
        places << QApplication::topLevelWidgets();
        for (QWidget *place : std::as_const(places)) {
            if (!place->isVisible())
                continue;
            const auto buttons = place->findChildren<QAbstractButton *>(name);
            for (QAbstractButton *b : buttons)
                if (b->isVisible() && b->isEnabled())
                    return b;
        }
        return nullptr;
    }

    void answer(const QString &name)
    {
        static const QHash<QString, QMessageBox::StandardButton> buttons{
            {QStringLiteral("Ok"), QMessageBox::Ok},       {QStringLiteral("Yes"), QMessageBox::Yes},
            {QStringLiteral("No"), QMessageBox::No},       {QStringLiteral("Retry"), QMessageBox::Retry},
            {QStringLiteral("Cancel"), QMessageBox::Cancel}};
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QAbstractButton *button = box ? box->button(buttons.value(name, QMessageBox::NoButton)) : nullptr;
        if (button)
            button->click();
        else
            report(QStringLiteral("error no answer ") + name);
    }

    void poll()
    {
        QString modal = QStringLiteral("modal -");
        if (QWidget *w = QApplication::activeModalWidget()) {
            if (auto *box = qobject_cast<QMessageBox *>(w))
                modal = QStringLiteral("message ") + box->windowTitle() + QLatin1Char('|') + box->text();
            else
                modal = QStringLiteral("modal ") + w->objectName() + QLatin1Char('|') + w->windowTitle();
        }
        if (modal != m_modal) {
            m_modal = modal;
            report(modal);
        }

        const auto widgets = QApplication::allWidgets();
        for (QWidget *w : widgets) {
            auto *window = qobject_cast<cx::ProgressWindow *>(w);
            if (!window || !window->isVisible())
                continue;
            const auto *status = window->findChild<QLabel *>(QStringLiteral("status"));
            const auto *percent = window->findChild<QLabel *>(QStringLiteral("percent"));
            const QString progress = QStringLiteral("progress ") + (status ? status->text() : QString())
                                     + QLatin1Char('|') + (percent ? percent->text() : QString());
            if (progress != m_progress) {
                m_progress = progress;
                report(progress);
            }
        }

        // Only the application's own loop runs at level 1 with no modal window.
        if (!m_running && m_frame.isVisible() && QThread::currentThread()->loopLevel() == 1
            && !QApplication::activeModalWidget()) {
            m_running = true;
            report(QStringLiteral("running"));
        }
    }

    cx::MainFrame &m_frame;
    int m_tickInterval;
    QSocketNotifier *m_stdin;
    QByteArray m_pending;
    QTimer m_poll;
    QString m_modal;
    QString m_progress;
    bool m_running = false;
};

} // namespace

int main(int argc, char **argv)
{
    int tickInterval = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--tick-interval") == 0 && i + 1 < argc)
            tickInterval = QByteArray(argv[++i]).toInt();
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return cx::runCantorix(argc, argv, [tickInterval](cx::Program &, cx::MainFrame &frame) {
        new Steering(frame, tickInterval); // goes with the frame
    });
}
