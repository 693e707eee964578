#include "store/keptrecord.h"

#include "store/program.h"

namespace cx {

KeptRecord::KeptRecord(Program &program, TableId table)
    : m_program(program), m_table(table), m_state(program.table(table).state()),
      m_remembered(program.remembered(table))
{
}

KeptRecord::~KeptRecord()
{
    m_program.table(m_table).restore(m_state);
    m_program.remembered(m_table) = m_remembered;
}

} // namespace cx
