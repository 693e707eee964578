#include "csv/importworker.h"

#include "csv/csvline.h"
#include "csv/csvreader.h"
#include "platform/storage/transaction.h"
#include "store/autonumber.h"
#include "store/picture.h"
#include "store/tables.h"
#include "store/values.h"

#include <QElapsedTimer>

namespace cx {

namespace {
// A media format written as its letter by older catalogue programs.
QString mediaForLetter(const QString &media)
{
    if (media == u"D")
        return QStringLiteral("Cassette (DBX)");
    if (media == u"C")
        return QStringLiteral("Cassette (Dolby C)");
    if (media == u"B")
        return QStringLiteral("Cassette (Dolby B)");
    return media;
}
} // namespace

ImportWorker::ImportWorker(const QString &catalogue, std::unique_ptr<CsvReader> reader, ImportPlan plan)
    : m_db(catalogue), m_songs(m_db, tableDecl(TableId::Songs)), m_categories(m_db, tableDecl(TableId::Categories)),
      m_media(m_db, tableDecl(TableId::Media)), m_reader(std::move(reader)), m_plan(std::move(plan))
{
    const TableDecl &songs = tableDecl(TableId::Songs);
    for (const FieldName &name : importTargets()) {
        Target t;
        if (name.view() == mus::CategoryID.view()) {
            t.kind = Target::Category;
        } else if (const int memo = songs.memoIndex(name); memo >= 0) {
            t.kind = Target::Memo;
            t.index = memo;
        } else {
            t.index = songs.fieldIndex(name);
            t.kind = songs.fields.at(t.index).isString() ? Target::Text : Target::Number;
        }
        m_targets << t;
    }
    for (int f = 0; f < m_plan.fields.size(); ++f) {
        m_passesText << picturePassesText(m_plan.fields.at(f).picture);
        m_readsTime << (Picture::cached(m_plan.fields.at(f).picture).kind() == Picture::Kind::Time);
        if (!m_plan.fields.at(f).targets.isEmpty())
            m_lastUsedField = f;
    }
    m_mediaField = songs.fieldIndex(mus::Media);
    m_categoryField = songs.fieldIndex(mus::CategoryID);
    m_timeField = songs.fieldIndex(mus::Time);
    m_idField = songs.fieldIndex(mus::ID);
    const TableDecl &categories = tableDecl(TableId::Categories);
    m_categoryWidth = categories.fields.at(categories.fieldIndex(cat::Category)).size;
    m_blank = Record(&songs);
    m_blank.clear();
}

ImportWorker::~ImportWorker()
{
    m_savepoint.reset();
    m_songs.close();
    m_categories.close();
    m_media.close();
    m_db.disconnect();
}

bool ImportWorker::open()
{
    // This connection works on a thread of its own and never pauses for long:
    // its commits copy the log themselves.
    m_db.setCheckpointThread(false);
    StorageCode code = m_db.connect(false);
    for (Table *t : {&m_songs, &m_categories, &m_media})
        if (code == StorageCode::NoError)
            code = t->open();
    if (code != StorageCode::NoError) {
        fail(Failure::Storage, m_songs.label(), 1, m_db.error());
        return false;
    }
    if (!m_reader->rewind()) {
        fail(Failure::Read, m_reader->fileName(), 1, {});
        return false;
    }
    if (m_plan.stripHeader)
        (void)m_reader->readLine(); // the field names
    m_doneBytes = m_reader->position();
    m_haveLine = m_reader->readLine();
    if (m_reader->failed()) {
        fail(Failure::Read, m_reader->fileName(), m_reader->lineNumber() + 1, {});
        return false;
    }
    return true;
}

bool ImportWorker::batch(int maxLines, int milliseconds, const std::atomic<bool> &stop)
{
    if (m_failure || !m_haveLine)
        return false;
    QElapsedTimer timer;
    timer.start();
    const qint64 firstLine = m_reader->lineNumber();
    const BatchStart start{m_reader->mark(), m_haveLine, doneBytes(), songsAdded(), linesPassedOver()};
    // A short wait for the lock, tried again and again: the batch waits for
    // another copy as long as it takes, and a cancel is seen in between.
    WriteTransaction tx(m_db, kLockWaitMilliseconds);
    if (tx.begun() != StorageCode::NoError) {
        if (isContention(m_db.error())) {
            m_waiting = true;
            return true;
        }
        fail(Failure::Storage, m_songs.label(), firstLine, m_db.error());
        return false;
    }
    m_waiting = false;
    // Inside the transaction no other copy can take a number: every one above
    // the highest is free.
    const HighestNumber highest = highestNumber(m_songs, TableId::Songs);
    if (!highest.ok()) {
        fail(Failure::Storage, m_songs.label(), firstLine, m_db.error());
        return false;
    }
    m_nextNumber = highest.number + 1;
    for (int lines = 0;;) {
        if (importLine() == Line::Failed)
            break;
        m_doneBytes.store(m_reader->position(), std::memory_order_relaxed);
        if (!m_reader->readLine()) {
            m_haveLine = false;
            if (m_reader->failed())
                fail(Failure::Read, m_reader->fileName(), m_reader->lineNumber() + 1, {});
            break;
        }
        if (++lines >= maxLines || timer.elapsed() >= milliseconds || stop.load()
            || Database::writersWaiting() > 0)
            break;
    }
    // Another copy in the way (of a statement, or of the commit) ends no
    // import: the batch runs again, from where it began, once it can.
    if (m_failure && m_failure->kind == Failure::Storage && isContention(m_failure->error)) {
        tx.rollback();
        if (backTo(start))
            m_waiting = true;
        return !m_failure;
    }
    // The lines before a failure are kept. A refused commit keeps nothing of
    // the batch, and the failure then names its first line.
    if (tx.commit() != StorageCode::NoError) {
        const StorageError error = m_db.error();
        tx.rollback();
        if (!backTo(start))
            return false;
        if (isContention(error)) {
            m_waiting = true;
            return true;
        }
        fail(Failure::Storage, m_songs.label(), firstLine, error);
    }
    return !m_failure && m_haveLine;
}

bool ImportWorker::isContention(const StorageError &error)
{
    // The engine's "busy" and "locked" results, as its primary codes.
    constexpr int kBusy = 5, kLocked = 6;
    const int engine = error.systemCode & 0xff;
    return error.code == StorageCode::TableLocked
           || (error.code == StorageCode::TransactionFailed && (engine == kBusy || engine == kLocked));
}

bool ImportWorker::backTo(const BatchStart &start)
{
    // The tables put their buffers back themselves when the transaction is
    // rolled back; the rest is the work's own.
    m_failure.reset();
    m_savepoint.reset();
    m_categoryIds.clear();
    m_mediaNames.clear();
    m_haveLine = start.haveLine;
    m_doneBytes.store(start.doneBytes, std::memory_order_relaxed);
    m_added.store(start.added, std::memory_order_relaxed);
    m_passedOver.store(start.passedOver, std::memory_order_relaxed);
    if (!m_reader->restore(start.mark)) {
        fail(Failure::Read, m_reader->fileName(), start.mark.lineNumber, {});
        return false;
    }
    return true;
}

ImportWorker::Line ImportWorker::importLine()
{
    Record &song = m_songs.buffer();
    song.clear();
    QString categoryText;
    bool categoryGiven = false;

    CsvLine fields(m_reader->line());
    QString text;
    for (int f = 0; f <= m_lastUsedField; ++f) {
        const ImportPlan::Field &field = m_plan.fields.at(f);
        if (field.targets.isEmpty()) {
            if (fields.skip() == CsvLine::NoField)
                break;
            continue;
        }
        // A line with fewer fields leaves the remaining targets empty.
        if (fields.next(text) == CsvLine::NoField)
            break;
        const QVariant value = m_passesText.at(f) ? QVariant(text) : applyPicture(text, field.picture);
        for (int t : field.targets) {
            if (m_targets.at(t).kind == Target::Category) {
                categoryText = value.toString();
                categoryGiven = true;
            } else {
                // "2:53" is minutes and seconds by the song form's rule; a
                // text that names its hours ("02:05:00", as the export writes
                // a long song) means what it says.
                store(m_targets.at(t), value, m_readsTime.at(f) && text.count(u':') < 2, song);
            }
        }
    }
    song.setText(m_mediaField, mediaForLetter(song.text(m_mediaField)));

    const QString categoryName = categoryGiven ? Record::clip(categoryText, m_categoryWidth) : QString();
    if (song == m_blank && categoryName.isEmpty()) {
        m_passedOver.fetch_add(1, std::memory_order_relaxed);
        return Line::PassedOver;
    }

    const qint64 line = m_reader->lineNumber();
    m_lineCategories.clear();
    m_lineMedia.clear();
    if (!categoryName.isEmpty())
        song.setNumber(m_categoryField, categoryFor(categoryName));
    if (!mediaKnown(song.text(m_mediaField))) {
        const StorageError error = m_db.error();
        undoLine();
        fail(Failure::Storage, m_media.label(), line, error);
        return Line::Failed;
    }
    // The category and the media added for the song were written through
    // their own buffers: the song is still in its buffer.
    song.setNumber(m_idField, m_nextNumber);
    if (m_songs.add() != StorageCode::NoError) {
        const StorageError error = m_db.error();
        undoLine();
        fail(Failure::Storage, m_songs.label(), line, error);
        return Line::Failed;
    }
    if (m_savepoint) {
        const StorageCode kept = m_savepoint->commit();
        m_savepoint.reset();
        if (kept != StorageCode::NoError) {
            fail(Failure::Storage, m_songs.label(), line, m_db.error());
            return Line::Failed;
        }
    }
    ++m_nextNumber;
    m_added.fetch_add(1, std::memory_order_relaxed);
    return Line::Added;
}

void ImportWorker::undoLine()
{
    if (!m_savepoint)
        return;
    m_savepoint->rollback();
    m_savepoint.reset();
    for (const QString &name : std::as_const(m_lineCategories))
        m_categoryIds.remove(name);
    for (const QString &name : std::as_const(m_lineMedia))
        m_mediaNames.remove(name);
}

void ImportWorker::store(const Target &target, const QVariant &value, bool timeTyped, Record &song)
{
    const bool isText = value.typeId() == QMetaType::QString;
    switch (target.kind) {
    case Target::Text:
        song.setText(target.index, isText ? value.toString() : QString::number(value.toLongLong()));
        return;
    case Target::Memo:
        song.setMemo(target.index, isText ? value.toString() : QString::number(value.toLongLong()));
        return;
    case Target::Number: {
        bool fits = true;
        qint64 n = isText ? readWholeNumber(value.toString(), &fits) : value.toLongLong();
        const FieldDecl &f = song.decl()->fields.at(target.index);
        // A value the field cannot hold is no value of it: 0, not the wrapped remainder.
        if (!fits || n < f.lowest() || n > f.highest())
            n = 0;
        if (target.index == m_timeField && timeTyped)
            n = durationEntry(n);
        // A playing time of no length ("00:00:00", as a song without one is
        // exported) is no playing time.
        if (target.index == m_timeField && n == 1)
            n = 0;
        song.setNumber(target.index, n);
        return;
    }
    case Target::Category:
        return;
    }
}

bool ImportWorker::beginLineSavepoint()
{
    if (m_savepoint)
        return true;
    m_savepoint = std::make_unique<Savepoint>(m_db);
    if (m_savepoint->begun() != StorageCode::NoError) {
        m_savepoint.reset();
        return false;
    }
    return true;
}

qint64 ImportWorker::categoryFor(const QString &name)
{
    if (const auto it = m_categoryIds.constFind(name); it != m_categoryIds.constEnd())
        return it.value();
    const int byName = m_categories.decl().keyIndex(cat::KeyCategory);
    Record found(&m_categories.decl());
    auto lookUp = [&]() -> std::optional<qint64> {
        found.clear();
        found.set(cat::Category, name);
        if (m_categories.lookup(byName, found) == StorageCode::NoError)
            return found.number(cat::CategoryID);
        return std::nullopt;
    };
    if (const auto id = lookUp()) {
        m_categoryIds.insert(name, *id);
        return *id;
    }
    // A new category under the next number. Another copy of the program may
    // take that number (or add the same name) meanwhile.
    if (!beginLineSavepoint())
        return 0;
    const int number = numberField(TableId::Categories);
    for (int attempt = 0; attempt < kNewNumberAttempts; ++attempt) {
        m_categories.setOrder(m_categories.decl().primaryKey());
        const StorageCode last = m_categories.previous();
        if (last != StorageCode::NoError && last != StorageCode::RecordNotAvailable)
            return 0;
        const qint64 next = (last == StorageCode::NoError ? m_categories.buffer().number(number) : 0) + 1;
        m_categories.clear();
        m_categories.buffer().setNumber(number, next);
        m_categories.buffer().set(cat::Category, name);
        const StorageCode code = m_categories.add();
        if (code == StorageCode::NoError) {
            m_categoryIds.insert(name, next);
            m_lineCategories << name;
            return next;
        }
        if (code != StorageCode::DuplicateKey)
            return 0;
        if (const auto id = lookUp()) {
            m_categoryIds.insert(name, *id);
            return *id;
        }
    }
    return 0;
}

bool ImportWorker::mediaKnown(const QString &name)
{
    if (name.isEmpty() || m_mediaNames.contains(name))
        return true;
    const int byName = m_media.decl().keyIndex(med::KeyMedia);
    Record found(&m_media.decl());
    found.set(med::Media, name);
    if (m_media.lookup(byName, found) == StorageCode::NoError) {
        m_mediaNames.insert(name);
        return true;
    }
    if (!beginLineSavepoint())
        return false;
    m_media.clear();
    m_media.buffer().set(med::Media, name);
    const StorageCode code = m_media.add();
    // A duplicate is a name another copy has just added: it is there.
    if (code != StorageCode::NoError && code != StorageCode::DuplicateKey)
        return false;
    m_mediaNames.insert(name);
    if (code == StorageCode::NoError)
        m_lineMedia << name;
    return true;
}

void ImportWorker::fail(Failure::Kind kind, const QString &table, qint64 line, const StorageError &error)
{
    if (m_failure)
        return;
    m_failure = Failure{kind, table, line, error};
}

} // namespace cx
