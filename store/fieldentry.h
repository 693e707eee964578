#pragma once
// A date, time or number typed into a form under its display picture.
#include <QString>

namespace cx {

class Program;
class Record;

// Takes the text into the record's field when it reads under the picture.
// Otherwise shows "Field Contents Error" with an example in the field's own
// form (label names the field) and leaves the field as it was.
bool takeEntry(Program &program, Record &record, const QString &field, const QString &label, const QString &text,
               const QString &picture);

// The picture of a release date entry: the program's date format, blank for
// no date (an empty entry, not 28 December 1800).
QString releaseDateEntryPicture(const QString &dateFormat);

} // namespace cx
