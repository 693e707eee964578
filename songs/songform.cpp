#include "songs/songform.h"

#include "platform/storage/sortkey.h"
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

#include <atomic>
#include <utility>

namespace cx {

namespace {
QString defaultMedia() { return QStringLiteral("CD"); }

// The text of the storage error as the category message shows it.
QString errorText(const StorageError &error)
{
    return (error.isSystem() ? error.systemText : error.text).trimmed();
}

// Owner numbers for the wizard scratch rows: each form gets its own, so the
// rows of wizards started from two forms never mix.
int nextThreadInstance()
{
    static std::atomic<int> last{0};
    return ++last;
}
} // namespace

SongForm::SongForm(Program &program, Variant variant) : m_program(program), m_variant(variant) {}

SongForm::~SongForm() = default;

Record &SongForm::song() { return m_program.table(TableId::Songs).buffer(); }

SongForm::AddKind SongForm::addKindOf(const QString &addMode)
{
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
    m_threadInstance = nextThreadInstance();
    Record &rec = song();
    if (rec.text(mus::Media).isEmpty())
        rec.set(mus::Media, defaultMedia());
    const Record called = rec; // the song as the caller handed it over: a copy keeps its fields
    const int request = m_program.request;
    if (m_variant == Variant::ForAlbum && m_formResult)
        *m_formResult = QStringLiteral("Cancel");

    if (request == Program::InsertRecord && m_variant == Variant::Song) {
        const AddKind kind = addKindOf(m_program.settings.addMode);
        // Asking makes sense only for a song the caller has not begun to fill in.
        const bool blank = rec.text(mus::Title).isEmpty() && rec.text(mus::Artist).isEmpty()
                           && rec.text(mus::FileNumber).isEmpty() && rec.text(mus::Album).isEmpty();
        if (kind != AddKind::Normal && (kind != AddKind::Ask || blank) && m_addWizard && m_addWizard(kind)) {
            m_program.request = Program::NoRequest;
            m_program.response = Program::Completed;
            return false;
        }
    }

    if (request == Program::CopyRecord) {
        m_copy = true;
        m_program.request = Program::InsertRecord;
    }
    // A song entered for an album continues that album's tracks.
    if (m_program.request == Program::InsertRecord && m_variant == Variant::ForAlbum)
        rec.set(mus::AlbumID, m_program.table(TableId::Album).buffer().number(alb::AlbumID));

    m_form = std::make_unique<RecordForm>(m_program, TableId::Songs, false);
    if (!m_form->start({TableId::Album, TableId::Categories, TableId::Media}))
        return false;

    if (m_copy) {
        // The copy keeps every field of the song it was made from but its number.
        const int id = rec.decl()->fieldIndex(mus::ID);
        const qint64 number = rec.number(id);
        rec = called;
        rec.setNumber(id, number);
        if (rec.text(mus::Media).isEmpty())
            rec.set(mus::Media, defaultMedia());
    }

    if (!fillMedia() || !fillCategories()) {
        m_form->cancel();
        return false;
    }
    if (rec.text(mus::Media).isEmpty())
        rec.set(mus::Media, m_media.value(0));
    m_categoryText = categoryNameOf(rec.number(mus::CategoryID));
    m_acceptedTime = rec.number(mus::Time);
    return true;
}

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
    return prompt.isEmpty() ? tr("User Defined Key Field:") : prompt + u':';
}

bool SongForm::fillMedia() { return readMediaNames(m_program, m_media); }

bool SongForm::fillCategories()
{
    m_categories.clear();
    return readAll(m_program, TableId::Categories, cat::KeyCategory, [this](const Record &r) {
        m_categories << Category{r.number(cat::CategoryID), r.text(cat::Category)};
    });
}

QStringList SongForm::categoryNames() const
{
    QStringList out;
    for (const Category &c : m_categories)
        out << c.name;
    return out;
}

QString SongForm::categoryNameOf(qint64 id) const
{
    if (id == 0)
        return {};
    for (const Category &c : m_categories)
        if (c.id == id)
            return c.name;
    return {};
}

// Names are matched as the category key matches them: "jazz" finds "Jazz", so
// the question to add it comes only for a name the key would take.
int SongForm::findCategory(const QString &wanted) const
{
    const QByteArray key = collationKey(wanted);
    for (int i = 0; i < m_categories.size(); ++i)
        if (collationKey(m_categories.at(i).name) == key)
            return i;
    return -1;
}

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
        if (rec.number(time) != m_acceptedTime)
            rec.setNumber(time, durationEntry(rec.number(time)));
        m_acceptedTime = rec.number(time);
        break;
    }
    case Check::Category:
        passed = checkCategory();
        break;
    case Check::Track:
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
    if (!passed)
        m_failed = field;
    return passed;
}

bool SongForm::checkMedia()
{
    Record &rec = song();
    const QString wanted = rec.text(mus::Media);
    const QByteArray key = collationKey(wanted);
    bool listed = false;
    for (const QString &m : std::as_const(m_media))
        listed = listed || (!wanted.isEmpty() && collationKey(m) == key);
    if (listed) {
        Table &media = m_program.table(TableId::Media);
        media.clear();
        media.buffer().set(med::Media, wanted);
        if (media.get(media.decl().keyIndex(med::KeyMedia)) == StorageCode::NoError) {
            // Stored as the list spells it, so the song reads the same in every list.
            rec.set(mus::Media, media.buffer().text(med::Media));
            return true;
        }
    }
    // The field's name, then the list's.
    standardMessage(m_program, MessageId::NotInFile, tr("Media"), tr("Media"));
    return false;
}

bool SongForm::checkCategory()
{
    Record &rec = song();
    // As the category table will hold it: cut to its width, trailing spaces gone.
    const TableDecl &categories = m_program.table(TableId::Categories).decl();
    const int width = categories.fields.at(categories.fieldIndex(cat::Category)).size;
    const QString wanted = Record::clip(m_categoryText, width);
    if (wanted.isEmpty()) {
        rec.set(mus::CategoryID, 0);
        m_categoryText.clear();
        return true;
    }
    int found = findCategory(wanted);
    if (found < 0) {
        const Message question{tr("Category not found"), tr("Add new category?"), Icon::Question, Yes | No, Yes};
        if (m_program.prompter().show(question) != Yes)
            return false;
        addCategory(wanted);
        // Refilled either way: when another copy added the same name a moment
        // ago (our add then failed), the list now has it and the name is taken.
        if (!fillCategories())
            return false;
        found = findCategory(wanted);
        if (found < 0)
            return false;
    }
    rec.set(mus::CategoryID, m_categories.at(found).id);
    m_categoryText = m_categories.at(found).name;
    return true;
}

bool SongForm::addCategory(const QString &category)
{
    Table &t = m_program.table(TableId::Categories);
    StorageError error;
    for (int attempt = 0; attempt < kNewNumberAttempts; ++attempt) {
        const HighestNumber highest = highestNumber(m_program, TableId::Categories);
        if (!highest.ok()) {
            error = t.error();
            break;
        }
        t.clear();
        t.buffer().set(cat::CategoryID, highest.number + 1);
        t.buffer().set(cat::Category, category);
        const StorageCode code = t.add();
        if (code == StorageCode::NoError)
            return true;
        error = t.error();
        // Another copy took the number a moment ago: the next one is free. A
        // name that is taken stays taken, however often it is tried.
        if (code != StorageCode::DuplicateKey || t.isDuplicate(t.decl().keyIndex(cat::KeyCategory)))
            break;
    }
    m_program.prompter().show(
        {tr("Error!"), tr("Unable to add category - ") + errorText(error), Icon::Exclamation, Ok, Ok});
    return false;
}

bool SongForm::takeEntry(const QString &field, const QString &label, const QString &text, const QString &picture)
{
    return cx::takeEntry(m_program, song(), field, label, text, picture);
}

bool SongForm::defaultWithAlbumInformation()
{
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
    m_categoryText = categoryNameOf(rec.number(mus::CategoryID));
    return true;
}

void SongForm::linkAlbum()
{
    Record &rec = song();
    if (!m_program.settings.autoAddEnabled() || rec.number(mus::AlbumID) != 0 || !songCanHaveAlbum(rec))
        return;
    AlbumNumber album = findAlbum(m_program, rec.text(mus::Album), rec.text(mus::Artist));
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
    linkAlbum();
    if (m_variant == Variant::ForAlbum && m_formResult)
        *m_formResult = QStringLiteral("OK");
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
        m_categoryText = categoryNameOf(song().number(mus::CategoryID));
        m_acceptedTime = song().number(mus::Time);
        return OkResult::Redisplay;
    }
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
    if (index < 0 || !m_form || !m_form->ditto(index))
        return false;
    if (index == song().decl()->fieldIndex(mus::CategoryID))
        m_categoryText = categoryNameOf(song().number(index));
    if (index == song().decl()->fieldIndex(mus::Time))
        m_acceptedTime = song().number(index); // recalled as it was saved, already converted
    return true;
}

} // namespace cx
