#pragma once
// One printed page as a list of drawing operations (text at a baseline, line,
// box, image) in thousandths of an inch from the paper's top-left corner,
// with the fonts the texts use. This is the page image a report writes to
// disk for each page of its page list; the preview, the printer, PDF and SVG
// all draw from it (PagePainter), so every page looks the same on each.
//
// File form ("page file"), little-endian: the magic "CXPG", a version, the
// page size, the fonts, then the operations. Texts are UTF-8. Reading checks
// every length against what is left of the file, so a damaged or foreign file
// is refused, never trusted.
#include "platform/report/reportlayout.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace cx
{

struct PageOperation {
    enum Kind : quint8 { Text = 1, Line = 2, Box = 3, Image = 4 };
    Kind kind = Text;
    // Text: x and baseline y of the text's start; Line: the two ends (x, y)
    // and (x + w, y + h); Box and Image: the rectangle.
    QRect rect;
    quint16 font = 0; // Text: index into the page's fonts
    QRgb color = 0xff000000;
    QRgb fill = 0; // Box: the fill colour when filled
    bool filled = false;
    qint32 width = 0; // Line and Box outline, thousandths of an inch
    QString text;     // Text: the words; Image: the file
};

class PageImage
{
public:
    // The text that a layout may print to get the number of pages: it is
    // replaced, on each page, by the count written in five places.
    static QString pageCountMark() { return QStringLiteral("~!@#$"); }

    QSize size() const { return m_size; }
    void setSize(QSize size) { m_size = size; }

    const QList<ReportFont> &fonts() const { return m_fonts; }
    const QList<PageOperation> &operations() const { return m_ops; }
    bool isEmpty() const { return m_ops.isEmpty(); }
    void clear();

    // The index of the font in this page, added when new.
    quint16 fontIndex(const ReportFont &font);
    void addText(int x, int baseline, quint16 font, const QString &text);
    void addLine(QPoint from, QPoint to, QRgb color, int width);
    void addBox(QRect rect, QRgb outline, std::optional<QRgb> fill, int width);
    void addImage(QRect rect, const QString &file);

    QByteArray toBytes() const;
    // False (and the page left empty) when the bytes are not a whole page file.
    bool fromBytes(const QByteArray &bytes);

    // Writes the page file; false with the reason in *error when it cannot.
    bool save(const QString &path, QString *error = nullptr) const;
    bool load(const QString &path, QString *error = nullptr);

private:
    QSize m_size;
    QList<ReportFont> m_fonts;
    QList<PageOperation> m_ops;
};

} // namespace cx
