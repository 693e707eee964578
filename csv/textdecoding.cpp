#include "csv/textdecoding.h"

#include <QStringDecoder>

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
    if (start.startsWith("\xEF\xBB\xBF"))
        return {TextEncoding::Utf8, 3};
    if (start.startsWith("\xFF\xFE"))
        return {TextEncoding::Utf16LittleEndian, 2};
    if (start.startsWith("\xFE\xFF"))
        return {TextEncoding::Utf16BigEndian, 2};
    const QByteArrayView sample = start.first(qMin(start.size(), kEncodingSampleBytes));
    // A sample that is not the whole file may end inside a character that the
    // rest of the file completes.
    if (!isValidUtf8(sample, !wholeFile || sample.size() < start.size()))
        return {TextEncoding::Windows1252, 0};
    return {TextEncoding::Utf8, 0};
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
