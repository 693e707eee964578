#pragma once
// The export itself: every song, in artist and title order, as one line of
// the chosen fields, each written under its picture:
//
// - an @S picture writes the text in double quotes (trailing blanks removed,
//   quotes doubled; line breaks stay inside the quotes, so that a memo of
//   several lines is still one line of fields);
// - an @N picture writes the plain number, without quotes;
// - any other picture (dates, times, patterns) writes the value as the
//   picture shows it, in double quotes.
// An optional first line holds the field names. CAT:Category is the name of
// the song's category, blank when it has none.
//
// Runs in the progress window, a tick at a time; each tick works for a few
// milliseconds, reading the songs ahead in batches (the QUICKSCAN hint). A
// block of lines that cannot be written (a full disk) asks "Retry" or
// "Abort"; Abort, Cancel and a failed read end the export with the lines
// written so far in the file. Once the last song is written the file is
// flushed to the disk and put in place on a thread of its own, the ticks
// only looking in on it: that flush waits for the whole file to reach the
// disk, a fifth of a second for a million songs, in which the window would
// not answer.
#include "maintenance/batchprocess.h"
#include "store/picture.h"
#include "store/tables.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

#include <future>
#include <memory>

namespace cx {

class CsvWriter;
class Program;
class Record;

struct ExportField {
    QString name;    // "MUS:Artist", "CAT:Category"
    QString picture; // "@s40"
};

class ExportProcess : public BatchProcess
{
    Q_DECLARE_TR_FUNCTIONS(cx::ExportProcess)

public:
    ExportProcess(Program &program, const QString &path, QList<ExportField> fields, bool header);
    ~ExportProcess() override;

    QString statusText() const override;
    int rowsPerTick() const override { return kMaxSongsPerTick; }
    bool begin() override;
    bool tick() override;
    int percent() const override;
    void finish() override;
    bool failed() const override { return m_failed; }

    static constexpr int kDefaultTickBudget = 20;
    static constexpr int kMaxSongsPerTick = 20000;
    void setTickBudget(int milliseconds) { m_budget = milliseconds; }

    qint64 songsWritten() const { return m_written; }
    CsvWriter &writer() { return *m_writer; }

    // One song's line (the fields of `song`, its category's name given).
    QString line(const Record &song, const QString &category);
    QString headerLine() const;

private:
    struct Column {
        enum Source { Field, Memo, Category } source = Field;
        int index = -1;
        QChar letter; // of the picture, lower case: 's', 'n' or another
        Picture picture;
        bool numeric = false; // a numeric song field
        // The last value formatted under a date, time or pattern picture and
        // its text: songs in artist order share many of them.
        QVariant lastValue;
        QString lastText;
    };
    void appendLine(const Record &song, const QString &category, QString &out);

    bool writeOut(); // the block of lines, asking Retry or Abort when it fails
    // The file flushed and put in place; a message when that fails.
    void committed(bool ok);
    QString categoryName(qint64 id);
    void closeTables();

    Program &m_program;
    QString m_path;
    QList<ExportField> m_fields;
    QList<Column> m_columns;
    bool m_header;
    std::unique_ptr<CsvWriter> m_writer;
    QList<TableId> m_opened;
    QHash<qint64, QString> m_categories;
    int m_budget = kDefaultTickBudget;
    QString m_line; // the line being made, its room kept from song to song
    qint64 m_total = 0;
    qint64 m_written = 0;
    bool m_begun = false;
    bool m_ended = false;
    bool m_failed = false;
    // The commit under way after the last song (declared after the writer it
    // uses, so that it is waited for before the writer goes).
    std::future<bool> m_commit;
    bool m_committed = false;
};

} // namespace cx
