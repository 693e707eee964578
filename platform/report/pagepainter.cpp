/*
 * Draws a page image's operations in order onto a painter, and writes single pages to SVG. paint
 * first turns each of the page's fonts into a QFont through a cache keyed by the font's fields,
 * then replays the operations, changing font, pen and brush only when an operation needs different
 * ones. Pictures are read once per file and held in a cache of up to 32 entries, unreadable ones
 * included, so a missing picture is not read again for each page.
 */
#include "platform/report/pagepainter.h"

#include "platform/report/fontmap.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPen>
#include <QSaveFile>
#include <QSvgGenerator>

namespace cx
{

namespace
{

// Colour is left out of the key because it is set on the pen, not the QFont; fonts that differ
// only in colour share one QFont.
QString fontKey(const ReportFont &f)
{
    return f.face + QLatin1Char('|') + QString::number(f.points) + QLatin1Char('|') +
           QString::number(f.weight) + QLatin1Char('|') +
           QString::number((f.italic ? 1 : 0) | (f.underline ? 2 : 0) | (f.strikeOut ? 4 : 0));
}

QPen linePen(QRgb color, int width)
{
    // Width 0 is the thinnest line the device draws.
    QPen pen{QColor::fromRgba(color)};
    // Negative widths become 0; a cosmetic pen of width 0 stays one device pixel at any scale,
    // where a width of 1 would be a thousandth of an inch.
    pen.setWidth(qMax(0, width));
    pen.setCosmetic(width <= 0);
    return pen;
}

} // namespace

PagePainter::PagePainter() : m_images(32) {}

PagePainter::~PagePainter() = default;

void PagePainter::beginPage(QPainter &painter, const QPaintDevice &device)
{
    painter.resetTransform();
    // One unit becomes dpi/1000 device pixels: at 600 dpi that is 0.6 pixels, so a page 8500 units
    // wide spans 5100 pixels.
    painter.scale(device.logicalDpiX() / 1000.0, device.logicalDpiY() / 1000.0);
}

const QFont &PagePainter::font(const ReportFont &font)
{
    const QString key = fontKey(font);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end())
        it = m_fonts.insert(key, pageFont(font));
    return *it;
}

const QImage *PagePainter::image(const QString &file)
{
    // Failed reads are cached as null images and give nullptr here, so each unreadable file costs
    // one read attempt per painter.
    if (QImage *cached = m_images.object(file))
        return cached->isNull() ? nullptr : cached;
    auto *img = new QImage;
    QImageReader reader(file);
    // Anything larger than a poster is not a picture for a page.
    reader.setAllocationLimit(256);
    reader.read(img);
    // The cache owns the image from here and may delete it once more than 32 are held, so the
    // pointer returned is meant for immediate use.
    m_images.insert(file, img);
    return img->isNull() ? nullptr : img;
}

void PagePainter::paint(QPainter &painter, const PageImage &page, int pageCount)
{
    const QList<ReportFont> &fonts = page.fonts();
    QList<QFont> qfonts;
    qfonts.reserve(fonts.size());
    for (const ReportFont &f : fonts)
        qfonts << font(f);

    // With no count to show, the mark counts as done and is printed as it stands.
    bool markDone = pageCount <= 0;
    int currentFont = -1;
    QRgb currentColor = 0;
    bool penSet = false;
    painter.save();
    for (const PageOperation &op : page.operations()) {
        switch (op.kind) {
        case PageOperation::Text: {
            if (op.font >= qfonts.size())
                break;
            // Font and pen are set only when they change; Line and Box put their own pen on the
            // painter and clear penSet, so the next text sets its colour again.
            if (currentFont != op.font) {
                painter.setFont(qfonts.at(op.font));
                currentFont = op.font;
            }
            const QRgb color = fonts.at(op.font).color;
            if (!penSet || color != currentColor) {
                painter.setPen(QColor::fromRgba(color));
                currentColor = color;
                penSet = true;
            }
            if (!markDone && op.text.contains(PageImage::pageCountMark())) {
                QString text = op.text;
                // Only the first mark on the page is replaced: its five characters become the
                // count padded with spaces to five, so 42 gives "42   " and the text keeps its
                // length.
                text.replace(text.indexOf(PageImage::pageCountMark()), 5,
                             QString::number(pageCount).leftJustified(5, QLatin1Char(' '), true));
                painter.drawText(QPoint(op.rect.x(), op.rect.y()), text);
                markDone = true;
            } else {
                painter.drawText(QPoint(op.rect.x(), op.rect.y()), op.text);
            }
            break;
        }
        case PageOperation::Line:
            painter.setPen(linePen(op.color, op.width));
            penSet = false;
            // The stored width and height are the offset from the first end to the second.
            painter.drawLine(op.rect.topLeft(),
                             op.rect.topLeft() + QPoint(op.rect.width(), op.rect.height()));
            break;
        case PageOperation::Box:
            painter.setPen(linePen(op.color, op.width));
            penSet = false;
            if (op.filled)
                painter.setBrush(QColor::fromRgba(op.fill));
            else
                painter.setBrush(Qt::NoBrush);
            painter.drawRect(op.rect);
            // The brush is cleared after each box so no fill stays on the painter for what
            // follows.
            painter.setBrush(Qt::NoBrush);
            break;
        case PageOperation::Image:
            if (const QImage *img = image(op.text))
                painter.drawImage(QRectF(op.rect), *img);
            break;
        }
    }
    painter.restore();
}

bool PagePainter::saveAsSvg(const PageImage &page, const QString &path, int pageCount,
                            QString *error)
{
    // Written beside the target and renamed over it, so a failed save leaves
    // whatever file was there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error =
                QCoreApplication::translate("PagePainter", "The file %1 could not be written: %2")
                    .arg(path, file.errorString());
        return false;
    }
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        // A resolution of 1000 makes one painter unit a thousandth of an inch, so page units pass
        // through unscaled and the view box is simply the page size.
        svg.setResolution(1000);
        svg.setSize(page.size());
        svg.setViewBox(QRect(QPoint(0, 0), page.size()));
        svg.setTitle(QFileInfo(path).completeBaseName());
        QPainter painter(&svg);
        // A painter of its own serves this one page, with fresh font and picture caches.
        PagePainter pages;
        pages.paint(painter, page, pageCount);
    }
    if (!file.commit()) {
        if (error)
            *error =
                QCoreApplication::translate("PagePainter", "The file %1 could not be written: %2")
                    .arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace cx
