/*
 * Keeps two lists of fields: the offered ones, built once by offeredFields(), and the ones to
 * export, which begins as a copy of every offered field. Each edit changes only the export list or
 * the header flag and then emits changed() so the window can redraw. makeProcess() gives a new
 * ExportProcess its own copy of the list and the header flag, so later edits do not reach an
 * export already made.
 */
#include "csv/exportcontroller.h"

#include "csv/csvmessages.h"
#include "store/fieldnames.h"
#include "store/program.h"

#include <algorithm>

namespace cx {

// m_all is declared before m_export, so it is built first and m_export can start as a copy of it.
ExportController::ExportController(Program &program, QObject *parent)
    : QObject(parent), m_program(program), m_all(offeredFields()), m_export(m_all)
{
}

ExportController::~ExportController() = default;

QList<ExportField> ExportController::offeredFields()
{
    auto f = [](FieldName name, const char *picture) { return ExportField{name, QString::fromLatin1(picture)}; };
    return {
        f(mus::Artist, "@s40"),
        f(mus::Title, "@s40"),
        f(mus::Album, "@s40"),
        f(mus::Media, "@s20"),
        f(mus::FileNumber, "@s20"),
        f(mus::ReleaseDate, "@d2"),
        f(mus::CategoryID, "@n-13"),
        f(mus::ChartNumber, "@n3"),
        f(mus::TrackNumber, "@n3"),
        f(mus::Side, "@s1"),
        f(mus::Time, "@t4"),
        f(mus::UserDefinedKeyField, "@s30"),
        f(mus::AdditionalInformation1, "@s80"),
        f(mus::AdditionalInformation2, "@s80"),
        f(mus::AdditionalInformation3, "@s80"),
        f(mus::BeatsPerMinute, "@n_4b"),
        f(mus::Style, "@s30"),
        f(mus::Recording, "@s255"),
        f(mus::Composer, "@s80"),
        f(mus::PerformanceNotes, "@s255"),
        f(mus::LastPlayed, "@d17-"),
        f(mus::Notes, "@s255"),
        f(cat::Category, "@s30"),
    };
}

QList<int> ExportController::add(const QList<int> &markedOffered)
{
    // Sorting appends the fields in offered order, whatever order they were marked in; rows out of
    // range are skipped.
    QList<int> rows = markedOffered;
    std::sort(rows.begin(), rows.end());
    QList<int> alreadyThere;
    for (int row : std::as_const(rows)) {
        if (row < 0 || row >= m_all.size())
            continue;
        const ExportField &field = m_all.at(row);
        // Fields match by name only, so a field already exported under another picture is not
        // added twice. For example, marking offered rows {5, 2} when field 2 is at export row 0
        // appends field 5 and returns {0}.
        const auto it = std::find_if(m_export.cbegin(), m_export.cend(),
                                     [&field](const ExportField &f) { return f.name == field.name; });
        if (it == m_export.cend())
            m_export << field;
        else
            alreadyThere << int(it - m_export.cbegin());
    }
    // Emitted even when nothing was appended.
    emit changed();
    return alreadyThere;
}

void ExportController::remove(const QList<int> &markedExport)
{
    QList<int> rows = markedExport;
    // Removing from the highest row down keeps the lower rows pointing at the same fields, and
    // dropping duplicates stops a second removal at one row. For example, {1, 3, 1} becomes {3,
    // 1}.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : std::as_const(rows))
        if (row >= 0 && row < m_export.size())
            m_export.removeAt(row);
    emit changed();
}

int ExportController::shiftUp(int row)
{
    // Row 0 and rows out of range come back unchanged, with no signal.
    if (row <= 0 || row >= m_export.size())
        return row;
    m_export.move(row, row - 1);
    emit changed();
    return row - 1;
}

int ExportController::shiftDown(int row)
{
    // The last row comes back unchanged. On an empty list size() - 1 is -1, so every row is
    // returned as it was.
    if (row < 0 || row >= m_export.size() - 1)
        return row;
    m_export.move(row, row + 1);
    emit changed();
    return row + 1;
}

QString ExportController::pictureKind(const QString &picture)
{
    const QString p = picture.trimmed();
    // The picture is trimmed and the prefix is matched case-insensitively, so " @N3" counts as
    // numeric. A picture with no such prefix is returned untrimmed.
    if (p.startsWith(QLatin1String("@s"), Qt::CaseInsensitive))
        return tr("Alpha-numeric");
    if (p.startsWith(QLatin1String("@n"), Qt::CaseInsensitive))
        return tr("Numeric");
    return picture;
}

bool ExportController::checkPicture(const QString &picture)
{
    return pictureAccepted(m_program.prompter(), picture);
}

void ExportController::setPicture(int row, const QString &picture)
{
    // A blank picture is ignored and the stored picture is trimmed; this method makes no
    // checkPicture() call.
    if (row < 0 || row >= m_export.size() || picture.trimmed().isEmpty())
        return;
    m_export[row].picture = picture.trimmed();
    emit changed();
}

void ExportController::setIncludeHeader(bool include)
{
    // The signal is emitted only when the flag really changes.
    if (m_header == include)
        return;
    m_header = include;
    emit changed();
}

bool ExportController::checkFields()
{
    if (!m_export.isEmpty())
        return true;
    m_program.prompter().show({tr("No Fields Selected for Export!"),
                               tr("You must select one or more fields to export."), Icon::Exclamation, Ok,
                               Ok});
    return false;
}

std::unique_ptr<ExportProcess> ExportController::makeProcess(const QString &path) const
{
    return std::make_unique<ExportProcess>(m_program, path, m_export, m_header);
}

} // namespace cx
