#include "store/lookuplists.h"

#include "platform/storage/sortkey.h"
#include "store/program.h"
#include "store/standardmessage.h"

namespace cx {

bool readAll(Program &program, TableId table, FieldName key, const std::function<void(const Record &)> &take)
{
    Table &t = program.table(table);
    t.setOrder(t.decl().keyIndex(key));
    for (;;) {
        const StorageCode code = t.next();
        if (code == StorageCode::RecordNotAvailable)
            return true;
        if (code != StorageCode::NoError) {
            standardMessage(program, MessageId::RecordRetrievalError, t.label());
            return false;
        }
        take(t.buffer());
    }
}

bool readMediaNames(Program &program, QStringList &names)
{
    names.clear();
    return readAll(program, TableId::Media, med::KeyMedia, [&names](const Record &r) { names << r.text(med::Media); });
}

std::optional<QString> storedMediaName(Program &program, const QStringList &listed, const QString &wanted)
{
    if (wanted.isEmpty())
        return std::nullopt;
    const QByteArray key = collationKey(wanted);
    bool found = false;
    for (const QString &m : listed)
        found = found || collationKey(m) == key;
    if (!found)
        return std::nullopt;
    Table &media = program.table(TableId::Media);
    media.clear();
    media.buffer().set(med::Media, wanted);
    if (media.get(media.decl().keyIndex(med::KeyMedia)) != StorageCode::NoError)
        return std::nullopt;
    return media.buffer().text(med::Media);
}

} // namespace cx
