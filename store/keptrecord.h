#pragma once
// A window's own record kept across times when other windows run. Every
// window shares one buffer and one current record per table: a song form
// called from the album form looks albums up in the album table, a pick list
// leaves its highlighted row behind, a form left open beside other windows
// finds the buffer as they left it. A window keeps its record (and the copy
// of it the record services compare links with) and puts it back before it
// goes on, so what it writes next is its own record at its own position,
// with the change detection it armed.
#include "platform/storage/table.h"
#include "store/tables.h"

#include <optional>

namespace cx {

class Program;

// One table's current record and remembered copy, as taken.
struct HeldRecord {
    Table::State state;
    std::optional<Record> remembered;

    static HeldRecord take(Program &program, TableId table);
    void putBack(Program &program, TableId table) const;
};

// Keeps the record for the length of a call to another window and puts it
// back when it goes.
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
    HeldRecord m_held;
};

} // namespace cx
