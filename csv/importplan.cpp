/*
 * Provides the fixed list of song fields an import can fill and turns a field's text into a value
 * by its picture. The target list is built on the first call and the same list is returned after
 * that. applyPicture passes the text through unchanged for @S and @N pictures and otherwise
 * deformats it through a cached Picture. readWholeNumber parses plain signed digits directly and
 * falls back to a whole-number picture for anything else.
 */
#include "csv/importplan.h"

#include "store/picture.h"

namespace cx {

const QList<FieldName> &importTargets()
{
    static const QList<FieldName> targets = {
        mus::Artist,
        mus::Title,
        mus::Album,
        mus::Media,
        mus::FileNumber,
        mus::ReleaseDate,
        mus::CategoryID,
        mus::ChartNumber,
        mus::TrackNumber,
        mus::Side,
        mus::Time,
        mus::UserDefinedKeyField,
        mus::AdditionalInformation1,
        mus::AdditionalInformation2,
        mus::AdditionalInformation3,
        mus::BeatsPerMinute,
        mus::Style,
        mus::Recording,
        mus::Composer,
        mus::PerformanceNotes,
        mus::LastPlayed,
        mus::Notes,
    };
    return targets;
}

bool picturePassesText(const QString &picture)
{
    // A leading @ and surrounding blanks are skipped, and the type letter is read
    // case-insensitively: "@D2" gives 'd' and does not pass, while a blank picture passes.
    QStringView p = QStringView(picture).trimmed();
    if (p.startsWith(u'@'))
        p = p.sliced(1);
    if (p.isEmpty())
        return true;
    const QChar type = p.at(0).toLower();
    return type == u's' || type == u'n';
}

QVariant applyPicture(const QString &text, const QString &picture)
{
    if (picturePassesText(picture))
        return text;
    return Picture::cached(picture).deformat(text);
}

qint64 readWholeNumber(const QString &text, bool *fits)
{
    // Most numbers in a file are bare digits: read those without a picture.
    const qsizetype n = text.size();
    // Up to 18 characters of digits always fit in a qint64. For "-42" the loop starts at index 1,
    // reads 42 and returns -42. A lone "-", a blank text or "3.5" goes on to the picture.
    if (n > 0 && n <= 18) {
        qsizetype i = text.at(0) == u'-' ? 1 : 0;
        if (i < n) {
            qint64 value = 0;
            for (; i < n && text.at(i).unicode() >= u'0' && text.at(i).unicode() <= u'9'; ++i)
                value = value * 10 + (text.at(i).unicode() - u'0');
            if (i == n) {
                if (fits)
                    *fits = true;
                return text.at(0) == u'-' ? -value : value;
            }
        }
    }
    static const QString wholeNumber = QStringLiteral("@n30");
    const Picture picture = Picture::cached(wholeNumber);
    const bool ok = picture.reads(text);
    // The picture decides whether the text fits, and a text it cannot read gives 0.
    if (fits)
        *fits = ok;
    return ok ? picture.deformat(text).toLongLong() : 0;
}

} // namespace cx
