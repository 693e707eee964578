#pragma once
// Whole small tables read for a form's drop lists: the media formats, the
// categories. The table's record is shared by every window (the album
// browse's category tabs list the category last fetched), so a list is
// filled, and a typed name checked, without moving it: the record, its
// position and the change detection armed on it are as they were.
#include "store/fieldnames.h"
#include "store/tables.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace cx {

class Program;
class Record;

// Every record of the table in the key's order, handed to take. False when a
// read fails, after RecordRetrievalError naming the table. The table's
// record and position are put back afterwards.
bool readAll(Program &program, TableId table, FieldName key, const std::function<void(const Record &)> &take);
// Every media name in key order.
bool readMediaNames(Program &program, QStringList &names);
// A media name typed or chosen in a drop list of media names: the name as the
// media table holds it when the list has it (case ignored, as the key
// compares) and the table still has it; nothing otherwise.
std::optional<QString> storedMediaName(Program &program, const QStringList &listed, const QString &wanted);

} // namespace cx
