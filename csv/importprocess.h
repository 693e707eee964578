#pragma once
// The import itself: every line of the file after the header (when it is
// stripped) becomes one new song, as the plan assigns its fields. Runs in the
// progress window, a tick at a time.
//
// - Category names become category numbers; a name the categories lack is
//   added under the next number (one category however many songs name it). A
//   blank name leaves the song without a category.
// - The media letters "D", "C" and "B" become "Cassette (DBX)", "Cassette
//   (Dolby C)" and "Cassette (Dolby B)", the names the media list ships with;
//   a media name the list lacks is added to it, so every song's media is one
//   the lists and the song form know.
// - A number too large for its field, or a text that is no number, gives 0;
//   so does a date or time that does not fit its picture. A playing time of
//   no length is no playing time (0).
// - A line that gives the song no value at all (",,,") adds no song.
//
// Each tick is one write transaction that works for at most the tick's time
// (tickBudget()), then commits: the window stays responsive, a tick holds
// hundreds of lines rather than 25 so that the commits do not dominate, and no
// lock is held while the window waits. Cancel takes effect between ticks, so
// every line read before it is stored. A song that cannot be added stops the
// import: what the tick did before that line is committed, the line's own
// category or media added on the way is undone with it, and the message names
// the line of the file.
#include "csv/importplan.h"
#include "maintenance/batchprocess.h"
#include "platform/storage/record.h"
#include "platform/storage/storageerror.h"
#include "store/tables.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <memory>
#include <optional>

namespace cx {

class CsvReader;
class Program;
class Savepoint;

class ImportProcess : public BatchProcess
{
    Q_DECLARE_TR_FUNCTIONS(cx::ImportProcess)

public:
    ImportProcess(Program &program, std::unique_ptr<CsvReader> reader, ImportPlan plan);
    ~ImportProcess() override;

    QString statusText() const override;
    int rowsPerTick() const override { return kMaxLinesPerTick; }
    bool begin() override;
    bool tick() override;
    int percent() const override;
    void finish() override;
    bool failed() const override { return m_failed; }

    // Milliseconds a tick may read and add lines before it commits.
    static constexpr int kDefaultTickBudget = 25;
    static constexpr int kMaxLinesPerTick = 20000;
    void setTickBudget(int milliseconds) { m_budget = milliseconds; }
    int tickBudget() const { return m_budget; }

    qint64 songsAdded() const { return m_added; }
    // Lines read but not made songs: they held nothing.
    qint64 linesPassedOver() const { return m_passedOver; }
    const CsvReader &reader() const { return *m_reader; }

private:
    struct Target {
        enum Kind { Text, Memo, Number, Category } kind = Text;
        int index = -1; // field or memo of the songs declaration
    };
    enum class Line { Added, PassedOver, Failed };

    void openTables();
    void closeTables();
    Line importLine();
    void store(const Target &target, const QVariant &value, Record &song);
    // The category number for a name, adding the category when it is new; 0
    // for a blank name or when it cannot be added.
    qint64 categoryFor(const QString &name);
    // Makes sure the media list holds the name; false when it cannot be added.
    bool mediaKnown(const QString &name);
    bool beginLineSavepoint();
    void fail(const QString &table, qint64 line, const StorageError &error, bool readFailure = false);
    void reportFailure();

    Program &m_program;
    std::unique_ptr<CsvReader> m_reader;
    ImportPlan m_plan;
    QList<Target> m_targets; // by importTargets() index
    QList<bool> m_passesText; // by plan field: its picture takes the text as it is
    int m_lastUsedField = -1; // fields after it are not read
    int m_mediaField = -1, m_categoryField = -1, m_timeField = -1, m_categoryWidth = 0;
    Record m_blank;
    QList<TableId> m_opened;
    int m_budget = kDefaultTickBudget;

    bool m_haveLine = false;
    bool m_ended = false;
    bool m_failed = false;
    qint64 m_doneBytes = 0; // bytes of the file through the last line imported
    qint64 m_added = 0;
    qint64 m_passedOver = 0;

    // Names already found or added, so that each is looked up once.
    QHash<QString, qint64> m_categories;
    QSet<QString> m_media;
    // Names added by the line being imported, forgotten again when it is undone.
    QStringList m_lineCategories, m_lineMedia;
    std::unique_ptr<Savepoint> m_savepoint;
    QString m_categoryText;

    struct Failure {
        QString table;
        qint64 line = 0;
        StorageError error;
        bool read = false;
    };
    std::optional<Failure> m_failure;
};

} // namespace cx
