#pragma once
// What an album wizard does, apart from its window: the single-artist wizard
// (AddSingleArtist) and the compilation wizard (AddCompilation). The user
// fills in what the album's songs have in common once, enters the tracks or
// reads them from the CD (WizardTracks), and OK writes the album (when "Add
// Information to Album Database" is ticked) and one song per track, deleting
// each track row as its song is written. Widget-free: the messages go
// through the program's Prompter, so a whole run can be driven headless.
//
// The song record the General tab edits is the wizard's own copy, the
// template of every song written: the other windows share the song buffer
// and may move it while the wizard waits. Likewise the CD identifier a read
// found is kept here, not in the shared album buffer.
#include "store/categorylist.h"
#include "wizards/wizardtracks.h"

#include "platform/storage/record.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace cx
{

class Program;
class RecordForm;
class TableUse;

class AlbumWizard
{
    Q_DECLARE_TR_FUNCTIONS(cx::AlbumWizard)

public:
    enum class Kind { SingleArtist, Compilation };
    // How the wizard was started.
    struct Start {
        // A window of its own (the frame's menu, the album browse, the CD
        // player): it takes a window number of its own as the owner number of
        // its rows. Otherwise it runs for a song form, whose number it reads
        // from Program::threadInstance.
        bool ownWindow;
        // The CD player's request: the disc in the drive is read into the
        // track list as soon as the window shows.
        bool readDiscAtOnce;

        Start(bool ownWindow = true, bool readDiscAtOnce = false)
            : ownWindow(ownWindow), readDiscAtOnce(readDiscAtOnce)
        {
        }
    };
    enum class OkResult {
        Close,      // written; the wizard has ended (its Cancel step ran)
        StayOnField // a field was refused: focus back on failedField()
    };
    // The fields OK checks, in order.
    enum class Field { Category, Media, ReleaseDate };
    // Reads the CD into the rows of the owner given; true when it was read
    // (ALB:CDIdentifier of the album buffer then holds the disc's identifier).
    using CdReader = std::function<bool(qint64 owner)>;

    // Repeated read errors of the track rows end the compilation wizard's
    // songs pass after this many in a row.
    static constexpr int kMostReadErrors = 3;
    // The numbers tried one by one for a song whose number is taken.
    static constexpr int kNumberSearch = 10000;

    AlbumWizard(Program &program, Kind kind, Start start = {});
    ~AlbumWizard();
    AlbumWizard(const AlbumWizard &) = delete;
    AlbumWizard &operator=(const AlbumWizard &) = delete;

    // Reads the program's request and does everything up to opening the
    // window: a change or a delete is refused with its message, an insert
    // numbers and adds a song at once (the form protocol), the lists are
    // read. true when the window is to open; false when the wizard has ended.
    bool start();

    Kind kind() const { return m_kind; }
    const Start &startedAs() const { return m_start; }
    int request() const { return m_request; }
    // "Add Album by Single Artist" or "Add Compilation".
    QString title() const;
    // Where the window keeps its place; blank: it keeps none (the compilation wizard).
    QString positionSection() const;
    qint64 owner() const { return m_owner; }
    WizardTracks &tracks() { return *m_tracks; }

    // The song template the General tab edits.
    Record &song() { return m_song; }
    const QStringList &mediaNames() const { return m_media; }
    QStringList categoryNames() const { return m_categories.names(); }
    QString categoryText() const { return m_categoryText; }
    void setCategoryText(const QString &text) { m_categoryText = text; }
    // What the media drop list shows and takes.
    QString mediaText() const { return m_mediaText; }
    void setMediaText(const QString &text) { m_mediaText = text; }
    QString releaseDatePicture() const;

    // "Add Information to Album Database": this wizard's own, ticked when it
    // opens. Two wizards open at once each write as their own box shows, and
    // neither changes the AutoAddToAlbums preference of the rest of the program.
    bool addToAlbums() const { return m_addToAlbums; }
    void setAddToAlbums(bool on) { m_addToAlbums = on; }

    // The checks, each with its message; false: the focus goes back to the field.
    bool checkCategory();
    bool checkMedia();
    bool takeReleaseDate(const QString &text);
    Field failedField() const { return m_failed; }

    // "&Read Compact Disc Information".
    void setCdReader(CdReader reader) { m_readCd = std::move(reader); }
    bool readCd();
    QString cdIdentifier() const { return m_cdIdentifier; }

    // Writes the album and the songs, then ends the wizard by its Cancel step.
    OkResult ok();
    // Cancel pressed: with the insert request and a changed song, asks
    // "Are you sure you want to cancel?"; false when the answer is No.
    bool confirmCancel();
    // Ends the wizard without writing (the rows stay); the song numbered at
    // opening is deleted again.
    void cancel();
    bool ended() const { return m_ended; }

    // What OK wrote: the album's number (0 for none) and the songs' count.
    qint64 albumWritten() const { return m_albumWritten; }
    int songsWritten() const { return m_songsWritten; }

private:
    bool fillLists();
    qint64 writeAlbum();
    qint64 findAlbumOfSongs();
    void writeSongs(qint64 albumId);
    bool writeSong(const Record &row, qint64 rowPosition);
    void showError(const QString &caption, const QString &text);
    void end();

    Program &m_program;
    Kind m_kind;
    Start m_start;
    int m_request = 0;
    int m_thread = 0; // the window number taken for a wizard of its own window
    qint64 m_owner = 0;
    std::unique_ptr<RecordForm> m_form; // the insert request's song
    std::unique_ptr<TableUse> m_tables;
    std::unique_ptr<WizardTracks> m_tracks;
    Record m_song;
    Record m_opened; // the song as the wizard opened, for the cancel question
    QStringList m_media;
    CategoryList m_categories;
    QString m_categoryText;
    QString m_mediaText;
    QString m_cdIdentifier;
    CdReader m_readCd;
    Field m_failed = Field::Category;
    bool m_ended = false;
    bool m_addToAlbums = true;
    qint64 m_albumWritten = 0;
    int m_songsWritten = 0;
};

} // namespace cx
