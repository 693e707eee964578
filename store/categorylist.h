#pragma once
// The category drop list of the song form and the album wizards: every
// category by name, and the check of a category typed into the list's entry:
// a blank name is no category, a listed one gives its number, and an unknown
// one may be added on the spot under the next number. Messages go through the
// program's Prompter.
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

namespace cx
{

class Program;

class CategoryList
{
    Q_DECLARE_TR_FUNCTIONS(cx::CategoryList)

public:
    struct Category {
        qint64 id = 0;
        QString name;
    };

    // Reads every category in name order. False when a read failed (its
    // message has been shown). The shared category record stays as it was.
    bool fill(Program &program);

    const QList<Category> &items() const { return m_items; }
    QStringList names() const;
    // The name of a category by number; blank for 0 or a number no category has.
    QString nameOf(qint64 id) const;
    // Names are matched as the category key matches them: "jazz" finds
    // "Jazz", so the question to add one comes only for a name the key takes.
    int find(const QString &name) const;

    // The check of a typed name. Blank: no category (id 0). Listed: that
    // category. Otherwise "Add new category?": Yes adds it under the number
    // after the highest and the list is read again (a name another copy has
    // just added is then found too); No refuses. On acceptance id and name
    // hold the category chosen (name as listed).
    bool accept(Program &program, const QString &typed, qint64 &id, QString &name);

private:
    bool add(Program &program, const QString &name);

    QList<Category> m_items;
};

} // namespace cx
