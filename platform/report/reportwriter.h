#pragma once
// The report engine at work: lays one layout's bands out on pages and sends
// each finished page either into a page list (page files on disk, for the
// preview or for printing later) or straight to a printer.
//
// The program opens a writer with its layout, may change controls by number
// (text, picture, font) before the first band, says where pages go, then
// prints detail bands one at a time; the writer starts a page with the page
// header, moves to a new page when the next band does not fit in the body,
// and closes each page with the page footer. Values of Field and Memo
// controls come from the values function by the control's source name and
// are shown through the formatter with the control's picture; the writer
// itself knows nothing of what it prints.
//
// Text that does not fit its control is cut at the control's right edge
// (whole characters); a memo's lines beyond the control's height are left
// out. A font that is not installed is drawn in the fallback face.
#include "platform/report/pageimage.h"
#include "platform/report/reportlayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>

class QPrinter;

namespace cx
{

class PageQueue;

class ReportWriter
{
public:
    using Formatter = std::function<QString(const QVariant &value, const QString &picture)>;
    using Values = std::function<QVariant(const QString &name)>;

    explicit ReportWriter(ReportLayout layout);
    ~ReportWriter();
    ReportWriter(const ReportWriter &) = delete;
    ReportWriter &operator=(const ReportWriter &) = delete;

    ReportLayout &layout() { return m_layout; }
    const ReportLayout &layout() const { return m_layout; }
    ReportControl *control(int number) { return m_layout.control(number); }
    // Gives every control, from the first to the last, this font (and makes
    // it the report's font for controls added later).
    void setFontOfEveryControl(const ReportFont &font);

    void setFormatter(Formatter formatter) { m_format = std::move(formatter); }
    void setValues(Values values) { m_values = std::move(values); }

    // Where pages go; set before the first band. Into a page list, each page
    // `pageSize` thousandths of an inch:
    void routeToPageList(PageQueue &pages, QSize pageSize);
    // Straight to a printer, in the layout's orientation, `copies` times.
    // Qt's print engines spool a job and hand it to the print system when it
    // ends; the writer spools the finished pages itself (on disk, like a page
    // list) and hands them over in close(), which is the same moment, so a
    // run that is abandoned never reaches the printer.
    void routeToPrinter(QPrinter &printer, int copies = 1);
    bool routedToPrinter() const { return m_printer != nullptr; }

    // Prints detail band `band` (index into the layout's details). False when
    // a page could not be written or printed (errorText() says why); nothing
    // more is printed then.
    bool printDetail(int band = 0);
    // Finishes the page being filled, if any.
    bool endPage();
    // Ends the run: the last page is finished and, on the printer route, the
    // job handed to the printer. False when that failed.
    bool close();
    // Abandons the run: on the printer route nothing is printed.
    void abort();

    int pageCount() const { return m_pageNumber; } // finished pages and the one being filled
    bool hasOpenPage() const { return m_pageOpen; }
    bool failed() const { return !m_error.isEmpty(); }
    QString errorText() const { return m_error; }

    // A printer's paper, in thousandths of an inch, turned for the orientation.
    static QSize paperSize(const QPrinter &printer, bool landscape);
    // Letter paper, for pages that no printer has yet sized.
    static QSize letterSize(bool landscape);

private:
    struct Metrics {
        QFont font;
        QFontMetricsF fm;
        qreal ascent = 0;
        qreal lineSpacing = 0;
        std::array<float, 256> latin; // advance of each Latin-1 character, -1 unknown
        QHash<char16_t, qreal> others;
        explicit Metrics(const QFont &f);
        qreal quickWidth(const QString &text);
    };

    void startPage();
    bool finishPage();
    void drawBand(const ReportBand &band, QPoint origin);
    void drawControl(const ReportControl &control, QPoint origin);
    void drawText(const ReportControl &control, QPoint origin, QString text);
    void drawMemo(const ReportControl &control, QPoint origin, const QString &text);
    Metrics &metrics(const ReportFont &font);
    // The longest start of text (whole characters) that is at most `width` wide.
    QString fitted(const QString &text, qreal width, Metrics &m);
    QString valueText(const ReportControl &control);
    QSize imageSize(const QString &file);

    ReportLayout m_layout;
    Formatter m_format;
    Values m_values;
    PageQueue *m_pages = nullptr;
    QPrinter *m_printer = nullptr;
    std::unique_ptr<PageQueue> m_spool;
    int m_copies = 1;
    QSize m_pageSize;
    PageImage m_page;
    bool m_pageOpen = false;
    int m_pageNumber = 0;
    int m_flowY = 0;
    bool m_bandOnPage = false;
    QString m_error;
    QHash<QString, std::shared_ptr<Metrics>> m_metrics;
    QHash<QString, QSize> m_imageSizes;
};

} // namespace cx
