/*
 * Turns the chosen fields into columns once, in the constructor, and then writes each song of the
 * Songs table, in SongsByArtist key order, as one line through a CsvWriter. begin() opens the
 * Songs and Categories tables and creates the file. Each tick() then reads songs up to a count and
 * time limit and writes full blocks. Once no song is left, the commit starts on a thread of its
 * own and later ticks poll it. finish() ends the work: it keeps what was written, or removes a
 * failed file that has no bytes. Calls must go begin(), then tick() until it returns false, then
 * finish().
 */
#include "csv/exportprocess.h"

#include "csv/csvline.h"
#include "csv/csvmessages.h"
#include "csv/csvwriter.h"
#include "csv/importplan.h"
#include "store/fieldnames.h"
#include "store/opentable.h"
#include "store/program.h"
#include "store/standardmessage.h"

#include <QElapsedTimer>

#include <algorithm>

namespace cx {

namespace {
// Lines are written out in blocks of about this size, and at the end of every tick.
constexpr qsizetype kBlockBytes = 256 * 1024;

// A whole number in decimal digits, without making a string of it first.
void appendNumber(QString &out, qint64 n)
{
    // 24 places hold the 20 digits of the largest 64-bit magnitude plus a sign.
    char16_t digits[24];
    int at = 24;
    // Subtracting in unsigned arithmetic gives the magnitude of the most negative value too, where
    // -n would overflow. For example, -105 puts '5', '0', '1' into the array from the right, then
    // '-', which gives "-105".
    quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
    // The do-while writes "0" for zero.
    do {
        digits[--at] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0)
        digits[--at] = u'-';
    out += QStringView(digits + at, 24 - at);
}

QStringView withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    // Only spaces are removed; an all-blank text becomes empty.
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return QStringView(text).first(end);
}
} // namespace

ExportProcess::ExportProcess(Program &program, const QString &path, QList<ExportField> fields, bool header)
    : m_program(program), m_path(path), m_fields(std::move(fields)), m_header(header),
      m_writer(std::make_unique<CsvWriter>())
{
    // Each field is resolved once: CAT:Category by a case-insensitive name match, then a memo of
    // the songs table, then a plain field. A name found nowhere keeps index -1, and numeric stays
    // false.
    const TableDecl &songs = tableDecl(TableId::Songs);
    for (const ExportField &f : std::as_const(m_fields)) {
        Column c;
        if (QStringView(f.name).compare(cat::Category.view(), Qt::CaseInsensitive) == 0) {
            c.source = Column::Category;
        } else if (const int memo = songs.memoIndex(f.name); memo >= 0) {
            c.source = Column::Memo;
            c.index = memo;
        } else {
            c.source = Column::Field;
            c.index = songs.fieldIndex(f.name);
            c.numeric = c.index >= 0 && !songs.fields.at(c.index).isString();
        }
        QStringView p = QStringView(f.picture).trimmed();
        if (p.startsWith(u'@'))
            p = p.sliced(1);
        // The letter comes after an optional '@' and is lower-cased, so " @N3" gives 'n'. An empty
        // picture is treated as 's'.
        c.letter = p.isEmpty() ? QLatin1Char('s') : p.at(0).toLower();
        c.picture = Picture::parse(f.picture);
        m_columns << c;
    }
}

ExportProcess::~ExportProcess() { closeTables(); }

QString ExportProcess::statusText() const { return tr("Exporting"); }

void ExportProcess::closeTables()
{
    // Tables are closed in the reverse of the order they were opened, and only those that opened.
    while (!m_opened.isEmpty())
        closeTable(m_program, m_opened.takeLast());
}

QString ExportProcess::headerLine() const
{
    QString out;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            out += u',';
        // Each name passes through CsvLine::cut with 50, loses its trailing spaces and is quoted.
        appendQuoted(out, withoutTrailingBlanks(CsvLine::cut(m_fields.at(i).name, 50)));
    }
    return out;
}

QString ExportProcess::line(const Record &song, const QString &category)
{
    QString out;
    appendLine(song, category, out);
    return out;
}

void ExportProcess::appendLine(const Record &song, const QString &category, QString &out)
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        // The column is taken by reference because its cache of the last formatted value is
        // updated below.
        Column &c = m_columns[i];
        if (i > 0)
            out += u',';
        QString text;
        qint64 number = 0;
        switch (c.source) {
        case Column::Field:
            if (c.index < 0)
                break; // a name no song field has: an empty field
            if (c.numeric)
                number = song.number(c.index);
            else
                text = song.text(c.index);
            break;
        case Column::Memo:
            text = song.memo(c.index);
            break;
        case Column::Category:
            text = category;
            break;
        }
        // Under an @s picture a numeric field becomes decimal text before it is quoted.
        if (c.letter == u's') {
            if (c.numeric)
                text = QString::number(number);
            appendQuoted(out, withoutTrailingBlanks(text));
        } else if (c.letter == u'n') {
            // Under an @n picture a text field is read as a whole number after trimming.
            appendNumber(out, c.numeric ? number : readWholeNumber(text.trimmed()));
        } else {
            const QVariant value = c.numeric ? QVariant(number) : QVariant(text);
            // A default lastValue is null, so the first song always formats. After that, songs in
            // a row that share a value reuse its text.
            if (value != c.lastValue || c.lastValue.isNull()) {
                c.lastText = c.picture.format(value);
                c.lastValue = value;
            }
            appendQuoted(out, c.lastText);
        }
    }
}

bool ExportProcess::begin()
{
    for (TableId id : {TableId::Songs, TableId::Categories}) {
        // Each table that opens is recorded, so a later failure closes only what was opened.
        if (!openTable(m_program, id)) {
            m_failed = true; // the program halted with its message
            closeTables();
            return false;
        }
        m_opened << id;
    }
    if (!m_writer->create(m_path)) {
        m_program.prompter().show({tr("Cannot CREATE %1").arg(m_path),
                                   errorNumberText(m_writer->errorCode(), m_writer->errorText()),
                                   Icon::Exclamation, Ok, Ok});
        m_failed = true;
        closeTables();
        return false;
    }
    Table &songs = m_program.table(TableId::Songs);
    // The count is taken once, for percent().
    m_total = songs.count();
    songs.setOrder(songs.decl().keyIndex(mus::SongsByArtist));
    // A walk over the whole table: the storage layer reads it ahead.
    (void)songs.sendCommand(QStringLiteral("QUICKSCAN=on"));
    // The header line goes into the first block and is written with it.
    if (m_header)
        m_writer->addLine(headerLine());
    m_begun = true;
    return true;
}

QString ExportProcess::categoryName(qint64 id)
{
    // Id 0 means no category and gives an empty name, which is not cached.
    if (id == 0)
        return {};
    if (const auto it = m_categories.constFind(id); it != m_categories.constEnd())
        return it.value();
    // Read beside the categories' buffer, which other windows use.
    Table &categories = m_program.table(TableId::Categories);
    Record r(&categories.decl());
    r.set(cat::CategoryID, id);
    QString name;
    // A failed lookup caches an empty name, so a missing id is looked up only once.
    if (categories.lookup(categories.decl().keyIndex(cat::KeyCategoryID), r) == StorageCode::NoError)
        name = r.text(cat::Category);
    m_categories.insert(id, name);
    return name;
}

bool ExportProcess::tick()
{
    if (m_ended)
        return false;
    // While the commit runs, each tick waits at most 10 ms and returns true until the commit is
    // ready. Then it records the result and ends.
    if (m_commit.valid()) {
        if (m_commit.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            return true;
        committed(m_commit.get());
        m_ended = true;
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    Table &songs = m_program.table(TableId::Songs);
    const int categoryField = songs.decl().fieldIndex(mus::CategoryID);
    bool more = true;
    for (int n = 0; n < kMaxSongsPerTick; ++n) {
        const StorageCode code = songs.next();
        // RecordNotAvailable marks the end of the table; any other code other than NoError is a
        // read failure.
        if (code == StorageCode::RecordNotAvailable) {
            more = false;
            break;
        }
        if (code != StorageCode::NoError) {
            standardMessage(m_program, MessageId::RecordRetrievalError, songs.label());
            m_failed = true;
            more = false;
            break;
        }
        const Record &song = songs.buffer();
        m_line.clear();
        appendLine(song, categoryName(song.number(categoryField)), m_line);
        m_writer->addLine(m_line);
        ++m_written;
        // A block is written once it reaches 256 KiB. With lines of about 200 bytes, that is about
        // every 1300 songs.
        if (m_writer->pendingBytes() >= kBlockBytes && !writeOut()) {
            more = false;
            break;
        }
        if (timer.elapsed() >= m_budget)
            break;
    }
    if (!m_failed && !writeOut())
        more = false;
    // Returning true while the commit runs keeps the ticks coming, so they can poll it.
    if (!more && !m_failed) {
        // Every song is written: the flush and the rename go on beside the
        // window, which the next ticks keep answering.
        m_commit = std::async(std::launch::async, [writer = m_writer.get()] { return writer->commit(); });
        return true;
    }
    if (!more)
        m_ended = true;
    return more;
}

void ExportProcess::committed(bool ok)
{
    // Setting m_committed stops finish() from committing a second time.
    m_committed = true;
    if (ok)
        return;
    m_program.prompter().show({tr("Cannot CLOSE %1").arg(m_path),
                               errorNumberText(m_writer->errorCode(), m_writer->errorText()),
                               Icon::Exclamation, Ok, Ok});
    m_failed = true;
}

bool ExportProcess::writeOut()
{
    // The writer keeps the block after a failure, so each Retry writes the same lines again; any
    // answer other than Retry drops them.
    while (!m_writer->writePending()) {
        const Message m{tr("Cannot ADD to %1").arg(m_path),
                        errorNumberText(m_writer->errorCode(), m_writer->errorText()), Icon::Exclamation,
                        Retry | Abort, Abort};
        if (m_program.prompter().show(m) != Retry) {
            // The file keeps the lines written before this block.
            m_writer->dropPending();
            m_failed = true;
            return false;
        }
    }
    return true;
}

int ExportProcess::percent() const
{
    // The method reports 100 only after a successful end. Otherwise it divides with integers and
    // clamps, so 999 of 1000 songs gives 99.
    if (m_ended && !m_failed)
        return 100;
    if (m_total <= 0)
        return 0;
    return int(std::clamp<qint64>(m_written * 100 / m_total, 0, 100));
}

void ExportProcess::finish()
{
    // Clearing m_begun makes a second call do nothing.
    if (!m_begun)
        return;
    m_begun = false;
    m_ended = true;
    (void)m_program.table(TableId::Songs).sendCommand(QStringLiteral("QUICKSCAN=off"));
    closeTables();
    // Whatever was written stays: the whole file, or the lines before a
    // Cancel, an Abort or a failed read. A cancel lands between ticks, so
    // the block of the last tick has been written out.
    if (m_commit.valid()) // cancelled while the file was being put in place
        committed(m_commit.get());
    if (m_committed)
        return;
    if (m_failed && m_writer->bytesWritten() == 0) {
        m_writer->discard(); // nothing was written: a file of that name stays as it was
        return;
    }
    // This covers a cancel between ticks, an Abort, and a failed read after some bytes were
    // written: those lines take the file's name.
    committed(m_writer->commit());
}

} // namespace cx
