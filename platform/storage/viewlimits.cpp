#include "platform/storage/viewlimits.h"

#include "platform/storage/schema.h"

namespace cx {

void ViewLimits::setKey(int key)
{
    m_key = key;
    clearRange();
}

void ViewLimits::setRange(int components, const QVariantList &low, const QVariantList &high)
{
    m_rangeComponents = qMax(0, components);
    m_low = low.mid(0, m_rangeComponents);
    m_high = high.mid(0, m_rangeComponents);
    rebuild();
}

void ViewLimits::clearRange()
{
    m_rangeComponents = 0;
    m_low.clear();
    m_high.clear();
    rebuild();
}

void ViewLimits::setCondition(const ViewCondition &condition)
{
    m_condition = condition;
    rebuild();
}

void ViewLimits::rebuild()
{
    // The range as two row-value bounds: the engine takes them and the
    // step's own key bound together as one seek on the key's index
    // (measured on SQLite 3.40: "(a>? AND (a,b,c)<(?,?,?))" for a backward
    // step inside a range).
    QStringList terms;
    m_binds.clear();
    if (m_rangeComponents > 0) {
        Q_ASSERT(m_decl && m_key >= 0);
        const QString cols = schema::keyColumns(*m_decl, m_key).mid(0, m_rangeComponents).join(QLatin1Char(','));
        QStringList marks;
        for (int i = 0; i < m_rangeComponents; ++i)
            marks << QStringLiteral("?");
        const QString params = marks.join(QLatin1Char(','));
        terms << QStringLiteral("(%1)>=(%2) AND (%1)<=(%2)").arg(cols, params);
        m_binds << m_low << m_high;
    }
    if (!m_condition.isEmpty()) {
        terms << QLatin1Char('(') + m_condition.sql + QLatin1Char(')');
        m_binds << m_condition.binds;
    }
    m_where = terms.join(QStringLiteral(" AND "));
}

} // namespace cx
