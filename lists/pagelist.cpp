/*
 * Shows a ListController's page in a QTableView beside a separate 1-to-100 scroll bar, and passes
 * keys, wheel, scroll bar actions and clicks back to the controller. The view never scrolls the
 * data itself: the controller holds the rows, the highlight and the thumb, and its signals drive
 * syncPage, syncHighlight and syncThumb. While these set the view, m_syncing stops the view's
 * current-row change from coming back as setHighlight. Column widths come from a list format in
 * window units converted through the font. The pixels first shown are kept, so that currentFormat
 * writes back only the widths the user changed.
 */
#include "lists/pagelist.h"

#include "lists/columndelegate.h"
#include "lists/listcontroller.h"
#include "lists/listmoves.h"
#include "lists/pagemodel.h"
#include "platform/ui/listview.h"
#include "store/dateformat.h"
#include "store/picture.h"
#include "store/values.h"
#include "store/windowposition.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QWheelEvent>

#include <cmath>

namespace cx
{

namespace
{
// Each whole wheel notch scrolls three rows; eventFilter adds up the partial deltas until they
// make a notch.
constexpr int kRowsPerWheelStep = 3;
constexpr int kWheelStep = 120; // angle delta of one notch
} // namespace

PageList::PageList(ListController &controller, const QString &designedFormat, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_designed(designedFormat)
{
    m_model = new PageModel(controller, this);
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ColumnDelegate(
        *m_model, [this](int units) { return unitsToPixels(units); }, this));
    // The view's own vertical bar is off because the view only ever holds one page; the separate
    // bar shows the controller's thumb.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUpListView(m_view, rowHeight());
    QHeaderView *header = m_view->horizontalHeader();
    header->setSectionsMovable(true);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    // Both filters are needed: key presses arrive at the view, while wheel and resize events
    // arrive at its viewport.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    // The values are thumb positions, not rows, from 1 to ThumbSampler::kPositions; the page step
    // 10 only affects the slider's own arithmetic, since page actions are sent to the controller.
    m_scrollBar->setRange(1, ThumbSampler::kPositions);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setPageStep(10);
    m_scrollBar->setVisible(controller.scrollBarVisible());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_scrollBar);
    setFocusProxy(m_view);

    // scrollBarAction runs before the slider applies its value, which lets it replace that value.
    // On release, the thumb returns to the controller's position.
    connect(m_scrollBar, &QAbstractSlider::actionTriggered, this, &PageList::scrollBarAction);
    connect(m_scrollBar, &QAbstractSlider::sliderReleased, this, &PageList::syncThumb);
    connect(&controller, &ListController::pageChanged, this, &PageList::syncPage);
    connect(&controller, &ListController::highlightChanged, this, [this] { syncHighlight(); });
    connect(&controller, &ListController::thumbChanged, this, &PageList::syncThumb);
    connect(&controller, &ListController::scrollBarVisibilityChanged, m_scrollBar,
            &QWidget::setVisible);
    connect(&controller, &ListController::closeRequested, this, &PageList::closeRequested);
    // Only a QApplication has cursors, so headless runs under a plain QCoreApplication skip this.
    // Each busy true pushes a wait cursor and each false pops one, so they must come in pairs.
    connect(&controller, &ListController::busyChanged, this, [](bool busy) {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, &PageList::activated);
    // A click or arrow key in the view moves the controller's highlight. Changes that
    // syncHighlight makes are ignored through m_syncing.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncing && current.isValid())
                    m_controller.setHighlight(current.row());
            });

    // The designed format is shown and the page synced now, so the view has columns, rows and a
    // highlight before any saved layout is applied.
    setShownFormat(ListFormat::parse(designedFormat));
    syncPage();
}

PageList::~PageList() = default;

const ListFormat &PageList::format() const
{
    return m_model->format();
}

int PageList::unitsToPixels(int units) const
{
    // A horizontal window unit is a quarter of the font's average character width.
    return qRound(units * fontMetrics().averageCharWidth() / 4.0);
}

int PageList::pixelsToUnits(int pixels) const
{
    // The inverse of unitsToPixels; qMax keeps a zero character width from dividing by zero. At
    // width 8, 40 pixels gives 20 units, but rounding can make a round trip differ by one unit.
    return qRound(pixels * 4.0 / qMax(1, fontMetrics().averageCharWidth()));
}

QSize PageList::sizeHint() const
{
    // Every column at its width and a dozen rows: a window opens showing its
    // whole list where the screen allows (the window system caps it).
    constexpr int kRows = 12;
    const QHeaderView *header = m_view->horizontalHeader();
    int width = 0;
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i))
            width += header->sectionSize(i);
    // The frame is counted on both sides, and the bar's width is added even while the bar is
    // hidden.
    const int frame = 2 * m_view->frameWidth();
    const int bar = m_scrollBar->sizeHint().width();
    return {width + frame + bar,
            header->sizeHint().height() + kRows * rowHeight() + m_view->horizontalScrollBar()->sizeHint().height() + frame};
}

int PageList::rowHeight() const
{
    // Four pixels over the font height. The page size and the size hint both divide or multiply by
    // this same value.
    return fontMetrics().height() + 4;
}

int PageList::shownPixels(const ListColumn &column, const ListFormat &designed) const
{
    const int px = unitsToPixels(column.width);
    // Window units were measured in a narrower font than ours: a column the
    // user has not resized opens wide enough for its header and, for numbers,
    // dates and times, for the widest value its picture shows, so none is cut.
    // A width the user chose stays.
    for (const ListColumn &d : designed.columns())
        if (d.dataPosition == column.dataPosition && d.width != column.width)
            return px;
    const Picture picture = Picture::cached(column.picture);
    QString widest; // beside the header
    switch (picture.kind()) {
    case Picture::Kind::Date: // two-digit day and month, the longest month name
        widest = picture.format(dayNumber(QDate(2000, 9, 28)));
        break;
    case Picture::Kind::Time:
        widest = picture.format(timeValue(23, 59, 59));
        break;
    case Picture::Kind::Number:
        // A number picture of width w formats 10^w - 1, capped at 12 digits: width 5 gives 99999.
        // A width of 0 or less formats 0.
        widest = picture.format(picture.width() > 0 ? qint64(std::pow(10.0, qMin(picture.width(), 12))) - 1 : 0);
        break;
    default:
        break;
    }
    const int indent = column.indent > 0 ? unitsToPixels(column.indent) : 0;
    // The padding per side is twice the style's focus frame margin plus 4, and it is counted on
    // both sides: a margin of 2 gives 8 per side, 16 in all.
    const int margins = 2 * m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 4;
    const QFontMetrics &metrics = m_view->fontMetrics();
    const int value = metrics.horizontalAdvance(widest.trimmed()) + indent;
    const int header = metrics.horizontalAdvance(column.header);
    // The designed width is a floor, so this rule only ever widens a column.
    return qMax(px, qMax(value, header) + 2 * margins);
}

void PageList::setShownFormat(const ListFormat &format)
{
    QHeaderView *header = m_view->horizontalHeader();
    // Back to the designed order before the columns change under the header.
    for (int logical = 0; logical < header->count(); ++logical)
        header->moveSection(header->visualIndex(logical), logical);
    // The model's columns change before the sizes are set, so the header has a section for each
    // new column.
    m_model->setFormat(format);
    m_shownPixels.clear();
    const ListFormat designed = ListFormat::parse(m_designed);
    // Each logical column gets its resize mode and shown width. m_shownPixels keeps that width by
    // logical index, so that currentFormat can tell a user's resize apart from it.
    for (int i = 0; i < format.size(); ++i) {
        const ListColumn &c = format.at(i);
        header->setSectionResizeMode(i, c.isResizable() ? QHeaderView::Interactive
                                                        : QHeaderView::Fixed);
        const int px = shownPixels(c, designed);
        header->resizeSection(i, px);
        m_shownPixels << px;
    }
}

QString PageList::currentFormat() const
{
    const QHeaderView *header = m_view->horizontalHeader();
    const ListFormat &shown = m_model->format();
    ListFormat out = shown;
    out.columns().clear();
    // The walk is in visual order, so the saved text records the user's column order, while each
    // column's data is fetched by its logical index.
    for (int visual = 0; visual < shown.size(); ++visual) {
        const int logical = header->logicalIndex(visual);
        ListColumn c = shown.at(logical);
        const int px = header->sectionSize(logical);
        // A column the user did not resize keeps its width in units exactly.
        if (px != m_shownPixels.value(logical))
            c.width = pixelsToUnits(px);
        out.columns() << c;
    }
    return out.text();
}

bool PageList::applyLayout(const QString &savedFormat)
{
    const ListFormat saved = ListFormat::parse(savedFormat);
    const ListFormat &shown = m_model->format();
    // A saved format that is invalid or has another column count is refused, and the shown layout
    // stays.
    if (!saved.isValid() || saved.size() != shown.size())
        return false;
    // The saved columns must be the shown ones, each once, known by their data.
    QList<int> logicalOf;
    // Columns are matched by dataPosition. When two unused shown columns share it, the later one
    // is taken; a saved column with no unused match refuses the whole layout.
    for (const ListColumn &s : saved.columns()) {
        int match = -1;
        for (int i = 0; i < shown.size(); ++i)
            if (shown.at(i).dataPosition == s.dataPosition && !logicalOf.contains(i))
                match = i;
        if (match < 0)
            return false;
        logicalOf << match;
    }
    // Only the widths are copied, by logical index, so headers, pictures and the other attributes
    // stay as shown.
    ListFormat widths = shown;
    for (int v = 0; v < saved.size(); ++v)
        widths.columns()[logicalOf.at(v)].width = saved.at(v).width;
    // setShownFormat first restores the designed order. The loop then moves each logical column to
    // its saved place, since logicalOf[v] is the logical column shown at visual position v.
    setShownFormat(widths);
    QHeaderView *header = m_view->horizontalHeader();
    for (int v = 0; v < logicalOf.size(); ++v)
        header->moveSection(header->visualIndex(logicalOf.at(v)), v);
    return true;
}

void PageList::restoreLayout(IniFile &file, const QString &section, const QString &control,
                             const QString &dateFormat)
{
    // The built-in format takes the date format first. A saved layout is applied over it only when
    // it differs, and if applyLayout refuses it, the built-in layout stays.
    const QString builtIn = applyDateFormatToListFormat(m_designed, dateFormat);
    setShownFormat(ListFormat::parse(builtIn));
    const QString chosen = restoreListFormat(file, section, control, builtIn);
    if (chosen != builtIn)
        applyLayout(chosen);
}

void PageList::saveLayout(IniFile &file, const QString &section, const QString &control) const
{
    saveListFormat(file, section, control, currentFormat());
}

void PageList::syncPage()
{
    // The current column survives the reload; with no current index yet, it is column 0.
    const int column = qMax(0, m_view->currentIndex().column());
    m_model->pageChanged();
    syncHighlight(column);
}

void PageList::syncHighlight(int column)
{
    // A move the list made, not the user's click: shown without being
    // handed back to the list.
    m_syncing = true;
    // An empty page (-1) or a row past the model's end leaves the selection alone, but the scroll
    // bar and the thumb still sync.
    const int row = m_controller.highlightedRow();
    if (row >= 0 && row < m_model->rowCount()) {
        if (column < 0)
            column = qMax(0, m_view->currentIndex().column());
        const QModelIndex index = m_model->index(row, column);
        // The selection is only reset when the row changed or lost its selection, so an unchanged
        // highlight does not set the current index again.
        if (m_view->currentIndex().row() != row || !m_view->selectionModel()->isRowSelected(row))
            m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    }
    m_syncing = false;
    m_scrollBar->setVisible(m_controller.scrollBarVisible());
    syncThumb();
}

void PageList::syncThumb()
{
    // While the user drags the thumb it stays under the mouse.
    if (!m_scrollBar->isSliderDown())
        m_scrollBar->setValue(m_controller.thumbPosition());
}

void PageList::scrollBarAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        // The arrows scroll by one row and the page areas move by a page. The ends go to the top
        // or bottom of the whole view, not of the page.
        m_controller.scrollRows(1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        m_controller.scrollRows(-1);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        m_controller.pageDown();
        break;
    case QAbstractSlider::SliderPageStepSub:
        m_controller.pageUp();
        break;
    case QAbstractSlider::SliderToMinimum:
        m_controller.top();
        break;
    case QAbstractSlider::SliderToMaximum:
        m_controller.bottom();
        break;
    case QAbstractSlider::SliderMove:
        m_controller.moveThumb(m_scrollBar->sliderPosition());
        return; // the thumb follows the mouse until it is let go
    default:
        return;
    }
    // The slider applies this position once the action has been handled.
    m_scrollBar->setSliderPosition(m_controller.thumbPosition());
}

void PageList::updatePageSize()
{
    // At least one row, even when the viewport is shorter than a row: a 100-pixel viewport with
    // 20-pixel rows gives 5.
    m_controller.setPageSize(qMax(1, m_view->viewport()->height() / rowHeight()));
}

bool PageList::handleKey(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // The keys move the list as the record and page buttons do.
    static const QHash<int, ListMove> moves{
        {Qt::Key_Up, ListMove::Up},         {Qt::Key_Down, ListMove::Down},
        {Qt::Key_PageUp, ListMove::PageUp}, {Qt::Key_PageDown, ListMove::PageDown},
        {Qt::Key_Home, ListMove::Top},      {Qt::Key_End, ListMove::Bottom},
    };
    if (const auto move = moves.constFind(event->key()); move != moves.constEnd()) {
        applyListMove(m_controller, *move);
        return true;
    }
    // Backspace shortens the locator whatever modifiers are held.
    if (event->key() == Qt::Key_Backspace) {
        m_controller.backspace();
        return true;
    }
    const QString text = event->text();
    // Combinations with Ctrl, Alt or Meta, and keys without text, are left to the view.
    if (ctrl || (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) || text.isEmpty())
        return false;
    bool any = false;
    // Each printable character of the text goes to the locator in turn. A key whose text has only
    // unprintable characters is not taken.
    for (QChar c : text) {
        if (c.isPrint()) {
            m_controller.typeCharacter(c);
            any = true;
        }
    }
    return any;
}

bool PageList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            // Angle deltas add up across events, so a fine-grained wheel still moves three rows
            // per full notch: 40 + 40 + 40 reaches 120, one step up. Integer division keeps the
            // sign, so the remainder carries over in either direction.
            m_wheelRemainder += wheel->angleDelta().y();
            const int steps = m_wheelRemainder / kWheelStep;
            m_wheelRemainder -= steps * kWheelStep;
            if (steps != 0)
                m_controller.scrollRows(-steps * kRowsPerWheelStep);
            // Every wheel event is taken, so the view never scrolls by itself.
            return true;
        }
        if (event->type() == QEvent::Resize)
            updatePageSize();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace cx
