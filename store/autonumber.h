#pragma once
// Numbering of new records: the next number after the highest in the primary
// key (1 for an empty table), the record added at once with it so that another
// copy cannot take the same number; when another copy did, the next is tried.
#include "platform/storage/storageerror.h"
#include "store/tables.h"

namespace cx {

class Program;
class Table;

// The field numbered on insert (a primary key's single number field, the
// sequence of a play-list line within its play list, or the track of a
// wizard's row within its owner and side); -1 for tables without one.
int numberField(TableId table);
// Whether an insert form adds its record at once, numbered, when it opens (every
// table whose records get a number, the wizard's tracks included), rather than
// on OK (media formats, known by their name alone).
bool numbersOnInsert(TableId table);

// The number of the last entry of the table's primary key (its one number
// field; not for play-list lines, numbered within their list): 0 for an empty
// table. Reads through the table's buffer; the table must be open. Not for
// the tables numbered within a group (play-list lines, wizard rows).
struct HighestNumber {
    StorageCode code = StorageCode::NoError; // NoError, or the read error other than the end
    qint64 number = 0;
    bool ok() const { return code == StorageCode::NoError; }
};
HighestNumber highestNumber(Program &program, TableId table);
// The same through a table of another connection (the CSV import's own).
HighestNumber highestNumber(Table &table, TableId id);
// Tries at a new number for a record added on the way, outside a transaction
// (a category typed into a song, an album made for a song): another copy may
// take the number read a moment ago, and then the next one is tried.
constexpr int kNewNumberAttempts = 3;

// Adds the buffer of `table` as a new record with the next number (and, for a
// song, the next track of its album). false when the user gave up or a read
// failed (the message has been shown); the buffer then holds the prepared record.
// With takenKey, an add refused because the record duplicates another unique
// key than its number's (an album whose title and artist another album has)
// ends at once, without a message, with that key's index in *takenKey (-1
// otherwise): no number cures it, and "Auto Increment Error" with Retry would
// only ask again for ever. Without it such adds are retried like any other.
[[nodiscard]] bool addWithNextNumber(Program &program, TableId table, int *takenKey = nullptr);

} // namespace cx
