#pragma once
// What the album form does, apart from its window: the start steps (the copy
// rule, numbering and adding a new album at once, the delete cascade), the
// media list, the release date entry, OK through the album's update service
// (the file number passed on to the songs), Cancel (a new album deleted
// again), the ditto buffer, the associated sound and image files, and the
// album's songs (AlbumSongs). The form edits the program's album buffer
// (ALB:). Messages go through the program's Prompter, so it runs headless.
#include "albums/albumsongs.h"
#include "store/keptrecord.h"
#include "store/tables.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace cx
{

class Program;
class Record;
class RecordForm;

class AlbumForm
{
    Q_DECLARE_TR_FUNCTIONS(cx::AlbumForm)

public:
    enum class OkResult {
        Close,            // the form has ended; the response is set
        StayOnFirstField, // the write failed: the form stays open on the artist
        Redisplay,        // another copy's version is in the buffer: show it, focus on the artist
    };
    // Starts playing a sound file; false when it cannot start.
    using SoundStarter = std::function<bool(const QString &path)>;
    // Reads the disc in the drive into the album buffer: the identifier only,
    // or the identifier, the disc length and the album's songs. True when it
    // was read; otherwise its message has been shown.
    using CdReader = std::function<bool(bool identifierOnly)>;

    explicit AlbumForm(Program &program);
    ~AlbumForm();
    AlbumForm(const AlbumForm &) = delete;
    AlbumForm &operator=(const AlbumForm &) = delete;

    // The suffix a copied album's name gets, and the copy's name.
    static QString copyName(const QString &album);

    // The form's window stays open beside other windows, which share the
    // album buffer: each turn of the form (a button, a key, OK) begins with
    // the form's own album put back and ends with it kept again.
    class Turn
    {
    public:
        explicit Turn(AlbumForm &form) : m_form(form) { m_form.resume(); }
        ~Turn() { m_form.pause(); }
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

    private:
        AlbumForm &m_form;
    };
    void resume();
    void pause();

    // Reads the program's request and does everything up to opening the
    // window. true when the window is to open (insert, change); false when
    // the form has ended (delete, a failure, numbering given up).
    bool start();

    int request() const; // insert or change, once started
    QString title() const;
    // The album being edited (the program's buffer).
    Record &album();
    // The media names for the drop list, in key order.
    const QStringList &mediaNames() const { return m_media; }
    AlbumSongs &songs() { return *m_songs; }

    // The release date typed under the entry picture, taken into the album
    // when it reads; otherwise refused with a message (the field keeps its value).
    QString releaseDatePicture() const;
    bool takeReleaseDate(const QString &text);

    OkResult ok();
    // Cancel or closing the window: a new album is deleted again; the songs
    // saved for it meanwhile stay, without an album.
    void cancel();
    // Ctrl+': the field (by name, alb::Artist) from the last album confirmed in the form.
    bool ditto(const QString &field);

    // The play button: the album's sound file, "Could not play ..." when it
    // cannot start (also later, through soundFailed()).
    void setSoundStarter(SoundStarter starter) { m_playSound = std::move(starter); }
    bool canPlay() const;
    bool play();
    void soundFailed(const QString &path);
    // The compact disc tab. "Load Song Information from CD Player": the
    // identifier and the disc length into the album, one song per track of
    // the disc for the album; the song list is then read again. "Read": the
    // identifier only, and whether it changed.
    void setCdReader(CdReader reader) { m_readCd = std::move(reader); }
    bool canReadCd() const { return m_readCd != nullptr; }
    bool loadSongsFromCd();
    bool readCdIdentifier();

    // The image chosen in the file dialog: false (with a message, nothing
    // changed) when its path is too long for the field.
    bool chooseImage(const QString &path);

private:
    Program &m_program;
    std::unique_ptr<RecordForm> m_form;
    std::unique_ptr<AlbumSongs> m_songs;
    QStringList m_media;
    SoundStarter m_playSound;
    CdReader m_readCd;
    std::optional<HeldRecord> m_held; // the album as the form's last turn left it
    int m_turns = 0;
};

} // namespace cx
