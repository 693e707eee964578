/*
 * Steps the table once from an optional place, within the key, range and condition, and reports
 * the place of the row it reached.
 */
#include "lists/pagereader.h"

namespace cx
{

StorageCode PageReader::step(const ListPlace *from, bool forward, ListPlace &read)
{
    Table::Cursor cursor;
    cursor.key = m_limits.key();
    if (from) {
        cursor.forward = cursor.backward = Table::Cursor::FromValues;
        cursor.values = from->keyValues;
        cursor.forwardAfter = cursor.backwardBefore = from->position;
    }
    const StorageCode code = m_table.step(cursor, forward, m_limits);
    // On any other code, read keeps its old values.
    if (code == StorageCode::NoError) {
        read.keyValues = cursor.values;
        read.position = m_table.position();
    }
    return code;
}

} // namespace cx
