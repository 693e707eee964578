#pragma once
// The import itself: every line of the file after the header (when it is
// stripped) becomes one new song, as the plan assigns its fields (the rules
// are ImportWorker's). Runs in the progress window.
//
// The lines are read and the songs written on a thread of their own, with a
// connection of their own, in write transactions of about half a second:
// every song keeps all eleven keys up to date, and a commit now and then,
// not one a tick, is what makes an import of many songs fast. The window's
// ticks only wait a moment for the work and show how far it has come, so
// the program answers throughout. Cancel stops the work after the line it is
// on and commits: every line read before is stored. When another window of
// the program begins a write of its own, the work commits at once and lets
// it in; another copy of the program waits at most for one transaction.
// Another copy that holds the lock longer is waited for, however long it
// takes (the status line says so; Cancel still ends the import): the work
// tries again for the lock, and a batch that met the other copy midway runs
// again from its start.
//
// A song that cannot be added, a commit refused for another reason than
// another copy's lock, or a file that cannot be read on ends the import; its message (naming the line of the file) is shown
// once the work has ended, so that no lock is held while it is up.
#include "csv/importplan.h"
#include "maintenance/batchprocess.h"
#include "store/tables.h"

#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace cx {

class CsvReader;
class ImportWorker;
class Program;

class ImportProcess : public BatchProcess
{
    Q_DECLARE_TR_FUNCTIONS(cx::ImportProcess)

public:
    ImportProcess(Program &program, std::unique_ptr<CsvReader> reader, ImportPlan plan);
    ~ImportProcess() override;

    QString statusText() const override;
    int rowsPerTick() const override { return 0; } // the work is not done in ticks
    bool begin() override;
    bool tick() override;
    int percent() const override;
    void finish() override;
    bool failed() const override { return m_failed; }

    // How long one transaction of the work lasts at most, and how long a tick
    // waits for the work before the window goes on.
    static constexpr int kTransactionMilliseconds = 500;
    static constexpr int kTickWaitMilliseconds = 10;

    // For tests: no thread; each tick imports this many lines in a
    // transaction of its own (one line a tick makes a cancel exact).
    void setLinesPerTick(int lines) { m_linesPerTick = lines; }
    // The work, until the process has finished.
    ImportWorker *worker() const { return m_worker.get(); }
    qint64 songsAdded() const;

private:
    void openTables();
    void closeTables();
    void stopWork();
    void reportFailure();

    Program &m_program;
    std::unique_ptr<ImportWorker> m_worker;
    QList<TableId> m_opened;
    qint64 m_size = 0;
    qint64 m_doneBytes = 0, m_songsAdded = 0; // kept when the work goes
    int m_linesPerTick = 0;
    bool m_ended = false;
    bool m_failed = false;

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_workDone;
    bool m_working = false;
};

} // namespace cx
