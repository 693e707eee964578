#include "csv/textdecoding.h"

#include <QStringDecoder>

#include <optional>

namespace cx {

namespace {

// Bytes 80 to 9F of Windows-1252; the five it leaves undefined keep their own
// number (the C1 control characters).
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The length of the sequence a lead byte starts (0 for a byte that cannot start one).
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Whether the second byte of a sequence is allowed after its lead byte: this
// is where overlong forms, surrogates and values past U+10FFFF are refused.
bool secondByteFits(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return second >= 0x80 && second <= 0xBF;
    }
}

void dropNuls(QString &text)
{
    if (text.contains(QChar(0)))
        text.remove(QChar(0));
}

QString decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype units = bytes.size() / 2;
    QString out(units, Qt::Uninitialized);
    QChar *d = out.data();
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char first = b[2 * i], second = b[2 * i + 1];
        d[i] = QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    // Half a surrogate pair stands for nothing; it must not reach the catalogue.
    for (qsizetype i = 0; i < units; ++i) {
        if (d[i].isHighSurrogate() && i + 1 < units && d[i + 1].isLowSurrogate())
            ++i;
        else if (d[i].isSurrogate())
            d[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

// A control character that no text holds: the C0 controls but tab, line feed
// and carriage return, DEL, and the C1 controls (U+0000 too: a NUL in UTF-16).
bool isStrayControl(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F);
}

// Whether decoded text reads as text: at most one character in ten (line
// ends and tabs not counted) is a control character.
bool readsAsText(QStringView text)
{
    qsizetype characters = 0, controls = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t')
            continue;
        ++characters;
        if (isStrayControl(u))
            ++controls;
    }
    return controls * 10 <= characters;
}

// The same for bytes in an 8-bit encoding, decoded line by line as the reader
// decodes them (a line of UTF-8 in a Windows-1252 file is UTF-8).
bool readsAsText(QByteArrayView bytes, TextEncoding encoding)
{
    qsizetype characters = 0, controls = 0;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView line = end < 0 ? bytes : bytes.first(end);
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
        for (QChar c : decodeLine(line, encoding)) {
            const char16_t u = c.unicode();
            if (u == u'\r' || u == u'\t')
                continue;
            ++characters;
            if (isStrayControl(u))
                ++controls;
        }
    }
    return controls * 10 <= characters;
}

// UTF-16 without a byte order mark. Its NUL bytes are the high bytes of the
// commas, digits, Latin letters and line ends, so they stand on one side of
// the pairs (the other side has one only in a rare character such as U+4E00),
// and such characters are a good part of any line of fields; its line feeds
// are whole characters. A file in an 8-bit encoding with a few NULs in it
// has few NULs and its line feeds split across pairs; random bytes have NULs
// on both sides alike. The text must then decode whole: no half surrogate
// pairs, no NUL characters, and no more controls than any text has.
std::optional<TextEncoding> unmarkedUtf16(QByteArrayView bytes, bool cutEnd)
{
    bytes = bytes.first(bytes.size() - bytes.size() % 2);
    const qsizetype units = bytes.size() / 2;
    qsizetype even = 0, odd = 0, lineFeedBytes = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            ++(i % 2 ? odd : even);
        else if (bytes[i] == '\n')
            ++lineFeedBytes;
    }
    // Little-endian text has its high bytes at odd offsets.
    const bool bigEndian = even > odd;
    if (qMax(even, odd) < 4 * qMin(even, odd))
        return std::nullopt;
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    auto unit = [&](qsizetype i) {
        return QChar(bigEndian ? char16_t(b[2 * i] << 8 | b[2 * i + 1]) : char16_t(b[2 * i + 1] << 8 | b[2 * i]));
    };
    // Read raw, before decodeUtf16 makes half pairs into U+FFFD.
    qsizetype ascii = 0, lineFeeds = 0;
    for (qsizetype i = 0; i < units; ++i) {
        const QChar c = unit(i);
        if (c.unicode() == 0)
            return std::nullopt;
        if (c.unicode() < 0x80)
            ++ascii;
        if (c.unicode() == u'\n')
            ++lineFeeds;
        if (c.isHighSurrogate() && i + 1 < units && unit(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate() && !(cutEnd && c.isHighSurrogate() && i + 1 == units))
            return std::nullopt;
    }
    if (ascii * 32 < units || (lineFeedBytes > 0 && lineFeeds == 0))
        return std::nullopt;
    if (!readsAsText(decodeUtf16(bytes, bigEndian)))
        return std::nullopt;
    return bigEndian ? TextEncoding::Utf16BigEndian : TextEncoding::Utf16LittleEndian;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes, bool allowCutEnd)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = sequenceLength(b[i]);
        if (length == 0)
            return false;
        for (int k = 1; k < length; ++k) {
            if (i + k >= n)
                return allowCutEnd;
            const unsigned char c = b[i + k];
            if (k == 1 ? !secondByteFits(b[i], c) : (c < 0x80 || c > 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

qsizetype incompleteUtf8Tail(QByteArrayView bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    // Look back over at most three continuation bytes for a lead byte whose
    // sequence runs past the end.
    for (qsizetype back = 1; back <= 4 && back <= n; ++back) {
        const unsigned char c = b[n - back];
        if (c >= 0x80 && c <= 0xBF)
            continue;
        const int length = sequenceLength(c);
        return length > back ? back : 0;
    }
    return 0;
}

DetectedEncoding detectEncoding(QByteArrayView start, bool wholeFile)
{
    const QByteArrayView sample = start.first(qMin(start.size(), kEncodingSampleBytes));
    // A sample that is not the whole file may end inside a character that the
    // rest of the file completes.
    const bool cutEnd = !wholeFile || sample.size() < start.size();
    DetectedEncoding found;
    if (sample.startsWith("\xFF\xFE") || sample.startsWith("\xFE\xFF")) {
        found = {sample.startsWith("\xFF") ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian, 2};
        const QString text = decodeUtf16(sample.sliced(2), found.encoding == TextEncoding::Utf16BigEndian);
        found.isText = readsAsText(text);
        return found;
    }
    if (sample.startsWith("\xEF\xBB\xBF"))
        found = {TextEncoding::Utf8, 3};
    else if (!isValidUtf8(sample, cutEnd))
        found = {TextEncoding::Windows1252, 0};
    const QByteArrayView body = sample.sliced(found.markBytes);
    if (body.contains('\0')) {
        // Only UTF-16 holds NUL bytes as text; without a mark it shows by them.
        if (found.markBytes == 0) {
            if (const auto utf16 = unmarkedUtf16(body, cutEnd))
                return {*utf16, 0, true};
        }
        found.isText = false;
        return found;
    }
    found.isText = readsAsText(body, found.encoding);
    return found;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(b[i] >= 0x80 && b[i] <= 0x9F ? kHighControls[b[i] - 0x80] : char16_t(b[i]));
    return out;
}

QString decodeLine(QByteArrayView bytes, TextEncoding encoding)
{
    QString text;
    switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Windows1252:
        if (!isValidUtf8(bytes)) {
            text = decodeWindows1252(bytes);
        } else {
            // A U+FEFF first in the line is text here (the reader decides what a
            // line's first character is): the plain decoder would take it, and
            // only the first of two, for a byte order mark and drop it.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            text = decoder(bytes);
        }
        break;
    case TextEncoding::Utf16LittleEndian:
        text = decodeUtf16(bytes, false);
        break;
    case TextEncoding::Utf16BigEndian:
        text = decodeUtf16(bytes, true);
        break;
    }
    dropNuls(text);
    return text;
}

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian:
        return QStringLiteral("UTF-16");
    case TextEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    return {};
}

} // namespace cx
