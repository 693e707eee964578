#include "app/application.h"

#include "platform/ui/messageboxprompter.h"
#include "platform/ui/shutdownsequence.h"
#include "platform/ui/shutdownwatcher.h"
#include "shell/framecommands.h"
#include "shell/mainframe.h"
#include "shell/startup.h"
#include "store/program.h"
#include "store/version.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <cstdlib>

namespace cx {

int runCantorix(int &argc, char **argv, const BeforeStartup &beforeStartup)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cantorix"));
    QApplication::setApplicationVersion(programVersion());
    // The window system matches the windows with the installed desktop entry
    // (and so its name and icon) by this name.
    QApplication::setDesktopFileName(applicationId());
    QApplication::setWindowIcon(QIcon(MainFrame::iconPath(QStringLiteral("cantorix"))));

    MessageBoxPrompter prompter;
    Program program(QDir::current().filePath(QStringLiteral("cantorix.db")), prompter);
    // After a fatal failure's closing message the process ends on the spot:
    // no destructor, no window's close step and no event loop below the
    // failure runs again, so nothing more reaches the catalogue or the
    // settings files. A transaction still open is rolled back by the engine
    // when the file is next opened; everything committed stays.
    program.setEndAction([] { std::_Exit(1); });
    MainFrame frame;

    // Log-off, shut-down and TERM are watched from the very start, so that a
    // request during the start-up's question or its data move ends them as
    // their Cancel would and then ends the frame like any other. The open
    // forms and messages end first; the frame closes the normal way once the
    // stack is back at the main loop, so every window saves its place and
    // closes its tables.
    ShutdownWatcher watcher;
    ShutdownSequence shutdown(frame);
    QObject::connect(&watcher, &ShutdownWatcher::shutdownRequested, &shutdown, &ShutdownSequence::request);

    Startup startup(program, frame);
    connectFrameCommands(program, frame);
    if (beforeStartup)
        beforeStartup(program, frame);
    if (!startup.run())
        return 1; // the closing message has been shown; nothing more is touched
    if (shutdown.requested()) {
        // The start-up was asked to end and has finished with its questions
        // answered as Escape would answer them; nothing runs below us now.
        frame.close();
        return 0;
    }
    shutdown.setMainLoopLevel(1);
    startup.showSplash();
    return QApplication::exec();
}

} // namespace cx
