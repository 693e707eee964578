#pragma once
// A window's own record kept across a call to another window. Every window
// shares one buffer and one current record per table: a song form called
// from the album form looks albums up in the album table, a pick list leaves
// its highlighted row behind. The caller keeps its record here and has it put
// back when the call returns, so what it writes next is its own record at its
// own position, with the change detection it armed.
#include "platform/storage/table.h"
#include "store/tables.h"

#include <optional>

namespace cx {

class Program;

class KeptRecord
{
public:
    KeptRecord(Program &program, TableId table);
    ~KeptRecord();
    KeptRecord(const KeptRecord &) = delete;
    KeptRecord &operator=(const KeptRecord &) = delete;

private:
    Program &m_program;
    TableId m_table;
    Table::State m_state;
    std::optional<Record> m_remembered;
};

} // namespace cx
