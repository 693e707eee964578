#pragma once
// What a view of one key order leaves out: a range over the key's leading
// components and a condition compiled from a filter. The one place their SQL
// is written, for View and for every other reader that steps through a view
// (a list resuming next to any row it shows), so that all of them give the
// engine the same terms and it plans the same seeks.
#include "platform/storage/tabledecl.h"

#include <QString>
#include <QVariantList>

namespace cx {

// A condition compiled from a filter expression: SQL built from declarations
// only, with every user value bound as a parameter.
struct ViewCondition {
    QString sql;
    QVariantList binds;
    bool isEmpty() const { return sql.isEmpty(); }
};

class ViewLimits
{
public:
    ViewLimits() = default;
    ViewLimits(const TableDecl &decl, int key) : m_decl(&decl), m_key(key) {}

    int key() const { return m_key; }
    // Another order of the same table: the range (over the old key's
    // components) goes, the condition stays.
    void setKey(int key);

    // Entries whose first `components` key values (as Table::keyValuesOf
    // gives them) lie between low's and high's, both included. low == high
    // gives the entries equal to one value.
    void setRange(int components, const QVariantList &low, const QVariantList &high);
    void clearRange();
    int rangeComponents() const { return m_rangeComponents; }
    const QVariantList &rangeLow() const { return m_low; }
    void setCondition(const ViewCondition &condition);
    const ViewCondition &condition() const { return m_condition; }
    bool isEmpty() const { return m_rangeComponents == 0 && m_condition.isEmpty(); }

    // The terms for the step's WHERE clause, and their values in order.
    const QString &where() const { return m_where; }
    const QVariantList &binds() const { return m_binds; }

private:
    void rebuild();

    const TableDecl *m_decl = nullptr;
    int m_key = -1;
    int m_rangeComponents = 0;
    QVariantList m_low, m_high;
    ViewCondition m_condition;
    QString m_where;
    QVariantList m_binds;
};

} // namespace cx
