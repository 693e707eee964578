/*
 * Runs a table's key rebuild as a batch process: each tick advances the build by rowsPerTick rows
 * until the table reports it done, and finish abandons a build left unfinished. Tables with few
 * kept records are built at once instead.
 */
#include "maintenance/rebuildkeys.h"

#include "maintenance/progresswindow.h"
#include "platform/storage/table.h"

namespace cx {

QString RebuildKeys::statusText() const
{
    return tr("Rebuilding keys of %1...").arg(m_table.name());
}

bool RebuildKeys::begin()
{
    m_result = m_table.beginBuild();
    return m_result == StorageCode::NoError;
}

bool RebuildKeys::tick()
{
    m_result = m_table.buildStep(rowsPerTick(), m_done);
    return m_result == StorageCode::NoError && !m_done;
}

int RebuildKeys::percent() const { return m_done ? 100 : m_table.buildPercent(); }

void RebuildKeys::finish()
{
    if (!m_done && m_table.isBuilding()) {
        m_table.abandonBuild();
        if (m_result == StorageCode::NoError)
            m_result = StorageCode::TransactionFailed; // stopped before its end
    }
}

StorageCode rebuildKeysWithProgress(Table &table, QWidget *parent, qint64 progressAbove)
{
    if (table.keptCount() <= progressAbove)
        return table.build();
    auto process = std::make_unique<RebuildKeys>(table);
    // Taken before the move, since the window then owns the process; it lives until window is
    // destroyed, after result() has been read.
    RebuildKeys &rebuild = *process;
    ProgressWindow window(std::move(process), parent);
    window.setCancellable(false);
    window.exec();
    return rebuild.result();
}

} // namespace cx
