#include "albums/albumform.h"

#include "store/fieldentry.h"
#include "store/fieldnames.h"
#include "store/lookuplists.h"
#include "store/program.h"
#include "store/recordform.h"
#include "store/standardmessage.h"

namespace cx
{

namespace
{
constexpr int kAlbumWidth = 40;
} // namespace

AlbumForm::AlbumForm(Program &program) : m_program(program) {}

AlbumForm::~AlbumForm()
{
    // The song list's statements go before the form closes its tables.
    m_songs.reset();
    m_form.reset();
}

QString AlbumForm::copyName(const QString &album)
{
    // The suffix keeps the copy apart from its original in the album and
    // artist keys; a name too long to take it whole gives up its end, not
    // the suffix, which would leave the copy named as the original.
    const QString suffix = QStringLiteral(" - Copy");
    return album.left(kAlbumWidth - suffix.size()) + suffix;
}

Record &AlbumForm::album()
{
    return m_program.table(TableId::Album).buffer();
}

bool AlbumForm::start()
{
    Record &rec = album();
    // The browse's Copy hands over an album with a name; a new album has none.
    if (m_program.request == Program::InsertRecord && !rec.text(alb::Album).isEmpty()) {
        rec.set(alb::Album, copyName(rec.text(alb::Album)));
        rec.set(alb::CDIdentifier, QString());
    }
    m_form = std::make_unique<RecordForm>(m_program, TableId::Album);
    // A new album given up leaves the songs saved for it meanwhile, but not
    // pointing at it: its number would be the next new album's, and they
    // would turn up there.
    m_form->setBeforeCancelDelete([this] {
        Table &songs = m_program.table(TableId::Songs);
        const qint64 id = album().number(alb::AlbumID);
        const int key = songs.decl().keyIndex(mus::KeyAlbumID);
        for (;;) {
            songs.clear();
            songs.buffer().set(mus::AlbumID, id);
            songs.clearToLowest(songs.decl().fieldIndex(mus::TrackNumber));
            songs.setToKeyValues(key);
            const StorageCode code = songs.next();
            if (code == StorageCode::RecordNotAvailable)
                return StorageCode::NoError;
            if (code != StorageCode::NoError)
                return code;
            if (songs.buffer().number(mus::AlbumID) != id)
                return StorageCode::NoError;
            songs.buffer().set(mus::AlbumID, 0);
            if (const StorageCode written = songs.put(); written != StorageCode::NoError)
                return written;
        }
    });
    // A copy whose name another album has (the album copied twice) cannot be
    // added under any number: say which title is taken and by whose album,
    // and go back to the browse, where that album can be renamed.
    m_form->setKeyTakenMessage([this](int key) {
        const TableDecl &d = m_program.table(TableId::Album).decl();
        const QString keyName = d.fullName(d.keys.at(key).name);
        Message m = standardMessageText(MessageId::DuplicateKey, {}, false, keyName, {});
        if (key == d.keyIndex(alb::KeyAlbum) || key == d.keyIndex(alb::KeyArtist)) {
            const QString title = album().text(alb::Album);
            const QString artist = album().text(alb::Artist);
            m.text += QStringLiteral("\n\n")
                      + (artist.isEmpty()
                             ? tr("The title \"%1\" is taken: the catalogue already has that album. "
                                  "Change the title of that album first, then try again.")
                                   .arg(title)
                             : tr("The title \"%1\" is taken: the catalogue already has that album by \"%2\". "
                                  "Change the title of that album first, then try again.")
                                   .arg(title, artist));
        }
        m_program.prompter().show(m);
    });
    if (!m_form->start({TableId::Songs, TableId::Media}))
        return false;

    if (!readMediaNames(m_program, m_media)) {
        m_form->cancel();
        return false;
    }
    // With no media formats at all the album has none; a blank one takes the first.
    if (m_media.isEmpty())
        rec.set(alb::Media, QString());
    else if (rec.text(alb::Media).isEmpty())
        rec.set(alb::Media, m_media.first());

    m_songs = std::make_unique<AlbumSongs>(m_program);
    m_songs->load(rec.number(alb::AlbumID));
    pause();
    return true;
}

void AlbumForm::resume()
{
    // A turn inside a turn (OK ending the window) goes on with what the
    // outer one has done so far.
    if (m_turns++ == 0 && m_held)
        m_held->putBack(m_program, TableId::Album);
}

void AlbumForm::pause()
{
    if (m_turns > 0)
        --m_turns;
    if (m_turns == 0)
        m_held = HeldRecord::take(m_program, TableId::Album);
}

int AlbumForm::request() const
{
    return m_form ? m_form->request() : Program::NoRequest;
}

QString AlbumForm::title() const
{
    return request() == Program::InsertRecord ? tr("Adding an Album Record") : tr("Changing an Album Record");
}

QString AlbumForm::releaseDatePicture() const
{
    return releaseDateEntryPicture(m_program.settings.dateFormat);
}

bool AlbumForm::takeReleaseDate(const QString &text)
{
    return takeEntry(m_program, album(), alb::ReleaseDate, tr("Release Date"), text, releaseDatePicture());
}

AlbumForm::OkResult AlbumForm::ok()
{
    switch (m_form->ok()) {
    case RecordForm::OkResult::Close:
        return OkResult::Close;
    case RecordForm::OkResult::Redisplay:
        return OkResult::Redisplay;
    case RecordForm::OkResult::StayOnFirstField:
        break;
    }
    return OkResult::StayOnFirstField;
}

void AlbumForm::cancel()
{
    if (m_form)
        m_form->cancel();
}

bool AlbumForm::ditto(const QString &field)
{
    const int index = album().decl()->fieldIndex(field);
    return index >= 0 && m_form && m_form->ditto(index);
}

bool AlbumForm::canPlay() const
{
    return !m_program.table(TableId::Album).buffer().text(alb::AssociatedWavFile).isEmpty();
}

bool AlbumForm::play()
{
    if (!canPlay())
        return false;
    const QString path = album().text(alb::AssociatedWavFile);
    if (m_playSound && m_playSound(path))
        return true;
    soundFailed(path);
    return false;
}

void AlbumForm::soundFailed(const QString &path)
{
    m_program.prompter().show({tr("Error"), tr("Could not play %1.").arg(path), Icon::Exclamation, Ok, Ok});
}

bool AlbumForm::loadSongsFromCd()
{
    if (!m_readCd || !m_readCd(false) || m_program.halted())
        return false;
    m_songs->list().refresh();
    return true;
}

bool AlbumForm::readCdIdentifier()
{
    const QString before = album().text(alb::CDIdentifier);
    if (!m_readCd || !m_readCd(true) || m_program.halted())
        return false;
    const bool changed = album().text(alb::CDIdentifier) != before;
    m_program.prompter().show({tr("Process complete"),
                               changed ? tr("CD Identification updated.") : tr("CD Identification not updated."),
                               Icon::Information, Ok, Ok});
    return true;
}

bool AlbumForm::chooseImage(const QString &path)
{
    const int width = album().decl()->fields.at(album().decl()->fieldIndex(alb::AssociatedImage)).size;
    if (path.size() > width) {
        // Kept cut, the name would point at no file at all.
        m_program.prompter().show(
            {tr("Error"),
             tr("The file name is longer than the %1 characters an album can keep:\n%2").arg(width).arg(path),
             Icon::Exclamation, Ok, Ok});
        return false;
    }
    album().set(alb::AssociatedImage, path);
    return true;
}

} // namespace cx
