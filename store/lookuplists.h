#pragma once
// Whole small tables read for a form's drop lists: the media formats, the
// categories. Read through the table's buffer, as a form reads.
#include "store/fieldnames.h"
#include "store/tables.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace cx {

class Program;
class Record;

// Every record of the table in the key's order, handed to take. False when a
// read fails, after RecordRetrievalError naming the table.
bool readAll(Program &program, TableId table, FieldName key, const std::function<void(const Record &)> &take);
// Every media name in key order.
bool readMediaNames(Program &program, QStringList &names);
// A media name typed or chosen in a drop list of media names: the name as the
// media table holds it when the list has it (case ignored, as the key
// compares) and the table still has it; nothing otherwise.
std::optional<QString> storedMediaName(Program &program, const QStringList &listed, const QString &wanted);

} // namespace cx
