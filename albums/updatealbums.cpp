/*
 * Edits the album record held by an AlbumForm in a dialog with six tabs; runAlbumForm sets up the
 * form, its sound player and CD reader, runs the dialog and returns program.response. showRecord
 * copies the record into the controls, and storeRecord writes the controls back. Every action that
 * hands the album to the form (song actions, drops, play, CD reads, image choice, ditto, OK) first
 * holds an AlbumForm::Turn and calls storeRecord, and it stops when that fails. Ending through OK
 * sets m_ended; any other ending reaches done, which cancels the form, and every ending saves the
 * song list layout and the window position.
 */
#include "albums/updatealbums.h"

#include "lists/listwindow.h"
#include "lists/pagelist.h"
#include "platform/settings/inifile.h"
#include "platform/sound/soundplayer.h"
#include "platform/ui/fieldfocus.h"
#include "platform/ui/filechooser.h"
#include "platform/ui/formentries.h"
#include "platform/ui/images.h"
#include "platform/ui/owneddialog.h"
#include "platform/ui/picturefile.h"
#include "platform/ui/popupmenu.h"
#include "platform/ui/widgetgeometry.h"
#include "songs/selectfilenumber.h"
#include "songs/songdrag.h"
#include "songs/updatesong.h"
#include "store/picture.h"
#include "store/program.h"
#include "store/settingspaths.h"
#include "store/windowposition.h"
#include "wizards/readcompactdisc.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace cx
{

namespace
{
// One name serves as the dialog's object name and as the ini section for both the song list layout
// and the window position.
const QString kSection = QStringLiteral("UpdateAlbums");
const QString kListControl = QStringLiteral("?Browse:2");
// The fixed size of the image label, and also the bound that showImage scales pictures down to.
constexpr QSize kImageArea(240, 180);


// The song list's popup items in order; nothing stands for a separator line.
const std::optional<AlbumSongs::Action> kSongPopup[] = {
    AlbumSongs::Action::Add, AlbumSongs::Action::Change, AlbumSongs::Action::Delete, std::nullopt,
    AlbumSongs::Action::Copy};
} // namespace

// The tabs must all be built before showRecord, because they fill m_entries and m_memos, which
// showRecord and storeRecord walk.
UpdateAlbums::UpdateAlbums(Program &program, AlbumForm &form, QWidget *parent)
    : QDialog(parent), m_program(program), m_form(form)
{
    setObjectName(kSection);
    setWindowTitle(form.title());

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildGeneralTab(), tr("General"));
    m_tabs->addTab(buildSongsTab(), tr("Songs"));
    m_tabs->addTab(buildNotesTab(), tr("Notes"));
    m_tabs->addTab(buildFilesTab(), tr("Associated Files"));
    m_tabs->addTab(buildCompactDiscTab(), tr("Compact Disc"));
    m_tabs->addTab(buildOtherTab(), tr("Other"));

    m_ok = new QPushButton(tr("&OK"));
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_ok, &QPushButton::clicked, this, &UpdateAlbums::ok);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    // The record is shown before the size hint is taken, so the media list and image are in place
    // when the size is measured.
    showRecord();
    syncSongActions();
    connect(&form.songs(), &AlbumSongs::actionsChanged, this, &UpdateAlbums::syncSongActions);
    connect(&form.songs(), &AlbumSongs::listFocusRequested, this, [this] { m_songList->view()->setFocus(); });

    // The design size is applied first, and a saved position restored below may then replace it.
    resize(sizeHint());
    // Never smaller than the design.
    setMinimumSize(sizeHint());
    IniFile positions(positionFilePath());
    m_songList->restoreLayout(positions, kSection, kListControl, m_program.settings.dateFormat);
    WidgetGeometry geometry(this);
    restoreWindowPosition(positions, kSection, geometry);
    // Focus goes through the tab widget, so the field can be reached on whichever tab holds it.
    focusControl(m_entries.value(alb::Artist));
}

UpdateAlbums::~UpdateAlbums() = default;

// Every entry made here is keyed by its field in m_entries, so showRecord and storeRecord read and
// write it with no further code; the media box and date entry are handled on their own.
QLineEdit *UpdateAlbums::addEntry(FieldName field, int width)
{
    QLineEdit *edit = newFieldEntry(field, width, this);
    m_entries.insert(field, edit);
    return edit;
}

// The memo's size limit comes from the album table's declaration, looked up by the memo's index.
QPlainTextEdit *UpdateAlbums::addMemo(FieldName memo)
{
    const TableDecl *decl = m_form.album().decl();
    QPlainTextEdit *edit = newMemoEntry(memo, decl->memos.at(decl->memoIndex(memo)).size);
    m_memos.insert(memo, edit);
    return edit;
}

QWidget *UpdateAlbums::buildGeneralTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("general"));
    auto *fields = new QFormLayout(page);
    fields->addRow(tr("&Artist:"), addEntry(alb::Artist, 40));
    fields->addRow(tr("A&lbum:"), addEntry(alb::Album, 40));

    // A drop list: an album's media is one of the media formats.
    m_media = new QComboBox;
    m_media->setObjectName(alb::Media);
    m_media->setMinimumWidth(charsWide(m_media, kMediaWidth) + 24);
    m_media->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // eventFilter's Ctrl+' recall goes by the watched object's name, so the field name set just
    // above is what it recalls.
    m_media->installEventFilter(this);
    fields->addRow(tr("&Media:"), m_media);

    fields->addRow(tr("&File Number:"), addEntry(alb::FileNumber, 20));

    m_date = new QLineEdit;
    m_date->setObjectName(alb::ReleaseDate);
    m_date->setFixedWidth(charsWide(m_date, 20));
    m_date->installEventFilter(this);
    // A date is checked when the entry is left (see dateLeft), not on each keystroke.
    connect(m_date, &QLineEdit::editingFinished, this, &UpdateAlbums::dateLeft);
    fields->addRow(tr("&Release Date:"), m_date);
    return page;
}

QWidget *UpdateAlbums::buildSongsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("songs"));
    AlbumSongs &songs = m_form.songs();
    m_songList = new PageList(songs.list(), AlbumSongs::designedListFormat());
    m_songList->setObjectName(QStringLiteral("songList"));
    QTableView *view = m_songList->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->installEventFilter(this);
    // Songs dropped from another song list join the album; songs dragged
    // from here go to any list that takes songs.
    view->setAcceptDrops(true);
    view->viewport()->installEventFilter(this);
    // The drag source asks the songs for the id to drag each time a drag starts.
    new SongDragSource(view, [&songs] { return songs.dragSongId(); });
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) {
        // The menu is deleted once exec returns, whichever item was chosen.
        std::unique_ptr<QMenu> menu(createSongPopup(this));
        menu->exec(view->viewport()->mapToGlobal(at));
    });
    connect(m_songList, &PageList::activated, this, [this] { pressSong(SongAction::Change); });

    // Buttons are kept by action in m_songButtons; syncSongActions enables them from there, and
    // songPopupText reuses their texts, mnemonics included, for the popup.
    auto addButton = [this](SongAction action, const QString &text, const char *name) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        m_songButtons.insert(int(action), b);
        connect(b, &QPushButton::clicked, this, [this, action] { pressSong(action); });
        return b;
    };
    auto *row = new QHBoxLayout;
    row->addWidget(addButton(SongAction::Add, tr("&Add"), "songAdd"));
    QPushButton *copy = addButton(SongAction::Copy, tr("Cop&y"), "songCopy");
    copy->setToolTip(tr("Copy record"));
    row->addWidget(copy);
    row->addWidget(addButton(SongAction::Change, tr("&Change"), "songChange"));
    row->addWidget(addButton(SongAction::Delete, tr("&Delete"), "songDelete"));
    row->addStretch(1);
    auto *row2 = new QHBoxLayout;
    QPushButton *existing = addButton(SongAction::SelectExisting, tr("Select Ex&isting Songs"), "selectExisting");
    existing->setIcon(imageIcon(QStringLiteral("note")));
    row2->addWidget(existing);
    row2->addWidget(addButton(SongAction::EditAll, tr("Edit All Son&gs"), "editAll"));
    row2->addStretch(1);
    auto *hint = new QVBoxLayout;
    hint->setSpacing(0);
    hint->addWidget(new QLabel(tr("You can also drag from the \"Songs\"")));
    hint->addWidget(new QLabel(tr("window to the album song list.")));
    row2->addLayout(hint);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_songList, 1);
    layout->addLayout(row);
    layout->addLayout(row2);
    return page;
}

QWidget *UpdateAlbums::buildNotesTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("notes"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(addMemo(alb::Notes));
    return page;
}

QWidget *UpdateAlbums::buildFilesTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("files"));
    auto *fields = new QFormLayout(page);

    QLineEdit *wav = addEntry(alb::AssociatedWavFile, 128);
    wav->setToolTip(tr("WAV File"));
    // The play button follows the WAV entry as it is typed.
    connect(wav, &QLineEdit::textChanged, this, &UpdateAlbums::syncPlay);
    m_play = new QPushButton(imageIcon(QStringLiteral("note")), QString());
    m_play->setObjectName(QStringLiteral("play"));
    m_play->setToolTip(tr("Play"));
    connect(m_play, &QPushButton::clicked, this, [this] {
        // The typed path is stored first so the form plays what the entry shows.
        AlbumForm::Turn turn(m_form);
        if (storeRecord())
            m_form.play();
    });
    auto *wavRow = new QHBoxLayout;
    wavRow->addWidget(wav, 1);
    wavRow->addWidget(m_play);
    fields->addRow(tr("Associated WAV File:"), wavRow);

    QLineEdit *imageEntry = addEntry(alb::AssociatedImage, 128);
    imageEntry->setToolTip(tr("Image File"));
    connect(imageEntry, &QLineEdit::editingFinished, this, [this] {
        AlbumForm::Turn turn(m_form);
        // storeRecord puts the typed path into the record, which is where showImage reads it from.
        if (storeRecord())
            showImage();
    });
    auto *browse = new QPushButton(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("chooseImage"));
    // The button is as wide as four dots plus 16 pixels.
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    connect(browse, &QPushButton::clicked, this, &UpdateAlbums::chooseImage);
    auto *imageRow = new QHBoxLayout;
    imageRow->addWidget(imageEntry, 1);
    imageRow->addWidget(browse);
    fields->addRow(tr("Associated Image:"), imageRow);

    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setFixedSize(kImageArea);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setWordWrap(true);
    m_image->setFrameShape(QFrame::StyledPanel);
    fields->addRow(QString(), m_image);

    QLineEdit *playlist = addEntry(alb::Playlist, 70);
    playlist->setToolTip(tr("Playlist"));
    fields->addRow(tr("Playlist:"), playlist);
    return page;
}

QWidget *UpdateAlbums::buildCompactDiscTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("compactDisc"));
    auto *layout = new QVBoxLayout(page);
    auto *load = new QPushButton(imageIcon(QStringLiteral("note")), tr("Load Song Information from CD Player"));
    load->setObjectName(QStringLiteral("loadFromCD"));
    // Both CD buttons are enabled only when the form reports it can read a CD.
    load->setEnabled(m_form.canReadCd());
    // The reader takes the album's artist, title and the rest for the songs
    // it adds from the buffer, and leaves the identifier and the disc length there.
    connect(load, &QPushButton::clicked, this, [this] {
        AlbumForm::Turn turn(m_form);
        if (!storeRecord())
            return;
        m_form.loadSongsFromCd();
        // After a halt the controls are not refilled from the record.
        if (!m_program.halted())
            showRecord();
    });
    auto *loadRow = new QHBoxLayout;
    loadRow->addWidget(load);
    loadRow->addStretch(1);
    layout->addLayout(loadRow);

    auto *fields = new QFormLayout;
    QLineEdit *xccd = addEntry(alb::XCCD, 32);
    xccd->setToolTip(tr("CDDB Number (Internet)"));
    fields->addRow(tr("XCCD Database #:"), xccd);
    auto *read = new QPushButton(tr("Read"));
    read->setObjectName(QStringLiteral("readCD"));
    read->setEnabled(m_form.canReadCd());
    connect(read, &QPushButton::clicked, this, [this] {
        AlbumForm::Turn turn(m_form);
        if (!storeRecord())
            return;
        m_form.readCdIdentifier();
        if (!m_program.halted())
            showRecord();
    });
    QLineEdit *serial = addEntry(alb::CDIdentifier, 24);
    serial->setToolTip(tr("CD Serial Number"));
    auto *serialRow = new QHBoxLayout;
    serialRow->addWidget(read);
    serialRow->addWidget(serial, 1);
    fields->addRow(tr("CD Serial #:"), serialRow);
    layout->addLayout(fields);
    layout->addStretch(1);
    return page;
}

QWidget *UpdateAlbums::buildOtherTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("other"));
    auto *layout = new QVBoxLayout(page);
    // The label is the memo's buddy so its prompt can move focus to it; each memo gets stretch 1,
    // so the two share the page height.
    auto addMemoWithPrompt = [this, layout](const QString &prompt, FieldName memo, const QString &tip) {
        auto *label = new QLabel(prompt);
        QPlainTextEdit *edit = addMemo(memo);
        edit->setToolTip(tip);
        label->setBuddy(edit);
        layout->addWidget(label);
        layout->addWidget(edit, 1);
    };
    addMemoWithPrompt(tr("Recording:"), alb::Recording, tr("Recording Information"));
    addMemoWithPrompt(tr("Performance:"), alb::Performance, tr("Performance"));
    return page;
}

void UpdateAlbums::showRecord()
{
    const Record &album = m_form.album();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        it.value()->setText(album.text(it.key()));
    // The shown date text is kept so that storeRecord and dateLeft can tell whether the user
    // edited it.
    m_dateShown = format(album.get(alb::ReleaseDate), m_form.releaseDatePicture());
    m_date->setText(m_dateShown);
    for (auto it = m_memos.cbegin(); it != m_memos.cend(); ++it) {
        const QString text = album.get(it.key()).toString();
        // Each memo's shown text is kept so that storeRecord writes only memos that were changed.
        m_memoShown.insert(it.key(), text);
        it.value()->setPlainText(text);
    }
    // The media formats, and the album's own media even when no format is
    // called so any more, so that it is not changed by merely opening it.
    QStringList media = m_form.mediaNames();
    const QString current = album.text(alb::Media);
    // Example: media "LP" with formats ["CD","Tape"] gives ["LP","CD","Tape"] with index 0
    // selected; an empty media selects nothing (index -1).
    if (!current.isEmpty() && !media.contains(current))
        media.prepend(current);
    m_media->clear();
    m_media->addItems(media);
    // The match is exact and case-sensitive, so "cd" does not select "CD".
    m_media->setCurrentIndex(m_media->findText(current, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    syncPlay();
    showImage();
}

// Returns false only when an edited release date is rejected; the entries and media are written
// even then, and focus moves to the date.
bool UpdateAlbums::storeRecord()
{
    Record &album = m_form.album();
    // Entries are written unconditionally, memos only when their text differs from what showRecord
    // put there.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        album.set(it.key(), it.value()->text());
    for (auto it = m_memos.cbegin(); it != m_memos.cend(); ++it)
        if (it.value()->toPlainText() != m_memoShown.value(it.key()))
            album.set(it.key(), it.value()->toPlainText());
    album.set(alb::Media, m_media->currentText());
    // The date as shown stays the stored value, which the picture may not
    // show exactly (a two-digit year); only an edited date is taken.
    if (m_date->text() == m_dateShown)
        return true;
    if (!m_form.takeReleaseDate(m_date->text())) {
        focusControl(m_date);
        return false;
    }
    // An accepted date is shown again in the picture's format and becomes the new baseline for
    // later comparisons.
    m_dateShown = format(album.get(alb::ReleaseDate), m_form.releaseDatePicture());
    m_date->setText(m_dateShown);
    return true;
}

// Checks an edited date as focus leaves it, unless the dialog has ended or ok is already storing
// the record.
void UpdateAlbums::dateLeft()
{
    if (m_ended || m_checking || m_date->text() == m_dateShown)
        return;
    AlbumForm::Turn turn(m_form);
    // An unreadable date is let go when focus went to something other than another field of this
    // form (such as OK or Cancel); it is reported only when moving between fields.
    if (!Picture::cached(m_form.releaseDatePicture()).reads(m_date->text())
        && !focusMovedToAnotherField(this, m_date))
        return; // OK says so; Cancel and closing do not care
    // m_checking keeps this from running again while storeRecord moves focus back to the date
    // after a rejection.
    m_checking = true;
    storeRecord();
    m_checking = false;
}

void UpdateAlbums::showImage()
{
    const QString path = m_form.album().text(alb::AssociatedImage);
    // The pixmap, text and tooltip are cleared first, so an empty path leaves the area blank.
    m_image->setPixmap(QPixmap());
    m_image->setText(QString());
    m_image->setToolTip(path);
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        m_image->setText(tr("There is no file %1.").arg(path));
        return;
    }
    // The reader is given the target size for any requested image size: the size scaled to fit
    // 240x180 with its aspect kept.
    const QImage picture =
        readPictureFile(path, [](const QSize &size) { return size.scaled(kImageArea, Qt::KeepAspectRatio); });
    if (picture.isNull()) {
        m_image->setText(tr("%1 cannot be shown as a picture.").arg(QFileInfo(path).fileName()));
        return;
    }
    // A picture that still exceeds the area is scaled smoothly to fit, e.g. 480x360 becomes
    // 240x180; one within it, e.g. 100x50, is shown at its own size.
    m_image->setPixmap(QPixmap::fromImage(picture.size().boundedTo(kImageArea) == picture.size()
                                              ? picture
                                              : picture.scaled(kImageArea, Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation)));
}

void UpdateAlbums::syncPlay()
{
    // A path of spaces only counts as empty.
    m_play->setEnabled(!m_entries.value(alb::AssociatedWavFile)->text().trimmed().isEmpty());
}

void UpdateAlbums::chooseImage()
{
    AlbumForm::Turn turn(m_form);
    // The chooser starts from the entry's text, which may not be stored yet.
    QString start = m_entries.value(alb::AssociatedImage)->text();
    // The dialog changes no working directory: the catalogue lives in it.
    const QString path = chooseFileToOpen(this, tr("Choose a File"), start, tr("All Files (*)"));
    // An empty path means the chooser was cancelled; the record is stored before the form sees the
    // chosen file.
    if (path.isEmpty() || !storeRecord())
        return;
    // The entry and image change only when the form accepts the file.
    if (m_form.chooseImage(path)) {
        m_entries.value(alb::AssociatedImage)->setText(path);
        showImage();
    }
}

// Runs once at construction and again on each actionsChanged from the songs.
void UpdateAlbums::syncSongActions()
{
    for (auto it = m_songButtons.cbegin(); it != m_songButtons.cend(); ++it)
        it.value()->setEnabled(m_form.songs().isEnabled(SongAction(it.key())));
}

void UpdateAlbums::pressSong(SongAction action)
{
    AlbumSongs &songs = m_form.songs();
    // Enablement is checked again because the popup, list keys and activation reach here as well
    // as the buttons.
    if (!songs.isEnabled(action))
        return;
    AlbumForm::Turn turn(m_form);
    // The album as the controls show it is what the song windows see.
    if (!storeRecord())
        return;
    switch (action) {
    case SongAction::Add:
        songs.add();
        break;
    case SongAction::Copy:
        songs.copy();
        break;
    case SongAction::Change:
        songs.change();
        break;
    case SongAction::Delete:
        songs.remove();
        break;
    case SongAction::SelectExisting:
        songs.selectExisting();
        break;
    case SongAction::EditAll:
        songs.editAll();
        break;
    }
}

// Items are joined with '|', a separator is "-", and popupItem marks items whose action is
// disabled.
QString UpdateAlbums::songPopupText() const
{
    QStringList items;
    for (const auto &action : kSongPopup)
        items << (action ? popupItem(m_songButtons.value(int(*action))->text(),
                                     m_form.songs().isEnabled(*action))
                         : QStringLiteral("-"));
    return items.join(QLatin1Char('|'));
}

QMenu *UpdateAlbums::createSongPopup(QWidget *parent)
{
    // The separator is left out, so item numbers (counted from 1) match this list: choosing the
    // fourth item, n = 4, gives numbered.at(3), which is Copy.
    QList<SongAction> numbered;
    for (const auto &action : kSongPopup)
        if (action)
            numbered << *action;
    return buildPopupMenu(songPopupText(), parent, [this, numbered](int n) { pressSong(numbered.at(n - 1)); });
}

void UpdateAlbums::ok()
{
    if (m_ended)
        return;
    AlbumForm::Turn turn(m_form);
    // m_checking stops dateLeft, fired as focus leaves the date entry during OK, from checking the
    // same date a second time.
    m_checking = true;
    const bool stored = storeRecord();
    m_checking = false;
    if (!stored)
        return;
    switch (m_form.ok()) {
    case AlbumForm::OkResult::Close:
        // m_ended is set before done so that done does not cancel a form that has just finished.
        m_ended = true;
        // The dialog's result follows program.response: Accepted only for Completed.
        done(m_program.response == Program::Completed ? Accepted : Rejected);
        return;
    case AlbumForm::OkResult::StayOnFirstField:
    case AlbumForm::OkResult::Redisplay:
        // The form stays open: the record is shown again and the Artist field takes focus.
        showRecord();
        focusControl(m_entries.value(alb::Artist));
        return;
    }
}

void UpdateAlbums::focusControl(QWidget *control)
{
    focusField(m_tabs, control);
}

void UpdateAlbums::done(int result)
{
    // Cancel, Escape and closing the window all end the form cancelled.
    AlbumForm::Turn turn(m_form);
    // Only endings that did not come through ok's Close cancel the form; m_ended then blocks any
    // further ok or date check.
    if (!m_ended)
        m_form.cancel();
    m_ended = true;
    IniFile positions(positionFilePath());
    // Layout and position are saved on every ending, accepted or not.
    m_songList->saveLayout(positions, kSection, kListControl);
    WidgetGeometry geometry(this);
    saveWindowPosition(positions, kSection, geometry);
    QDialog::done(result);
}

bool UpdateAlbums::eventFilter(QObject *watched, QEvent *event)
{
    // Filters are installed on the media and date controls before the songs tab exists, so events
    // can arrive while m_songList is still null.
    if (!m_songList) // still being built
        return QDialog::eventFilter(watched, event);
    QTableView *view = m_songList->view();
    if (watched == view->viewport()) {
        // Only songs are taken, and without a word for anything else.
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            // Only drags that carry a song id and do not come from this list itself are accepted;
            // everything else is ignored, and the event is consumed either way.
            if (droppedSongId(drag->mimeData()) && drag->source() != view) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const std::optional<qint64> id = droppedSongId(drop->mimeData());
            if (!id || drop->source() == view) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The album is stored before the song is added, and a rejected date drops the song
            // while the drop stays accepted.
            AlbumForm::Turn turn(m_form);
            if (storeRecord())
                m_form.songs().dropSong(*id);
            return true;
        }
        default:
            return false;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // Enter is the form's OK; Ctrl+Enter changes the song.
    if (watched == view
        && takeListKey(*event, false, [this](ListKey key) {
               pressSong(key == ListKey::Add      ? SongAction::Add
                         : key == ListKey::Change ? SongAction::Change
                                                  : SongAction::Delete);
           }))
        return true;
    auto *key = static_cast<QKeyEvent *>(event);
    // Ctrl+' recalls the field from the last album confirmed in the form.
    if (key->key() == Qt::Key_Apostrophe && key->modifiers().testFlag(Qt::ControlModifier)) {
        const QString field = watched->objectName();
        // Only controls named after album fields take part; for others the key is passed on.
        if (!field.startsWith(QStringLiteral("ALB:")))
            return false;
        AlbumForm::Turn turn(m_form);
        // A rejected date consumes the key and recalls nothing.
        if (!storeRecord())
            return true;
        if (m_form.ditto(field))
            showRecord();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the album form for the current request and returns program.response, whether or not a
// window was shown.
int runAlbumForm(Program &program, QWidget *parent)
{
    AlbumForm form(program);
    SoundPlayer player;
    form.setSoundStarter([&player](const QString &path) { return player.play(path); });
    QObject::connect(&player, &SoundPlayer::failed, [&form](const QString &path) { form.soundFailed(path); });
    // The progress window of a read opens over the form's own window, which
    // exists only once the form has started.
    QWidget *window = nullptr;
    form.setCdReader([&program, &window](bool identifierOnly) {
        return identifierOnly ? readCdIdentifier(program, window) : loadSongsFromCd(program, window);
    });
    // When the form does not start, no dialog is made and the response is returned as it stands.
    if (!form.start())
        return program.response;
    UpdateAlbums dialog(program, form, parent);
    window = &dialog;
    AlbumSongs &songs = form.songs();
    // Song forms open over this dialog in their album variant and are given the songs' current
    // form result.
    songs.setSongFormRunner([&program, &songs, &dialog] {
        SongFormOptions options;
        options.variant = SongForm::Variant::ForAlbum;
        options.formResult = songs.formResult();
        return runSongForm(program, options, &dialog);
    });
    // The picker counts as chosen only when the file number selection completes.
    songs.setSongPicker(
        [&program, &dialog] { return runSelectFileNumber(program, &dialog) == Program::Completed; });
    // Only the window that called the form waits for it: songs are dragged
    // onto it from the song lists.
    execOwned(dialog, parent);
    // Any sound still playing is stopped once the form has ended, before the player goes out of
    // scope.
    player.stop();
    return program.response;
}

} // namespace cx
