#include "csv/csvreader.h"

#include "csv/csvline.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace cx {

namespace {
constexpr qsizetype kChunk = 64 * 1024;
// Enough bytes for kMaxLine characters in any of the encodings.
constexpr qsizetype kMaxLineBytes = qsizetype(CsvReader::kMaxLine) * 4;
} // namespace

CsvReader::CsvReader() = default;
CsvReader::~CsvReader() = default;

CsvReader::Opened CsvReader::open(const QString &path)
{
    close();
    m_name = path;
    // A device or a pipe would be read for ever, or never answer.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        fail(QFileDevice::OpenError,
             QCoreApplication::translate("cx::CsvReader", "Not a regular file"));
        return Opened::Failed;
    }
    auto file = std::make_unique<QFile>(path);
    errno = 0;
    if (!file->open(QIODevice::ReadOnly)) {
        // The system's number where there is one ("Error #2 - No such file or directory").
        fail(errno ? errno : int(file->error()), file->errorString());
        return Opened::Failed;
    }
    m_device = std::move(file);
    return start();
}

CsvReader::Opened CsvReader::open(std::unique_ptr<QIODevice> device, const QString &name)
{
    close();
    m_name = name;
    m_device = std::move(device);
    return start();
}

CsvReader::Opened CsvReader::start()
{
    m_size = m_device->size();
    if (m_size <= 0) {
        close();
        return Opened::Empty;
    }
    const QByteArray head = m_device->read(qMin<qint64>(kEncodingSampleBytes, m_size));
    if (head.isEmpty()) {
        fail(QFileDevice::ReadError, m_device->errorString());
        close();
        return Opened::Failed;
    }
    m_encoding = detectEncoding(head, head.size() >= m_size);
    if (!m_encoding.isText) {
        close();
        return Opened::NotText;
    }
    m_unit = m_encoding.encoding == TextEncoding::Utf16LittleEndian
                     || m_encoding.encoding == TextEncoding::Utf16BigEndian
                 ? 2
                 : 1;
    if (!rewind()) {
        close();
        return Opened::Failed;
    }
    return Opened::Ok;
}

void CsvReader::close()
{
    m_device.reset();
    m_buffer.clear();
    m_bufferStart = 0;
    m_bufferPos = 0;
    m_atEnd = false;
    m_line.clear();
    m_lineNumber = 0;
    m_physicalLines = 0;
}

void CsvReader::fail(int code, const QString &text)
{
    m_failed = true;
    m_errorCode = code;
    m_errorText = text;
}

bool CsvReader::rewind()
{
    if (!m_device)
        return false;
    m_failed = false;
    m_line.clear();
    m_lineNumber = 0;
    m_physicalLines = 0;
    return seekTo(m_encoding.markBytes);
}

bool CsvReader::restore(const Mark &mark)
{
    if (!m_device)
        return false;
    m_failed = false;
    if (!seekTo(mark.offset))
        return false;
    m_line = mark.line;
    m_lineNumber = mark.lineNumber;
    m_physicalLines = mark.physicalLines;
    return true;
}

bool CsvReader::seekTo(qint64 offset)
{
    m_atEnd = false;
    // Within the bytes held, the device is already past them: no seek.
    if (!m_buffer.isEmpty() && offset >= m_bufferStart && offset <= m_bufferStart + m_buffer.size()) {
        m_bufferPos = qsizetype(offset - m_bufferStart);
        return true;
    }
    m_buffer.clear();
    m_bufferPos = 0;
    m_bufferStart = offset;
    if (!m_device->seek(offset)) {
        fail(QFileDevice::PositionError, m_device->errorString());
        return false;
    }
    return true;
}

bool CsvReader::fill()
{
    m_bufferStart += m_buffer.size();
    m_bufferPos = 0;
    // A small file needs no large buffer (one that has grown since it was
    // opened is read on in whole chunks; the count stays even for UTF-16).
    const qint64 left = m_size - m_bufferStart;
    const qint64 chunk = left > 0 && left < kChunk ? left + left % 2 : kChunk;
    m_buffer.resize(chunk);
    const qint64 n = m_device->read(m_buffer.data(), chunk);
    if (n < 0) {
        m_buffer.clear();
        auto *file = qobject_cast<QFileDevice *>(m_device.get());
        fail(file && file->error() != QFileDevice::NoError ? int(file->error()) : int(QFileDevice::ReadError),
             m_device->errorString());
        return false;
    }
    m_buffer.resize(qsizetype(n));
    // UTF-16 is read in whole code units: an odd byte left at the end of the
    // file is no character.
    if (m_unit == 2 && n % 2 != 0 && n < chunk)
        m_buffer.chop(1);
    m_atEnd = n == 0;
    return true;
}

bool CsvReader::readPhysical(QByteArray &bytes, LineEnd &end, bool &cut)
{
    bytes.clear();
    cut = false;
    bool any = false;
    for (;;) {
        if (m_bufferPos >= m_buffer.size()) {
            if (m_atEnd || !fill())
                break;
            if (m_buffer.isEmpty()) {
                m_atEnd = true;
                break;
            }
        }
        any = true;
        const char *data = m_buffer.constData() + m_bufferPos;
        const qsizetype left = m_buffer.size() - m_bufferPos;
        qsizetype length = left;
        bool found = false;
        if (m_unit == 1) {
            if (const void *lf = std::memchr(data, '\n', size_t(left))) {
                length = static_cast<const char *>(lf) - data;
                found = true;
            }
        } else {
            const bool big = m_encoding.encoding == TextEncoding::Utf16BigEndian;
            for (qsizetype i = 0; i + 1 < left; i += 2) {
                if (data[i + (big ? 1 : 0)] == '\n' && data[i + (big ? 0 : 1)] == 0) {
                    length = i;
                    found = true;
                    break;
                }
            }
        }
        const qsizetype room = kMaxLineBytes - bytes.size();
        if (length > room) {
            cut = true;
            bytes.append(data, room);
        } else {
            bytes.append(data, length);
        }
        m_bufferPos += length;
        if (found) {
            m_bufferPos += m_unit;
            if (!cut && bytes.size() >= m_unit) {
                const bool cr = m_unit == 1 ? bytes.endsWith('\r')
                                            : (m_encoding.encoding == TextEncoding::Utf16BigEndian
                                                   ? bytes.endsWith(QByteArrayView("\0\r", 2))
                                                   : bytes.endsWith(QByteArrayView("\r\0", 2)));
                if (cr) {
                    bytes.chop(m_unit);
                    end = LineEnd::CarriageReturnLineFeed;
                    return true;
                }
            }
            end = LineEnd::LineFeed;
            return true;
        }
    }
    end = LineEnd::EndOfFile;
    return any && !m_failed;
}

QString CsvReader::decode(QByteArray &bytes, bool &cut) const
{
    if (cut) {
        // The cut may have fallen inside a character.
        if (m_unit == 1 && m_encoding.encoding == TextEncoding::Utf8)
            bytes.chop(incompleteUtf8Tail(bytes));
        else if (m_unit == 2)
            bytes.chop(bytes.size() % 2);
    }
    QString text = decodeLine(bytes, m_encoding.encoding);
    if (text.size() > kMaxLine) {
        const QString kept = CsvLine::cut(text, kMaxLine);
        if (kept.size() < text.size()) {
            cut = true;
            return kept;
        }
    }
    return text;
}

CsvReader::Scan CsvReader::scan(QStringView text, Scan state)
{
    for (QChar c : text) {
        switch (state) {
        case Scan::FieldStart:
            state = c == u'"' ? Scan::Quoted : (c == u',' ? Scan::FieldStart : Scan::Unquoted);
            break;
        case Scan::Unquoted:
            if (c == u',')
                state = Scan::FieldStart;
            break;
        case Scan::Quoted:
            if (c == u'"')
                state = Scan::QuoteSeen;
            break;
        case Scan::QuoteSeen:
            // A doubled quote goes on with the field; any other character after
            // a closing quote is passed over, and the next field begins after it.
            state = c == u'"' ? Scan::Quoted : Scan::FieldStart;
            break;
        }
    }
    return state;
}

bool CsvReader::readLine()
{
    m_line.clear();
    if (!m_device || m_failed)
        return false;
    QByteArray bytes;
    LineEnd end = LineEnd::EndOfFile;
    bool cut = false;
    // A line with nothing on it holds no fields.
    do {
        if (!readPhysical(bytes, end, cut))
            return false;
        ++m_physicalLines;
    } while (bytes.isEmpty() && !cut);
    m_lineNumber = m_physicalLines;
    QString first = decode(bytes, cut);
    // A byte order mark at the start of a line is that of a file put after
    // another one, not text (inside a quoted field's later lines it is kept).
    if (first.startsWith(QChar(0xFEFF)))
        first.remove(0, 1);

    if (cut || end == LineEnd::EndOfFile || scan(first, Scan::FieldStart) != Scan::Quoted) {
        m_line = std::move(first);
        return true;
    }

    // The line ends inside a quoted field: the field goes on in the next lines.
    const qint64 resume = position();
    const qint64 resumeLines = m_physicalLines;
    QString record = first;
    Scan state = Scan::Quoted;
    for (;;) {
        record += end == LineEnd::CarriageReturnLineFeed ? QStringLiteral("\r\n") : QStringLiteral("\n");
        if (!readPhysical(bytes, end, cut))
            break;
        ++m_physicalLines;
        const QString more = decode(bytes, cut);
        if (cut || record.size() + more.size() > kMaxLine)
            break;
        record += more;
        state = scan(more, state);
        if (state != Scan::Quoted) {
            m_line = std::move(record);
            return true;
        }
        if (end == LineEnd::EndOfFile)
            break;
    }
    if (m_failed)
        return false;
    // Never closed: the quote was the line's own.
    if (!seekTo(resume))
        return false;
    m_physicalLines = resumeLines;
    m_line = std::move(first);
    return true;
}

} // namespace cx
