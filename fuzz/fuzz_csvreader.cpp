// Comma-separated files as users bring them: any bytes, in any of the
// encodings the import reads (bytes that are no text are refused when the
// file is opened). Beyond "no crash, no undefined behaviour":
// every line moves on through the file, no line or field is longer than its
// limit or holds a NUL, and the fields of each line, written as the export
// writes fields (quoted), read back as the same fields.
#include "csv/csvline.h"
#include "csv/csvreader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace cx;

namespace
{

[[noreturn]] void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", what, qUtf8Printable(text));
    std::abort();
}

qsizetype codePoints(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

std::unique_ptr<QIODevice> device(const QByteArray &bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

QStringList fieldsOf(const QString &line)
{
    CsvLine reader(line);
    QStringList out;
    QString field;
    while (reader.next(field) != CsvLine::NoField)
        out << field;
    return out;
}

// The fields written quoted in a file of their own, read back.
void checkWrittenFieldsReadBack(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        appendQuoted(line, fields.at(i));
    }
    if (fields.isEmpty() || line.size() > CsvReader::kMaxLine)
        return;
    CsvReader reader;
    const CsvReader::Opened opened =
        reader.open(device("\xEF\xBB\xBF" + line.toUtf8() + "\r\nnext\r\n"), QStringLiteral("written"));
    // A line of mostly control characters passed in a file of text around
    // it; on its own it is no text.
    if (opened == CsvReader::Opened::NotText)
        return;
    if (opened != CsvReader::Opened::Ok)
        fail("a written line does not open", line);
    if (!reader.readLine())
        fail("a written line is not read", line);
    if (fieldsOf(reader.line()) != fields)
        fail("a written line reads back as other fields", line);
    if (!reader.readLine() || reader.line() != QStringLiteral("next"))
        fail("the line after a written line is lost", line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    CsvReader reader;
    if (reader.open(device(bytes), QStringLiteral("input")) != CsvReader::Opened::Ok)
        return 0;
    qint64 last = 0;
    while (reader.readLine()) {
        const QString &line = reader.line();
        if (reader.position() <= last || reader.position() > reader.size())
            fail("a line does not move on through the file", line);
        last = reader.position();
        if (codePoints(line) > CsvReader::kMaxLine)
            fail("a line longer than its limit", line);
        if (line.contains(QChar(0)))
            fail("a line holds a NUL", line);
        const QStringList fields = fieldsOf(line);
        for (const QString &f : fields)
            if (codePoints(f) > CsvLine::kMaxField)
                fail("a field longer than its limit", f);
        checkWrittenFieldsReadBack(fields);
    }
    if (reader.failed())
        fail("reading a buffer failed", reader.errorText());
    return 0;
}
