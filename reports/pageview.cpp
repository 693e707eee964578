/*
 * Draws one page image over a dark fill, inside a white box sized to a zoom factor. showPage loads
 * the file, or gives it a default size, and then setFactor fixes the widget size from
 * pageSizeAt100. paintEvent repeats the same arithmetic so that the box matches that size. Page
 * sizes are in thousandths of an inch, which is why each conversion divides by 1000.
 */
#include "reports/pageview.h"

#include <QPainter>

#include <cmath>

namespace cx
{

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

double PageView::pixelsPerInch() const
{
    // A screen that reports no DPI falls back to 96, so sizes never come out as zero.
    return logicalDpiX() > 0 ? logicalDpiX() : 96;
}

void PageView::showPage(const QString &file, int pageCount)
{
    m_pageCount = pageCount;
    if (file.isEmpty() || !m_page.load(file))
        m_page.clear();
    // A failed load or a sizeless page gets 8500 by 11000 units (8.5 by 11 inches), so the box and
    // the scroll region keep a shape.
    if (!m_page.size().isValid() || m_page.size().isEmpty())
        m_page.setSize(QSize(8500, 11000));
    // Reapplying the current factor resizes the widget for the new page size.
    setFactor(m_factor);
    update();
}

QSizeF PageView::pageSizeAt100() const
{
    return QSizeF(m_page.size()) * pixelsPerInch() / 1000.0;
}

void PageView::setFactor(double factor)
{
    m_factor = factor;
    const QSizeF region = (pageSizeAt100() + QSizeF(10, 10)) * factor;
    // At 96 dpi and factor 1, a width of 8500 units gives 816 px, and adding 10 gives 826. ceil
    // rounds a fractional size up so the edge is not cut off.
    setFixedSize(int(std::ceil(region.width())), int(std::ceil(region.height())));
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const QSizeF box = (pageSizeAt100() + QSizeF(8, 8)) * m_factor;
    const double margin = 1 * m_factor;
    painter.fillRect(QRectF(QPointF(margin, margin), box), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The page sits 4 (100%) pixels inside the white box.
    painter.translate(margin + 4 * m_factor, margin + 4 * m_factor);
    // One scale maps page units to pixels. For example, factor 0.5 at 96 dpi gives 0.048 px per
    // unit.
    const double scale = m_factor * pixelsPerInch() / 1000.0;
    painter.scale(scale, scale);
    painter.setClipRect(QRect(QPoint(0, 0), m_page.size()));
    m_painter.paint(painter, m_page, m_pageCount);
}

} // namespace cx
