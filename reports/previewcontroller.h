#pragma once
// What the report preview does, apart from its window: the page shown, the
// zoom list and its four worked-out factors, the marks, and the page list as
// the print dialog leaves it. Widget-free: ReportPreview shows it, tests
// drive it.
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace cx
{

class PageQueue;

class PreviewController
{
public:
    // The zoom list: "Width", then 25% to 200% in steps of 25.
    static constexpr int kWidthEntry = 0;
    static constexpr int kLastEntry = 8;
    static QStringList zoomEntries();
    // The factor of a percentage entry (1 is 25%, 8 is 200%).
    static double entryFactor(int entry) { return entry * 0.25; }

    explicit PreviewController(PageQueue &pages);

    PageQueue &pages() const { return m_pages; }
    int pageCount() const;
    int currentPage() const { return m_current; } // from 1; 0 without pages
    QString statusText() const;                   // "Page n of m"

    bool canGoBack() const { return m_current > 1; }
    bool canGoOn() const { return m_current < pageCount(); }
    bool canJump() const { return pageCount() > 1; }
    void goTo(int page); // bounded to the pages there are
    void first() { goTo(1); }
    void previous() { goTo(m_current - 1); }
    void next() { goTo(m_current + 1); }
    void last() { goTo(pageCount()); }

    // The four factors, from the window's inside size and the size of page 1
    // as shown at 100% (each plus 10), in the same units. Also sets the
    // starting zoom: the fit-page factor, at least 0.5 (at most 2.0).
    void workOutFactors(QSizeF window, QSizeF page);
    double fitWidth() const { return m_fitWidth; }
    double quarterWidth() const { return m_quarterWidth; }
    double quarterHeight() const { return m_quarterHeight; }
    double fitPage() const { return m_fitPage; }

    int zoomEntry() const { return m_entry; }
    double factor() const; // of the current entry
    void setZoomEntry(int entry);
    void zoomIn();
    void zoomOut();
    // Where the page goes for the current factor: to the left edge (and the
    // horizontal scroll to 0) when it does not exceed fit width, to the top
    // (and the vertical scroll to 0) when it does not exceed fit page.
    bool resetsHorizontal() const { return factor() <= m_fitWidth + 1e-9; }
    bool resetsVertical() const { return factor() <= m_fitPage + 1e-9; }

    bool isMarked(int page) const;
    int markedCount() const { return m_markedCount; }
    void toggleMark(); // the current page

    enum class Range { All, Marked, Unmarked, Pages };
    // What the print dialog's OK leaves to print: the pages outside the
    // choice are taken out of the list (from the last to the first) and their
    // files deleted.
    void keepPages(Range range, int from = 1, int to = 0);

private:
    PageQueue &m_pages;
    int m_current = 0;
    double m_fitWidth = 1, m_quarterWidth = 1, m_quarterHeight = 1, m_fitPage = 1;
    int m_entry = 4;
    QList<bool> m_marks;
    int m_markedCount = 0;
};

} // namespace cx
