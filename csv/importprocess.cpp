#include "csv/importprocess.h"

#include "csv/csvmessages.h"
#include "csv/csvreader.h"
#include "csv/importworker.h"
#include "store/opentable.h"
#include "store/program.h"

#include <algorithm>
#include <climits>

namespace cx {

ImportProcess::ImportProcess(Program &program, std::unique_ptr<CsvReader> reader, ImportPlan plan)
    : m_program(program),
      m_worker(std::make_unique<ImportWorker>(program.database().path(), std::move(reader), std::move(plan)))
{
    m_size = m_worker->reader().size();
}

ImportProcess::~ImportProcess()
{
    stopWork();
    m_worker.reset();
    closeTables();
}

QString ImportProcess::statusText() const
{
    if (m_worker && m_worker->waiting())
        return tr("Waiting for another copy of Cantorix...");
    return tr("Importing");
}

qint64 ImportProcess::songsAdded() const { return m_worker ? m_worker->songsAdded() : m_songsAdded; }

void ImportProcess::openTables()
{
    // Through the use counts, as every process opens its tables: a table
    // that is missing is made, an older one brought up to date, before the
    // work opens them on its own connection.
    for (TableId id : {TableId::Songs, TableId::Categories, TableId::Media}) {
        if (!openTable(m_program, id))
            return; // the program halted with its message
        m_opened << id;
    }
}

void ImportProcess::closeTables()
{
    while (!m_opened.isEmpty())
        closeTable(m_program, m_opened.takeLast());
}

bool ImportProcess::begin()
{
    openTables();
    if (m_opened.size() != 3) {
        m_failed = true;
        closeTables();
        return false;
    }
    if (!m_worker->open()) {
        reportFailure();
        closeTables();
        return false;
    }
    // A file with nothing after its header still shows the window, which
    // then tells that the process is complete.
    if (m_linesPerTick > 0 || m_worker->atEnd())
        return true;
    m_working = true;
    m_thread = std::thread([this] {
        while (m_worker->batch(INT_MAX, kTransactionMilliseconds, m_stop) && !m_stop.load()) {
        }
        {
            std::lock_guard lock(m_mutex);
            m_working = false;
        }
        m_workDone.notify_all();
    });
    return true;
}

bool ImportProcess::tick()
{
    if (m_ended)
        return false;
    bool more = false;
    if (m_linesPerTick > 0) {
        more = m_worker->batch(m_linesPerTick, INT_MAX, m_stop);
    } else if (m_thread.joinable()) {
        std::unique_lock lock(m_mutex);
        more = !m_workDone.wait_for(lock, std::chrono::milliseconds(kTickWaitMilliseconds),
                                    [this] { return !m_working; });
    }
    if (more)
        return true;
    stopWork();
    m_ended = true;
    reportFailure();
    return false;
}

void ImportProcess::stopWork()
{
    // The work stops after the line it is on and commits what it did.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void ImportProcess::reportFailure()
{
    if (!m_worker || !m_worker->failure() || m_failed)
        return;
    m_failed = true;
    const ImportWorker::Failure f = *m_worker->failure();
    const CsvReader &reader = m_worker->reader();
    Message message;
    if (f.kind == ImportWorker::Failure::Read) {
        message.caption = tr("Cannot READ %1").arg(reader.fileName());
        message.text = tr("%1\n\nThe songs of the lines before line %2 are stored.")
                           .arg(errorNumberText(reader.errorCode(), reader.errorText()), QString::number(f.line));
    } else {
        message.caption = tr("Cannot ADD to %1!").arg(f.table);
        message.text = tr("%1\n\nLine %2 of the file was not imported. The songs of the lines "
                          "before it are stored.")
                           .arg(errorNumberText(f.error), QString::number(f.line));
    }
    message.icon = Icon::Exclamation;
    message.buttons = Ok;
    message.defaultButton = Ok;
    m_program.prompter().show(message);
}

int ImportProcess::percent() const
{
    if (m_ended && !m_failed)
        return 100;
    const qint64 done = m_worker ? m_worker->doneBytes() : m_doneBytes;
    if (m_size <= 0)
        return 0;
    return int(std::clamp<qint64>(done * 100 / m_size, 0, 100));
}

void ImportProcess::finish()
{
    stopWork();
    m_ended = true;
    // A failure the work met after the last tick (on a cancel) is told too.
    reportFailure();
    // The work's connection closes before the program's tables do.
    if (m_worker) {
        m_doneBytes = m_worker->doneBytes();
        m_songsAdded = m_worker->songsAdded();
    }
    m_worker.reset();
    closeTables();
}

} // namespace cx
