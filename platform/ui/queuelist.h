#pragma once
// A list box over rows held in memory (a window's own queue of rows, not a
// table), its columns described by a list-format text ("42L(1)|M~Import
// Field~@s50@..."): widths in window units, justification, headers, resizable
// columns. Each row is a list of values; a column shows the value at its data
// position, cut to the width of an @s picture.
//
// A list may allow several rows to be marked: a click marks only the clicked
// row, Ctrl+click and Space toggle the row's mark, Shift+click and the
// shifted movement keys mark the range from the previous anchor row.
#include "platform/ui/listformat.h"

#include <QStringList>
#include <QWidget>

class QTableView;

namespace cx {

class QueueListModel;

class QueueList : public QWidget
{
    Q_OBJECT
public:
    explicit QueueList(const QString &format, QWidget *parent = nullptr);
    ~QueueList() override;

    QTableView *view() const { return m_view; }
    const ListFormat &format() const { return m_format; }

    void setRows(const QList<QStringList> &rows);
    int rowCount() const;
    QString text(int row, int column) const; // as the column shows it

    // The highlighted row, -1 for none.
    int currentRow() const;
    void setCurrentRow(int row);

    void setMultipleMarks(bool multiple);
    QList<int> markedRows() const; // ascending
    void setMarkedRows(const QList<int> &rows);

    // A horizontal window unit is a quarter of the font's average character width.
    int unitsToPixels(int units) const;
    QSize sizeHint() const override;

signals:
    void currentRowChanged(int row);
    void activated(int row); // a double click, or Enter

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void widenToContents();

    ListFormat m_format;
    QueueListModel *m_model;
    QTableView *m_view;
};

} // namespace cx
