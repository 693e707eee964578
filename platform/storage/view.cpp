/*
 * Holds one cursor on a table's key and limits built from its declarations; setOrder or
 * setToKeyValues places the cursor, then next and previous step it through Table::step within
 * those limits.
 */
#include "platform/storage/view.h"

#include <limits>

namespace cx {

View::View(Table &table, int key) : m_table(table), m_key(key), m_limits(table.decl(), key) { setOrder(); }

void View::setRange(int components, const Record &low, const Record &high)
{
    // Records become this key's values; ViewLimits keeps only their first components.
    m_limits.setRange(components, m_table.keyValuesOf(low, m_key), m_table.keyValuesOf(high, m_key));
}

void View::setOrder()
{
    m_cursor = Table::Cursor();
    m_cursor.key = m_key;
}

void View::setToKeyValues()
{
    m_cursor = Table::Cursor();
    m_cursor.key = m_key;
    m_cursor.forward = m_cursor.backward = Table::Cursor::FromValues;
    m_cursor.values = m_table.keyValues(m_key);
    m_cursor.forwardAfter = std::numeric_limits<qint64>::min();
    m_cursor.backwardBefore = std::numeric_limits<qint64>::max();
}

StorageCode View::next() { return m_table.step(m_cursor, true, m_limits); }
StorageCode View::previous() { return m_table.step(m_cursor, false, m_limits); }

} // namespace cx
