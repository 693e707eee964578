/*
 * Drives one report from its definition through setup, a ticked record loop and a finish. start()
 * asks for the category, the criteria and the preview choice, takes a copy of the criteria and
 * opens the driving and joined tables. tick() is then called over and over: the first call opens
 * the report writer on the first matching record, and each call prints up to m_recordsPerCycle
 * detail records inside a read transaction. cancel() and abandon() stop the loop. finish() then
 * previews, prints the kept page list or closes the printer job according to the outcome, and
 * end() records the result once, releases writer, pages and tables and emits finished.
 */
#include "reports/reportrun.h"

#include "platform/report/printpages.h"
#include "platform/settings/inifile.h"
#include "platform/storage/transaction.h"
#include "reports/customfont.h"
#include "reports/reportcriteria.h"
#include "reports/reportenvironment.h"
#include "store/dateformat.h"
#include "store/opentable.h"
#include "store/picture.h"
#include "store/program.h"
#include "store/standardmessage.h"
#include "store/values.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPrinter>

#include <optional>

namespace cx
{

namespace
{

// The prefix of a prefixed name ("MUS" of "MUS:Artist"), empty without one.
QString prefixOf(const QString &name)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // For "Artist", which has no colon, the prefix is empty.
    return colon < 0 ? QString() : name.left(colon);
}

// A field of a declaration by its prefixed name: the prefix must be the
// declaration's own (field look-ups by themselves ignore it).
int fieldOf(const TableDecl &decl, const QString &name)
{
    // With prefix "MUS", the name "mus:Artist" matches because the comparison ignores case, while
    // "CAT:Name" gives -1.
    if (prefixOf(name).compare(decl.prefix, Qt::CaseInsensitive) != 0)
        return -1;
    return decl.fieldIndex(name);
}

QString fieldText(const Record &record, int field)
{
    const TableDecl *decl = record.decl();
    // String fields give their text; other fields give their number as decimal text, which
    // selected() compares against.
    if (decl->fields.at(field).isString())
        return record.text(field);
    return QString::number(record.number(field));
}

} // namespace

ReportRun::ReportRun(Program &program, ReportEnvironment &environment,
                     std::shared_ptr<const ReportDefinition> definition, QObject *parent)
    : QObject(parent), m_program(program), m_env(environment), m_definition(std::move(definition))
{
}

ReportRun::~ReportRun()
{
    // An unfinished writer is aborted first; close() then releases it together with the pages and
    // the tables.
    if (m_writer)
        m_writer->abort();
    close();
}

bool ReportRun::start()
{
    // A run starts only once; the flags and counts below are set up for one pass.
    Q_ASSERT(!m_started);
    m_started = true;
    const ReportDefinition *def = m_definition.get();

    // The copies and collation chosen in Print Setup are the report's; the
    // printer's own count is only touched while a job is printed.
    if (m_env.printer) {
        m_copies = qMax(1, m_env.printer->copyCount());
        // The count is at least 1, and collation applies only to more than one copy: 3 collated
        // copies set m_collate, while 1 copy never does.
        m_collate = m_copies > 1 && m_env.printer->collateCopies();
    }

    if (def->choosesCategory) {
        QString category;
        // A missing chooser counts as a cancellation. end() records Cancelled and emits finished
        // before start returns false.
        if (!m_env.chooseCategory || !m_env.chooseCategory(m_categoryId, category)) {
            end(Outcome::Cancelled);
            return false;
        }
        m_context.title = tr("Music in %1 Category").arg(category.trimmed());
    }
    m_context.udkCaption = m_program.settings.udkPrompt;
    // def->noun is called after the title and the udk caption are set, so the criteria prompt can
    // use them.
    if (def->noun) {
        if (!m_env.criteria || !m_env.criteria(def->noun(m_context))) {
            end(Outcome::Cancelled);
            return false;
        }
        if (m_program.criteria.reportStyle.trimmed() == QStringLiteral("Brief") && def->brief) {
            // The twin reads under the category already chosen above.
            m_definition = def->brief;
            // def is read again from m_definition, because the assignment above can release the
            // definition it pointed to.
            def = m_definition.get();
        }
    }
    // The run keeps the criteria it started with: a report started meanwhile
    // from another window does not change this one half way.
    m_criteria = m_program.criteria;

    if (def->asksPreview) {
        Message question;
        question.caption = tr("Preview");
        question.text = tr("Do you wish to PREVIEW this Report?");
        question.icon = Icon::Exclamation;
        question.buttons = Yes | No | Cancel;
        question.defaultButton = Yes;
        const Button answer = m_program.prompter().show(question);
        // Cancel, or any answer other than Yes or No, cancels the run.
        if (answer != Yes && answer != No) {
            end(Outcome::Cancelled);
            return false;
        }
        m_preview = answer == Yes;
    } else {
        m_preview = m_criteria.previewRequested;
    }

    if (!openTables()) {
        end(Outcome::Cancelled);
        return false;
    }
    // The table count is the denominator of the percentage. A count of 0 or less makes
    // updatePercent report 100.
    m_toProcess = qMax<qint64>(0, m_program.table(def->table).count());
    m_percent = 0;
    // The flag lets finish() or close() send the matching "off" command once.
    m_quickScan = true;
    (void)m_table->sendCommand(QStringLiteral("QUICKSCAN=on")); // a hint: nothing to check
    // The report date is fixed when the run starts, so every page shows the same day.
    m_reportDate = today();
    return true;
}

bool ReportRun::openTables()
{
    const ReportDefinition &def = *m_definition;
    // The driving table comes first and joined tables are added once each: joins to C, C and D
    // open T, C and D.
    QList<TableId> ids{def.table};
    for (const ReportJoin &j : def.joins)
        if (!ids.contains(j.table))
            ids << j.table;
    // Through the use counts: a table this run opened is closed when it ends.
    for (TableId id : ids) {
        // On failure, the tables already opened stay in m_openedTables, and end() releases them
        // through close().
        if (!openTable(m_program, id))
            return false;
        m_openedTables << id;
    }

    const TableDecl &decl = tableDecl(def.table);
    // The driving table gets a Table object of its own, so its cursor and buffer belong to this
    // run; joined lookups use the program's shared tables.
    m_table = std::make_unique<Table>(m_program.database(), decl);
    if (m_table->open() != StorageCode::NoError) {
        standardMessage(m_program, MessageId::RecordRetrievalError, decl.label);
        return false;
    }
    // -1 when there is no selection field or its prefix does not match; selected() then passes
    // every record.
    m_selectionField = def.selectionField.isEmpty() ? -1 : fieldOf(decl, def.selectionField);
    for (const ReportJoin &j : def.joins) {
        Joined joined;
        joined.join = j;
        joined.fromField = fieldOf(decl, j.fromField);
        const TableDecl &jd = tableDecl(j.table);
        // A join whose fromField or key is -1 is skipped in printRecord, and its record stays
        // cleared.
        joined.key = jd.keyIndex(j.key);
        joined.record = Record(&jd);
        m_joins << joined;
    }
    return true;
}

bool ReportRun::positionView()
{
    const ReportDefinition &def = *m_definition;
    const int key = m_table->decl().keyIndex(def.key);
    m_cursor = Table::Cursor();
    m_cursor.key = key;
    m_limits = ViewLimits(m_table->decl(), key);
    if (key < 0) {
        // No such key: the view cannot be opened; the run reads the table
        // in the order it is stored, as a view without its order would.
        standardMessage(m_program, MessageId::ViewOpenError, m_table->label());
        m_cursor.key = -1;
        m_limits = ViewLimits();
        return true;
    }
    if (def.choosesCategory) {
        Record limit(&m_table->decl());
        const QList<int> fields = m_table->decl().keyFields(key);
        // The category id is put in the key's first field, and only that first key value is taken,
        // as both bounds of the range, so the view covers one category.
        limit.setNumber(fields.first(), m_categoryId);
        const QVariantList values = m_table->keyValuesOf(limit, key).mid(0, 1);
        m_limits.setRange(1, values, values);
    }
    return true;
}

bool ReportRun::readToFilter()
{
    const ReportDefinition &def = *m_definition;
    for (;;) {
        // End of data returns false without the error flag; any other failure sets m_readFailed
        // for showReadError.
        const StorageCode code = m_table->step(m_cursor, true, m_limits);
        if (code == StorageCode::RecordNotAvailable)
            return false;
        if (code != StorageCode::NoError) {
            // Shown once the tick's read transaction has ended, with the
            // error kept until then.
            m_program.savedError = m_table->error();
            m_readFailed = true;
            return false;
        }
        // Every record read is counted, filtered or not, so the percentage follows the position in
        // the table against the table's count.
        ++m_read;
        if (!def.recordFilter || def.recordFilter(m_table->buffer()))
            return true;
    }
}

bool ReportRun::openReport()
{
    const ReportDefinition &def = *m_definition;
    m_writer = std::make_unique<ReportWriter>(def.layout(m_context));
    ReportLayout &layout = m_writer->layout();

    // Date fields of the page header and the detail bands show dates as
    // chosen in the preferences; the footer's print date keeps its own. Day 0
    // is no date and prints blank, as in the lists: printed as the day the
    // count starts from, every undated song would show a release in 1800.
    const QString dateFormat = m_program.settings.dateFormat;
    auto applyDates = [&dateFormat](ReportBand &band) {
        for (ReportControl &c : band.controls) {
            if (c.kind != ControlKind::Field)
                continue;
            // A picture is a date when its first character after an optional '@' is d, so "@d6"
            // and "d6" count and "@n3" does not. This is judged before datePictureFor rewrites the
            // picture.
            const bool date = QStringView(c.picture).sliced(c.picture.startsWith(u'@') ? 1 : 0)
                                  .startsWith(u'd', Qt::CaseInsensitive);
            c.picture = datePictureFor(c.picture, dateFormat);
            if (date && !c.picture.endsWith(u'b', Qt::CaseInsensitive))
                c.picture += u'b';
        }
    };
    applyDates(layout.header);
    for (ReportBand &band : layout.details)
        applyDates(band);

    if (m_criteria.useCustomFont && def.customFont && m_env.chooseFont) {
        IniFile settings(m_env.mainSettingsPath);
        const ReportFont start = storedCustomFont(settings, def.name, layout.font);
        if (const std::optional<ReportFont> chosen = m_env.chooseFont(start)) {
            // The stored font is the starting choice. A confirmed font replaces every control's
            // font and is written back for the next run.
            m_writer->setFontOfEveryControl(*chosen);
            (void)storeCustomFont(settings, def.name,
                                  *chosen); // a setting that cannot be written is left
        }
    }

    m_writer->setFormatter([](const QVariant &value, const QString &picture) {
        return Picture::cached(picture).format(value);
    });
    // Field controls get their values by name through value().
    m_writer->setValues([this](const QString &name) { return value(name); });

    // Straight to the printer only when the printer does all that is asked;
    // otherwise the pages are kept to preview or to print in sets.
    QPrinter *printer = m_env.printer;
    // Pages go to the list when previewing, when collating, or when several copies are wanted and
    // the printer cannot make them. For 1 copy without preview, output goes straight to the
    // printer.
    m_toList =
        m_preview || m_collate || (m_copies > 1 && !(printer && printerMakesCopies(*printer)));
    // A preview needs no working printer; printing checks for a printer problem before any page is
    // written.
    if (!m_preview) {
        const QString problem =
            printer ? printerProblem(*printer)
                    : tr("No printer is set up. Choose one with File, Print Setup.");
        if (!problem.isEmpty()) {
            showPrintError(problem);
            return false;
        }
    }
    m_pages = std::make_unique<PageQueue>(m_env.pageFolder);
    if (m_toList) {
        m_writer->routeToPageList(*m_pages,
                                  printer ? ReportWriter::paperSize(*printer, layout.landscape)
                                          : ReportWriter::letterSize(layout.landscape));
    } else {
        // printer is non-null here: not previewing with no printer has already returned above.
        m_writer->routeToPrinter(*printer, m_copies);
    }
    m_opened = true;
    return true;
}

bool ReportRun::selected() const
{
    // Selection applies only when the criteria select some records and the field exists.
    if (!ReportCriteriaWindow::selectsSome(m_criteria.selectedOrAll) || m_selectionField < 0)
        return true;
    QString wanted = m_criteria.reportSelection;
    // Only trailing spaces are removed, and an empty selection selects every record. "ro  "
    // matches "Rock" and "ROMANCE", because both sides are upper-cased and compared as a prefix.
    while (!wanted.isEmpty() && wanted.back().isSpace())
        wanted.chop(1);
    if (wanted.isEmpty())
        return true;
    wanted = wanted.toUpper();
    const QString field = fieldText(m_table->buffer(), m_selectionField).toUpper();
    return field.left(wanted.size()) == wanted;
}

void ReportRun::printRecord()
{
    const ReportDefinition &def = *m_definition;
    if (!selected())
        return;
    if (def.printCondition && !def.printCondition(m_table->buffer()))
        return;
    for (Joined &j : m_joins) {
        // Lookups leave the joined table's own buffer alone; the values of a
        // run are few (categories), so each is read once.
        j.record.clear();
        if (j.fromField < 0 || j.key < 0)
            continue;
        const qint64 id = m_table->buffer().number(j.fromField);
        auto it = j.cache.constFind(id);
        if (it != j.cache.constEnd()) {
            j.record = *it;
            continue;
        }
        Table &table = m_program.table(j.join.table);
        const QList<int> keyFields = table.decl().keyFields(j.key);
        j.record.setNumber(keyFields.first(), id);
        if (table.lookup(j.key, j.record) != StorageCode::NoError)
            j.record.clear();
        // Failed lookups are cached as cleared records too. Beyond 10000 ids, new ids are looked
        // up each time.
        if (j.cache.size() < 10000)
            j.cache.insert(id, j.record);
    }
    m_writer->printDetail();
}

bool ReportRun::tick()
{
    if (m_outcome != Outcome::Running)
        return false;
    // The transaction is optional so that it can end before openReport or a message runs its own
    // dialogs, and then start again.
    std::optional<ReadTransaction> snapshot;
    snapshot.emplace(m_program.database());
    // The first tick finds the first matching record before the writer opens, so a run with no
    // matching record ends as NothingRead without opening the writer.
    if (!m_opened) {
        positionView();
        if (!readToFilter()) {
            snapshot.reset();
            showReadError();
            m_outcome = Outcome::NothingRead;
            updatePercent();
            return false;
        }
        snapshot.reset();
        if (!openReport()) {
            m_outcome = Outcome::Failed;
            return false;
        }
        snapshot.emplace(m_program.database());
    }
    // The buffer already holds a record, because the last read succeeded; each pass prints it and
    // then reads the next one.
    for (int i = 0; i < m_recordsPerCycle; ++i) {
        printRecord();
        if (m_writer->failed()) {
            snapshot.reset();
            showPrintError(m_writer->errorText());
            m_outcome = Outcome::Failed;
            return false;
        }
        // The end of data and a read failure both end the loop as Completed; the failure is
        // reported by showReadError once the transaction has ended.
        if (!readToFilter()) {
            m_outcome = Outcome::Completed;
            break;
        }
    }
    snapshot.reset();
    showReadError();
    updatePercent();
    return m_outcome == Outcome::Running;
}

void ReportRun::showReadError()
{
    // A read error other than the end ends the record loop as the end would.
    if (!m_readFailed)
        return;
    m_readFailed = false;
    standardMessage(m_program, MessageId::RecordRetrievalError, m_table->label());
}

void ReportRun::updatePercent()
{
    // Once 100 is reached, no further signal is sent.
    if (m_percent >= 100)
        return;
    // With 250 read of 1000 the result is 25; with 1200 of 1000 it is capped at 100; a count of 0
    // gives 100.
    const int percent = m_toProcess > 0 ? int(qMin<qint64>(100, m_read * 100 / m_toProcess)) : 100;
    if (percent != m_percent) {
        m_percent = percent;
        emit percentChanged(percent);
    }
}

QString ReportRun::percentText() const
{
    return tr("%1% Completed")
        .arg(Picture::cached(QStringLiteral("@n3")).format(qint64(m_percent)));
}

QString ReportRun::progressTitle() const
{
    return m_preview ? tr("Generating Report") : tr("Printing Report");
}

bool ReportRun::cancel()
{
    // The return value tells the caller whether to keep ticking; false once the loop is over.
    if (m_outcome != Outcome::Running)
        return false;
    Message sure;
    sure.caption = tr("Question");
    sure.text = tr("Are you sure you want to CANCEL this Report?");
    sure.icon = Icon::Exclamation;
    sure.buttons = Yes | No;
    sure.defaultButton = No;
    if (m_program.prompter().show(sure) != Yes)
        return true;
    // Set before the partial question, so that an Ignore answer carries on at one record per tick.
    m_recordsPerCycle = 1;
    // The partial question is asked only when previewing with at least one page. No, or closing
    // the question, cancels the run.
    if (m_preview && m_writer && m_writer->pageCount() > 0) {
        Message partial;
        partial.caption = tr("Question");
        partial.text = tr("Report Cancellation Requested!\n \nPreview Report generated so far?");
        partial.icon = Icon::Exclamation;
        partial.buttons = Yes | No | Ignore;
        partial.defaultButton = No;
        switch (m_program.prompter().show(partial)) {
        case Yes:
            m_outcome = Outcome::PartialPreview;
            return false;
        case Ignore:
            return true; // generating goes on, a record a tick
        default:
            break;
        }
    }
    m_outcome = Outcome::Cancelled;
    return false;
}

void ReportRun::abandon()
{
    // No question is asked; only a running outcome changes.
    if (m_outcome == Outcome::Running)
        m_outcome = Outcome::Cancelled;
}

void ReportRun::finish()
{
    // finish() does nothing more once end() has run. The preview path returns without calling
    // end(), and previewDone ends the run later.
    if (m_finished)
        return;
    if (m_outcome == Outcome::Running)
        m_outcome = Outcome::Cancelled;
    if (m_quickScan) {
        (void)m_table->sendCommand(QStringLiteral("QUICKSCAN=off"));
        m_quickScan = false;
    }
    // Without a writer, the loop ended before openReport succeeded.
    if (!m_writer || m_outcome == Outcome::Failed || m_outcome == Outcome::NothingRead) {
        end(m_outcome);
        return;
    }
    if (m_outcome == Outcome::Cancelled) {
        // Nothing of a cancelled run is previewed or printed.
        m_writer->abort();
        end(m_outcome);
        return;
    }
    // The last page is closed before it is previewed or printed; a failure here ends the run as
    // Failed.
    if (!m_writer->endPage()) {
        showPrintError(m_writer->errorText());
        end(Outcome::Failed);
        return;
    }
    if (m_preview) {
        if (m_pages->isEmpty()) {
            showNote(tr("Nothing to Preview."));
            end(m_outcome);
            return;
        }
        if (!m_env.preview) {
            end(m_outcome);
            return;
        }
        // The QPointer lets a late preview answer be ignored if the run has already been deleted.
        // An answer of 1 asks to print.
        QPointer<ReportRun> self(this);
        m_env.preview(*m_pages, m_writer->layout().jobTitle, [self](int answer) {
            if (self)
                self->previewDone(answer);
        });
        return;
    }
    if (m_toList) {
        if (m_pages->isEmpty())
            showNote(tr("Nothing to Print."));
        else
            printPageList();
        end(m_outcome);
        return;
    }
    // Straight to the printer: closing the report hands the job over. A run
    // that printed no page sends no empty job.
    const bool empty = m_writer->pageCount() == 0;
    if (!m_writer->close())
        showPrintError(m_writer->errorText());
    else if (empty)
        showNote(tr("Nothing to Print."));
    end(m_outcome);
}

void ReportRun::previewDone(int answer)
{
    if (m_finished)
        return;
    // Only an answer of 1 prints; the outcome is kept either way, so a partial preview prints the
    // pages generated so far.
    if (answer == 1) {
        if (!m_env.printer)
            showPrintError(tr("No printer is set up. Choose one with File, Print Setup."));
        else if (!m_pages->isEmpty())
            printPageList();
    }
    end(m_outcome);
}

void ReportRun::printPageList()
{
    if (!m_env.printer) {
        showPrintError(tr("No printer is set up. Choose one with File, Print Setup."));
        return;
    }
    // Copies and collation are passed here, because when printing from the list the copies and
    // sets are made at this step.
    const QString error =
        printPages(*m_pages, *m_env.printer, m_copies, m_collate, m_writer->layout().jobTitle);
    if (!error.isEmpty())
        showPrintError(error);
}

void ReportRun::showNote(const QString &text)
{
    Message note;
    note.caption = tr("NOTE...");
    note.text = text;
    note.icon = Icon::Information;
    note.buttons = Ok;
    note.defaultButton = Ok;
    m_program.prompter().show(note);
}

void ReportRun::showPrintError(const QString &text)
{
    Message error;
    error.caption = tr("Print Error");
    error.text = text;
    error.icon = Icon::Exclamation;
    error.buttons = Ok;
    error.defaultButton = Ok;
    m_program.prompter().show(error);
}

QVariant ReportRun::value(const QString &name)
{
    // The report date and the title are answered before any field lookup.
    if (name == reportvalue::date())
        return m_reportDate;
    if (name == reportvalue::title())
        return m_context.title;
    // Names are resolved once and cached, misses included as -1, so an unknown name is never
    // searched again.
    auto it = m_fieldIndex.constFind(name);
    if (it == m_fieldIndex.constEnd()) {
        int found = fieldOf(m_table->decl(), name);
        if (found < 0) {
            // Joined fields are numbered after the driving table's: join j's
            // field f is (j + 1) * 10000 + f.
            for (int j = 0; j < m_joins.size() && found < 0; ++j) {
                const int f = fieldOf(*m_joins.at(j).record.decl(), name);
                if (f >= 0)
                    found = (j + 1) * 10000 + f;
            }
        }
        it = m_fieldIndex.insert(name, found);
    }
    const int index = *it;
    // An unknown name gives an invalid QVariant.
    if (index < 0)
        return {};
    if (index < 10000)
        return m_table->buffer().value(index);
    return m_joins.at(index / 10000 - 1).record.value(index % 10000);
}

int ReportRun::result() const
{
    // Completed, PartialPreview and NothingRead count as completed; Cancelled, Failed and a
    // still-running outcome count as cancelled.
    switch (m_outcome) {
    case Outcome::Completed:
    case Outcome::PartialPreview:
    case Outcome::NothingRead:
        return Program::Completed;
    default:
        return Program::Cancelled;
    }
}

void ReportRun::end(Outcome outcome)
{
    if (m_finished)
        return;
    m_outcome = outcome;
    m_finished = true;
    // Resources are released and m_program.response is set before finished is emitted, so
    // receivers see the final state.
    close();
    m_program.response = result();
    emit finished(result());
}

void ReportRun::close()
{
    // Each step checks or resets what it frees, so close() can run again from the destructor after
    // end().
    if (m_quickScan && m_table) {
        (void)m_table->sendCommand(QStringLiteral("QUICKSCAN=off"));
        m_quickScan = false;
    }
    m_writer.reset();
    m_pages.reset(); // the page files go with the list
    m_joins.clear();
    if (m_table)
        m_table->close();
    m_table.reset();
    // Tables are closed in the reverse of their opening order, each through its use count.
    while (!m_openedTables.isEmpty())
        closeTable(m_program, m_openedTables.takeLast());
}

} // namespace cx
