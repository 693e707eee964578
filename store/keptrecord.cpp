/*
 * Takes a table's current record state and remembered copy when a KeptRecord is built, and writes
 * both back into that same table when it is destroyed.
 */
#include "store/keptrecord.h"

#include "store/program.h"

namespace cx {

HeldRecord HeldRecord::take(Program &program, TableId table)
{
    return {program.table(table).state(), program.remembered(table)};
}

void HeldRecord::putBack(Program &program, TableId table) const
{
    program.table(table).restore(state);
    program.remembered(table) = remembered;
}

KeptRecord::KeptRecord(Program &program, TableId table)
    : m_program(program), m_table(table), m_held(HeldRecord::take(program, table))
{
}

KeptRecord::~KeptRecord() { m_held.putBack(m_program, m_table); }

} // namespace cx
