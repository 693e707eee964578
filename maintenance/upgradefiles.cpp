#include "maintenance/upgradefiles.h"

#include "platform/storage/transaction.h"
#include "store/program.h"

namespace cx {

namespace {
// Old field -> new field; the new fields are as wide or wider.
const char *const fieldMap[][2] = {
    {"M1:Artist", "MUS:Artist"},         {"M1:Title", "MUS:Title"},
    {"M1:Album", "MUS:Album"},           {"M1:Media", "MUS:Media"},
    {"M1:FileNumber", "MUS:FileNumber"}, {"M1:ReleaseDate", "MUS:ReleaseDate"},
    {"M1:Notes", "MUS:Notes"},
};
} // namespace

UpgradeFiles::UpgradeFiles(Program &program)
    : TableWalk(program, {TableId::OldCantorix,
                          {},
                          {TableId::OldCantorix, TableId::Songs},
                          1000,
                          QStringLiteral("Upgrading Files")})
{
}

bool UpgradeFiles::prepare() { return !walked().isEmpty(); }

TableWalk::Row UpgradeFiles::handle()
{
    const Record &old = walked().buffer();
    Table &songs = table(TableId::Songs);
    songs.clear();
    for (const auto &pair : fieldMap)
        songs.buffer().set(QString::fromLatin1(pair[1]), old.get(QString::fromLatin1(pair[0])));

    // The row's add and delete are kept together or not at all; a failure
    // is recorded (with its error) before the savepoint rolls back as it goes.
    Savepoint row(program().database());
    if (row.begun() != StorageCode::NoError)
        return fail(MessageId::ProcessError, songs.label(), QStringLiteral("Put"));
    if (songs.add() != StorageCode::NoError)
        return fail(MessageId::ProcessError, songs.label(), QStringLiteral("Put"));
    if (walked().remove() != StorageCode::NoError)
        return fail(MessageId::ProcessError, walked().label(), QStringLiteral("Delete"));
    if (row.commit() != StorageCode::NoError)
        return fail(MessageId::ProcessError, walked().label(), QStringLiteral("Delete"));
    return Row::Next;
}

} // namespace cx
