#pragma once
// One page of a page list drawn on the screen at a zoom factor: a white page
// box, and on it the page image read from its file. Turning a page reads one
// file; nothing of the report is run again.
#include "platform/report/pageimage.h"
#include "platform/report/pagepainter.h"

#include <QWidget>

namespace cx
{

class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    // Shows the page file (an empty name or a file that is no page shows the
    // white box only). pageCount fills the page-count mark.
    void showPage(const QString &file, int pageCount);
    const PageImage &page() const { return m_page; }
    // The page's size at 100%, in pixels of this screen.
    QSizeF pageSizeAt100() const;
    // Sizes the view for the factor: the scroll region is the page plus 10
    // (in 100% pixels) times the factor, the white box the page plus 8.
    void setFactor(double factor);
    double factor() const { return m_factor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double pixelsPerInch() const;

    PageImage m_page;
    PagePainter m_painter;
    int m_pageCount = 0;
    double m_factor = 1;
};

} // namespace cx
