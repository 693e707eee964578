/*
 * Holds the song form's logic apart from its window, working on the Songs table's buffer through a
 * RecordForm. start() takes a thread number if none was given, defaults the media and may hand a
 * blank new song to an add wizard. It also turns a copy into an insert, starts the RecordForm,
 * restores the copied fields and fills the media and category lists. ok() links an album, runs the
 * five checks in order, refuses a duplicate id on insert, and lets RecordForm write.
 * m_categoryText and m_acceptedTime shadow the buffer's category and time and are refreshed
 * whenever the buffer changes under them.
 */
#include "songs/songform.h"

#include "store/albums.h"
#include "store/autonumber.h"
#include "store/fieldentry.h"
#include "store/fieldnames.h"
#include "store/lookuplists.h"
#include "store/program.h"
#include "store/recordform.h"
#include "store/standardmessage.h"
#include "store/picture.h"
#include "store/values.h"

#include <utility>

namespace cx {

namespace {
QString defaultMedia() { return QStringLiteral("CD"); }
} // namespace

SongForm::SongForm(Program &program, Variant variant) : m_program(program), m_variant(variant) {}

SongForm::~SongForm()
{
    // Ends only a thread this form began itself in start().
    if (m_ownThread)
        m_program.endThread(m_threadInstance);
}

Record &SongForm::song() { return m_program.table(TableId::Songs).buffer(); }

SongForm::AddKind SongForm::addKindOf(const QString &addMode)
{
    // Only the first character counts, upper-cased: "ask" and "Always" both give Ask, and "c…" and
    // "s…" give Compilation and SingleArtist. An empty setting reads as a space and, like any
    // other letter, gives Normal.
    const char16_t first = addMode.isEmpty() ? u' ' : addMode.at(0).toUpper().unicode();
    switch (first) {
    case u'A':
        return AddKind::Ask;
    case u'C':
        return AddKind::Compilation;
    case u'S':
        return AddKind::SingleArtist;
    default:
        return AddKind::Normal;
    }
}

bool SongForm::start()
{
    // The wizards started from here find their track rows by the number of
    // the window this form runs in; a form called without one counts as a
    // window of its own.
    if (m_threadInstance == 0) {
        m_threadInstance = m_program.beginThread();
        m_ownThread = true;
    }
    // Each start makes this form's number the program's current thread number.
    m_program.threadInstance = m_threadInstance;
    Record &rec = song();
    if (rec.text(mus::Media).isEmpty())
        rec.set(mus::Media, defaultMedia());
    const Record called = rec; // the song as the caller handed it over: a copy keeps its fields
    // The request as the caller set it, read before the copy below turns it into an insert.
    const int request = m_program.request;
    // The album form reads "Cancel" until ok() is reached.
    if (m_variant == Variant::ForAlbum && m_formResult)
        *m_formResult = QStringLiteral("Cancel");

    if (request == Program::InsertRecord && m_variant == Variant::Song) {
        const AddKind kind = addKindOf(m_program.settings.addMode);
        // Asking makes sense only for a song the caller has not begun to fill in.
        const bool blank = rec.text(mus::Title).isEmpty() && rec.text(mus::Artist).isEmpty()
                           && rec.text(mus::FileNumber).isEmpty() && rec.text(mus::Album).isEmpty();
        // For example, with AddMode "Ask" and a Title already typed, blank is false and no wizard
        // runs. If the wizard returns false, the form goes on as a normal insert.
        if (kind != AddKind::Normal && (kind != AddKind::Ask || blank) && m_addWizard && m_addWizard(kind)) {
            // A wizard that took the song over ends the form completed, with no request left.
            m_program.request = Program::NoRequest;
            m_program.response = Program::Completed;
            return false;
        }
    }

    if (request == Program::CopyRecord) {
        m_copy = true;
        // A copy goes through RecordForm as an insert, so a new record is added.
        m_program.request = Program::InsertRecord;
    }
    // A song entered for an album continues that album's tracks.
    if (m_program.request == Program::InsertRecord && m_variant == Variant::ForAlbum)
        rec.set(mus::AlbumID, m_program.table(TableId::Album).buffer().number(alb::AlbumID));

    m_form = std::make_unique<RecordForm>(m_program, TableId::Songs, false);
    // Starts the RecordForm with the related tables open; false means the form has already ended.
    if (!m_form->start({TableId::Album, TableId::Categories, TableId::Media}))
        return false;

    if (m_copy) {
        // The copy keeps every field of the song it was made from but its number.
        const int id = rec.decl()->fieldIndex(mus::ID);
        // The number start() put in the buffer is kept; every other field comes back from the
        // caller's copy.
        const qint64 number = rec.number(id);
        rec = called;
        rec.setNumber(id, number);
        if (rec.text(mus::Media).isEmpty())
            rec.set(mus::Media, defaultMedia());
    }

    if (!fillMedia() || !m_categories.fill(m_program)) {
        // The started RecordForm is cancelled, so a failed list read leaves no added record
        // behind.
        m_form->cancel();
        return false;
    }
    if (rec.text(mus::Media).isEmpty())
        rec.set(mus::Media, m_media.value(0));
    m_categoryText = m_categories.nameOf(rec.number(mus::CategoryID));
    // The stored time counts as accepted, so check(Time) converts only a time typed after this.
    m_acceptedTime = rec.number(mus::Time);
    return true;
}

// NoRequest until start() has made the RecordForm.
int SongForm::request() const { return m_form ? m_form->request() : Program::NoRequest; }

QString SongForm::title() const
{
    switch (request()) {
    case Program::InsertRecord:
        return tr("Adding Information");
    case Program::ChangeRecord:
        return tr("Changing Information");
    default:
        return tr("Update the Cantorix Database");
    }
}

QString SongForm::positionSection() const
{
    return m_variant == Variant::ForAlbum ? QStringLiteral("UpdateSongsForAlbum") : QStringLiteral("UpdateSong");
}

QString SongForm::udkPrompt() const
{
    const QString prompt = Record::clip(m_program.settings.udkPrompt, m_program.settings.udkPrompt.size());
    // An empty prompt falls back to the standard label; a prompt "Mood" becomes "Mood:".
    return prompt.isEmpty() ? tr("User Defined Key Field:") : prompt + u':';
}

bool SongForm::fillMedia() { return readMediaNames(m_program, m_media); }

QStringList SongForm::categoryNames() const { return m_categories.names(); }

bool SongForm::check(Check field)
{
    bool passed = true;
    Record &rec = song();
    switch (field) {
    case Check::Media:
        passed = checkMedia();
        break;
    case Check::Time: {
        const int time = rec.decl()->fieldIndex(mus::Time);
        // A time equal to the one last accepted is left as stored, so running the check twice
        // never converts it twice.
        if (rec.number(time) != m_acceptedTime)
            rec.setNumber(time, durationEntry(rec.number(time)));
        m_acceptedTime = rec.number(time);
        break;
    }
    case Check::Category:
        passed = checkCategory();
        break;
    case Check::Track:
        // The track box goes to 255, but only 0 to 99 passes here.
        if (rec.number(mus::TrackNumber) > 99) {
            standardMessage(m_program, MessageId::RangeError, tr("Track"), tr("0 and 99"));
            passed = false;
        }
        break;
    case Check::Chart:
        if (rec.number(mus::ChartNumber) > 100) {
            standardMessage(m_program, MessageId::RangeError, tr("Chart"), tr("0 and 100"));
            passed = false;
        }
        break;
    }
    // Remembered so the window can put focus back on the field that failed.
    if (!passed)
        m_failed = field;
    return passed;
}

bool SongForm::checkMedia()
{
    Record &rec = song();
    // A name found in the list is stored in the list's spelling; a name not found gives nothing.
    if (const std::optional<QString> stored = storedMediaName(m_program, m_media, rec.text(mus::Media))) {
        // Stored as the list spells it, so the song reads the same in every list.
        rec.set(mus::Media, *stored);
        return true;
    }
    // The field's name, then the list's.
    standardMessage(m_program, MessageId::NotInFile, tr("Media"), tr("Media"));
    return false;
}

bool SongForm::checkCategory()
{
    qint64 id = 0;
    QString name;
    // When accept refuses, the song's CategoryID and the typed text are left as they were.
    if (!m_categories.accept(m_program, m_categoryText, id, name))
        return false;
    song().set(mus::CategoryID, id);
    m_categoryText = name;
    return true;
}

bool SongForm::takeEntry(const QString &field, const QString &label, const QString &text, const QString &picture)
{
    return cx::takeEntry(m_program, song(), field, label, text, picture);
}

bool SongForm::defaultWithAlbumInformation()
{
    // Nothing changes unless defaulting is allowed and the picker returns with an album chosen.
    if (!canDefaultWithAlbum() || !m_albumPicker())
        return false;
    const Record &album = m_program.table(TableId::Album).buffer();
    Record &rec = song();
    // The song's own values win where it has them; album, media and album
    // number always come from the album chosen.
    static constexpr std::pair<FieldName, FieldName> kTexts[] = {
        {mus::Notes, alb::Notes}, {mus::FileNumber, alb::FileNumber}, {mus::Artist, alb::Artist}};
    for (const auto &[songField, albumField] : kTexts)
        if (rec.get(songField).toString().isEmpty())
            rec.set(songField, album.get(albumField));
    static constexpr std::pair<FieldName, FieldName> kNumbers[] = {{mus::ReleaseDate, alb::ReleaseDate},
                                                                   {mus::CategoryID, alb::CategoryID}};
    for (const auto &[songField, albumField] : kNumbers)
        if (rec.number(songField) == 0)
            rec.set(songField, album.number(albumField));
    rec.set(mus::Album, album.text(alb::Album));
    rec.set(mus::Media, album.text(alb::Media));
    rec.set(mus::AlbumID, album.number(alb::AlbumID));
    // CategoryID may have come from the album, so the shown name is read again.
    m_categoryText = m_categories.nameOf(rec.number(mus::CategoryID));
    return true;
}

void SongForm::linkAlbum()
{
    Record &rec = song();
    // Runs only with automatic adding enabled, for a song not yet linked that can have an album.
    if (!m_program.settings.autoAddEnabled() || rec.number(mus::AlbumID) != 0 || !songCanHaveAlbum(rec))
        return;
    AlbumNumber album = findAlbum(m_program, rec.text(mus::Album), rec.text(mus::Artist));
    // An album is added only when the search found none and the search itself did not fail.
    if (!album.found() && !album.readFailed())
        album = addAlbumForSong(m_program, rec);
    if (album.readFailed())
        standardMessage(m_program, MessageId::RecordRetrievalError, m_program.table(TableId::Album).label());
    // An album that could not be added leaves the song without one (0), which
    // a later save or the album check can mend.
    if (album.found())
        rec.set(mus::AlbumID, album.id);
}

SongForm::OkResult SongForm::ok()
{
    if (!m_form)
        return OkResult::Close; // never started: there is nothing to write
    // Runs before the checks, so a song that fails one keeps the link; the next OK skips linking
    // because AlbumID is no longer 0.
    linkAlbum();
    // Set before the checks, so the album form reads "OK" even when a check keeps the form open.
    if (m_variant == Variant::ForAlbum && m_formResult)
        *m_formResult = QStringLiteral("OK");
    // Stops at the first failing check, in the order the Check enum gives.
    for (Check field : {Check::Media, Check::Time, Check::Category, Check::Track, Check::Chart})
        if (!check(field))
            return OkResult::StayOnCheck;

    Table &songs = m_program.table(TableId::Songs);
    // The song's only unique key is its number; named for the user, not by the key.
    if (request() == Program::InsertRecord && songs.isDuplicate(songs.decl().keyIndex(mus::KeyID))) {
        standardMessage(m_program, MessageId::DuplicateKey, tr("Unique Song ID"));
        return OkResult::StayOnFirstField;
    }
    switch (m_form->ok()) {
    case RecordForm::OkResult::Close:
        return OkResult::Close;
    case RecordForm::OkResult::StayOnFirstField:
        return OkResult::StayOnFirstField;
    case RecordForm::OkResult::Redisplay:
        // The buffer now holds another copy's version, so the shadowed category name and time are
        // read again from it.
        m_categoryText = m_categories.nameOf(song().number(mus::CategoryID));
        m_acceptedTime = song().number(mus::Time);
        return OkResult::Redisplay;
    }
    // Reached only if RecordForm returns a value outside the three cases above.
    return OkResult::StayOnFirstField;
}

void SongForm::cancel()
{
    if (m_form)
        m_form->cancel();
}

bool SongForm::ditto(const QString &field)
{
    const int index = song().decl()->fieldIndex(field);
    // An unknown field name, a form not started, or a ditto that RecordForm refuses all give false
    // and change nothing here.
    if (index < 0 || !m_form || !m_form->ditto(index))
        return false;
    if (index == song().decl()->fieldIndex(mus::CategoryID))
        m_categoryText = m_categories.nameOf(song().number(index));
    if (index == song().decl()->fieldIndex(mus::Time))
        m_acceptedTime = song().number(index); // recalled as it was saved, already converted
    return true;
}

} // namespace cx
