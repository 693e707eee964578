#pragma once
// The window of an album wizard ("Add Album by Single Artist", "Add
// Compilation"): the "&General" tab with what the songs share, the "&Songs"
// tab with the track list and its nine buttons, "&OK", "Cancel" and "Add
// Information to Album Database". Everything it does beyond showing and
// taking values is AlbumWizard's (and WizardTracks' for the list).
//
// It runs as a child window of the frame: a QDialog, so that it ends with a
// result and a caller may wait for it (platform/ui/owneddialog.h). Its track
// forms are plain modal dialogs.
#include "store/fieldnames.h"
#include "wizards/albumwizard.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace cx
{

class PageList;
class Program;

class AlbumWizardWindow : public QDialog
{
    Q_OBJECT
public:
    using Action = WizardTracks::Action;

    AlbumWizardWindow(Program &program, std::unique_ptr<AlbumWizard> wizard,
                      QWidget *parent = nullptr);
    ~AlbumWizardWindow() override;

    AlbumWizard &wizard() const { return *m_wizard; }
    QTabWidget *tabs() const { return m_tabs; }
    PageList *trackList() const { return m_list; }
    QPushButton *button(Action action) const { return m_buttons.value(int(action)); }
    QCheckBox *addToAlbums() const { return m_addToAlbums; }
    // The track list's popup as its item text, and the menu made from it.
    QString popupText() const;
    QMenu *createPopup(QWidget *parent = nullptr);
    void press(Action action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildGeneralTab();
    QWidget *buildSongsTab();
    QLineEdit *addEntry(FieldName field, int width);
    void showRecord();
    // Takes the entries into the song template; false (message shown, focus
    // on the date) when the release date does not read.
    bool storeRecord();
    void syncActions();
    void ok();
    void cancelPressed();
    void comboLeft(QComboBox *combo);
    void dateLeft();
    void focusControl(QWidget *control);
    QWidget *windowToPlace();

    Program &m_program;
    std::unique_ptr<AlbumWizard> m_wizard;
    QTabWidget *m_tabs = nullptr;
    QHash<QString, QLineEdit *> m_entries;
    QLineEdit *m_date = nullptr;
    QString m_dateShown;
    QComboBox *m_category = nullptr;
    QComboBox *m_media = nullptr;
    PageList *m_list = nullptr;
    QHash<int, QPushButton *> m_buttons;
    QCheckBox *m_addToAlbums = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_ended = false;
    bool m_checking = false;
    bool m_shown = false;
};

} // namespace cx
