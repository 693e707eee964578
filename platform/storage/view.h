#pragma once
// A view reads one table in one key order, optionally limited to a range of the
// key's leading components and to a compiled condition. Lists and reports read
// through views; they fill the table's buffer like the table's own reads.
#include "platform/storage/table.h"
#include "platform/storage/viewlimits.h"

namespace cx {

class View
{
public:
    View(Table &table, int key);

    // Limits the view to entries whose first `components` key components lie
    // between those of low and high (inclusive). low == high gives the entries
    // equal to one value.
    void setRange(int components, const Record &low, const Record &high);
    void clearRange() { m_limits.clearRange(); }
    void setCondition(const ViewCondition &condition) { m_limits.setCondition(condition); }

    void setOrder();            // before the first entry / after the last
    void setToKeyValues();      // from the table's buffer, as Table::setToKeyValues
    StorageCode next();
    StorageCode previous();
    Table &table() const { return m_table; }

private:
    Table &m_table;
    int m_key;
    Table::Cursor m_cursor;
    ViewLimits m_limits;
};

} // namespace cx
