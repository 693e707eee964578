#pragma once
// One run of a report procedure, the same for every report: the criteria
// (or the preview question), the switch to the Brief twin, the tables, the
// record loop in timer ticks of 25 records with the record filter and the
// selection test, cancellation with its two questions, and the end: the
// preview, the printer, "Nothing to Preview." / "Nothing to Print.".
//
// Widget-free: the progress window (ReportProgress) calls start(), tick()
// on its timer, cancel() for its Cancel button and Esc, and finish() when the
// record loop is over; tests call the same. The windows the run needs come
// from the ReportEnvironment.
//
// The run reads the driving table through a Table object of its own, so the
// record buffer every window shares is never moved by a report, and each
// tick's reads share one read transaction that ends with the tick: no lock
// is held between ticks and the rest of the program goes on working.
#include "platform/report/pagequeue.h"
#include "platform/report/reportwriter.h"
#include "platform/storage/table.h"
#include "platform/storage/viewlimits.h"
#include "reports/reportdefinition.h"
#include "store/settings.h"

#include <QHash>
#include <QObject>

#include <memory>

namespace cx
{

class Program;
struct ReportEnvironment;

class ReportRun : public QObject
{
    Q_OBJECT
public:
    // How the record loop ended.
    enum class Outcome {
        Running,
        Completed,      // the end of the table
        Cancelled,      // cancel confirmed, or the criteria cancelled
        PartialPreview, // cancel confirmed, and the pages so far previewed
        NothingRead,    // no record passed the record filter: ends silently
        Failed,         // a page could not be written or printed (message shown)
    };

    static constexpr int kRecordsPerCycle = 25;

    ReportRun(Program &program, ReportEnvironment &environment,
              std::shared_ptr<const ReportDefinition> definition, QObject *parent = nullptr);
    ~ReportRun() override;

    // Everything up to the progress window: the category, the criteria, the
    // Brief switch, the preview question, the tables. False when the run
    // ends here (cancelled, or a table could not be opened): no progress
    // window, nothing printed; finished() has then been emitted.
    bool start();

    // The progress window's title: "Generating Report" when previewing,
    // "Printing Report" otherwise.
    QString progressTitle() const;
    int percent() const { return m_percent; }
    // The percent through the picture @n3, then "% Completed".
    QString percentText() const;

    // One timer tick: the first opens the view and reads to the first record
    // that passes the filter (opening the report); each prints and reads up
    // to recordsPerCycle() records. False when the record loop is over.
    bool tick();
    // Cancel or Esc: asks whether to cancel and, with pages to preview,
    // whether to preview them. Returns false when the record loop is now over.
    bool cancel();
    // Ends the record loop as cancelled without asking (the frame is closing).
    void abandon();
    // The end of the run, once tick() or cancel() returned false: preview or
    // print, the messages, the tables closed. finished() follows, at once or
    // when the preview closes.
    void finish();

    Outcome outcome() const { return m_outcome; }
    int recordsPerCycle() const { return m_recordsPerCycle; }
    bool previewing() const { return m_preview; }
    // The pages go into the page list (not straight to the printer).
    bool pagesToList() const { return m_toList; }
    const ReportDefinition &definition() const { return *m_definition; }
    ReportWriter *writer() const { return m_writer.get(); }
    PageQueue &pages() { return *m_pages; }
    qint64 recordsRead() const { return m_read; }
    // 1 completed, 2 cancelled; also left in program.response at the end.
    int result() const;

signals:
    void percentChanged(int percent);
    void finished(int result);

private:
    bool openTables();
    bool positionView();
    // Reads on to the next record that passes the record filter; false at
    // the end of the table or on a read error (its message waits for
    // showReadError, after the tick's read transaction).
    bool readToFilter();
    void showReadError();
    bool openReport();
    bool selected() const;
    void printRecord();
    void updatePercent();
    QVariant value(const QString &name);
    void previewDone(int answer);
    void printPageList();
    void showNote(const QString &text);
    void showPrintError(const QString &text);
    void end(Outcome outcome);
    void close();

    Program &m_program;
    ReportEnvironment &m_env;
    std::shared_ptr<const ReportDefinition> m_definition;
    ReportCriteria m_criteria; // as the criteria window left them for this run
    ReportContext m_context;
    qint64 m_categoryId = 0;
    bool m_preview = false;
    bool m_toList = true;
    int m_copies = 1;
    bool m_collate = false;
    qint64 m_reportDate = 0;

    QList<TableId> m_openedTables;  // through the use counts, closed at the end
    std::unique_ptr<Table> m_table; // the run's own reader of the driving table
    Table::Cursor m_cursor;
    ViewLimits m_limits;
    int m_selectionField = -1;
    QHash<QString, int> m_fieldIndex;
    struct Joined {
        ReportJoin join;
        int fromField = -1;
        int key = -1;
        Record record;
        QHash<qint64, Record> cache;
    };
    QList<Joined> m_joins;

    std::unique_ptr<PageQueue> m_pages;
    std::unique_ptr<ReportWriter> m_writer;
    qint64 m_toProcess = 0;
    qint64 m_read = 0;
    int m_percent = 0;
    int m_recordsPerCycle = kRecordsPerCycle;
    bool m_opened = false; // the first record was read and the report opened
    bool m_started = false;
    bool m_finished = false;
    bool m_quickScan = false;
    bool m_readFailed = false;
    Outcome m_outcome = Outcome::Running;
};

} // namespace cx
