/*
 * Lays a ReportLayout out on pages. printDetail stacks detail bands down the body; a page is
 * opened, with its header drawn, when a band needs one, and finished, with its footer drawn and
 * saved as a file into a PageQueue, when the next band would pass the body's bottom. Pages go
 * either to the caller's page list or to the writer's own spool queue, which close() hands to
 * printPages. Text is measured through Metrics cached per font, and fitted cuts it at whole
 * characters to stay inside its control. Once m_error is set, every later step stops.
 */
#include "platform/report/reportwriter.h"

#include "platform/report/fontmap.h"
#include "platform/report/pagequeue.h"
#include "platform/report/printpages.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPageLayout>
#include <QPrinter>
#include <QTextBoundaryFinder>

#include <cmath>

namespace cx
{

namespace
{

QString tr(const char *text)
{
    return QCoreApplication::translate("ReportWriter", text);
}

// The key holds every field that changes measured widths; colour is left out, so fonts differing
// only in colour share one Metrics. Arial, 8 points, weight 700, italic gives "Arial|8|700|1".
QString metricsKey(const ReportFont &f)
{
    return f.face + QLatin1Char('|') + QString::number(f.points) + QLatin1Char('|') +
           QString::number(f.weight) + QLatin1Char('|') +
           QString::number((f.italic ? 1 : 0) | (f.underline ? 2 : 0) | (f.strikeOut ? 4 : 0));
}

// One line of text: line breaks and other control characters would break
// the line a single-line control stands for; trailing blanks are padding.
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

} // namespace

// -1 in latin means not measured yet; quickWidth fills each entry the first time its character is
// seen.
ReportWriter::Metrics::Metrics(const QFont &f) : font(f), fm(f)
{
    ascent = fm.ascent();
    lineSpacing = fm.lineSpacing();
    latin.fill(-1);
}

qreal ReportWriter::Metrics::quickWidth(const QString &text)
{
    // The sum of the characters' own advances: no shaping, so it is cheap.
    // Callers measure properly when this comes near the limit.
    qreal w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 256) {
            float &a = latin[c];
            if (a < 0)
                a = float(fm.horizontalAdvance(QChar(c)));
            w += a;
        } else if (QChar::isSurrogate(c)) {
            return fm.horizontalAdvance(text); // rare: measure the whole text
        } else {
            auto it = others.constFind(c);
            if (it == others.constEnd())
                it = others.insert(c, fm.horizontalAdvance(QChar(c)));
            w += *it;
        }
    }
    return w;
}

// The default formatter ignores the picture and gives the value's plain string, until setFormatter
// replaces it.
ReportWriter::ReportWriter(ReportLayout layout)
    : m_layout(std::move(layout)),
      m_format([](const QVariant &v, const QString &) { return v.toString(); })
{
}

ReportWriter::~ReportWriter() = default;

// Each control gets its own copy of the font, so a later change to the layout's font no longer
// reaches these controls.
void ReportWriter::setFontOfEveryControl(const ReportFont &font)
{
    m_layout.font = font;
    for (ReportControl *c : m_layout.controls())
        c->font = font;
}

// Clearing m_printer keeps close() from handing pages to a printer set by an earlier
// routeToPrinter.
void ReportWriter::routeToPageList(PageQueue &pages, QSize pageSize)
{
    m_pages = &pages;
    m_printer = nullptr;
    m_pageSize = pageSize;
}

// A copy count below 1 becomes 1. The page size is taken from the layout's orientation now, so
// landscape must be set before this call.
void ReportWriter::routeToPrinter(QPrinter &printer, int copies)
{
    m_spool = std::make_unique<PageQueue>();
    m_pages = m_spool.get();
    m_printer = &printer;
    m_copies = qMax(1, copies);
    m_pageSize = paperSize(printer, m_layout.landscape);
}

// Only a copy of the printer's page layout is turned; the printer keeps its own orientation.
// Letter paper in portrait gives 8.5 by 11 inches, so 8500 by 11000.
QSize ReportWriter::paperSize(const QPrinter &printer, bool landscape)
{
    QPageLayout layout = printer.pageLayout();
    layout.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QRectF inches = layout.fullRect(QPageLayout::Inch);
    return QSize(int(std::lround(inches.width() * 1000)), int(std::lround(inches.height() * 1000)));
}

QSize ReportWriter::letterSize(bool landscape)
{
    return landscape ? QSize(11000, 8500) : QSize(8500, 11000);
}

// shared_ptr keeps each Metrics at a fixed address, so the returned reference stays valid when
// later inserts grow the hash.
ReportWriter::Metrics &ReportWriter::metrics(const ReportFont &font)
{
    const QString key = metricsKey(font);
    auto it = m_metrics.find(key);
    if (it == m_metrics.end())
        it = m_metrics.insert(key, std::make_shared<Metrics>(pageFont(font)));
    return **it;
}

// A band's height includes its y offset. A page is changed only when a band already stands on it,
// so a first band taller than the body is drawn rather than moving pages forever. With the body at
// y 1000 and height 9000, its bottom()+1 is 10000; a flow position of 9500 and a band of 600 reach
// 10100, so a new page begins.
bool ReportWriter::printDetail(int band)
{
    if (failed() || band < 0 || band >= m_layout.details.size())
        return false;
    const ReportBand &detail = m_layout.details.at(band);
    const int height = detail.rect.y() + detail.rect.height();
    if (m_pageOpen && m_bandOnPage && m_flowY + height > m_layout.body.bottom() + 1) {
        if (!finishPage())
            return false;
    }
    if (!m_pageOpen)
        startPage();
    drawBand(detail, QPoint(m_layout.body.x(), m_flowY));
    m_flowY += height;
    m_bandOnPage = true;
    return !failed();
}

// With no page open this succeeds without making an empty page.
bool ReportWriter::endPage()
{
    if (failed())
        return false;
    return !m_pageOpen || finishPage();
}

// The page number goes up before the header is drawn, so a PageNumber control in the header shows
// the new page's number.
void ReportWriter::startPage()
{
    m_page.clear();
    m_page.setSize(m_pageSize);
    m_pageOpen = true;
    m_bandOnPage = false;
    ++m_pageNumber;
    m_flowY = m_layout.body.y();
    if (!m_layout.header.isEmpty())
        drawBand(m_layout.header, m_layout.header.rect.topLeft());
}

// m_pageOpen is cleared before anything can fail, so a page that failed to save is not finished a
// second time. The file is added to the list only after it was saved.
bool ReportWriter::finishPage()
{
    if (!m_layout.footer.isEmpty())
        drawBand(m_layout.footer, m_layout.footer.rect.topLeft());
    m_pageOpen = false;
    if (!m_pages) {
        m_error = tr("The report has nowhere to put its pages.");
        return false;
    }
    const QString file = m_pages->nextFileName();
    if (file.isEmpty()) {
        m_error = m_pages->errorText();
        return false;
    }
    QString error;
    if (!m_page.save(file, &error)) {
        m_error = error;
        return false;
    }
    m_pages->append(file);
    return true;
}

// The spool is cleared whether printing worked or not, so a second close() prints nothing again.
// Copies are printed uncollated.
bool ReportWriter::close()
{
    if (!failed() && m_pageOpen)
        finishPage();
    if (!failed() && m_printer && m_spool && !m_spool->isEmpty()) {
        const QString error = printPages(*m_spool, *m_printer, m_copies, false, m_layout.jobTitle);
        if (!error.isEmpty())
            m_error = error;
    }
    if (m_spool)
        m_spool->clear();
    return !failed();
}

// m_error and the page count are left as they were.
void ReportWriter::abort()
{
    m_pageOpen = false;
    if (m_spool)
        m_spool->clear();
}

void ReportWriter::drawBand(const ReportBand &band, QPoint origin)
{
    for (const ReportControl &c : band.controls)
        if (!c.hidden)
            drawControl(c, origin);
}

// Without a values function a Field or Memo shows an empty QVariant's text, which is empty. An
// empty picture bypasses the formatter.
QString ReportWriter::valueText(const ReportControl &control)
{
    switch (control.kind) {
    case ControlKind::Text:
        return control.text;
    case ControlKind::Field:
    case ControlKind::Memo: {
        const QVariant value = m_values ? m_values(control.source) : QVariant();
        return control.picture.isEmpty() ? value.toString() : m_format(value, control.picture);
    }
    case ControlKind::PageNumber:
        return control.picture.isEmpty()
                   ? QString::number(m_pageNumber)
                   : m_format(QVariant(qint64(m_pageNumber)), control.picture);
    default:
        return {};
    }
}

// Pixels are converted at 96 to the inch: 192 by 96 pixels give 2000 by 1000 thousandths. An
// unreadable file caches an invalid size, so it is not opened again.
QSize ReportWriter::imageSize(const QString &file)
{
    auto it = m_imageSizes.constFind(file);
    if (it != m_imageSizes.constEnd())
        return *it;
    // An image's own size: its pixels at the resolution it was saved with,
    // or at the screen's usual 96 to the inch.
    QImageReader reader(file);
    const QSize pixels = reader.size();
    QSize size;
    if (pixels.isValid())
        size = QSize(pixels.width() * 1000 / 96, pixels.height() * 1000 / 96);
    m_imageSizes.insert(file, size);
    return size;
}

void ReportWriter::drawControl(const ReportControl &c, QPoint origin)
{
    const QRect rect = c.rect.translated(origin);
    switch (c.kind) {
    case ControlKind::Text:
    case ControlKind::Field:
    case ControlKind::PageNumber:
        drawText(c, origin, valueText(c));
        break;
    case ControlKind::Memo:
        drawMemo(c, origin, valueText(c));
        break;
    case ControlKind::Box:
        m_page.addBox(rect, c.color, c.fill, c.lineWidth);
        break;
    case ControlKind::Line:
        // The end point adds the rectangle's width and height, not bottomRight(), which QRect puts
        // one unit short. A rectangle at 0,0 of width 100 and height 0 draws a line from 0,0 to
        // 100,0.
        m_page.addLine(rect.topLeft(), rect.topLeft() + QPoint(c.rect.width(), c.rect.height()),
                       c.color, c.lineWidth);
        break;
    case ControlKind::Image: {
        if (c.text.trimmed().isEmpty())
            break;
        QRect target = rect;
        // Only the missing measure comes from the image: width 0 and height 500 keeps 500 and
        // takes the image's own width.
        if (target.width() <= 0 || target.height() <= 0) {
            const QSize own = imageSize(c.text);
            if (!own.isValid())
                break; // not a readable image: nothing is drawn
            target.setSize(QSize(target.width() > 0 ? target.width() : own.width(),
                                 target.height() > 0 ? target.height() : own.height()));
        }
        m_page.addImage(target, c.text);
        break;
    }
    }
}

// The baseline is placed at the control's top plus the font's ascent. A width of 0 or less means
// no limit and no justification. Centred text 400 wide in a control 1000 wide starts 300 in from
// its left edge.
void ReportWriter::drawText(const ReportControl &c, QPoint origin, QString text)
{
    text = oneLine(std::move(text));
    if (text.isEmpty())
        return;
    const ReportFont &font = c.font ? *c.font : m_layout.font;
    Metrics &m = metrics(font);
    const QRect rect = c.rect.translated(origin);
    const qreal limit = rect.width() > 0 ? rect.width() : std::numeric_limits<qreal>::max();
    text = fitted(text, limit, m);
    if (text.isEmpty())
        return;
    int x = rect.x();
    if (c.justify != Justify::Left && rect.width() > 0) {
        const qreal w = m.fm.horizontalAdvance(text);
        x = c.justify == Justify::Right ? int(std::lround(rect.x() + rect.width() - w))
                                        : int(std::lround(rect.x() + (rect.width() - w) / 2));
    }
    m_page.addText(x, int(std::lround(rect.y() + m.ascent)), m_page.fontIndex(font), text);
}

// maxLines is the whole number of line spacings in the height: a height of 500 with spacing 150
// gives 3 lines. CR LF and lone CR count as line breaks like LF; inside a paragraph, runs of
// blanks collapse, since empty words are skipped.
void ReportWriter::drawMemo(const ReportControl &c, QPoint origin, const QString &text)
{
    const ReportFont &font = c.font ? *c.font : m_layout.font;
    Metrics &m = metrics(font);
    const QRect rect = c.rect.translated(origin);
    const qreal limit = rect.width() > 0 ? rect.width() : std::numeric_limits<qreal>::max();
    // At least one line, whatever the control's height.
    const int maxLines = qMax(1, rect.height() > 0 ? int(rect.height() / m.lineSpacing) : 1);
    QStringList lines;
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normal.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QString line;
        const QStringList words = oneLine(paragraph).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (m.fm.horizontalAdvance(candidate) <= limit) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line = word;
            // A word wider than the control is broken where it reaches the edge.
            while (m.fm.horizontalAdvance(line) > limit && lines.size() < maxLines) {
                QString part = fitted(line, limit, m);
                // fitted returns empty when even the first character is too wide; one character,
                // or a whole surrogate pair, is then taken, so the loop always moves on.
                if (part.isEmpty())
                    part = line.left(line.at(0).isHighSurrogate() && line.size() > 1 ? 2 : 1);
                lines << part;
                line = line.mid(part.size());
            }
            // Once the lines are full, the remaining words and paragraphs are dropped.
            if (lines.size() >= maxLines)
                break;
        }
        if (lines.size() >= maxLines)
            break;
        // An empty paragraph adds an empty line; the drawing loop skips it but still leaves its
        // height blank.
        lines << line;
    }
    const quint16 fontIndex = m_page.fontIndex(font);
    for (int i = 0; i < lines.size() && i < maxLines; ++i) {
        if (lines.at(i).isEmpty())
            continue;
        m_page.addText(rect.x(), int(std::lround(rect.y() + m.ascent + i * m.lineSpacing)),
                       fontIndex, lines.at(i));
    }
}

// The 0.98 margin leaves room for the kerning and shaping the quick sum ignores; only texts above
// it are measured properly. The search relies on a longer start never being narrower, and finds
// the longest grapheme boundary whose start fits. Blanks at the end of the cut are removed; an
// empty result means not even the first character fits.
QString ReportWriter::fitted(const QString &text, qreal width, Metrics &m)
{
    // Most texts are well inside their column: the cheap sum of advances says
    // so. Near or over the edge the text is measured as it will be drawn.
    if (m.quickWidth(text) <= width * 0.98 || m.fm.horizontalAdvance(text) <= width)
        return text;
    // Cut at a character boundary (never inside a surrogate pair or between
    // a letter and its accent): the longest start that fits.
    QList<qsizetype> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary returns -1 past the end, which stops the loop; position 0 is never collected.
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
        bounds << p;
    qsizetype lo = 0, hi = bounds.size() - 1, best = -1;
    while (lo <= hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (m.fm.horizontalAdvance(text.left(bounds.at(mid))) <= width) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (best < 0)
        return {};
    QString cut = text.left(bounds.at(best));
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut;
}

} // namespace cx
