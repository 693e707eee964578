/*
 * Turns a page into page-file bytes and back, and saves and loads those bytes. The add methods
 * append operations in drawing order, and fontIndex gives each distinct font one slot that Text
 * operations point at. toBytes writes the size, the font list and the operations through Writer,
 * and fromBytes reads the same sequence back through Reader in the same order, so the two must
 * change together. Reading builds everything in local lists and replaces the page's state only
 * when the whole file has been read with nothing left over.
 */
#include "platform/report/pageimage.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace cx
{

namespace
{

constexpr char kMagic[4] = {'C', 'X', 'P', 'G'};
// fromBytes accepts only this exact version, so any change to what toBytes writes must come with a
// new number.
constexpr quint16 kVersion = 1;
// A page with more than this many fonts or operations is not one the writer
// makes; such a file is refused rather than read into memory.
constexpr quint32 kMaxFonts = 4096;
// This is 4,194,304 operations; fromBytes also refuses a count larger than the remaining bytes
// could hold.
constexpr quint32 kMaxOperations = 1u << 22;
// Places and sizes beyond a hundred metres are not on any page; refusing them
// also keeps every rectangle's arithmetic inside an int.
constexpr qint32 kMaxCoordinate = 4'000'000;

// True for -4,000,000 through 4,000,000 inclusive, which is 4000 inches either way; two such
// values add up to at most 8,000,000, well inside an int.
bool sensible(qint32 value)
{
    return value >= -kMaxCoordinate && value <= kMaxCoordinate;
}

// Appends fixed-size values little-endian to the borrowed array; a double goes as its 64-bit
// pattern, and text as a 32-bit byte count followed by the UTF-8 bytes with no terminator.
class Writer
{
public:
    explicit Writer(QByteArray &out) : m_out(out) {}
    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v) { put(qToLittleEndian(v)); }
    void u32(quint32 v) { put(qToLittleEndian(v)); }
    void i32(qint32 v) { put(qToLittleEndian(v)); }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        put(qToLittleEndian(bits));
    }
    void text(const QString &s)
    {
        const QByteArray utf8 = s.toUtf8();
        u32(quint32(utf8.size()));
        m_out.append(utf8);
    }

private:
    template <typename T> void put(T v)
    {
        m_out.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    QByteArray &m_out;
};

// Reads the values Writer writes, from a position that only moves forward. A failed read clears
// m_ok for good, and every later read returns zero or an empty string, so a caller can read a
// group of fields and test ok() once afterwards.
class Reader
{
public:
    explicit Reader(const QByteArray &in) : m_in(in) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_in.size(); }
    quint8 u8() { return take<quint8>(); }
    quint16 u16() { return qFromLittleEndian(take<quint16>()); }
    quint32 u32() { return qFromLittleEndian(take<quint32>()); }
    qint32 i32() { return qFromLittleEndian(take<qint32>()); }
    double f64()
    {
        const quint64 bits = qFromLittleEndian(take<quint64>());
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString text()
    {
        const quint32 n = u32();
        // The length is checked against the bytes left before anything is copied, so a damaged
        // count cannot read past the array.
        if (!m_ok || n > quint64(m_in.size() - m_pos)) {
            m_ok = false;
            return {};
        }
        const QString s = QString::fromUtf8(m_in.constData() + m_pos, qsizetype(n));
        m_pos += n;
        return s;
    }
    bool magic()
    {
        // On a match the position is left just after the four bytes; on a mismatch the reader is
        // failed, so every later read gives nothing.
        if (m_in.size() < 4 || std::memcmp(m_in.constData(), kMagic, 4) != 0)
            return m_ok = false;
        m_pos = 4;
        return true;
    }
    qsizetype left() const { return m_in.size() - m_pos; }

private:
    template <typename T> T take()
    {
        T v{};
        if (!m_ok || left() < qsizetype(sizeof v)) {
            m_ok = false;
            return v;
        }
        std::memcpy(&v, m_in.constData() + m_pos, sizeof v);
        m_pos += sizeof v;
        return v;
    }
    const QByteArray &m_in;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

QString tr(const char *text)
{
    return QCoreApplication::translate("PageImage", text);
}

} // namespace

void PageImage::clear()
{
    m_fonts.clear();
    m_ops.clear();
}

// Fonts are compared whole with ==, so two fonts that differ in any field get separate slots; the
// index returned is what addText stores and what toBytes writes as 16 bits.
quint16 PageImage::fontIndex(const ReportFont &font)
{
    // A page uses a handful of fonts: a look along the list beats a hash.
    for (qsizetype i = 0; i < m_fonts.size(); ++i)
        if (m_fonts.at(i) == font)
            return quint16(i);
    m_fonts.append(font);
    return quint16(m_fonts.size() - 1);
}

void PageImage::addText(int x, int baseline, quint16 font, const QString &text)
{
    PageOperation op;
    op.kind = PageOperation::Text;
    // Width and height stay 0: a Text operation uses only the corner, with y as the baseline.
    op.rect = QRect(x, baseline, 0, 0);
    op.font = font;
    op.text = text;
    m_ops.append(std::move(op));
}

void PageImage::addLine(QPoint from, QPoint to, QRgb color, int width)
{
    PageOperation op;
    op.kind = PageOperation::Line;
    // The far end is stored as an offset: from (100, 200) to (400, 200) gives x 100, y 200, width
    // 300, height 0, and the painter adds it back.
    op.rect = QRect(from.x(), from.y(), to.x() - from.x(), to.y() - from.y());
    op.color = color;
    op.width = width;
    m_ops.append(op);
}

void PageImage::addBox(QRect rect, QRgb outline, std::optional<QRgb> fill, int width)
{
    PageOperation op;
    op.kind = PageOperation::Box;
    op.rect = rect;
    op.color = outline;
    // fill holds 0 when there is no fill; only filled decides whether fill is used.
    op.filled = fill.has_value();
    op.fill = fill.value_or(0);
    op.width = width;
    m_ops.append(op);
}

void PageImage::addImage(QRect rect, const QString &file)
{
    PageOperation op;
    op.kind = PageOperation::Image;
    op.rect = rect;
    // The file path goes in the text field, which the painter hands to its image cache.
    op.text = file;
    m_ops.append(op);
}

QByteArray PageImage::toBytes() const
{
    QByteArray out;
    out.reserve(64 + m_ops.size() * 40);
    out.append(kMagic, 4);
    Writer w(out);
    w.u16(kVersion);
    w.i32(m_size.width());
    w.i32(m_size.height());
    w.u32(quint32(m_fonts.size()));
    for (const ReportFont &f : m_fonts) {
        w.text(f.face);
        w.f64(f.points);
        w.u32(f.color);
        // Clamped to 0..1000 so the weight fits 16 bits and passes the check fromBytes makes on
        // it.
        w.u16(quint16(qBound(0, f.weight, 1000)));
        // Bit 1 is italic, bit 2 underline and bit 4 strike-out; fromBytes takes the byte apart
        // the same way.
        w.u8(quint8((f.italic ? 1 : 0) | (f.underline ? 2 : 0) | (f.strikeOut ? 4 : 0)));
    }
    w.u32(quint32(m_ops.size()));
    for (const PageOperation &op : m_ops) {
        // Every operation starts with kind, x and y (9 bytes); what follows depends on the kind,
        // and Text writes no width or height.
        w.u8(op.kind);
        w.i32(op.rect.x());
        w.i32(op.rect.y());
        switch (op.kind) {
        case PageOperation::Text:
            w.u16(op.font);
            w.text(op.text);
            break;
        case PageOperation::Line:
            w.i32(op.rect.width());
            w.i32(op.rect.height());
            w.u32(op.color);
            w.i32(op.width);
            break;
        case PageOperation::Box:
            w.i32(op.rect.width());
            w.i32(op.rect.height());
            w.u32(op.color);
            w.u8(op.filled ? 1 : 0);
            w.u32(op.fill);
            w.i32(op.width);
            break;
        case PageOperation::Image:
            w.i32(op.rect.width());
            w.i32(op.rect.height());
            w.text(op.text);
            break;
        }
    }
    return out;
}

bool PageImage::fromBytes(const QByteArray &bytes)
{
    // The page is emptied and its size reset first, so every false return leaves an empty page.
    clear();
    m_size = {};
    Reader r(bytes);
    // The || stops at a failed magic, so a version is read only from a file with the right start.
    if (!r.magic() || r.u16() != kVersion)
        return false;
    const qint32 width = r.i32();
    const qint32 height = r.i32();
    const quint32 fonts = r.u32();
    // Each font takes at least 19 bytes: a count beyond what is left is damage.
    if (!r.ok() || width < 0 || height < 0 || !sensible(width) || !sensible(height) ||
        fonts > kMaxFonts || fonts > quint64(r.left()) / 19)
        return false;
    QList<ReportFont> readFonts;
    // The loop stops at the first failed read; the count read next then fails too, and the check
    // after it refuses the file.
    for (quint32 i = 0; i < fonts && r.ok(); ++i) {
        ReportFont f;
        f.face = r.text();
        f.points = r.f64();
        f.color = r.u32();
        f.weight = r.u16();
        const quint8 flags = r.u8();
        f.italic = flags & 1;
        f.underline = flags & 2;
        f.strikeOut = flags & 4;
        // The writer writes weights of 0 to 1000 and sizes that are numbers.
        if (f.weight > 1000 || !std::isfinite(f.points))
            return false;
        readFonts.append(f);
    }
    const quint32 count = r.u32();
    // Each operation takes at least 9 bytes.
    if (!r.ok() || count > kMaxOperations || count > quint64(r.left()) / 9)
        return false;
    QList<PageOperation> ops;
    ops.reserve(count);
    for (quint32 i = 0; i < count && r.ok(); ++i) {
        PageOperation op;
        const quint8 kind = r.u8();
        const qint32 x = r.i32();
        const qint32 y = r.i32();
        // Coordinates are checked as soon as they are read, before any rectangle is built from
        // them.
        if (!sensible(x) || !sensible(y))
            return false;
        switch (kind) {
        case PageOperation::Text:
            op.kind = PageOperation::Text;
            op.rect = QRect(x, y, 0, 0);
            op.font = r.u16();
            op.text = r.text();
            // An index past the fonts read would send the painter to a font that is not there, so
            // such a file is refused.
            if (op.font >= readFonts.size())
                return false;
            break;
        case PageOperation::Line:
        case PageOperation::Box:
        case PageOperation::Image: {
            // The cast happens only inside these cases, so op.kind holds only a value of the enum;
            // any other byte reaches default and refuses the file.
            op.kind = PageOperation::Kind(kind);
            const qint32 w = r.i32();
            const qint32 h = r.i32();
            if (!sensible(w) || !sensible(h))
                return false;
            op.rect = QRect(x, y, w, h);
            // Images carry a file path and no colour or width; Lines carry colour then width;
            // Boxes put the fill flag and fill colour between these, the order toBytes writes
            // them.
            if (kind == PageOperation::Image) {
                op.text = r.text();
            } else {
                op.color = r.u32();
                if (kind == PageOperation::Box) {
                    op.filled = r.u8() != 0;
                    op.fill = r.u32();
                }
                op.width = r.i32();
            }
            break;
        }
        default:
            return false;
        }
        ops.append(std::move(op));
    }
    // A file with bytes left over after the last operation is refused, as is one that ran short.
    if (!r.ok() || !r.atEnd())
        return false;
    m_size = QSize(width, height);
    m_fonts = std::move(readFonts);
    m_ops = std::move(ops);
    return true;
}

// The bytes are built in full before the file is opened; a failed open, a short write or a failed
// flush each give false, with the file's own error text in the message.
bool PageImage::save(const QString &path, QString *error) const
{
    QFile file(path);
    const QByteArray bytes = toBytes();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = tr("The page %1 could not be written: %2").arg(path, file.errorString());
        file.close();
        return false;
    }
    return true;
}

bool PageImage::load(const QString &path, QString *error)
{
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tr("The page %1 could not be read: %2").arg(path, file.errorString());
        return false;
    }
    // A page file of the writer's is far smaller; anything larger is not one.
    constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    // A file over 64 MiB is refused unread; otherwise it is read in one piece and parsed by
    // fromBytes, which leaves the page empty when it fails.
    if (file.size() > kMaxBytes || !fromBytes(file.read(kMaxBytes))) {
        if (error)
            *error = tr("The file %1 is not a page of a report.").arg(path);
        return false;
    }
    return true;
}

} // namespace cx
