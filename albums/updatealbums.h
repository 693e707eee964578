#pragma once
// The album form's window: six tabs over the album buffer (the album's
// fields, its songs, notes, associated files, compact disc, recording and
// performance), "&OK" and "Cancel". Everything it does beyond showing and
// taking values is AlbumForm's (and AlbumSongs' for the song list).
#include "albums/albumform.h"
#include "store/fieldnames.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace cx
{

class PageList;
class Program;

class UpdateAlbums : public QDialog
{
    Q_OBJECT
public:
    using SongAction = AlbumSongs::Action;

    UpdateAlbums(Program &program, AlbumForm &form, QWidget *parent = nullptr);
    ~UpdateAlbums() override;

    QTabWidget *tabs() const { return m_tabs; }
    PageList *songList() const { return m_songList; }
    QPushButton *songButton(SongAction action) const { return m_songButtons.value(int(action)); }
    QLabel *image() const { return m_image; }
    // The song list's popup as its item text, and the menu made from it.
    QString songPopupText() const;
    QMenu *createSongPopup(QWidget *parent = nullptr);

    // Takes what the controls show into the album buffer; false (message
    // shown, focus on the date) when the release date does not read.
    bool storeRecord();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildGeneralTab();
    QWidget *buildSongsTab();
    QWidget *buildNotesTab();
    QWidget *buildFilesTab();
    QWidget *buildCompactDiscTab();
    QWidget *buildOtherTab();
    // An entry or memo named after its field, which is also its object name.
    QLineEdit *addEntry(FieldName field, int width);
    QPlainTextEdit *addMemo(FieldName memo);

    void showRecord();
    void showImage();
    void syncPlay();
    void syncSongActions();
    void pressSong(SongAction action);
    void ok();
    void chooseImage();
    void dateLeft();
    void focusControl(QWidget *control);

    Program &m_program;
    AlbumForm &m_form;
    QTabWidget *m_tabs = nullptr;
    QHash<QString, QLineEdit *> m_entries; // plain text fields, by field name
    QHash<QString, QPlainTextEdit *> m_memos;
    QHash<QString, QString> m_memoShown;
    QComboBox *m_media = nullptr;
    QLineEdit *m_date = nullptr;
    QString m_dateShown;
    QPushButton *m_play = nullptr;
    QLabel *m_image = nullptr;
    PageList *m_songList = nullptr;
    QHash<int, QPushButton *> m_songButtons;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_ended = false;
    bool m_checking = false;
};

// Runs the album form for the program's request on the album buffer and
// returns the response (completed or cancelled). Only `parent`, the window
// that calls it, waits for the form meanwhile.
int runAlbumForm(Program &program, QWidget *parent = nullptr);

} // namespace cx
