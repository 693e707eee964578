#include "wizards/trackmoves.h"

#include "platform/storage/transaction.h"
#include "store/fieldnames.h"
#include "store/program.h"
#include "store/standardmessage.h"

#include <QList>

namespace cx
{

namespace
{
const QString kGetOrig = QStringLiteral("Get Orig");
const QString kPutSwapOut = QStringLiteral("Put Swap Out");
const QString kPutSwap = QStringLiteral("Put Swap");
const QString kGetOrigAfter = QStringLiteral("Get Orig After");
const QString kFinalPut = QStringLiteral("Final Put");
const QString kTestRange = QStringLiteral("Test Range");

QString errorText(const StorageError &error)
{
    return (error.isSystem() ? error.systemText : error.text).trimmed();
}

struct Passed {
    qint64 position = 0;
    Record row;
};
} // namespace

QString TrackMoves::swapErrorText(const QString &error, qint64 instance, qint64 track,
                                  const QString &step)
{
    // The table, key and field names are the catalogue's own and stay as they are.
    return tr("Record swap error: \n%1\nAddWizard, AW:KeyInstance\nKey Field AW:Instance = %2\n"
              "Key Field AW:Track = %3\nSection = %4\n")
        .arg(error)
        .arg(instance)
        .arg(track)
        .arg(step);
}

TrackMoves::Outcome TrackMoves::move(Program &program, qint64 owner, qint64 position, TrackMove how)
{
    const bool forward = how == TrackMove::DownOne || how == TrackMove::ToBottom;
    const bool single = how == TrackMove::UpOne || how == TrackMove::DownOne;
    Table &t = program.table(TableId::AddWizard);
    const TableDecl &d = t.decl();
    const int key = d.keyIndex(aw::KeyInstance);
    const int trackField = d.fieldIndex(aw::Track);
    Database &db = program.database();

    WriteTransaction tx(db);
    if (tx.begun() != StorageCode::NoError) {
        program.savedError = db.error();
        standardMessage(program, MessageId::TransactionError, t.label(), tr("Update"));
        return Outcome::Failed;
    }
    // A failed step: the move is undone as a whole before the message shows,
    // so the owner's track numbers stay exactly those it had.
    auto fail = [&](const QString &step, const Record &row) {
        const QString error = errorText(db.error());
        const qint64 instance = row.number(aw::Instance);
        const qint64 track = row.number(aw::Track);
        tx.rollback();
        program.prompter().show(
            {tr("Error!"), swapErrorText(error, instance, track, step), Icon::Exclamation, Ok, Ok});
        return Outcome::Failed;
    };

    if (t.reget(position) != StorageCode::NoError)
        return fail(kGetOrig, t.buffer());
    const Record moving = t.buffer();
    const QString side = moving.text(aw::Side);
    const qint64 track = moving.number(aw::Track);
    if (moving.number(aw::Instance) != owner)
        return Outcome::Unchanged;
    // Only rows of the same owner and side share one run of track numbers.
    auto ownRow = [&](const Record &r) {
        return r.number(aw::Instance) == owner && r.text(aw::Side) == side;
    };
    auto read = [&] { return forward ? t.next() : t.previous(); };

    // The rows passed, in the moving direction: the first read gets the
    // moving row itself, the next its neighbour.
    t.clear();
    t.buffer().set(aw::Instance, owner);
    t.buffer().set(aw::Side, side);
    t.buffer().set(aw::Track, track);
    t.setToKeyValues(key);
    StorageCode code = read();
    if (code != StorageCode::NoError && code != StorageCode::RecordNotAvailable)
        return fail(kTestRange, moving);
    if (code != StorageCode::NoError || t.position() != position)
        return Outcome::Unchanged;
    QList<Passed> passed;
    for (;;) {
        code = read();
        if (code == StorageCode::RecordNotAvailable)
            break;
        if (code != StorageCode::NoError)
            return fail(kTestRange, passed.isEmpty() ? moving : passed.last().row);
        if (!ownRow(t.buffer()))
            break;
        passed << Passed{t.position(), t.buffer()};
        if (single)
            break;
    }
    if (passed.isEmpty())
        return Outcome::Unchanged;

    // The parking number: after the owner's last row, or failing that (the
    // last row holds the highest number the field takes) any number unused.
    t.clear();
    t.buffer().set(aw::Instance, owner);
    t.buffer().set(aw::Side, side);
    t.clearToHighest(trackField);
    t.setToKeyValues(key);
    code = t.previous();
    if (code != StorageCode::NoError || !ownRow(t.buffer()))
        return fail(kTestRange, moving);
    const qint64 highest = d.fields.at(trackField).highest();
    qint64 parking = t.buffer().number(aw::Track) + 1;
    Record probe(&d);
    probe.set(aw::Instance, owner);
    probe.set(aw::Side, side);
    for (qint64 tried = 0;; ++tried, ++parking) {
        if (tried > highest)
            return fail(kPutSwapOut, moving); // every number is taken
        if (parking > highest)
            parking = 0;
        probe.set(aw::Track, parking);
        const StorageCode used = t.lookup(key, probe);
        if (used == StorageCode::RecordNotFound || used == StorageCode::RecordNotAvailable)
            break;
        if (used != StorageCode::NoError)
            return fail(kTestRange, moving);
    }

    if (t.reget(position) != StorageCode::NoError)
        return fail(kGetOrig, moving);
    t.buffer().set(aw::Track, parking);
    if (t.put() != StorageCode::NoError)
        return fail(kPutSwapOut, moving);

    // Each row passed takes the number the row before it gave up.
    qint64 vacated = track;
    for (const Passed &p : std::as_const(passed)) {
        if (t.reget(p.position) != StorageCode::NoError)
            return fail(kTestRange, p.row);
        const qint64 own = t.buffer().number(aw::Track);
        t.buffer().set(aw::Track, vacated);
        if (t.put() != StorageCode::NoError)
            return fail(kPutSwap, p.row);
        vacated = own;
    }

    if (t.reget(position) != StorageCode::NoError)
        return fail(kGetOrigAfter, moving);
    t.buffer().set(aw::Track, vacated);
    if (t.put() != StorageCode::NoError)
        return fail(kFinalPut, moving);
    if (tx.commit() != StorageCode::NoError)
        return fail(kFinalPut, moving);
    return Outcome::Moved;
}

} // namespace cx
