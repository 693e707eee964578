/*
 * Shows rows of strings held in memory in a table view laid out by a parsed list format.
 * QueueListModel keeps a reference to the widget's ListFormat rather than a copy, and it turns
 * each row's values into the cut, single-line text a column shows. setRows swaps the model's rows,
 * widens columns to fit them, and then puts back the highlight and the marks. Key presses on the
 * view pass through eventFilter, which turns Enter into activated and Space into a mark toggle.
 */
#include "platform/ui/queuelist.h"

#include "platform/ui/listview.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace cx {

// The rows of a QueueList as the view reads them.
class QueueListModel : public QAbstractTableModel
{
public:
    explicit QueueListModel(const ListFormat &format, QObject *parent)
        : QAbstractTableModel(parent), m_format(format)
    {
        // Picture "s50" caps a column at 50 characters; "s", "sx" or any picture not starting with
        // s or S gives -1, no cap.
        for (const ListColumn &c : m_format.columns()) {
            int width = -1;
            QStringView p(c.picture);
            if (p.size() > 1 && (p.at(0) == u's' || p.at(0) == u'S')) {
                bool ok = false;
                width = p.sliced(1).toInt(&ok);
                if (!ok)
                    width = -1;
            }
            m_widths << width;
        }
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Flat table: an index with a valid parent has no rows, as the Qt table-model contract
        // requires.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_format.size());
    }

    // Gives the text as the column shows it, and an empty string for any row or column out of
    // range.
    QString text(int row, int column) const
    {
        if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_format.size())
            return {};
        const QStringList &values = m_rows.at(row);
        // dataPosition is 1-based, and a position past the row's values shows empty; for example,
        // position 3 on row {"a","b"} gives "".
        const int at = m_format.at(column).dataPosition - 1;
        QString value = at >= 0 && at < values.size() ? values.at(at) : QString();
        // With picture s5, "Greenwich" is cut to "Green".
        if (m_widths.at(column) >= 0 && value.size() > m_widths.at(column))
            value.truncate(m_widths.at(column));
        // A value of several lines shows on one.
        if (value.contains(u'\n') || value.contains(u'\r')) {
            // CRLF is replaced first so that one line break becomes one arrow, not two.
            value.replace(QStringLiteral("\r\n"), QStringLiteral(" \u21B5 "));
            value.replace(u'\n', QStringLiteral(" \u21B5 "));
            value.replace(u'\r', QStringLiteral(" \u21B5 "));
        }
        return value;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // The tooltip carries the same, possibly cut, text as the cell.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return text(index.row(), index.column());
        if (role == Qt::TextAlignmentRole)
            return int(alignment(m_format.at(index.column()).justification) | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_format.size())
            return {};
        if (role == Qt::DisplayRole)
            return m_format.at(section).header;
        // The header has its own alignment in the format, apart from the column's justification.
        if (role == Qt::TextAlignmentRole)
            return int(alignment(m_format.at(section).headerAlignment()) | Qt::AlignVCenter);
        return {};
    }

    void setRows(const QList<QStringList> &rows)
    {
        // A reset makes the view drop its current index and selection, which QueueList::setRows
        // reads before this call and restores after it.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

    static Qt::Alignment alignment(Justification j)
    {
        switch (j) {
        case Justification::Centre:
            return Qt::AlignHCenter;
        case Justification::Right:
        // The view has no decimal alignment, so decimal columns show right-aligned.
        case Justification::Decimal:
            return Qt::AlignRight;
        case Justification::Left:
            break;
        }
        return Qt::AlignLeft;
    }

private:
    // Refers to the owning QueueList's m_format.
    const ListFormat &m_format;
    QList<int> m_widths; // of @s pictures, -1 for others
    QList<QStringList> m_rows;
};

QueueList::QueueList(const QString &format, QWidget *parent) : QWidget(parent), m_format(ListFormat::parse(format))
{
    m_model = new QueueListModel(m_format, this);
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    // Each row is the font's line height plus 4 pixels.
    setUpListView(m_view, fontMetrics().height() + 4);
    QHeaderView *header = m_view->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    // The last column takes whatever width remains.
    header->setStretchLastSection(true);
    for (int c = 0; c < m_format.size(); ++c) {
        const ListColumn &column = m_format.at(c);
        // Window units were measured in a narrower font: a column is at least
        // as wide as its header.
        const int headerWidth = header->fontMetrics().horizontalAdvance(column.header) + 16;
        // With an average character width of 6, a 40-unit column is 60 pixels, or the header text
        // plus 16 if that is wider.
        header->resizeSection(c, qMax(unitsToPixels(column.width), headerWidth));
        header->setSectionResizeMode(c, column.isResizable() ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
    // Key presses on the view reach eventFilter before the view handles them.
    m_view->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Focus given to this widget goes to the view.
    setFocusProxy(m_view);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit activated(index.row()); });
}

QueueList::~QueueList() = default;

int QueueList::unitsToPixels(int units) const
{
    // At an average width of 7 pixels, 42 units is 42 × 7 / 4 = 73.5, rounded to 74.
    return qRound(units * fontMetrics().averageCharWidth() / 4.0);
}

QSize QueueList::sizeHint() const
{
    // Wide enough for every column at its present size plus both frame edges; tall enough for the
    // header and 14 rows.
    int width = 2 * m_view->frameWidth();
    for (int c = 0; c < m_format.size(); ++c)
        width += m_view->horizontalHeader()->sectionSize(c);
    const int height = m_view->horizontalHeader()->sizeHint().height()
                       + 14 * m_view->verticalHeader()->defaultSectionSize() + 2 * m_view->frameWidth();
    return {width, height};
}

void QueueList::setRows(const QList<QStringList> &rows)
{
    // Both are read before the reset clears them.
    const int current = currentRow();
    const QList<int> marked = markedRows();
    m_model->setRows(rows);
    widenToContents();
    // The highlight and the marks stay where they were, as far as the rows reach.
    QList<int> kept;
    for (int r : marked)
        if (r < rows.size())
            kept << r;
    // If row 7 was current and 5 rows come in, row 4 becomes current. With no rows the result is
    // -1, and the highlight is cleared.
    setCurrentRow(qMin(current, int(rows.size()) - 1));
    // Marks are restored only in multi-mark mode. In single mode, setCurrentRow has already
    // selected the current row, and in multi-mark mode it leaves the selection alone, so this
    // order keeps the marks.
    if (m_view->selectionMode() == QAbstractItemView::ExtendedSelection)
        setMarkedRows(kept);
}

void QueueList::widenToContents()
{
    // Window units were measured in a narrower font: a column grows to show
    // its values whole (never past a third of the screen's width, and a long
    // list is not measured), and never shrinks below what it has been given.
    const int rows = qMin(rowCount(), 2000);
    QHeaderView *header = m_view->horizontalHeader();
    const QFontMetrics metrics = m_view->fontMetrics();
    // 400 pixels when the widget has no screen yet.
    const int widest = screen() ? screen()->availableGeometry().width() / 3 : 400;
    // The last column is skipped because it stretches to fill the rest.
    for (int c = 0; c + 1 < m_format.size(); ++c) {
        int width = 0;
        for (int r = 0; r < rows; ++r)
            width = qMax(width, metrics.horizontalAdvance(m_model->text(r, c)));
        // Adds the same 16 pixels of padding as the header width in the constructor.
        width = qMin(width + 16, widest);
        // Columns only grow, so a section made wider by the constructor or the user keeps its
        // width.
        if (width > header->sectionSize(c))
            header->resizeSection(c, width);
    }
}

int QueueList::rowCount() const { return m_model->rowCount(); }

QString QueueList::text(int row, int column) const { return m_model->text(row, column); }

int QueueList::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void QueueList::setCurrentRow(int row)
{
    // Any row out of range, -1 included, clears both the highlight and the selection.
    if (row < 0 || row >= rowCount()) {
        m_view->selectionModel()->clearCurrentIndex();
        m_view->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    // In multi-mark mode, moving the highlight leaves the marks as they are. In single mode, the
    // highlighted row also becomes the one selected row.
    const auto flags = m_view->selectionMode() == QAbstractItemView::ExtendedSelection
                           ? QItemSelectionModel::Current | QItemSelectionModel::NoUpdate
                           : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    m_view->selectionModel()->setCurrentIndex(index, flags);
    m_view->scrollTo(index);
}

void QueueList::setMultipleMarks(bool multiple)
{
    m_view->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> QueueList::markedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows lists rows in the order they were selected, so sorting gives the ascending
    // order the header promises.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QueueList::setMarkedRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (int r : rows)
        if (r >= 0 && r < rowCount())
            selection.select(m_model->index(r, 0), m_model->index(r, m_model->columnCount() - 1));
    // ClearAndSelect replaces the earlier marks, so an empty list clears them all.
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

bool QueueList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on a highlighted row is consumed and reported as a double click would be; with no
        // current row it goes on to the view.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && currentRow() >= 0) {
            emit activated(currentRow());
            return true;
        }
        // Space toggles the highlighted row's mark where several may be marked.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier
            && m_view->selectionMode() == QAbstractItemView::ExtendedSelection && currentRow() >= 0) {
            // Toggle with Rows flips the whole row's mark without moving the current index.
            m_view->selectionModel()->select(m_model->index(currentRow(), 0),
                                             QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
            return true;
        }
    }
    // Any other event goes on to the view unchanged.
    return QWidget::eventFilter(watched, event);
}

} // namespace cx
