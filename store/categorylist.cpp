#include "store/categorylist.h"

#include "platform/storage/sortkey.h"
#include "store/autonumber.h"
#include "store/fieldnames.h"
#include "store/keptrecord.h"
#include "store/lookuplists.h"
#include "store/program.h"

namespace cx
{

namespace
{
// The text of the storage error as the category message shows it.
QString errorText(const StorageError &error)
{
    return (error.isSystem() ? error.systemText : error.text).trimmed();
}
} // namespace

bool CategoryList::fill(Program &program)
{
    m_items.clear();
    return readAll(program, TableId::Categories, cat::KeyCategory, [this](const Record &r) {
        m_items << Category{r.number(cat::CategoryID), r.text(cat::Category)};
    });
}

QStringList CategoryList::names() const
{
    QStringList out;
    for (const Category &c : m_items)
        out << c.name;
    return out;
}

QString CategoryList::nameOf(qint64 id) const
{
    if (id == 0)
        return {};
    for (const Category &c : m_items)
        if (c.id == id)
            return c.name;
    return {};
}

int CategoryList::find(const QString &wanted) const
{
    const QByteArray key = collationKey(wanted);
    for (int i = 0; i < m_items.size(); ++i)
        if (collationKey(m_items.at(i).name) == key)
            return i;
    return -1;
}

bool CategoryList::accept(Program &program, const QString &typed, qint64 &id, QString &name)
{
    // As the category table will hold it: cut to its width, trailing spaces gone.
    const TableDecl &categories = program.table(TableId::Categories).decl();
    const int width = categories.fields.at(categories.fieldIndex(cat::Category)).size;
    const QString wanted = Record::clip(typed, width);
    if (wanted.isEmpty()) {
        id = 0;
        name.clear();
        return true;
    }
    int found = find(wanted);
    if (found < 0) {
        const Message question{tr("Category not found"), tr("Add new category?"), Icon::Question,
                               Yes | No, Yes};
        if (program.prompter().show(question) != Yes)
            return false;
        add(program, wanted);
        // Read again either way: when another copy added the same name a
        // moment ago (our add then failed), the list now has it and it is taken.
        if (!fill(program))
            return false;
        found = find(wanted);
        if (found < 0)
            return false;
    }
    id = m_items.at(found).id;
    name = m_items.at(found).name;
    return true;
}

bool CategoryList::add(Program &program, const QString &category)
{
    // Numbered and added through the shared category record, which is put
    // back afterwards: the new category is no choice another window made.
    const KeptRecord kept(program, TableId::Categories);
    Table &t = program.table(TableId::Categories);
    StorageError error;
    for (int attempt = 0; attempt < kNewNumberAttempts; ++attempt) {
        const HighestNumber highest = highestNumber(program, TableId::Categories);
        if (!highest.ok()) {
            error = t.error();
            break;
        }
        t.clear();
        t.buffer().set(cat::CategoryID, highest.number + 1);
        t.buffer().set(cat::Category, category);
        const StorageCode code = t.add();
        if (code == StorageCode::NoError)
            return true;
        error = t.error();
        // Another copy took the number a moment ago: the next one is free. A
        // name that is taken stays taken, however often it is tried.
        if (code != StorageCode::DuplicateKey || t.isDuplicate(t.decl().keyIndex(cat::KeyCategory)))
            break;
    }
    program.prompter().show({tr("Error!"), tr("Unable to add category - ") + errorText(error),
                             Icon::Exclamation, Ok, Ok});
    return false;
}

} // namespace cx
