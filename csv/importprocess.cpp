#include "csv/importprocess.h"

#include "csv/csvline.h"
#include "csv/csvmessages.h"
#include "csv/csvreader.h"
#include "platform/storage/transaction.h"
#include "store/autonumber.h"
#include "store/opentable.h"
#include "store/program.h"

#include <QElapsedTimer>

#include <algorithm>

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

ImportProcess::ImportProcess(Program &program, std::unique_ptr<CsvReader> reader, ImportPlan plan)
    : m_program(program), m_reader(std::move(reader)), m_plan(std::move(plan))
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
        if (!m_plan.fields.at(f).targets.isEmpty())
            m_lastUsedField = f;
    }
    m_mediaField = songs.fieldIndex(mus::Media);
    m_timeField = songs.fieldIndex(mus::Time);
    m_categoryField = songs.fieldIndex(mus::CategoryID);
    const TableDecl &categories = tableDecl(TableId::Categories);
    m_categoryWidth = categories.fields.at(categories.fieldIndex(cat::Category)).size;
    m_blank = Record(&songs);
    m_blank.clear();
}

ImportProcess::~ImportProcess()
{
    m_savepoint.reset();
    closeTables();
}

QString ImportProcess::statusText() const { return tr("Importing"); }

void ImportProcess::openTables()
{
    for (TableId id : {TableId::Songs, TableId::Categories, TableId::Media}) {
        if (!openTable(m_program, id))
            return; // the program halted with its message
        m_opened << id;
    }
}

void ImportProcess::closeTables()
{
    while (!m_opened.isEmpty())
        closeTable(m_program, m_opened.takeLast());
}

bool ImportProcess::begin()
{
    openTables();
    if (m_opened.size() != 3) {
        m_failed = true;
        closeTables();
        return false;
    }
    if (!m_reader->rewind()) {
        fail(m_reader->fileName(), 1, {}, true);
        reportFailure();
        closeTables();
        return false;
    }
    if (m_plan.stripHeader)
        (void)m_reader->readLine(); // the field names
    m_doneBytes = m_reader->position();
    m_haveLine = m_reader->readLine();
    if (m_reader->failed()) {
        fail(m_reader->fileName(), m_reader->lineNumber() + 1, {}, true);
        reportFailure();
        closeTables();
        return false;
    }
    // A file with nothing after its header still shows the window, which
    // then tells that the process is complete.
    return true;
}

bool ImportProcess::tick()
{
    if (m_ended)
        return false;
    if (!m_haveLine) {
        m_ended = true;
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    bool more = true;
    const qint64 firstLine = m_reader->lineNumber();
    {
        WriteTransaction tx(m_program.database());
        if (tx.begun() != StorageCode::NoError) {
            fail(tableDecl(TableId::Songs).label, firstLine, m_program.database().error());
            more = false;
        }
        for (int lines = 0; more;) {
            if (importLine() == Line::Failed) {
                more = false;
                break;
            }
            m_doneBytes = m_reader->position();
            if (!m_reader->readLine()) {
                m_haveLine = false;
                if (m_reader->failed())
                    fail(m_reader->fileName(), m_reader->lineNumber() + 1, {}, true);
                more = false;
                break;
            }
            if (++lines >= kMaxLinesPerTick || timer.elapsed() >= m_budget)
                break;
        }
        // The lines before a failure are kept. A refused commit keeps nothing of
        // the tick, and the message then names its first line.
        if (tx.isOpen() && tx.commit() != StorageCode::NoError) {
            const StorageError error = m_program.database().error();
            tx.rollback();
            m_failure.reset();
            fail(tableDecl(TableId::Songs).label, firstLine, error);
            more = false;
        }
    }
    // The transaction has ended: no lock is held while the message is up.
    reportFailure();
    if (!more)
        m_ended = true;
    return more;
}

ImportProcess::Line ImportProcess::importLine()
{
    Table &songs = m_program.table(TableId::Songs);
    Record &song = songs.buffer();
    song.clear();
    m_categoryText.clear();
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
                m_categoryText = value.toString();
                categoryGiven = true;
            } else {
                store(m_targets.at(t), value, song);
            }
        }
    }

    const int media = m_mediaField;
    song.setText(media, mediaForLetter(song.text(media)));

    const QString categoryName = categoryGiven ? Record::clip(m_categoryText, m_categoryWidth) : QString();
    if (song == m_blank && categoryName.isEmpty()) {
        ++m_passedOver;
        return Line::PassedOver;
    }

    const qint64 line = m_reader->lineNumber();
    m_lineCategories.clear();
    m_lineMedia.clear();
    if (!categoryName.isEmpty())
        song.setNumber(m_categoryField, categoryFor(categoryName));
    if (!mediaKnown(song.text(media))) {
        fail(tableDecl(TableId::Media).label, line, m_program.database().error());
        m_savepoint.reset();
        return Line::Failed;
    }

    // The category and the media added for the song have moved the song
    // buffer's neighbours only; the song itself is still in the buffer.
    const StorageCode added = songs.add();
    if (added != StorageCode::NoError) {
        const StorageError error = m_program.database().error();
        if (m_savepoint) {
            m_savepoint->rollback();
            m_savepoint.reset();
            for (const QString &name : std::as_const(m_lineCategories))
                m_categories.remove(name);
            for (const QString &name : std::as_const(m_lineMedia))
                m_media.remove(name);
        }
        fail(songs.label(), line, error);
        return Line::Failed;
    }
    if (m_savepoint) {
        const StorageCode kept = m_savepoint->commit();
        m_savepoint.reset();
        if (kept != StorageCode::NoError) {
            fail(songs.label(), line, m_program.database().error());
            return Line::Failed;
        }
    }
    ++m_added;
    return Line::Added;
}

void ImportProcess::store(const Target &target, const QVariant &value, Record &song)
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

bool ImportProcess::beginLineSavepoint()
{
    if (m_savepoint)
        return true;
    m_savepoint = std::make_unique<Savepoint>(m_program.database());
    if (m_savepoint->begun() != StorageCode::NoError) {
        m_savepoint.reset();
        return false;
    }
    return true;
}

qint64 ImportProcess::categoryFor(const QString &name)
{
    if (const auto it = m_categories.constFind(name); it != m_categories.constEnd())
        return it.value();
    Table &categories = m_program.table(TableId::Categories);
    const int byName = categories.decl().keyIndex(cat::KeyCategory);
    Record found(&categories.decl());
    auto lookUp = [&]() -> std::optional<qint64> {
        found.clear();
        found.set(cat::Category, name);
        if (categories.lookup(byName, found) == StorageCode::NoError)
            return found.number(cat::CategoryID);
        return std::nullopt;
    };
    if (const auto id = lookUp()) {
        m_categories.insert(name, *id);
        return *id;
    }
    // A new category, under the next number. Another copy of the program may
    // take that number (or add the same name) in the meantime; a name that
    // cannot be added leaves the song without a category.
    if (!beginLineSavepoint())
        return 0;
    for (int attempt = 0; attempt < kNewNumberAttempts; ++attempt) {
        const HighestNumber highest = highestNumber(m_program, TableId::Categories);
        if (!highest.ok())
            return 0;
        categories.clear();
        categories.buffer().set(cat::CategoryID, highest.number + 1);
        categories.buffer().set(cat::Category, name);
        const StorageCode code = categories.add();
        if (code == StorageCode::NoError) {
            m_categories.insert(name, highest.number + 1);
            m_lineCategories << name;
            return highest.number + 1;
        }
        if (code != StorageCode::DuplicateKey)
            return 0;
        if (const auto id = lookUp()) {
            m_categories.insert(name, *id);
            return *id;
        }
    }
    return 0;
}

bool ImportProcess::mediaKnown(const QString &name)
{
    if (name.isEmpty() || m_media.contains(name))
        return true;
    Table &media = m_program.table(TableId::Media);
    const int byName = media.decl().keyIndex(med::KeyMedia);
    Record found(&media.decl());
    found.set(med::Media, name);
    if (media.lookup(byName, found) == StorageCode::NoError) {
        m_media.insert(name);
        return true;
    }
    if (!beginLineSavepoint())
        return false;
    media.clear();
    media.buffer().set(med::Media, name);
    const StorageCode code = media.add();
    // A duplicate is a name another copy has just added: it is there.
    if (code != StorageCode::NoError && code != StorageCode::DuplicateKey)
        return false;
    m_media.insert(name);
    if (code == StorageCode::NoError)
        m_lineMedia << name;
    return true;
}

void ImportProcess::fail(const QString &table, qint64 line, const StorageError &error, bool readFailure)
{
    if (m_failure)
        return;
    Failure f;
    f.table = table;
    f.line = line;
    f.error = error;
    f.read = readFailure;
    m_failure = f;
}

void ImportProcess::reportFailure()
{
    if (!m_failure)
        return;
    const Failure f = *std::exchange(m_failure, std::nullopt);
    m_failed = true;
    m_categories.clear();
    m_media.clear();
    Message message;
    if (f.read) {
        message.caption = tr("Cannot READ %1").arg(m_reader->fileName());
        message.text = tr("%1\n\nThe songs of the lines before line %2 are stored.")
                           .arg(errorNumberText(m_reader->errorCode(), m_reader->errorText()),
                                QString::number(f.line));
    } else {
        message.caption = tr("Cannot ADD to %1!").arg(f.table);
        message.text = tr("%1\n\nLine %2 of the file was not imported. The songs of the lines "
                          "before it are stored.")
                           .arg(errorNumberText(f.error), QString::number(f.line));
    }
    message.icon = Icon::Exclamation;
    message.buttons = Ok;
    message.defaultButton = Ok;
    m_program.prompter().show(message);
}

int ImportProcess::percent() const
{
    if (m_ended && !m_failed)
        return 100;
    const qint64 size = m_reader->size();
    if (size <= 0)
        return 0;
    return int(std::clamp<qint64>(m_doneBytes * 100 / size, 0, 100));
}

void ImportProcess::finish()
{
    m_ended = true;
    m_savepoint.reset();
    closeTables();
    m_reader->close();
}

} // namespace cx
