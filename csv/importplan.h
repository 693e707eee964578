#pragma once
// What an import is to do, as the assignment window leaves it: for each field
// of the file's lines, in order, the picture it is read under and the song
// fields it fills; and whether the first line holds field names.
#include "store/fieldnames.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace cx {

// The song fields a file's fields can be assigned to, in the order the
// assignment window lists them. The song's number and its album's are not
// among them: the catalogue gives those.
const QList<FieldName> &importTargets();

struct ImportPlan {
    struct Field {
        QString picture;    // "@S1000", "@N30.9", "@D2" ...
        QList<int> targets; // indexes into importTargets()
    };
    QList<Field> fields;
    bool stripHeader = false;
};

// The picture every field starts with, and the one a field gets when the
// second line holds it unquoted (a number).
inline QString textPicture() { return QStringLiteral("@S1000"); }
inline QString numberPicture() { return QStringLiteral("@N30.9"); }

// Whether a picture takes the text as it is (@S and @N pictures) rather than
// reading a date, a time or a pattern from it.
bool picturePassesText(const QString &picture);

// A field's text under its picture: the text itself for @S and @N pictures,
// else the stored value it stands for (a day number, a time value ...); a text
// that does not fit the picture gives 0.
QVariant applyPicture(const QString &text, const QString &picture);

// A text taken as a whole number, as a numeric song field reads it: digits
// with a sign, or a number with a fraction (which is dropped). fits is false
// for a text that is no number at all; a blank text is 0 and fits.
qint64 readWholeNumber(const QString &text, bool *fits = nullptr);

} // namespace cx
