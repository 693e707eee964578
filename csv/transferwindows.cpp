/*
 * Wires the import and export flows: a path comes from the host's test hook or the real dialog,
 * which also stores it in Program::csvFileName, then a window is made for it with a starter that
 * hands the process to runTransfer. runTransfer frees the progress window on close and calls
 * host.ended once, either on finished or at once when start() fails. Windows appear through
 * host.show when it is set, else as top-level windows.
 */
#include "csv/transferwindows.h"

#include "csv/exportprocess.h"
#include "csv/exportwindow.h"
#include "csv/importprocess.h"
#include "csv/importwindow.h"
#include "maintenance/progresswindow.h"
#include "platform/ui/filechooser.h"
#include "store/program.h"

#include <QCoreApplication>

namespace cx {

namespace {
QString tr(const char *text) { return QCoreApplication::translate("cx::TransferWindows", text); }

// Spreadsheets write either case of the extension.
QString csvFilter(const char *what)
{
    // For "Import Files" this gives "Import Files (*.CSV *.csv);;All Files (*)", with the words
    // translated.
    return tr(what) + QStringLiteral(" (*.CSV *.csv);;") + tr("All Files") + QStringLiteral(" (*)");
}
} // namespace

QString askImportFile(Program &program, QWidget *parent)
{
    const QString path =
        chooseFileToOpen(parent, tr("Import File"), program.csvFileName, csvFilter(QT_TRANSLATE_NOOP("cx::TransferWindows", "Import Files")));
    // An empty path from a cancelled dialog keeps the last file name.
    if (!path.isEmpty())
        program.csvFileName = path;
    return path;
}

QString askExportFile(Program &program, QWidget *parent)
{
    const QString path =
        chooseFileToSave(parent, tr("Export File"), program.csvFileName, csvFilter(QT_TRANSLATE_NOOP("cx::TransferWindows", "Export Files")));
    if (!path.isEmpty())
        program.csvFileName = path;
    return path;
}

ImportWindow *startImport(Program &program, const TransferHost &host)
{
    auto controller = std::make_unique<ImportController>(program);
    const auto choose = host.chooseImportFile ? host.chooseImportFile
                                              : std::function<QString()>([&program, &host] {
                                                    return askImportFile(program, host.parent);
                                                });
    // On false no window is made and the controller is freed with its unique_ptr.
    if (!controller->chooseFile(choose))
        return nullptr;
    auto *window = new ImportWindow(std::move(controller));
    window->setHelp(host.help);
    // The host is captured by value so the starter still holds it after the caller's host is gone.
    window->setStarter([host](std::unique_ptr<ImportProcess> process) {
        runTransfer(std::move(process), tr("Importing Records"), host);
    });
    if (host.show)
        host.show(window);
    else
        window->show();
    return window;
}

ExportWindow *startExport(Program &program, const TransferHost &host)
{
    const QString path = host.chooseExportFile ? host.chooseExportFile() : askExportFile(program, host.parent);
    if (path.isEmpty())
        return nullptr;
    auto *window = new ExportWindow(program, path);
    window->setHelp(host.help);
    window->setStarter([host](std::unique_ptr<ExportProcess> process) {
        runTransfer(std::move(process), tr("Exporting Records"), host);
    });
    if (host.show)
        host.show(window);
    else
        window->show();
    return window;
}

ProgressWindow *runTransfer(std::unique_ptr<BatchProcess> process, const QString &title, const TransferHost &host)
{
    auto *window = new ProgressWindow(std::move(process));
    window->setWindowTitle(title);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (host.ended)
        QObject::connect(window, &ProgressWindow::finished, window, host.ended);
    // The window was never shown, so it is deleted here, and ended is called directly so the host
    // hears of the end either way.
    if (!window->start()) {
        delete window;
        if (host.ended)
            host.ended();
        return nullptr;
    }
    if (host.show)
        host.show(window);
    else
        window->show();
    return window;
}

} // namespace cx
