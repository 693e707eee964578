/*
 * Runs the import's assignment step without widgets. It opens the file through a CsvReader and
 * makes one import field for each field of the first line, guessing each picture from the second
 * line. It then rewinds, shows the first line's values and keeps the next line read ahead as
 * pending. Assignments are kept by target in m_assigned, which holds a field index or -1. assign,
 * unassign, setPicture, autoAssign, setStripHeader and next all emit changed. autoAssign works
 * only until next has moved past the first line. takeProcess turns the fields and assignments into
 * an ImportPlan and moves the reader into an ImportProcess, which leaves the controller without a
 * file.
 */
#include "csv/importcontroller.h"

#include "csv/csvline.h"
#include "csv/csvmessages.h"
#include "csv/csvreader.h"
#include "csv/exportcontroller.h"
#include "csv/importprocess.h"
#include "store/program.h"

#include <QFileInfo>

namespace cx {

ImportController::ImportController(Program &program, QObject *parent)
    : QObject(parent), m_program(program)
{
    // There is one slot per target, and -1 means no field is assigned.
    m_assigned.fill(-1, importTargets().size());
}

ImportController::~ImportController() = default;

QString ImportController::fileName() const { return m_reader ? m_reader->fileName() : QString(); }

TextEncoding ImportController::encoding() const
{
    // With no file open, UTF-8 is reported.
    return m_reader ? m_reader->encoding() : TextEncoding::Utf8;
}

bool ImportController::chooseFile(const FileChooser &choose)
{
    // A cancel gives an empty path and ends with false. An empty file or a file that is not text
    // shows its message and asks again. An open failure shows its message and ends.
    for (;;) {
        const QString path = choose ? choose() : QString();
        if (path.isEmpty())
            return false;
        switch (openFile(path)) {
        case Opened::Ok:
            return true;
        case Opened::Empty:
        case Opened::NotText:
            continue; // said so; the dialog opens again
        case Opened::Failed:
            return false;
        }
    }
}

ImportController::Opened ImportController::openFile(const QString &path)
{
    auto reader = std::make_unique<CsvReader>();
    CsvReader::Opened opened = reader->open(path);
    if (opened == CsvReader::Opened::Ok) {
        // The previous reader is dropped here, before prepare has succeeded.
        m_reader = std::move(reader);
        if (!prepare())
            opened = m_reader->failed() ? CsvReader::Opened::Failed : CsvReader::Opened::Empty;
        if (opened != CsvReader::Opened::Ok) {
            reader = std::move(m_reader);
            m_fields.clear();
        }
    }
    switch (opened) {
    case CsvReader::Opened::Ok:
        emit changed();
        return Opened::Ok;
    case CsvReader::Opened::Empty:
        m_program.prompter().show({tr("Attention!"), tr("That file is empty!  Please pick another file."),
                                   Icon::Exclamation, Ok, Ok});
        return Opened::Empty;
    case CsvReader::Opened::NotText:
        // Nothing of it has been read into the lists, let alone the catalogue.
        m_program.prompter().show(
            {tr("Attention!"),
             tr("%1 is not a text file: it holds bytes that no comma-delimited file holds.  Please pick "
                "another file.")
                 .arg(QFileInfo(path).fileName()),
             Icon::Exclamation, Ok, Ok});
        return Opened::NotText;
    case CsvReader::Opened::Failed:
        break;
    }
    // Only Failed reaches this point, and its message shows the path and the reader's error
    // number.
    m_program.prompter().show({tr("Cannot OPEN %1").arg(path),
                               errorNumberText(reader->errorCode(), reader->errorText()),
                               Icon::Exclamation, Ok, Ok});
    return Opened::Failed;
}

bool ImportController::prepare()
{
    // Every piece of per-file state is reset, so opening a second file starts from nothing.
    m_fields.clear();
    m_pictureChosen.clear();
    m_assigned.fill(-1);
    m_firstValues.clear();
    m_movedOn = false;
    m_stripHeader = false;
    if (!m_reader->readLine())
        return false;
    CsvLine first(m_reader->line());
    QString text;
    // Each field of the first line becomes Field_n with the text picture, so a first line a,b,c
    // gives Field_1 to Field_3, with a, b and c kept for autoAssign.
    for (int n = 1; first.next(text) != CsvLine::NoField; ++n) {
        m_fields.append({QStringLiteral("Field_%1").arg(n), textPicture(), {}});
        m_pictureChosen.append(false);
        m_firstValues << text;
    }
    // A field the second line gives unquoted holds a number.
    if (m_reader->readLine()) {
        CsvLine second(m_reader->line());
        // The second line only changes pictures. Fields it lacks keep the text picture, and any
        // extra fields it has are ignored.
        for (ImportField &field : m_fields) {
            const CsvLine::Result r = second.skip();
            if (r == CsvLine::NoField)
                break;
            if (r == CsvLine::Unquoted)
                field.picture = numberPicture();
        }
    }
    // Rewinding makes the first line record 1 and the next read return the second line.
    if (m_reader->failed() || !m_reader->rewind() || !m_reader->readLine())
        return false;
    m_record = 1;
    showLine(m_reader->line());
    // Only a read failure makes this false, so a file of one line still opens, with nothing
    // pending.
    return readPending();
}

bool ImportController::readPending()
{
    // Reading one line ahead lets canNext know whether there is a next line without reading.
    m_hasPending = m_reader->readLine();
    m_pending = m_hasPending ? m_reader->line() : QString();
    return !m_reader->failed();
}

void ImportController::showLine(const QString &line)
{
    CsvLine fields(line);
    QString text;
    for (ImportField &field : m_fields) {
        fields.next(text);
        // Each value shown is cut to kValueLength characters.
        field.value = CsvLine::cut(text, kValueLength);
    }
}

bool ImportController::next()
{
    // With nothing pending, nothing changes and no signal is sent.
    if (!m_hasPending)
        return false;
    showLine(m_pending);
    ++m_record;
    // From now on autoAssign does nothing, because the shown line is no longer the one whose
    // values it matches.
    m_movedOn = true;
    const bool ok = readPending();
    // On a read failure the line that moved in stays shown, the call still returns true and
    // changed is still emitted.
    if (!ok) {
        m_program.prompter().show({tr("Cannot READ %1").arg(fileName()),
                                   errorNumberText(m_reader->errorCode(), m_reader->errorText()),
                                   Icon::Exclamation, Ok, Ok});
    }
    emit changed();
    return true;
}

// When a field serves several targets, indexOf gives the lowest target index.
int ImportController::targetOf(int field) const { return int(m_assigned.indexOf(field)); }

QString ImportController::pictureKind(const QString &picture)
{
    const QString p = picture.trimmed();
    // The match is case-insensitive and done after trimming, so " @n30.9" gives "Numeric". Other
    // pictures come back untrimmed.
    if (p.startsWith(QLatin1String("@S"), Qt::CaseInsensitive))
        return tr("Alpha-num");
    if (p.startsWith(QLatin1String("@N"), Qt::CaseInsensitive))
        return tr("Numeric");
    return picture;
}

bool ImportController::checkPicture(const QString &picture)
{
    return pictureAccepted(m_program.prompter(), picture);
}

void ImportController::setPicture(int field, const QString &picture)
{
    // An out-of-range field or a blank picture is ignored. The picture is stored trimmed and
    // flagged as chosen, so autoAssign no longer replaces it.
    if (field < 0 || field >= m_fields.size() || picture.trimmed().isEmpty())
        return;
    m_fields[field].picture = picture.trimmed();
    m_pictureChosen[field] = true;
    emit changed();
}

bool ImportController::assign(int field, int target)
{
    if (field < 0 || field >= m_fields.size() || target < 0 || target >= m_assigned.size())
        return false;
    // This replaces any field the target had before; the same field may still serve other targets.
    m_assigned[target] = field;
    emit changed();
    return true;
}

bool ImportController::unassign(int target)
{
    if (target < 0 || target >= m_assigned.size() || m_assigned.at(target) < 0)
        return false;
    m_assigned[target] = -1;
    emit changed();
    return true;
}

void ImportController::autoAssign()
{
    if (!canAuto())
        return;
    // A first-line value matches a name either in full or by the part after the colon, case
    // ignored, so "title" and "MUS:Title" both match MUS:Title. For a name with no colon, indexOf
    // gives -1 and the whole name is used.
    auto names = [this](int f, QStringView name) {
        const QString value = m_firstValues.at(f).trimmed();
        const QStringView bare = name.sliced(name.indexOf(u':') + 1);
        return value.compare(name, Qt::CaseInsensitive) == 0 || value.compare(bare, Qt::CaseInsensitive) == 0;
    };
    auto fieldNamed = [this, &names](QStringView name) {
        for (int f = 0; f < m_firstValues.size(); ++f)
            if (names(f, name))
                return f;
        return -1;
    };
    bool found = false;
    // Only targets with no field are filled, each with the lowest-numbered matching field.
    for (int t = 0; t < m_assigned.size(); ++t) {
        if (m_assigned.at(t) >= 0)
            continue;
        const FieldName name = importTargets().at(t);
        int f = -1;
        // The song's category is read as a category name: a field of names
        // (an export's CAT:Category) serves it before one of numbers.
        if (name.view() == mus::CategoryID.view())
            f = fieldNamed(cat::Category.view());
        if (f < 0)
            f = fieldNamed(name.view());
        if (f >= 0) {
            m_assigned[t] = f;
            found = true;
        }
    }
    // A first line that names no field is no header: it stays a song.
    if (found)
        m_stripHeader = true;
    // The export writes dates and times under their pictures ("10/31/1959",
    // "00:02:53"); read under the first pictures (text, or a plain number)
    // they would all be lost.
    const QList<ExportField> exported = ExportController::offeredFields();
    // A field named like an exported field takes that field's picture, the first match winning,
    // unless the user chose its picture.
    for (int f = 0; f < m_fields.size(); ++f) {
        if (m_pictureChosen.at(f))
            continue;
        for (const ExportField &e : exported) {
            if (names(f, e.name)) {
                m_fields[f].picture = e.picture;
                break;
            }
        }
    }
    emit changed();
}

void ImportController::setStripHeader(bool strip)
{
    if (m_stripHeader == strip)
        return;
    m_stripHeader = strip;
    emit changed();
}

std::unique_ptr<ImportProcess> ImportController::takeProcess()
{
    // With no file, or with every target at -1, the message is shown and the reader stays with the
    // controller.
    if (!m_reader || !std::any_of(m_assigned.cbegin(), m_assigned.cend(), [](int f) { return f >= 0; })) {
        m_program.prompter().show({tr("No Fields Selected for Import!"),
                                   tr("You must select one or more fields to import."), Icon::Exclamation,
                                   Ok, Ok});
        return nullptr;
    }
    ImportPlan plan;
    plan.stripHeader = m_stripHeader;
    // The plan lists the file's fields in order. Each target is added to its field in ascending
    // target order, so a field assigned to targets 0 and 5 gets targets {0, 5}.
    for (const ImportField &field : std::as_const(m_fields))
        plan.fields.append({field.picture, {}});
    for (int t = 0; t < m_assigned.size(); ++t)
        if (m_assigned.at(t) >= 0)
            plan.fields[m_assigned.at(t)].targets << t;
    // The reader moves into the process, so fileName is empty afterwards and a second call shows
    // the no-fields message.
    return std::make_unique<ImportProcess>(m_program, std::move(m_reader), std::move(plan));
}

} // namespace cx
