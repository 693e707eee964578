#include "wizards/albumwizard.h"

#include "platform/storage/transaction.h"
#include "store/albums.h"
#include "store/autonumber.h"
#include "store/cdtime.h"
#include "store/fieldentry.h"
#include "store/fieldnames.h"
#include "store/keptrecord.h"
#include "store/lookuplists.h"
#include "store/opentable.h"
#include "store/program.h"
#include "store/recordform.h"
#include "store/settings.h"
#include "store/standardmessage.h"

namespace cx
{

namespace
{
QString errorText(const StorageError &error)
{
    return (error.isSystem() ? error.systemText : error.text).trimmed();
}

QString defaultMedia()
{
    return QStringLiteral("CD");
}

// Stored data, not a text of the program: not translated.
QString trackTitle(qint64 track)
{
    return QStringLiteral("Track %1").arg(track);
}

// Whether another record holds the record's values in the key: NoError when
// it does, RecordNotFound when not, or the read error.
StorageCode keyTaken(Table &table, FieldName key, const Record &record)
{
    Record probe = record;
    const StorageCode code = table.lookup(table.decl().keyIndex(key), probe);
    return code == StorageCode::RecordNotAvailable ? StorageCode::RecordNotFound : code;
}
} // namespace

AlbumWizard::AlbumWizard(Program &program, Kind kind, Start start)
    : m_program(program), m_kind(kind), m_start(start), m_song(&tableDecl(TableId::Songs)),
      m_opened(&tableDecl(TableId::Songs))
{
}

AlbumWizard::~AlbumWizard()
{
    if (!m_ended)
        cancel();
    // The list goes before the tables it reads.
    m_tracks.reset();
    m_form.reset();
    m_tables.reset();
    if (m_thread != 0)
        m_program.endThread(m_thread);
}

QString AlbumWizard::title() const
{
    return m_kind == Kind::Compilation ? tr("Add Compilation") : tr("Add Album by Single Artist");
}

QString AlbumWizard::positionSection() const
{
    return m_kind == Kind::Compilation ? QString() : QStringLiteral("AddSingleArtist");
}

QString AlbumWizard::releaseDatePicture() const
{
    return releaseDateEntryPicture(m_program.settings.dateFormat);
}

bool AlbumWizard::start()
{
    m_request = m_program.request;
    if (m_start.ownWindow) {
        m_thread = m_program.beginThread();
        m_program.threadInstance = m_thread;
    }
    m_owner = m_program.threadInstance;

    if (m_request == Program::ChangeRecord || m_request == Program::DeleteRecord) {
        m_program.request = Program::NoRequest;
        standardMessage(m_program, m_request == Program::ChangeRecord
                                       ? MessageId::ChangeNotAllowed
                                       : MessageId::DeleteNotAllowed);
        m_program.response = Program::Cancelled;
        m_ended = true;
        return false;
    }

    Table &songs = m_program.table(TableId::Songs);
    const QList<TableId> others{TableId::Album, TableId::Categories, TableId::Media,
                                TableId::AddWizard};
    if (m_request == Program::InsertRecord || m_request == Program::CopyRecord) {
        // The song form's route: a song is numbered and added at once, as in
        // every insert form, and goes again when the wizard ends. A select
        // request (4) is an insert that hands the caller's song back after.
        const Record caller = songs.buffer();
        m_program.request = Program::InsertRecord;
        if (songs.buffer().text(mus::Media).isEmpty())
            songs.buffer().set(mus::Media, defaultMedia());
        m_form = std::make_unique<RecordForm>(m_program, TableId::Songs, false);
        if (!m_form->start(others)) {
            m_form.reset();
            m_ended = true;
            return false;
        }
        if (m_request == Program::CopyRecord)
            songs.buffer() = caller;
        m_request = Program::InsertRecord;
        m_song = songs.buffer();
    } else {
        // Started on its own: what the song buffer holds now belongs to
        // whichever window read it last, and is no template for an album.
        m_program.request = Program::NoRequest;
        m_program.response = Program::NoResponse;
        m_tables = std::make_unique<TableUse>(
            m_program,
            std::initializer_list<TableId>{TableId::Songs, TableId::Album, TableId::Categories,
                                           TableId::Media, TableId::AddWizard});
        if (!m_tables->ok()) {
            m_program.response = Program::Cancelled;
            m_ended = true;
            return false;
        }
        m_song.clear();
        m_song.set(mus::Media, defaultMedia());
    }
    // Ticked for this wizard, whatever the preference says; it holds for this
    // wizard only.
    m_addToAlbums = true;

    if (!fillLists()) {
        cancel();
        return false;
    }
    m_opened = m_song;

    m_tracks = std::make_unique<WizardTracks>(m_program, m_owner,
                                              m_kind == Kind::Compilation
                                                  ? WizardTracks::Layout::Compilation
                                                  : WizardTracks::Layout::SingleArtist);
    m_tracks->setCdReader([this] { return readCd(); });
    if (!m_tracks->load()) {
        cancel();
        return false;
    }
    return true;
}

bool AlbumWizard::fillLists()
{
    if (!m_categories.fill(m_program) || !readMediaNames(m_program, m_media))
        return false;
    if (m_kind == Kind::SingleArtist) {
        if (m_media.isEmpty())
            m_song.set(mus::Media, QString());
        else if (m_song.text(mus::Media).isEmpty())
            m_song.set(mus::Media, m_media.first());
    }
    // The compilation wizard chooses no media of its own: the list shows the
    // song's, which is what its songs get unless another one is chosen.
    m_mediaText = m_song.text(mus::Media);
    m_categoryText = m_categories.nameOf(m_song.number(mus::CategoryID));
    return true;
}

bool AlbumWizard::checkCategory()
{
    qint64 id = 0;
    QString name;
    if (!m_categories.accept(m_program, m_categoryText, id, name)) {
        m_failed = Field::Category;
        return false;
    }
    m_song.set(mus::CategoryID, id);
    m_categoryText = name;
    return true;
}

bool AlbumWizard::checkMedia()
{
    if (const std::optional<QString> stored = storedMediaName(m_program, m_media, m_mediaText)) {
        m_song.set(mus::Media, *stored);
        m_mediaText = *stored;
        return true;
    }
    m_failed = Field::Media;
    // The compilation wizard keeps the focus on the list without a word.
    if (m_kind == Kind::SingleArtist)
        standardMessage(m_program, MessageId::NotInFile, tr("Media"), tr("Media"));
    return false;
}

bool AlbumWizard::takeReleaseDate(const QString &text)
{
    if (takeEntry(m_program, m_song, mus::ReleaseDate, tr("Release Date"), text,
                  releaseDatePicture()))
        return true;
    m_failed = Field::ReleaseDate;
    return false;
}

bool AlbumWizard::readCd()
{
    if (!m_readCd || m_ended)
        return false;
    // The reader gives new rows the album's artist (the compilation's get
    // "Various") and leaves the identifier in the album buffer, which other
    // windows share: it is kept here and the buffer put back.
    KeptRecord kept(m_program, TableId::Album);
    Record &album = m_program.table(TableId::Album).buffer();
    album.clear();
    if (m_kind == Kind::SingleArtist)
        album.set(alb::Artist, m_song.text(mus::Artist));
    album.set(alb::Album, m_song.text(mus::Album));
    const bool read = m_readCd(m_owner);
    if (read)
        m_cdIdentifier = album.text(alb::CDIdentifier);
    return read;
}

AlbumWizard::OkResult AlbumWizard::ok()
{
    if (m_ended)
        return OkResult::Close;
    if (!checkCategory() || !checkMedia())
        return OkResult::StayOnField;
    const qint64 album = addToAlbums() ? writeAlbum() : findAlbumOfSongs();
    if (!m_program.halted()) {
        m_albumWritten = album;
        writeSongs(album);
    }
    // The wizard ends as a cancelled one does: the song numbered at opening
    // goes, the songs written stay.
    end();
    return OkResult::Close;
}

qint64 AlbumWizard::writeAlbum()
{
    // An album with neither title nor artist would be in none of the album
    // orders: no list would ever show it.
    if (!songCanHaveAlbum(m_song))
        return 0;
    Table &albums = m_program.table(TableId::Album);
    Database &db = m_program.database();
    WriteTransaction tx(db);
    if (tx.begun() != StorageCode::NoError) {
        m_program.savedError = db.error();
        standardMessage(m_program, MessageId::TransactionError, albums.label(), tr("Update"));
        return 0;
    }
    auto readFailed = [&] {
        m_program.savedError = db.error();
        tx.rollback();
        standardMessage(m_program, MessageId::RecordRetrievalError, albums.label());
        return qint64(0);
    };
    const HighestNumber highest = highestNumber(m_program, TableId::Album);
    if (!highest.ok())
        return readFailed();
    albums.clear();
    Record &album = albums.buffer();
    takeAlbumFieldsFromSong(album, m_song);
    if (m_kind == Kind::Compilation)
        album.set(alb::Artist, compilationArtist());
    album.set(alb::AlbumID, highest.number + 1);
    album.set(alb::CDIdentifier, m_cdIdentifier);

    StorageCode taken;
    while ((taken = keyTaken(albums, alb::KeyAlbumID, album)) == StorageCode::NoError)
        album.set(alb::AlbumID, album.number(alb::AlbumID) + 1);
    if (taken != StorageCode::RecordNotFound)
        return readFailed();
    // A disc already catalogued keeps its identifier with its first album.
    if (!album.text(alb::CDIdentifier).isEmpty()) {
        taken = keyTaken(albums, alb::KeyCDIdentifier, album);
        if (taken == StorageCode::NoError)
            album.set(alb::CDIdentifier, QString());
        else if (taken != StorageCode::RecordNotFound)
            return readFailed();
    }
    taken = keyTaken(albums, alb::KeyAlbum, album);
    if (taken == StorageCode::NoError)
        album.set(alb::Album, QString(album.text(alb::Album) +
                                      QStringLiteral(" (Copy)"))); // cut to the field's 40
    else if (taken != StorageCode::RecordNotFound)
        return readFailed();
    taken = keyTaken(albums, alb::KeyArtist, album);
    if (taken == StorageCode::NoError) {
        tx.rollback();
        showError(tr("Warning"), tr("The artist and album information is a duplicate of "
                                    "information already in the database"));
        return 0;
    }
    if (taken != StorageCode::RecordNotFound)
        return readFailed();

    const qint64 id = album.number(alb::AlbumID);
    StorageCode added = albums.add();
    if (added == StorageCode::NoError)
        added = tx.commit();
    if (added != StorageCode::NoError) {
        const QString error = errorText(db.error());
        // The unique keys the album would duplicate, in this order.
        static constexpr std::pair<FieldName, const char *> kKeys[] = {
            {alb::KeyAlbumID, "[ID]"},
            {alb::KeyCDIdentifier, "[CD]"},
            {alb::KeyAlbum, "[Album]"},
            {alb::KeyArtist, "[Artist]"}};
        QString duplicated;
        for (const auto &[key, name] : kKeys)
            if (albums.isDuplicate(albums.decl().keyIndex(key)))
                duplicated += QString::fromLatin1(name);
        tx.rollback();
        showError(tr("Error"), tr("Error adding album information:") + QLatin1Char('\n') + error +
                                   QLatin1Char('\n') + duplicated);
        return 0;
    }
    return id;
}

qint64 AlbumWizard::findAlbumOfSongs()
{
    const QString artist =
        m_kind == Kind::Compilation ? compilationArtist() : m_song.text(mus::Artist);
    const AlbumNumber found = findAlbum(m_program, m_song.text(mus::Album), artist);
    if (found.readFailed()) {
        m_program.savedError = m_program.database().error();
        standardMessage(m_program, MessageId::RecordRetrievalError,
                        m_program.table(TableId::Album).label());
    }
    return found.id;
}

void AlbumWizard::writeSongs(qint64 albumId)
{
    Table &rows = m_program.table(TableId::AddWizard);
    const int key = rows.decl().keyIndex(aw::KeyInstance);
    m_song.set(mus::AlbumID, albumId);
    bool first = true;
    QString lastSide;
    qint64 lastTrack = 0;
    int readErrors = 0;
    for (;;) {
        // The owner's next row after the last one met: rows are deleted as
        // their songs are written, and one whose song failed stays.
        rows.clear();
        rows.buffer().set(aw::Instance, m_owner);
        if (first) {
            rows.clearToLowest(rows.decl().fieldIndex(aw::Side));
            rows.clearToLowest(rows.decl().fieldIndex(aw::Track));
        } else {
            rows.buffer().set(aw::Side, lastSide);
            rows.buffer().set(aw::Track, lastTrack);
        }
        rows.setToKeyValues(key);
        StorageCode code = rows.next();
        if (!first && code == StorageCode::NoError &&
            rows.buffer().number(aw::Instance) == m_owner &&
            rows.buffer().text(aw::Side) == lastSide &&
            rows.buffer().number(aw::Track) == lastTrack)
            code = rows.next();
        if (code == StorageCode::RecordNotAvailable)
            break;
        if (code != StorageCode::NoError) {
            showError(tr("Error!"), tr("Error adding from Wizard:  ") + errorText(rows.error()));
            // The compilation wizard reads on, but a read that keeps failing
            // must not keep the pass going for ever.
            if (m_kind == Kind::SingleArtist || ++readErrors >= kMostReadErrors)
                break;
            continue;
        }
        if (rows.buffer().number(aw::Instance) != m_owner)
            break;
        readErrors = 0;
        first = false;
        const Record row = rows.buffer();
        lastSide = row.text(aw::Side);
        lastTrack = row.number(aw::Track);
        writeSong(row, rows.position());
        if (m_program.halted())
            return;
    }
}

bool AlbumWizard::writeSong(const Record &row, qint64 rowPosition)
{
    Record &song = m_song;
    song.set(mus::TrackNumber, row.number(aw::Track));
    const QString title = row.text(aw::Title);
    song.set(mus::Title, title.isEmpty() ? trackTitle(row.number(aw::Track)) : title);
    // A track without a time keeps the time of the song before it.
    const qint64 time = row.number(aw::Time);
    if (time != 0) {
        song.set(mus::Time, time);
        song.set(mus::AdditionalInformation1, minutesSecondsText(time));
    }
    if (m_kind == Kind::Compilation)
        song.set(mus::Artist, row.text(aw::Artist));

    Table &songs = m_program.table(TableId::Songs);
    Table &rows = m_program.table(TableId::AddWizard);
    Database &db = m_program.database();
    const int byId = songs.decl().keyIndex(mus::KeyID);
    WriteTransaction tx(db);
    auto fail = [&] {
        const QString error = errorText(db.error());
        tx.rollback();
        showError(tr("Error!"), tr("Error adding to music database from Wizard:  ") + error);
        return false;
    };
    if (tx.begun() != StorageCode::NoError)
        return fail();

    // The song's number: the template's, else a free one found from the count
    // of songs on, one number after another.
    qint64 id = qMax<qint64>(1, song.number(mus::ID));
    Record probe(&songs.decl());
    auto isFree = [&](qint64 number, StorageCode &error) {
        probe.set(mus::ID, number);
        const StorageCode code = songs.lookup(byId, probe);
        error = code == StorageCode::RecordNotFound || code == StorageCode::RecordNotAvailable
                    ? StorageCode::NoError
                    : code;
        return code == StorageCode::RecordNotFound || code == StorageCode::RecordNotAvailable;
    };
    StorageCode readError = StorageCode::NoError;
    if (!isFree(id, readError)) {
        if (readError != StorageCode::NoError)
            return fail();
        id = qMax(id, songs.count());
        bool found = false;
        for (int tried = 0; tried < kNumberSearch && !found; ++tried, ++id) {
            found = isFree(id, readError);
            if (readError != StorageCode::NoError)
                return fail();
            if (found)
                break;
        }
        // Every number searched is taken: the one after the highest is free.
        if (!found) {
            const HighestNumber highest = highestNumber(m_program, TableId::Songs);
            if (!highest.ok())
                return fail();
            id = highest.number + 1;
        }
    }
    songs.buffer() = song;
    songs.buffer().set(mus::ID, id);
    if (songs.add() != StorageCode::NoError)
        return fail();
    // The row goes with its song written, in the same transaction.
    if (rows.reget(rowPosition) != StorageCode::NoError || rows.remove() != StorageCode::NoError)
        return fail();
    if (tx.commit() != StorageCode::NoError)
        return fail();
    song.set(mus::ID, id + 1);
    ++m_songsWritten;
    return true;
}

bool AlbumWizard::confirmCancel()
{
    if (m_ended || m_request != Program::InsertRecord || m_song == m_opened)
        return true;
    return standardMessage(m_program, MessageId::ConfirmCancel) == Yes;
}

void AlbumWizard::cancel()
{
    if (m_ended)
        return;
    end();
}

void AlbumWizard::end()
{
    m_ended = true;
    // The song numbered at opening goes; with no request there is none.
    if (m_form)
        m_form->cancel();
    else
        m_program.response = Program::Cancelled;
}

void AlbumWizard::showError(const QString &caption, const QString &text)
{
    m_program.prompter().show({caption, text, Icon::Exclamation, Ok, Ok});
}

} // namespace cx
