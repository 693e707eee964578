#pragma once
// Starts the import and the export as the frame's commands and the song
// browse's buttons do: the file dialog, then the window of fields, then, on
// its "&OK", the progress window ("Importing Records", "Exporting Records").
// The frame is reached only through the host, so that this library needs
// nothing of the shell.
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace cx {

class BatchProcess;
class ExportWindow;
class ImportWindow;
class Program;
class ProgressWindow;

struct TransferHost {
    QWidget *parent = nullptr;                 // what the file dialogs open over
    std::function<void(QWidget *)> show;       // shows a window as a child of the frame
    std::function<void()> help;                // the help page on importing and exporting
    std::function<void()> ended;               // after an import or export has run
    // The file dialogs (tests answer them): a path, or empty when cancelled.
    std::function<QString()> chooseImportFile;
    std::function<QString()> chooseExportFile;
};

// The open-file dialog "Import File" and the save-file dialog "Export File",
// starting at the file last used.
QString askImportFile(Program &program, QWidget *parent);
QString askExportFile(Program &program, QWidget *parent);

// The assignment window for a file the user chooses; nullptr when the dialog
// was cancelled or the file could not be opened (its message shown).
ImportWindow *startImport(Program &program, const TransferHost &host);
// The field window for a file the user chooses; nullptr when cancelled.
ExportWindow *startExport(Program &program, const TransferHost &host);
// Runs an import or export in its progress window; nullptr when it had
// nothing to do or could not begin (its message shown).
ProgressWindow *runTransfer(std::unique_ptr<BatchProcess> process, const QString &title,
                            const TransferHost &host);

} // namespace cx
