#pragma once
// The lines of an import made songs, on a connection of its own to the
// catalogue (with its own record buffers), so that it can run on a thread of
// its own while the windows go on with the program's connection: see
// ImportProcess. Each call of batch() is one write transaction.
//
// - Category names become category numbers; a name the categories lack is
//   added under the next number (one category however many songs name it). A
//   blank name leaves the song without a category; a name that cannot be
//   added too.
// - The media letters "D", "C" and "B" become "Cassette (DBX)", "Cassette
//   (Dolby C)" and "Cassette (Dolby B)", the names the media list ships with;
//   a media name the list lacks is added to it, so every song's media is one
//   the lists and the song form know.
// - A number too large for its field, or a text that is no number, gives 0;
//   so does a date or time that does not fit its picture. A playing time of
//   no length is no playing time (0). A playing time read under a time
//   picture is taken as the song form takes a typed one: read hours first,
//   more than two hours was minutes and seconds ("2:53", as spreadsheets
//   write song lengths, is 2 minutes 53 seconds).
// - A line that gives the song no value at all (",,,") adds no song.
// - Each song gets its number (MUS:ID) as the album link test numbers songs
//   without one: the next after the highest in use, read again at the start
//   of each transaction (another copy may have numbered songs in between),
//   so that the songs can be put on albums at once. A transaction rolled
//   back gives its numbers back with its songs.
// - A song that cannot be added ends the work: the batch keeps the lines
//   before it, the line's own category or media added on the way is undone
//   with it, and the failure names the line of the file.
// - Another copy of the program holding the write lock ends nothing: a batch
//   that cannot begin, or whose statement or commit finds the lock taken, is
//   rolled back and runs again from where it began, as if it had never run
//   (the tables' buffers, the file's position, the counts, the names found
//   and the song numbers all go back), for as long as the other copy writes.
//   waiting() says so meanwhile.
#include "csv/csvreader.h"
#include "csv/importplan.h"
#include "platform/storage/database.h"
#include "platform/storage/record.h"
#include "platform/storage/table.h"

#include <QHash>
#include <QSet>

#include <atomic>
#include <memory>
#include <optional>

namespace cx {

class Savepoint;

class ImportWorker
{
public:
    struct Failure {
        enum Kind { Storage, Read } kind = Storage;
        QString table;   // the label of the table that could not be written
        qint64 line = 0; // the line of the file not imported
        StorageError error;
    };

    ImportWorker(const QString &catalogue, std::unique_ptr<CsvReader> reader, ImportPlan plan);
    ~ImportWorker();
    ImportWorker(const ImportWorker &) = delete;
    ImportWorker &operator=(const ImportWorker &) = delete;

    // Connects, opens the tables and reads up to the first line to import.
    // False on a failure (failure()).
    bool open();
    // One write transaction: lines until the time is up, maxLines are done,
    // stop is set (checked after every line), another writer of this program
    // waits, or the file ends. True while lines remain and nothing failed;
    // also when another copy held the lock and nothing was done (waiting()).
    bool batch(int maxLines, int milliseconds, const std::atomic<bool> &stop);
    // The last batch found the lock held by another copy and waits to run.
    bool waiting() const { return m_waiting.load(std::memory_order_relaxed); }
    // How long one try at the lock waits before batch() returns (to try again).
    static constexpr int kLockWaitMilliseconds = 250;
    bool atEnd() const { return !m_haveLine; }

    const std::optional<Failure> &failure() const { return m_failure; }
    const CsvReader &reader() const { return *m_reader; }
    Database &database() { return m_db; }

    // Bytes of the file through the last line imported; songs added; lines
    // that held nothing. Read from other threads.
    qint64 doneBytes() const { return m_doneBytes.load(std::memory_order_relaxed); }
    qint64 songsAdded() const { return m_added.load(std::memory_order_relaxed); }
    qint64 linesPassedOver() const { return m_passedOver.load(std::memory_order_relaxed); }

private:
    struct Target {
        enum Kind { Text, Memo, Number, Category } kind = Text;
        int index = -1; // field or memo of the songs declaration
    };
    enum class Line { Added, PassedOver, Failed };
    // What a batch changes besides the catalogue, as it was when it began.
    struct BatchStart {
        CsvReader::Mark mark;
        bool haveLine = false;
        qint64 doneBytes = 0, added = 0, passedOver = 0;
    };

    Line importLine();
    // timeTyped: the value was read under a time picture.
    void store(const Target &target, const QVariant &value, bool timeTyped, Record &song);
    // The category number for a name, adding the category when it is new; 0
    // when it cannot be added.
    qint64 categoryFor(const QString &name);
    // Makes sure the media list holds the name; false when it cannot be added.
    bool mediaKnown(const QString &name);
    bool beginLineSavepoint();
    void undoLine();
    // After a roll back: everything as it was when the batch began. False
    // when the file cannot be read from there again (the failure is set).
    bool backTo(const BatchStart &start);
    static bool isContention(const StorageError &error);
    void fail(Failure::Kind kind, const QString &table, qint64 line, const StorageError &error);

    Database m_db;
    Table m_songs, m_categories, m_media;
    std::unique_ptr<CsvReader> m_reader;
    ImportPlan m_plan;
    QList<Target> m_targets;  // by importTargets() index
    QList<bool> m_passesText; // by plan field: its picture takes the text as it is
    QList<bool> m_readsTime;  // by plan field: its picture is a time picture
    int m_lastUsedField = -1; // fields after it are not read
    int m_mediaField = -1, m_categoryField = -1, m_timeField = -1, m_idField = -1, m_categoryWidth = 0;
    qint64 m_nextNumber = 1; // the number the next song gets
    Record m_blank;
    bool m_haveLine = false;

    // Names already found or added, so that each is looked up once; those the
    // line being imported added, forgotten again when it is undone.
    QHash<QString, qint64> m_categoryIds;
    QSet<QString> m_mediaNames;
    QStringList m_lineCategories, m_lineMedia;
    std::unique_ptr<Savepoint> m_savepoint;

    std::optional<Failure> m_failure;
    std::atomic<qint64> m_doneBytes{0};
    std::atomic<qint64> m_added{0};
    std::atomic<qint64> m_passedOver{0};
    std::atomic<bool> m_waiting{false};
};

} // namespace cx
