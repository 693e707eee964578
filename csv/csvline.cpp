/*
 * Splits one line of a comma-separated file into its fields. find locates the next field's kind
 * and span and moves the position past it. next turns that span into text, with doubled quotes
 * undone and the result cut to kMaxField, while skip only moves on. appendQuoted writes the quoted
 * form back.
 */
#include "csv/csvline.h"

namespace cx {

namespace {
const QChar kQuote = QLatin1Char('"');
const QChar kComma = QLatin1Char(',');
} // namespace

CsvLine::Result CsvLine::find(qsizetype &from, qsizetype &to)
{
    const qsizetype n = m_line.size();
    // Once the line has ended, every further call gives NoField.
    if (m_ended)
        return NoField;
    qsizetype p = m_pos;
    // Blanks are passed over only to see whether anything is left; the field then starts again at
    // m_pos, so its leading blanks are kept and a blank before a quote makes the field unquoted.
    while (p < n && m_line[p] == QLatin1Char(' '))
        ++p;
    if (p >= n) {
        m_ended = true;
        return NoField;
    }
    p = m_pos;
    if (m_line[p] == kQuote) {
        qsizetype q = m_line.indexOf(kQuote, p + 1);
        // A quote followed by another is a doubled one, so the search goes on after the pair.
        while (q >= 0 && q + 1 < n && m_line[q + 1] == kQuote)
            q = m_line.indexOf(kQuote, q + 2);
        from = p + 1;
        if (q < 0) {
            to = n;
            m_ended = true;
        } else {
            to = q;
            // The closing quote and the character after it, a whole one:
            // half a surrogate pair left behind would start the next field.
            m_pos = q + 2;
            if (q + 2 < n && m_line[q + 1].isHighSurrogate() && m_line[q + 2].isLowSurrogate())
                ++m_pos;
        }
        return Quoted;
    }
    const qsizetype c = m_line.indexOf(kComma, p);
    from = p;
    if (c < 0) {
        to = n;
        m_ended = true;
    } else {
        to = c;
        m_pos = c + 1;
    }
    return Unquoted;
}

CsvLine::Result CsvLine::next(QString &field)
{
    qsizetype from = 0, to = 0;
    const Result result = find(from, to);
    if (result == NoField) {
        field.clear();
        return result;
    }
    const QStringView text = m_line.sliced(from, to - from);
    if (result == Quoted) {
        field = text.toString();
        // Only a quoted field can hold doubled quotes, and the replace is skipped when no quote is
        // left at all.
        if (field.contains(kQuote))
            field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    } else {
        field = text.toString();
    }
    if (field.size() > kMaxField)
        field = cut(std::move(field));
    return result;
}

CsvLine::Result CsvLine::skip()
{
    qsizetype from = 0, to = 0;
    return find(from, to);
}

QString CsvLine::cut(QString text, qsizetype maxCharacters)
{
    if (text.size() <= maxCharacters)
        return text;
    qsizetype units = 0;
    // Counts characters, taking a surrogate pair as one: keeping two characters of "a", a pair,
    // "b" keeps three code units, "a" and the pair.
    for (qsizetype chars = 0; chars < maxCharacters && units < text.size(); ++chars)
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
    text.truncate(units);
    return text;
}

void appendQuoted(QString &line, QStringView text)
{
    line += kQuote;
    qsizetype from = 0;
    // Each quote is copied with the text before it and then doubled, so a"b becomes "a""b".
    for (qsizetype q = text.indexOf(kQuote); q >= 0; q = text.indexOf(kQuote, from)) {
        line += text.sliced(from, q + 1 - from);
        line += kQuote;
        from = q + 1;
    }
    line += text.sliced(from);
    line += kQuote;
}

} // namespace cx
