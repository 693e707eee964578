#pragma once
// What the song form does, apart from its window: the start steps (media
// default, add mode, copy, numbering), the media and category lists, the
// checks of the media, time, category, track and chart fields (adding a
// category on the fly), the album defaults, the automatic album link and the
// write through the update-form protocol. The form edits the program's song
// buffer (MUS:); only the category name, which is no song field, is held here.
// Messages go through the program's Prompter, so the whole form runs headless.
#include "store/categorylist.h"
#include "store/tables.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace cx {

class Program;
class Record;
class RecordForm;

class SongForm
{
    Q_DECLARE_TR_FUNCTIONS(cx::SongForm)

public:
    enum class Variant {
        Song,     // UpdateSong: the song browses
        ForAlbum, // UpdateSongsForAlbum: songs of the album being edited
    };
    // The first letter of the AddMode setting.
    enum class AddKind { Normal, Ask, Compilation, SingleArtist };
    // The fields with a check, in the order OK runs them.
    enum class Check { Media, Time, Category, Track, Chart };
    enum class OkResult {
        Close,            // the form has ended; the response is set
        StayOnCheck,      // a check failed: focus back on failedCheck()
        StayOnFirstField, // the write failed: the form stays open on its first field
        Redisplay,        // another copy's version is in the buffer: show it, focus on the first field
    };
    using Category = CategoryList::Category;

    // Runs the single-artist or compilation wizard (or, for Ask, the chooser and
    // then the wizard chosen) for a new song; true when a wizard took the new
    // song over and the form is not to open.
    using AddWizard = std::function<bool(AddKind kind)>;
    // Runs the album pick list; true when an album was chosen, with the album
    // buffer (ALB:) holding it.
    using AlbumPicker = std::function<bool()>;

    explicit SongForm(Program &program, Variant variant = Variant::Song);
    ~SongForm();
    SongForm(const SongForm &) = delete;
    SongForm &operator=(const SongForm &) = delete;

    // Without a wizard every add mode goes on as "Normal".
    void setAddWizard(AddWizard wizard) { m_addWizard = std::move(wizard); }
    // The number of the window the form runs in (Program::beginThread), which
    // start() makes the owner number of the wizards' track rows.
    void setThreadNumber(int number) { m_threadInstance = number; }
    void setAlbumPicker(AlbumPicker picker) { m_albumPicker = std::move(picker); }
    // The album form's result text: "Cancel" when the form opens, "OK" when OK is pressed.
    void setFormResult(QString *result) { m_formResult = result; }

    // Reads the program's request and does everything up to opening the window.
    // true when the window is to open (insert, copy, change); false when the
    // form has ended (delete, a wizard took over, a failure or a cancelled insert).
    bool start();

    Variant variant() const { return m_variant; }
    int request() const;        // insert (also for a copy) or change, once started
    bool isCopy() const { return m_copy; }
    int threadInstance() const { return m_threadInstance; }
    QString title() const;
    QString positionSection() const;
    QString udkPrompt() const;  // the user-defined key's prompt, with its ":"
    bool canDefaultWithAlbum() const { return m_variant == Variant::Song && m_albumPicker != nullptr; }

    static AddKind addKindOf(const QString &addMode);

    // The song being edited (the program's buffer).
    Record &song();

    const QStringList &mediaNames() const { return m_media; }
    const QList<Category> &categories() const { return m_categories.items(); }
    QStringList categoryNames() const;
    QString categoryText() const { return m_categoryText; }
    void setCategoryText(const QString &name) { m_categoryText = name; }

    // One field's check, with its message. false: the focus goes back to the field.
    bool check(Check field);
    Check failedCheck() const { return m_failed; }

    // A date or time typed under its entry picture, taken into the song's
    // field when it reads. A text that does not read is refused with a
    // message giving an example of what the field takes; the field keeps its
    // value. `label` names the field in the message.
    bool takeEntry(const QString &field, const QString &label, const QString &text, const QString &picture);

    // "Default with Album Information": true when an album was chosen and the
    // song now holds its values (redisplay).
    bool defaultWithAlbumInformation();

    OkResult ok();
    // Cancel, Esc or closing the window: an added or copied song is deleted again.
    void cancel();
    // Ctrl+': the field (by name, mus::Artist) from the last song saved in a form.
    bool ditto(const QString &field);

private:
    bool fillMedia();
    bool checkMedia();
    bool checkCategory();
    void linkAlbum();

    Program &m_program;
    Variant m_variant;
    std::unique_ptr<RecordForm> m_form;
    AddWizard m_addWizard;
    AlbumPicker m_albumPicker;
    QString *m_formResult = nullptr;
    bool m_copy = false;
    int m_threadInstance = 0;
    bool m_ownThread = false; // the number was taken by the form itself
    QStringList m_media;
    CategoryList m_categories;
    QString m_categoryText;
    Check m_failed = Check::Media;
    // The time as last accepted: only a time entered since is converted from
    // hours to minutes, so a long recording stored as it is stays as it is.
    qint64 m_acceptedTime = 0;
};

} // namespace cx
