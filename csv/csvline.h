#pragma once
// The fields of one line of a comma-separated file, read one after another:
//
// - Fields are separated by commas; no other separator is recognised.
// - A field that starts with a double quote runs to the next double quote that
//   is not doubled; inside it a doubled quote stands for one. The character
//   after the closing quote (normally the comma) is skipped. A quote that is
//   never closed takes the rest of the line. Such a field may hold commas and
//   line breaks (the reader of the file joins a quoted field's lines into one).
// - Any other field runs to the next comma and is taken literally, blanks
//   included; two commas in a row enclose an empty field.
// - When the rest of the line is blank there are no more fields, so a comma at
//   the end of a line starts no empty field after it.
// - A field keeps at most kMaxField characters; the rest is cut.
#include <QString>
#include <QStringView>

namespace cx {

class CsvLine
{
public:
    static constexpr int kMaxField = 4000;

    enum Result { NoField = 0, Quoted = 1, Unquoted = 2 };

    CsvLine() = default;
    explicit CsvLine(QStringView line) : m_line(line) {}

    // Starts again at the first field of a line (which must outlive the reading).
    void reset(QStringView line)
    {
        m_line = line;
        m_pos = 0;
        m_ended = false;
    }
    // Reads the next field into `field` (cleared when there is none).
    Result next(QString &field);
    // Passes over the next field without making its text.
    Result skip();
    bool atEnd() const { return m_ended; }

    // A field's text cut to kMaxField characters, never inside a surrogate pair.
    static QString cut(QString text, qsizetype maxCharacters = kMaxField);

private:
    // Finds the next field: its kind and where its text lies (quotes still
    // doubled for a quoted field).
    Result find(qsizetype &from, qsizetype &to);

    QStringView m_line;
    qsizetype m_pos = 0;
    bool m_ended = false;
};

// Appends text as a quoted field: in double quotes, each quote doubled.
void appendQuoted(QString &line, QStringView text);

} // namespace cx
