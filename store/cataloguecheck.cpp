/*
 * Runs the engine's integrity check of the catalogue file on a low-priority worker thread and
 * reports what it found on the thread that owns this object. start() builds the IntegrityCheck and
 * a QThread whose only work is to store the check's report in m_report. The thread's finished
 * signal is queued to deliver(), so m_report is read only after the worker has written it. stop(),
 * which the destructor also calls, cancels the check, waits for the thread and marks the object
 * stopped, so a deliver() still in the queue does nothing. deliver() acts at most once and may
 * rebuild a table's keys, halting the program when that fails.
 */
#include "store/cataloguecheck.h"

#include "store/program.h"
#include "store/standardmessage.h"

#include <QDebug>
#include <QFileInfo>

namespace cx {

namespace {
// The first declaration over a file (the songs before their second declaration).
std::optional<TableId> tableOfFile(const QString &fileName)
{
    // Compared without regard to case. When two declarations lie over one file, as the songs' do,
    // the one earlier in allTables() wins.
    for (TableId id : allTables())
        if (tableDecl(id).fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return id;
    // No declaration covers that file, so deliver() treats its damage as beyond a key rebuild.
    return std::nullopt;
}
} // namespace

CatalogueCheck::CatalogueCheck(Program &program, QObject *parent) : QObject(parent), m_program(program) {}

// Cancels and joins a running worker before m_check and m_report are destroyed, since the worker's
// lambda points at both.
CatalogueCheck::~CatalogueCheck() { stop(); }

QString CatalogueCheck::rowsDamagedText(const QString &table)
{
    return tr("The records of %1 are damaged: some of them can no longer be read as they were stored.  Rebuilding "
              "the keys cannot mend this.  Close the program and restore a copy of the catalogue made before the "
              "damage.")
        .arg(table);
}

QString CatalogueCheck::fileDamagedText(const QString &file)
{
    return tr("The catalogue file %1 is damaged outside its tables.  Rebuilding keys cannot mend this.  Close the "
              "program and restore a copy of the catalogue made before the damage.")
        .arg(file);
}

void CatalogueCheck::start()
{
    // One run per object: the thread stays in m_thread, so a second start(), even after the first
    // check has ended, does nothing.
    if (m_thread)
        return;
    // The check opens the catalogue by its path on its own; the program's connection is never
    // handed to the worker.
    m_check = std::make_unique<IntegrityCheck>(m_program.database().path());
    IntegrityCheck *check = m_check.get();
    IntegrityReport *result = &m_report;
    // Raw pointers are captured rather than this. Both stay valid as long as this object does, and
    // its destructor waits for the thread.
    m_thread.reset(QThread::create([check, result] { *result = check->run(); }));
    // Delivered on this object's thread, once the worker has ended.
    connect(m_thread.get(), &QThread::finished, this, &CatalogueCheck::deliver, Qt::QueuedConnection);
    m_thread->start(QThread::LowPriority);
}

void CatalogueCheck::stop()
{
    // Set before the wait so that a finished() already queued for deliver() is dropped.
    m_stopped = true;
    // Before start() there is no worker to cancel; the flag alone keeps deliver() silent.
    if (!m_thread)
        return;
    m_check->cancel();
    m_thread->wait();
}

void CatalogueCheck::deliver()
{
    // m_reported keeps a second queued delivery from repeating the messages.
    if (m_stopped || m_reported)
        return;
    m_reported = true;
    const IntegrityReport &r = m_report;
    // A check that could not run is only logged; isFinished() still turns true further down.
    if (r.outcome == IntegrityReport::Outcome::Failed)
        qWarning().noquote() << "catalogue check could not run:" << r.error.describe();
    // Once the program has halted, damage is neither shown nor mended.
    if (r.outcome == IntegrityReport::Outcome::Damaged && !m_program.halted()) {
        const QString damagedCaption = tr("Catalogue Damaged");
        for (const TableDamage &damage : r.tables) {
            qWarning().noquote() << "catalogue check:" << damage.table << damage.details.join(QStringLiteral("; "));
            const std::optional<TableId> id = tableOfFile(damage.table);
            // Damaged rows, or a file that no table declaration covers, cannot be mended by
            // rebuilding keys, so only the plain message is shown.
            if (damage.rowsDamaged || !id) {
                m_program.prompter().show({damagedCaption, rowsDamagedText(damage.table), Icon::Exclamation, Ok, Ok});
                continue;
            }
            Table &table = m_program.table(*id);
            if (standardMessage(m_program, MessageId::InvalidKey, table.name()) != Yes)
                continue; // the program has worked with these keys so far and goes on
            // A failed rebuild halts the program. The method then returns without emitting
            // finished() and without looking at the remaining tables, though isFinished() reports
            // true.
            if (m_program.rebuildKeys(table) != StorageCode::NoError) {
                standardMessage(m_program, MessageId::KeyRebuildError, table.name());
                m_finished = true;
                m_program.halt(tr("Error Rebuilding Key!"));
                return;
            }
        }
        // Damage outside the tables is reported after every table's, under the catalogue file's
        // name without its folder.
        if (r.fileDamaged) {
            qWarning().noquote() << "catalogue check:" << r.fileDetails.join(QStringLiteral("; "));
            m_program.prompter().show({damagedCaption, fileDamagedText(QFileInfo(m_program.database().path()).fileName()),
                                       Icon::Exclamation, Ok, Ok});
        }
    }
    m_finished = true;
    emit finished();
}

} // namespace cx
