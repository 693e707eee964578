#pragma once
// The songs of the album being edited, as the album form's "Songs" tab shows
// them: a page-loaded list of the songs linked to the album in track order,
// the song form for adding, copying, changing and deleting one of them,
// editing them all in turn, assigning existing songs (all those with the
// album's media and file number, or one picked from the song pick list),
// and songs dropped from another list. Widget-free; the album buffer holds
// the album whenever one of these runs, and is put back as it was after
// every window they call.
#include "lists/formcalls.h"
#include "lists/listcontroller.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace cx
{

class Program;

class AlbumSongs : public QObject
{
    Q_OBJECT
public:
    enum class Action { Add, Copy, Change, Delete, SelectExisting, EditAll };

    // Runs the album's song form for program.request on the song buffer,
    // setting formResult() to "OK" when it is left with OK; returns the response.
    using SongFormRunner = std::function<int()>;
    // Runs the song pick list in select mode; true when a song was chosen
    // (the song buffer holds it).
    using SongPicker = std::function<bool()>;

    explicit AlbumSongs(Program &program, QObject *parent = nullptr);
    ~AlbumSongs() override;

    static QList<ListOrder> listOrders();
    static QList<ListField> listFields();
    static QString designedListFormat();

    ListController &list() const { return *m_list; }
    // Shows the songs of the album (its ALB:AlbumID), from the first track.
    bool load(qint64 albumId);
    qint64 albumId() const { return m_albumId; }

    void setSongFormRunner(SongFormRunner runner);
    void setSongPicker(SongPicker picker) { m_pickSong = std::move(picker); }
    // The text the song form leaves: "Cancel" while it is open, "OK" after OK.
    QString *formResult() { return &m_formResult; }

    bool isEnabled(Action action) const;

    // The song form for a new song of the album, a copy of the highlighted
    // one, a change or a deletion of it, followed by the reload.
    bool add();
    bool copy();
    bool change();
    bool remove();
    // The song form for each song of the album in track order, for as long
    // as each is left with OK.
    bool editAll();
    // "Select Existing Songs": with a file number on the album, asks whether
    // to assign every song with the album's media and file number; otherwise
    // (or on No) one song chosen from the pick list joins the album.
    bool selectExisting();

    // The outcome of assigning every song with the album's media and file number.
    enum class AssignStop { End, OtherMedia, OtherFileNumber, ReadError, WriteError };
    struct Assigned {
        int count = 0;
        AssignStop stop = AssignStop::End;
    };
    // Assigns them and reports with the messages of the assignment.
    Assigned assignAll();

    // A song dropped on the list, by its MUS:ID: a copy of it joins the album
    // under a new number (the dropped song stays as it was); when no free
    // number turns up, the dropped song itself joins the album.
    bool dropSong(qint64 songId);
    // The highlighted song re-read, for a drop on another window: its MUS:ID,
    // or 0 when no song is highlighted or it is gone.
    qint64 dragSongId();

signals:
    void actionsChanged();
    void listFocusRequested();

private:
    bool focusAfter(bool ran);
    bool pickOne();
    void reloadAll();
    void pageChanged();
    void showError(const QString &caption, const QString &text);

    Program &m_program;
    std::unique_ptr<ListController> m_list;
    std::unique_ptr<ListFormCalls> m_forms;
    qint64 m_albumId = 0;
    bool m_loaded = false;
    bool m_wasEmpty = true;
    QString m_formResult;
    SongPicker m_pickSong;
};

} // namespace cx
