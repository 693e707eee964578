#include "store/lookuplists.h"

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

} // namespace cx
