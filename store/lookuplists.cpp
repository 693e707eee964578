#include "store/lookuplists.h"

#include "platform/storage/sortkey.h"
#include "store/keptrecord.h"
#include "store/program.h"
#include "store/standardmessage.h"

namespace cx {

bool readAll(Program &program, TableId table, FieldName key, const std::function<void(const Record &)> &take)
{
    // The walk goes through the shared record; what another window left in
    // it (a category chosen in a pick list) comes back when it ends.
    const KeptRecord kept(program, table);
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
    // Looked up beside the shared media record, which stays as it was.
    Table &media = program.table(TableId::Media);
    Record stored(&media.decl());
    stored.set(med::Media, wanted);
    if (media.lookup(media.decl().keyIndex(med::KeyMedia), stored) != StorageCode::NoError)
        return std::nullopt;
    return stored.text(med::Media);
}

} // namespace cx
