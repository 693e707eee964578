/*
 * Walks one table in storage order, 25 records a tick, turning each release value beyond the year
 * range into its year and storing the record.
 */
#include "maintenance/releasetoyear.h"

#include "store/program.h"
#include "store/values.h"

namespace cx {

ReleaseToYear::ReleaseToYear(Program &program, TableId table, FieldName releaseField, const QString &status)
    : TableWalk(program, {table, {}, {table}, 25, status}), m_field(tableDecl(table).fieldIndex(releaseField))
{
    Q_ASSERT(m_field >= 0);
}

TableWalk::Row ReleaseToYear::handle()
{
    Record &record = walked().buffer();
    const qint64 value = record.number(m_field);
    if (value <= kLastYearValue)
        return Row::Next; // a year already: not written, so a second run writes nothing
    const qint64 year = releaseYear(value);
    // A value whose year comes out zero or less is skipped and not written.
    if (year <= 0)
        return Row::Next;
    record.setNumber(m_field, year);
    return store();
}

} // namespace cx
