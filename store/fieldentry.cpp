/*
 * Checks text typed into a form against the field's display picture, storing it in the record when
 * it reads and otherwise showing an error with an example in that picture, and derives the release
 * date entry's picture from the program's date format.
 */
#include "store/fieldentry.h"

#include "platform/storage/record.h"
#include "store/dateformat.h"
#include "store/picture.h"
#include "store/program.h"
#include "store/values.h"

#include <QCoreApplication>
#include <QDate>

namespace cx {

bool takeEntry(Program &program, Record &record, const QString &field, const QString &label, const QString &text,
               const QString &picture)
{
    // The same parsed picture both tests the text and converts it, so a text that reads is stored
    // exactly as it was understood.
    const Picture parsed = Picture::cached(picture);
    if (parsed.reads(text)) {
        record.set(field, parsed.deformat(text));
        return true;
    }
    // An example in the field's own picture says more than a description.
    QString kind, example;
    // Date pictures show 31 October 1959, time pictures 4 minutes 5 seconds, and every other kind
    // the number 1959, each in the field's own picture. The number is trimmed because the picture
    // may pad it to its width.
    switch (parsed.kind()) {
    case Picture::Kind::Date:
        kind = QCoreApplication::translate("FieldEntry", "a date");
        example = parsed.format(dayNumber(QDate(1959, 10, 31)));
        break;
    case Picture::Kind::Time:
        kind = QCoreApplication::translate("FieldEntry", "a time");
        example = parsed.format(timeValue(0, 4, 5));
        break;
    default:
        kind = QCoreApplication::translate("FieldEntry", "a number");
        example = parsed.format(1959).trimmed();
        break;
    }
    // The field keeps its old value, since record.set() is reached only when the text reads.
    program.prompter().show({QCoreApplication::translate("FieldEntry", "Field Contents Error"),
                             QCoreApplication::translate("FieldEntry", "The value for %1 must be %2 such as %3.")
                                 .arg(label, kind, example),
                             Icon::Exclamation, Ok, Ok});
    return false;
}

QString releaseDateEntryPicture(const QString &dateFormat)
{
    // Starting from the default date picture means datePictureFor always swaps in "@" and the
    // applied code: "d5" gives "@d5", and a blank or unknown code gives "@d17".
    QString picture = datePictureFor(QStringLiteral("@d17"), dateFormat);
    const Picture parsed = Picture::parse(picture);
    // Only a date picture that is not already blank for zero gets the "b"; a picture of any other
    // kind is returned unchanged.
    if (parsed.kind() == Picture::Kind::Date && !parsed.blankWhenZero())
        picture += u'b';
    return picture;
}

} // namespace cx
