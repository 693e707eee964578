#pragma once
// Reads a comma-separated text file line by line, for the import window and
// the import itself.
//
// - Lines end with a line feed, with or without a carriage return before it.
//   A line with no characters at all holds nothing and is passed over; a byte
//   order mark at the start of a line (files put one after another) is no text.
// - The encoding is found when the file is opened (textdecoding.h), before
//   its first line is shown; a file whose start is no text is not read at all.
// - A quoted field may hold line breaks, as spreadsheets write them: when a
//   line ends inside a quoted field, the next lines belong to the same line of
//   fields, up to the quote that closes it, each break kept as it was in the
//   file. A quote that is still open at the end of the file, or after
//   kMaxLine characters, was never meant to span lines: the field ends with
//   its own line, and the lines after it are read as lines of their own.
// - A line keeps at most kMaxLine characters; the rest of it is passed over
//   without being held, so that memory stays the same for any file.
// - The position in bytes (for the percentage) and the file's line on which
//   each line of fields begins (for messages) are kept.
#include "csv/textdecoding.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace cx {

class CsvReader
{
public:
    static constexpr int kMaxLine = 16000;

    enum class Opened { Ok, Empty, NotText, Failed };

    CsvReader();
    ~CsvReader();
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // Opens a file for reading and finds its encoding. Empty for a file with no
    // bytes; NotText for one whose start is no text (binary bytes, see
    // textdecoding.h), which is closed again unread; Failed when it cannot be
    // opened or read (errorCode(), errorText()).
    Opened open(const QString &path);
    // Reads an open, seekable device instead of a file (name is for messages).
    Opened open(std::unique_ptr<QIODevice> device, const QString &name);
    void close();
    bool isOpen() const { return m_device != nullptr; }

    QString fileName() const { return m_name; }
    qint64 size() const { return m_size; }
    TextEncoding encoding() const { return m_encoding.encoding; }

    // The next line of fields: false at the end of the file, or when reading
    // failed (failed() is then true).
    bool readLine();
    const QString &line() const { return m_line; }
    // The line of the file on which the current line of fields begins, from 1.
    qint64 lineNumber() const { return m_lineNumber; }
    // Bytes of the file read so far, through the end of the current line.
    qint64 position() const { return m_bufferStart + m_bufferPos; }
    // Back before the first line.
    bool rewind();

    // Where the reader stands, with the line read last, to come back to when
    // the work done on the lines after it is undone (a transaction rolled back).
    struct Mark {
        qint64 offset = 0;
        QString line;
        qint64 lineNumber = 0, physicalLines = 0;
    };
    Mark mark() const { return {position(), m_line, m_lineNumber, m_physicalLines}; }
    // False when the device cannot go back there (failed() is then true).
    bool restore(const Mark &mark);

    bool failed() const { return m_failed; }
    int errorCode() const { return m_errorCode; }
    QString errorText() const { return m_errorText; }

private:
    enum class LineEnd { LineFeed, CarriageReturnLineFeed, EndOfFile };
    enum class Scan { FieldStart, Unquoted, Quoted, QuoteSeen };

    Opened start();
    bool fill();
    // One line of the file: up to kMaxLineBytes of it into `bytes`; cut tells
    // whether more was passed over. False at the end of the file.
    bool readPhysical(QByteArray &bytes, LineEnd &end, bool &cut);
    QString decode(QByteArray &bytes, bool &cut) const;
    static Scan scan(QStringView text, Scan state);
    bool seekTo(qint64 offset);
    void fail(int code, const QString &text);

    std::unique_ptr<QIODevice> m_device;
    QString m_name;
    qint64 m_size = 0;
    DetectedEncoding m_encoding;
    int m_unit = 1; // bytes of one code unit: 2 for UTF-16

    QByteArray m_buffer;
    qint64 m_bufferStart = 0; // file offset of m_buffer[0]
    qsizetype m_bufferPos = 0;
    bool m_atEnd = false;

    QString m_line;
    qint64 m_lineNumber = 0;
    qint64 m_physicalLines = 0; // lines of the file read so far

    bool m_failed = false;
    int m_errorCode = 0;
    QString m_errorText;
};

} // namespace cx
