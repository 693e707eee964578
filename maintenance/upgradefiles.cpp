#include "maintenance/upgradefiles.h"

#include "platform/storage/transaction.h"
#include "store/fieldnames.h"
#include "store/program.h"

#include <utility>

namespace cx {

namespace {
// Old field -> new field; the new fields are as wide or wider.
constexpr std::pair<FieldName, FieldName> fieldMap[] = {
    {m1::Artist, mus::Artist},         {m1::Title, mus::Title},
    {m1::Album, mus::Album},           {m1::Media, mus::Media},
    {m1::FileNumber, mus::FileNumber}, {m1::ReleaseDate, mus::ReleaseDate},
    {m1::Notes, mus::Notes},
};
} // namespace

UpgradeFiles::UpgradeFiles(Program &program)
    : TableWalk(program, {TableId::OldCantorix,
                          {},
                          {TableId::OldCantorix, TableId::Songs},
                          1000,
                          QCoreApplication::translate("cx::UpgradeFiles", "Upgrading Files")})
{
}

bool UpgradeFiles::prepare() { return !walked().isEmpty(); }

TableWalk::Row UpgradeFiles::handle()
{
    const Record &old = walked().buffer();
    Table &songs = table(TableId::Songs);
    songs.clear();
    for (const auto &[oldField, newField] : fieldMap)
        songs.buffer().set(newField, old.get(oldField));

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
