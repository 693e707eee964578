/*
 * Holds the preview's state without widgets: the current page, the zoom entry with its worked-out
 * fit factors, and one mark per page. The marks are kept in a list parallel to the PageQueue.
 * keepPages removes entries from the queue and the marks together, so their indexes stay aligned.
 * The fit factors keep their defaults of 1 until workOutFactors is called.
 */
#include "reports/previewcontroller.h"

#include "platform/report/pagequeue.h"

#include <QCoreApplication>

#include <cmath>

namespace cx
{

namespace
{

// Factors are decimals with two places.
double twoPlaces(double value)
{
    // The 1e-7 nudge stops a product such as 129.9999999 from flooring to 1.29 instead of 1.3.
    return std::floor(value * 100 + 1e-7) / 100;
}

double quarters(double value)
{
    // Rounds down to a quarter with the same nudge: 1.74 gives 1.5.
    return std::floor(value * 4 + 1e-7) / 4;
}

} // namespace

QStringList PreviewController::zoomEntries()
{
    // Index 0 (kWidthEntry) is the fit-width choice, and each entry n after it is n times 25%.
    QStringList out{QCoreApplication::translate("ReportPreview", "Width")};
    for (int percent = 25; percent <= 200; percent += 25)
        out << QStringLiteral("%1%").arg(percent);
    return out;
}

PreviewController::PreviewController(PageQueue &pages) : m_pages(pages)
{
    // Starts with one clear mark per page, which matches m_markedCount starting at 0.
    m_marks = QList<bool>(pages.count(), false);
    // With no pages the current page is 0, so the status reads "Page 0 of 0".
    m_current = pages.isEmpty() ? 0 : 1;
}

int PreviewController::pageCount() const
{
    return m_pages.count();
}

QString PreviewController::statusText() const
{
    return QCoreApplication::translate("ReportPreview", "Page %1 of %2")
        .arg(m_current)
        .arg(pageCount());
}

void PreviewController::goTo(int page)
{
    // Clamps into 1 to the page count: goTo(7) with 5 pages lands on 5.
    m_current = pageCount() == 0 ? 0 : qBound(1, page, pageCount());
}

void PreviewController::workOutFactors(QSizeF window, QSizeF page)
{
    // Skipping a non-positive size avoids a division by zero and keeps the previous factors.
    if (page.width() <= 0 || page.height() <= 0)
        return;
    // For a window 1025 wide and a page 500 wide, (1025 - 25) / 500 gives 2.0. The floor of 0.01
    // keeps the factor positive in narrow windows.
    m_fitWidth = qMax(0.01, twoPlaces((window.width() - 25) / page.width()));
    m_quarterWidth = quarters(window.width() / page.width());
    m_quarterHeight = quarters((window.height() - 18) / page.height());
    // The smaller quarter factor fits the page both ways.
    m_fitPage = qMin(m_quarterWidth, m_quarterHeight);
    // The starting zoom is the fit-page factor, at least 50%; a window that
    // holds the whole page at more than 200% shows it at 200%.
    const double start = qBound(0.5, m_fitPage, entryFactor(kLastEntry));
    // start is a multiple of 0.25 between 0.5 and 2.0, so dividing gives entry 2 to 8. For
    // example, 0.75 gives entry 3.
    m_entry = int(std::lround(start / 0.25));
}

double PreviewController::factor() const
{
    return m_entry == kWidthEntry ? m_fitWidth : entryFactor(m_entry);
}

void PreviewController::setZoomEntry(int entry)
{
    m_entry = qBound(kWidthEntry, entry, kLastEntry);
}

void PreviewController::zoomIn()
{
    if (m_entry == kWidthEntry) {
        // The entry just above the fit-width factor.
        int entry = 1;
        // With a fit width of 1.3, entries 1 to 5 (up to 1.25) are passed, and the loop stops at 6
        // (1.5).
        while (entry < kLastEntry && entryFactor(entry) <= m_fitWidth + 1e-9)
            ++entry;
        m_entry = entry;
        return;
    }
    m_entry = qMin(m_entry + 1, kLastEntry);
}

void PreviewController::zoomOut()
{
    if (m_entry == kWidthEntry) {
        // The entry of the fit-width factor: the largest not above it.
        int entry = kLastEntry;
        // With a fit width of 1.3, the loop steps down from 8 to 5 (1.25). A fit width below 0.25
        // stops at entry 1.
        while (entry > 1 && entryFactor(entry) > m_fitWidth + 1e-9)
            --entry;
        m_entry = entry;
        return;
    }
    // Never below the 25% entry.
    m_entry = qMax(m_entry - 1, 1);
}

bool PreviewController::isMarked(int page) const
{
    // A page out of range reads as unmarked rather than failing.
    return page >= 1 && page <= m_marks.size() && m_marks.at(page - 1);
}

void PreviewController::toggleMark()
{
    if (m_current < 1 || m_current > m_marks.size())
        return;
    bool &mark = m_marks[m_current - 1];
    mark = !mark;
    // Keeping the count in step means markedCount needs no scan.
    m_markedCount += mark ? 1 : -1;
}

void PreviewController::keepPages(Range range, int from, int to)
{
    if (range == Range::All)
        return;
    // A 'to' of 0 or less means up to the last page.
    if (to <= 0)
        to = pageCount();
    // Walking from the last page down means each removal only shifts pages that have already been
    // checked.
    for (int page = pageCount(); page >= 1; --page) {
        bool keep = true;
        switch (range) {
        case Range::Marked:
            keep = isMarked(page);
            break;
        case Range::Unmarked:
            keep = !isMarked(page);
            break;
        case Range::Pages:
            keep = page >= from && page <= to;
            break;
        case Range::All:
            break;
        }
        if (!keep) {
            // The count is lowered before removeAt, because isMarked reads the list.
            if (isMarked(page))
                --m_markedCount;
            m_marks.removeAt(page - 1);
            m_pages.remove(page - 1);
        }
    }
    // Re-clamps the current page to the shorter list: current 9 with 3 pages kept becomes 3, and
    // with none left it becomes 0.
    goTo(m_current);
}

} // namespace cx
