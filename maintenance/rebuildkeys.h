#pragma once
// A table's key rebuild (every sort key and index remade in one transaction)
// as a batch process, so that the progress window can show a long one.
#include "maintenance/batchprocess.h"
#include "platform/storage/storageerror.h"

#include <QCoreApplication>

class QWidget;

namespace cx {

class Table;

class RebuildKeys : public BatchProcess
{
    Q_DECLARE_TR_FUNCTIONS(cx::RebuildKeys)

public:
    explicit RebuildKeys(Table &table) : m_table(table) {}

    QString statusText() const override;
    int rowsPerTick() const override { return 5000; }
    bool begin() override;
    bool tick() override;
    int percent() const override;
    // A rebuild that did not get to its end is rolled back: the table stays as it was.
    void finish() override;
    bool failed() const override { return m_result != StorageCode::NoError; }

    // NoError once the rebuild has committed; its failure otherwise (the
    // caller shows the message).
    StorageCode result() const { return m_result; }

private:
    Table &m_table;
    StorageCode m_result = StorageCode::NoError;
    bool m_done = false;
};

// Tables with more kept records than this show the progress window while their
// keys are rebuilt (the time grows with the records: about 100,000 take a few
// seconds); smaller ones are rebuilt at once.
constexpr qint64 kRebuildProgressRecords = 100000;

// Rebuilds the table's keys, in a modal progress window over parent when the
// table keeps more than `progressAbove` records. The window has no Cancel: the
// table cannot be used until its keys are remade.
[[nodiscard]] StorageCode rebuildKeysWithProgress(Table &table, QWidget *parent, qint64 progressAbove = kRebuildProgressRecords);

} // namespace cx
