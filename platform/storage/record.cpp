/*
 * Holds one row of a declared table as three arrays, text, numbers and memos, indexed by the
 * positions of the declaration's fields and memos. Each setter fits its value to the field's
 * declaration: strings are cut to their size in code points and lose trailing spaces, numbers are
 * narrowed or bounded by their type, memos are only cut. Lookups by name try fields before memos.
 * Every method but the constructor, clear() and operator== reads the declaration and expects a
 * valid index.
 */
#include "platform/storage/record.h"

namespace cx {

Record::Record(const TableDecl *decl) : m_decl(decl)
{
    // With a null declaration the arrays stay empty, so clear() and operator== still work but no
    // field can be read or set.
    if (decl) {
        m_text.resize(decl->fields.size());
        m_number.resize(decl->fields.size());
        m_memo.resize(decl->memos.size());
    }
}

void Record::clear()
{
    for (QString &s : m_text)
        s.clear();
    m_number.fill(0);
    for (QString &s : m_memo)
        s.clear();
}

void Record::clearToLowest(int field)
{
    m_text[field].clear();
    // Together with clearToHighest this makes the bounds of a key range: empty text and the type's
    // lowest number sort before every stored value.
    m_number[field] = m_decl->fields.at(field).lowest();
}

void Record::clearToHighest(int field)
{
    const FieldDecl &f = m_decl->fields.at(field);
    // U+FFFF carries the highest weight of the collation, so a string of it
    // positions after every stored text.
    m_text[field] = f.isString() ? QString(f.size, QChar(0xFFFF)) : QString();
    m_number[field] = f.highest();
}

// Example: width 2 with "a😀b" (four UTF-16 units) counts "a" as one unit and the emoji as two, so
// it truncates to three units, "a😀"; a high surrogate at the very end counts as one unit.
QString Record::cut(const QString &value, int width)
{
    QString out = value;
    // Width counts characters (code points), not UTF-16 units: a cut never
    // splits a surrogate pair, and a character outside the Basic Multilingual
    // Plane takes one place as it does in SQLite's length() and substr().
    if (out.size() > width) {
        int units = 0;
        for (int chars = 0; chars < width && units < out.size(); ++chars)
            units += (out.at(units).isHighSurrogate() && units + 1 < out.size()) ? 2 : 1;
        out.truncate(units);
    }
    return out;
}

QString Record::clip(const QString &value, int width)
{
    QString out = cut(value, width);
    qsizetype end = out.size();
    // Example: clip("ab  c", 4) cuts to "ab  " and then drops the trailing spaces, giving "ab".
    while (end > 0 && out.at(end - 1) == QLatin1Char(' '))
        --end;
    out.truncate(end);
    return out;
}

void Record::setText(int field, const QString &value)
{
    const FieldDecl &f = m_decl->fields.at(field);
    if (f.isString())
        m_text[field] = clip(value, f.size);
    else
        setNumber(field, value.trimmed().toLongLong());
}

void Record::setNumber(int field, qint64 value)
{
    const FieldDecl &f = m_decl->fields.at(field);
    switch (f.type) {
    case FieldType::String:
        m_text[field] = clip(QString::number(value), f.size);
        return;
    case FieldType::Long:
        // Long keeps the low 32 bits and Byte the low 8 (300 becomes 44); Decimal is clamped to
        // its declared range instead.
        m_number[field] = static_cast<qint32>(value);
        return;
    case FieldType::Byte:
        m_number[field] = static_cast<quint8>(value);
        return;
    case FieldType::Decimal:
        m_number[field] = qBound(f.lowest(), value, f.highest());
        return;
    }
}

void Record::setValue(int field, const QVariant &value)
{
    // A QString always goes through setText, so text for a number field is trimmed and parsed; any
    // value for a string field is converted to text.
    if (m_decl->fields.at(field).isString() || value.typeId() == QMetaType::QString)
        setText(field, value.toString());
    else
        setNumber(field, value.toLongLong());
}

QVariant Record::value(int field) const
{
    if (m_decl->fields.at(field).isString())
        return m_text.at(field);
    return m_number.at(field);
}

void Record::setMemo(int memo, const QString &value)
{
    // Memos keep their spaces; only their length is limited.
    m_memo[memo] = cut(value, m_decl->memos.at(memo).size);
}

QVariant Record::get(const QString &name) const
{
    const int f = m_decl->fieldIndex(name);
    if (f >= 0)
        return value(f);
    const int m = m_decl->memoIndex(name);
    // An unknown name gives an invalid QVariant, so text() returns an empty string and number()
    // returns 0.
    return m >= 0 ? QVariant(m_memo.at(m)) : QVariant();
}

bool Record::set(const QString &name, const QVariant &value)
{
    const int f = m_decl->fieldIndex(name);
    if (f >= 0) {
        setValue(f, value);
        return true;
    }
    const int m = m_decl->memoIndex(name);
    if (m >= 0) {
        setMemo(m, value.toString());
        return true;
    }
    return false;
}

QString Record::text(const QString &name) const { return get(name).toString(); }
qint64 Record::number(const QString &name) const { return get(name).toLongLong(); }

bool Record::operator==(const Record &other) const
{
    // Compares values only, not declarations.
    return m_text == other.m_text && m_number == other.m_number && m_memo == other.m_memo;
}

} // namespace cx
