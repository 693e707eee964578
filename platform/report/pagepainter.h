#pragma once
// Draws page images (pageimage.h) on any painter: a preview widget at any
// zoom, a printer, a PDF file or an SVG file. The painter's unit must be a
// thousandth of an inch from the paper's top-left corner (beginPage sets that
// up for a device). Fonts and images are kept between pages, so turning a page
// costs the page's own drawing only.
#include "platform/report/pageimage.h"

#include <QCache>
#include <QFont>
#include <QHash>
#include <QImage>

class QPainter;
class QPaintDevice;

namespace cx
{

class PagePainter
{
public:
    PagePainter();
    ~PagePainter();

    // Scales the painter so that one unit is a thousandth of an inch on
    // `device` (the painter must be active on it).
    static void beginPage(QPainter &painter, const QPaintDevice &device);

    // Draws the page. pageCount > 0 replaces the first page-count mark of the
    // page's texts by the count in five places.
    void paint(QPainter &painter, const PageImage &page, int pageCount = 0);

    // The page as an SVG file, one unit a thousandth of an inch; false with
    // the reason in *error when the file cannot be written.
    static bool saveAsSvg(const PageImage &page, const QString &path, int pageCount,
                          QString *error = nullptr);

private:
    const QFont &font(const ReportFont &font);
    const QImage *image(const QString &file);

    QHash<QString, QFont> m_fonts;
    QCache<QString, QImage> m_images;
};

} // namespace cx
