/*
 * Runs the songs linked to one album through a ListController paged over the songs' album key, and
 * a ListFormCalls that opens the song form to add, copy, change and delete them. load() must come
 * first: until it stores the album number and marks the list loaded, isEnabled refuses every
 * action, and dropSong and dragSongId do nothing. editAll, assignAll and dropSong walk the Songs
 * table directly with clear, setToKeyValues and next, and the last two write inside a
 * WriteTransaction. Windows opened from here run inside a KeptRecord scope, so the album buffer
 * comes back as it was.
 */
#include "albums/albumsongs.h"

#include "platform/storage/transaction.h"
#include "store/fieldnames.h"
#include "store/keptrecord.h"
#include "store/program.h"
#include "store/recordservices.h"
#include "store/standardmessage.h"

namespace cx
{

namespace
{
// Looks a key of the Songs declaration up by name; the album, media and ID keys used below all
// come through here.
int songKey(FieldName name)
{
    return tableDecl(TableId::Songs).keyIndex(name);
}

// A dropped song's copy is numbered from the count of songs on: numbers are
// tried one after another for 50 numbers in use, then every third, and after
// 100 numbers in use the search gives up.
constexpr int kStepsByOne = 50;
constexpr int kMostCollisions = 100;
} // namespace

// The list is built from the static orders and fields below; pageChanged is connected so the
// actions are re-judged whenever the list turns empty or stops being empty.
AlbumSongs::AlbumSongs(Program &program, QObject *parent) : QObject(parent), m_program(program)
{
    m_list = std::make_unique<ListController>(program, TableId::Songs, listOrders(), listFields());
    m_forms = std::make_unique<ListFormCalls>(program, *m_list);
    connect(m_list.get(), &ListController::pageChanged, this, &AlbumSongs::pageChanged);
}

AlbumSongs::~AlbumSongs() = default;

// A single order, so index 0 is the one load() selects.
QList<ListOrder> AlbumSongs::listOrders()
{
    // Typing a digit moves by track number; the thumb spreads the album's tracks.
    return {{songKey(mus::KeyAlbumID), LocatorKind::FirstCharacter, ThumbKind::Sampled, {}}};
}

QList<ListField> AlbumSongs::listFields()
{
    auto field = [](FieldName name) { return ListField{name, {}}; };
    return {field(mus::TrackNumber), field(mus::Artist),      field(mus::Title),
            field(mus::Time),        field(mus::Media),       field(mus::FileNumber),
            field(mus::ReleaseDate), field(mus::ID),          field(mus::AlbumID)};
}

QString AlbumSongs::designedListFormat()
{
    return QStringLiteral("24L(2)|M~Track Number~L(1)@n3@80L(2)|M~Artist~@s30@80L(2)|M~Title~@s30@"
                          "37L(2)|M~Time~@t4@80L(2)|M~Media~@s24@48L(2)|M~File Number~@s10@"
                          "80R(2)|M~Release Date~C(0)@d2@");
}

// The same record as both low and high bound pins the range to songs with this album number, so
// other albums' songs never show. The list counts as loaded even when the reload fails, so actions
// are enabled regardless; the reload's result is what is returned.
bool AlbumSongs::load(qint64 albumId)
{
    m_albumId = albumId;
    Record r(&tableDecl(TableId::Songs));
    r.set(mus::AlbumID, albumId);
    m_list->setOrder(0);
    m_list->setRange(1, r, r);
    const bool loaded = m_list->reloadTop();
    m_loaded = true;
    emit actionsChanged();
    return loaded;
}

// Before load() every action is off; after it, Add and Select Existing always work, while the four
// that act on a highlighted song need a non-empty list.
bool AlbumSongs::isEnabled(Action action) const
{
    if (!m_loaded)
        return false;
    switch (action) {
    case Action::Add:
    case Action::SelectExisting:
        return true;
    case Action::Copy:
    case Action::Change:
    case Action::Delete:
    case Action::EditAll:
        return !m_list->isEmpty();
    }
    // Reached only for a value outside the enum's listed cases.
    return false;
}

void AlbumSongs::setSongFormRunner(SongFormRunner runner)
{
    // The KeptRecord lives for the runner's call only, so the album buffer is restored as soon as
    // the song form returns, whatever it did to the album table.
    m_forms->setRunner([this, runner = std::move(runner)] {
        // The song form reads the album number from the album buffer, and may
        // move the album table looking albums up: the album form's record is
        // put back after.
        KeptRecord album(m_program, TableId::Album);
        return runner();
    });
}

// Passes the form's result straight through, asking for list focus only when the form actually
// ran.
bool AlbumSongs::focusAfter(bool ran)
{
    if (ran)
        emit listFocusRequested();
    return ran;
}

bool AlbumSongs::add()
{
    if (!isEnabled(Action::Add))
        return false;
    // The new song is given the album's number before the form opens, so it is linked without the
    // user typing it.
    return focusAfter(m_forms->insert([this](Record &song) { song.set(mus::AlbumID, m_albumId); }));
}

bool AlbumSongs::copy()
{
    // A new song of the album made from the highlighted one's values.
    return isEnabled(Action::Copy) && focusAfter(m_forms->insertFromHighlighted(Program::InsertRecord));
}

bool AlbumSongs::change()
{
    return isEnabled(Action::Change) && focusAfter(m_forms->change());
}

bool AlbumSongs::remove()
{
    return isEnabled(Action::Delete) && focusAfter(m_forms->remove());
}

bool AlbumSongs::editAll()
{
    if (!isEnabled(Action::EditAll))
        return false;
    // The album's songs as they stand now, in track order: a song whose
    // track the form changes is neither met again nor skips another.
    Table &songs = m_program.table(TableId::Songs);
    const int key = songKey(mus::KeyAlbumID);
    QList<qint64> positions;
    // Album number set and track number at its lowest places the key just before the album's first
    // track; the walk then ends at the first song of another album or at the end of the table.
    songs.clear();
    songs.buffer().set(mus::AlbumID, m_albumId);
    songs.clearToLowest(songs.decl().fieldIndex(mus::TrackNumber));
    songs.setToKeyValues(key);
    for (;;) {
        const StorageCode code = songs.next();
        if (code == StorageCode::RecordNotAvailable || (code == StorageCode::NoError &&
                                                        songs.buffer().number(mus::AlbumID) != m_albumId))
            break;
        // A read error is reported once and ends the collecting, but the songs already collected
        // are still edited below.
        if (code != StorageCode::NoError) {
            standardMessage(m_program, MessageId::RecordRetrievalError, songs.label());
            break;
        }
        // Positions rather than keys are kept, so a track number changed by the form does not move
        // the song within this pass.
        positions << songs.position();
    }
    for (const qint64 position : std::as_const(positions)) {
        songs.watch();
        // A song deleted or moved to another album meanwhile is passed over.
        if (songs.reget(position) != StorageCode::NoError ||
            songs.buffer().number(mus::AlbumID) != m_albumId)
            continue;
        (void)m_forms->run(Program::ChangeRecord); // the result text says how it ended
        // A halted program returns at once, leaving the list unreloaded.
        if (m_program.halted())
            return false;
        // Anything but "OK" ends the pass: for example, Cancel on the second of five songs leaves
        // the last three unedited.
        if (m_formResult != QStringLiteral("OK"))
            break;
    }
    reloadAll();
    return true;
}

void AlbumSongs::reloadAll()
{
    m_list->refresh();
    emit listFocusRequested();
}

bool AlbumSongs::selectExisting()
{
    if (!isEnabled(Action::SelectExisting))
        return false;
    const Record &album = m_program.table(TableId::Album).buffer();
    const QString fileNumber = album.text(alb::FileNumber);
    // An album with no file number skips the question and goes straight to the pick list.
    if (!fileNumber.isEmpty()) {
        const QString question =
            tr("Do you want to assign all songs with file number \"%1\" and media type \"%2\" to this album?")
                .arg(fileNumber, album.text(alb::Media));
        switch (m_program.prompter().show(
            {tr("Assign Songs To Album"), question, Icon::Question, Yes | No | Cancel, No})) {
        case Yes:
            assignAll();
            reloadAll();
            return true;
        case No:
            break;
        // Cancel, or any answer other than Yes or No, ends without reloading and returns false.
        default:
            return false;
        }
    }
    // No falls through to here; the list is reloaded and true returned whether or not a song was
    // actually picked.
    pickOne();
    reloadAll();
    return true;
}

bool AlbumSongs::pickOne()
{
    if (!m_pickSong)
        return false;
    bool chosen = false;
    {
        // The scope ends before the write, so the album buffer is back before the song is changed;
        // the album number used comes from m_albumId, not from that buffer.
        KeptRecord album(m_program, TableId::Album);
        chosen = m_pickSong();
    }
    if (!chosen || m_program.halted())
        return false;
    Table &songs = m_program.table(TableId::Songs);
    songs.buffer().set(mus::AlbumID, m_albumId);
    // Written as any song change is: another copy's change meanwhile is told.
    return ruleUpdate(m_program, TableId::Songs, false) == ServiceDone;
}

AlbumSongs::Assigned AlbumSongs::assignAll()
{
    const Record &album = m_program.table(TableId::Album).buffer();
    const QString media = album.text(alb::Media);
    // Both sides are compared upper-cased: a song with "AB12" matches an album with "ab12",
    // whereas media must match exactly, so "cd" stops a walk for "CD".
    const QString fileNumber = album.text(alb::FileNumber).toUpper();
    Table &songs = m_program.table(TableId::Songs);
    Assigned result;

    WriteTransaction tx(m_program.database());
    if (tx.begun() != StorageCode::NoError) {
        m_program.savedError = m_program.database().error();
        standardMessage(m_program, MessageId::TransactionError, songs.label(), tr("Update"));
        result.stop = AssignStop::WriteError;
        return result;
    }
    // By media and file number; the walk ends at the first song of another
    // media (its name exactly as stored) or another file number (case ignored).
    songs.clear();
    songs.buffer().set(mus::Media, media);
    // The start record carries the file number as stored and the lowest title, so the walk begins
    // at the first song of that media and file number in the SongsByMedia key.
    songs.buffer().set(mus::FileNumber, album.text(alb::FileNumber));
    songs.clearToLowest(songs.decl().fieldIndex(mus::Title));
    songs.setToKeyValues(songKey(mus::SongsByMedia));
    QString readError;
    for (;;) {
        const StorageCode code = songs.next();
        if (code == StorageCode::RecordNotAvailable)
            break;
        if (code != StorageCode::NoError) {
            result.stop = AssignStop::ReadError;
            readError = songs.error().describe();
            break;
        }
        if (songs.buffer().text(mus::Media) != media) {
            result.stop = AssignStop::OtherMedia;
            break;
        }
        if (songs.buffer().text(mus::FileNumber).toUpper() != fileNumber) {
            result.stop = AssignStop::OtherFileNumber;
            break;
        }
        // Songs already on this album are counted but not written again.
        if (songs.buffer().number(mus::AlbumID) != m_albumId) {
            songs.buffer().set(mus::AlbumID, m_albumId);
            if (songs.put() != StorageCode::NoError) {
                m_program.savedError = m_program.database().error();
                // A failed write rolls back every assignment made in this call, so a count of 0 is
                // returned with it.
                tx.rollback();
                standardMessage(m_program, MessageId::UpdateError, songs.label());
                return {0, AssignStop::WriteError};
            }
        }
        ++result.count;
    }
    // What was assigned before a read error stays assigned.
    if (tx.commit() != StorageCode::NoError) {
        m_program.savedError = m_program.database().error();
        tx.rollback();
        standardMessage(m_program, MessageId::UpdateError, songs.label());
        return {0, AssignStop::WriteError};
    }
    // With a read error and some songs assigned, both this message and the count below are shown.
    if (result.stop == AssignStop::ReadError)
        showError(tr("Assignment Cancelled"), tr("Error reading music database %1").arg(readError));
    if (result.count > 0) {
        m_program.prompter().show({tr("Process complete."), tr("%1 songs assigned.").arg(result.count),
                                   Icon::Information, Ok, Ok});
    } else if (result.stop != AssignStop::ReadError) {
        QString text;
        switch (result.stop) {
        case AssignStop::OtherMedia:
            text = tr("No songs with that media type were found.");
            break;
        case AssignStop::OtherFileNumber:
            text = tr("No songs with that file number were found.");
            break;
        // Reached when the walk hit the end of the table with nothing counted.
        default:
            text = tr("No songs with that media type and file number were found.");
            break;
        }
        showError(tr("Process failed."), text);
    }
    return result;
}

void AlbumSongs::showError(const QString &caption, const QString &text)
{
    m_program.prompter().show({caption, text, Icon::Exclamation, Ok, Ok});
}

bool AlbumSongs::dropSong(qint64 songId)
{
    // Numbers of 0 or below are not song numbers here; dragSongId uses 0 for no song.
    if (!m_loaded || songId <= 0)
        return false;
    Table &songs = m_program.table(TableId::Songs);
    const int byId = songKey(mus::KeyID);
    WriteTransaction tx(m_program.database());
    auto fail = [&] {
        // The error text is taken before the rollback, which could replace it.
        const QString error = m_program.database().error().describe();
        tx.rollback();
        showError(tr("Error"), tr("Error updating song database - %1").arg(error));
        m_list->refresh();
        return false;
    };
    if (tx.begun() != StorageCode::NoError)
        return fail();
    songs.clear();
    songs.buffer().set(mus::ID, songId);
    // A successful get leaves the dropped song in the buffer; the copy is made from it by changing
    // only its number and album.
    const StorageCode found = songs.get(byId);
    if (found == StorageCode::RecordNotFound || found == StorageCode::RecordNotAvailable)
        return false; // gone meanwhile: nothing to drop
    if (found != StorageCode::NoError)
        return fail();

    // A free number for the copy, searched from the count of songs on.
    Record probe(&songs.decl());
    // The search starts one past the count. With 200 songs it tries 201, 202 and so on; after the
    // 50th collision it steps by 3, and after the 101st it gives up.
    qint64 candidate = songs.count() + 1;
    bool free = false;
    for (int collisions = 0;;) {
        probe.set(mus::ID, candidate);
        // The probe is a separate record, so looking numbers up leaves the dropped song in the
        // buffer.
        const StorageCode used = songs.lookup(byId, probe);
        if (used == StorageCode::RecordNotFound || used == StorageCode::RecordNotAvailable) {
            free = true;
            break;
        }
        if (used != StorageCode::NoError)
            return fail();
        if (++collisions > kMostCollisions)
            break;
        candidate += collisions <= kStepsByOne ? 1 : 3;
    }
    songs.buffer().set(mus::AlbumID, m_albumId);
    StorageCode written;
    if (free) {
        songs.buffer().set(mus::ID, candidate);
        written = songs.add();
    } else {
        // With no free number found, the dropped song itself is rewritten with this album's number
        // instead of being copied.
        written = songs.put();
    }
    if (written != StorageCode::NoError || tx.commit() != StorageCode::NoError)
        return fail();
    // The position of the record just written lets the list reopen on it.
    const qint64 position = songs.position();
    m_list->reloadAt(position);
    emit listFocusRequested();
    return true;
}

qint64 AlbumSongs::dragSongId()
{
    // The reread loads the highlighted song into the song buffer, from which its number is then
    // taken; before load() or on a failed read the answer is 0.
    if (!m_loaded || m_list->rereadHighlighted() != StorageCode::NoError)
        return 0;
    return m_program.table(TableId::Songs).buffer().number(mus::ID);
}

void AlbumSongs::pageChanged()
{
    // actionsChanged fires only when the list crosses between empty and non-empty; m_wasEmpty
    // starts true, so the first page holding songs triggers it.
    if (m_list->isEmpty() != m_wasEmpty) {
        m_wasEmpty = m_list->isEmpty();
        emit actionsChanged();
    }
}

} // namespace cx
