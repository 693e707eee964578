#pragma once
// What a view has been told: a copy of every cell's text, taken when the model
// announces that cells changed (a reset, a layout change, changed data, rows
// in or out) and at no other time. A view repaints a row only when it is told,
// so after any move this copy must equal what the model now holds; a row the
// model changed without saying so is a row the screen still shows stale.
#include <QAbstractItemModel>
#include <QStringList>
#include <QtTest>

class ViewWatch
{
public:
    explicit ViewWatch(QAbstractItemModel *model) : m_model(model)
    {
        auto all = [this] { m_told = cells(); };
        QObject::connect(model, &QAbstractItemModel::modelReset, model, all);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, model, all);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model, all);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, all);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model, all);
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             for (int r = from.row(); r <= to.row() && r < m_told.size(); ++r) {
                                 QStringList row = m_told.at(r);
                                 for (int c = from.column(); c <= to.column() && c < row.size(); ++c)
                                     row[c] = m_model->index(r, c).data().toString();
                                 m_told[r] = row;
                             }
                         });
        m_told = cells();
    }

    // Every cell as the model holds it now.
    QList<QStringList> cells() const
    {
        QList<QStringList> out;
        for (int r = 0; r < m_model->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m_model->columnCount(); ++c)
                row << m_model->index(r, c).data().toString();
            out << row;
        }
        return out;
    }
    const QList<QStringList> &told() const { return m_told; }

private:
    QAbstractItemModel *m_model;
    QList<QStringList> m_told;
};

// Fails the test when the view was not told of every row the model changed.
#define VERIFY_VIEW_TOLD(watch, step)                                                                      \
    do {                                                                                                   \
        const QList<QStringList> now = (watch).cells();                                                    \
        const QList<QStringList> &told = (watch).told();                                                   \
        QVERIFY2(told.size() == now.size(), qPrintable(QStringLiteral("%1: the view was told %2 rows, the " \
                                                                      "model holds %3")                    \
                                                           .arg(QString::fromUtf8(step))                   \
                                                           .arg(told.size())                               \
                                                           .arg(now.size())));                             \
        for (int r = 0; r < now.size(); ++r)                                                               \
            QVERIFY2(told.at(r) == now.at(r),                                                              \
                     qPrintable(QStringLiteral("%1: row %2 shows \"%3\" but holds \"%4\"")                  \
                                    .arg(QString::fromUtf8(step))                                          \
                                    .arg(r)                                                                \
                                    .arg(told.at(r).join(QStringLiteral(" | ")),                           \
                                         now.at(r).join(QStringLiteral(" | ")))));                         \
    } while (false)
