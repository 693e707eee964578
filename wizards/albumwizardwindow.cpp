/*
 * The dialog around an AlbumWizard: a General tab whose entries mirror the wizard's song template,
 * and a Songs tab that shows the wizard's track list with action buttons, a popup menu and list
 * keys. showRecord copies the template and the category and media texts into the widgets, and
 * storeRecord copies them back before any check, CD read, OK or Cancel, so the wizard always works
 * from what is typed. Category and media are checked when focus leaves their combo, and the
 * release date when it is edited. m_checking keeps those leave checks from running inside another
 * check, and m_ended turns every handler into a no-op once OK or done has ended the wizard.
 */
#include "wizards/albumwizardwindow.h"

#include "lists/pagelist.h"
#include "platform/settings/inifile.h"
#include "platform/ui/characterlimit.h"
#include "platform/ui/fieldfocus.h"
#include "platform/ui/images.h"
#include "platform/ui/popupmenu.h"
#include "platform/ui/widgetgeometry.h"
#include "store/fieldnames.h"
#include "store/picture.h"
#include "store/program.h"
#include "store/settingspaths.h"
#include "store/windowposition.h"
#include "wizards/readcompactdisc.h"
#include "wizards/updateaddwizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace cx
{

namespace
{
// The control name under which the track list's column layout is restored in the constructor and
// saved in done, inside the wizard's position section.
const QString kListControl = QStringLiteral("?Browse");

// Pixels for an entry of n characters.
int charsWide(const QWidget *w, int n)
{
    // Worked example: with an average character width of 7 pixels, an entry of 40 characters is 7
    // * 40 + 12 = 292 pixels wide.
    return w->fontMetrics().averageCharWidth() * n + 12;
}

// Typed text is never added to the list (NoInsert), the line is capped at the given characters,
// and the combo is 24 pixels wider than a line entry of the same length, with a fixed size policy
// so the form does not stretch it.
QComboBox *dropCombo(const QString &name, int characters)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    limitCharacters(combo->lineEdit(), characters);
    combo->setMinimumWidth(charsWide(combo, characters) + 24);
    combo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return combo;
}

// The popup's items, numbered from 1 as the menu numbers them.
const WizardTracks::Action kPopup[] = {WizardTracks::Action::Add, WizardTracks::Action::Change,
                                       WizardTracks::Action::Delete};
} // namespace

// Takes ownership of a wizard whose start() already succeeded. Both tabs are built first because
// showRecord, syncActions, the layout restore and the first focus below read the entries, buttons
// and list those tabs create.
AlbumWizardWindow::AlbumWizardWindow(Program &program, std::unique_ptr<AlbumWizard> wizard,
                                     QWidget *parent)
    : QDialog(parent), m_program(program), m_wizard(std::move(wizard))
{
    setObjectName(m_wizard->kind() == AlbumWizard::Kind::Compilation
                      ? QStringLiteral("AddCompilation")
                      : QStringLiteral("AddSingleArtist"));
    setWindowTitle(m_wizard->title());
    setWindowIcon(imageIcon(QStringLiteral("wizard")));

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildGeneralTab(), tr("&General"));
    m_tabs->addTab(buildSongsTab(), tr("&Songs"));

    m_addToAlbums = new QCheckBox(tr("Add Information to Album Database"));
    m_addToAlbums->setObjectName(QStringLiteral("addToAlbums"));
    m_addToAlbums->setChecked(m_wizard->addToAlbums());
    // The box writes straight into the wizard, so ok() reads whatever the box shows at that
    // moment.
    connect(m_addToAlbums, &QCheckBox::toggled, this,
            [this](bool on) { m_wizard->setAddToAlbums(on); });
    m_ok = new QPushButton(tr("&OK"));
    m_ok->setObjectName(QStringLiteral("ok"));
    // As the default button, Enter in a General entry presses OK; in the track list, eventFilter
    // catches Enter before it can reach this button.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_ok, &QPushButton::clicked, this, &AlbumWizardWindow::ok);
    connect(m_cancel, &QPushButton::clicked, this, &AlbumWizardWindow::cancelPressed);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_addToAlbums);
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);

    WizardTracks &tracks = m_wizard->tracks();
    const TrackForm::Variant variant = m_wizard->kind() == AlbumWizard::Kind::Compilation
                                           ? TrackForm::Variant::WithArtist
                                           : TrackForm::Variant::NoArtist;
    // WizardTracks calls this runner for Add and Change; the compilation form has an artist
    // column, because each of its songs takes its artist from its own track row.
    tracks.setTrackFormRunner([this, &tracks, variant] {
        return runTrackForm(m_program, tracks.owner(), variant, tracks.formResult(), this);
    });
    // AlbumWizard::readCd calls this after it has filled the album buffer with the artist and
    // album, and it keeps the identifier the read leaves there.
    m_wizard->setCdReader(
        [this](qint64 owner) { return readCdIntoWizard(m_program, owner, this); });
    connect(&tracks, &WizardTracks::actionsChanged, this, &AlbumWizardWindow::syncActions);
    connect(&tracks, &WizardTracks::listFocusRequested, this,
            [this] { m_list->view()->setFocus(); });
    // A close request from the list goes through reject and so through done, which ends the wizard
    // cancelled.
    connect(&tracks.list(), &ListController::closeRequested, this, &QDialog::reject);

    showRecord();
    syncActions();
    resize(sizeHint());
    // The laid-out size is also the floor, so the window never shrinks below its contents.
    setMinimumSize(sizeHint());
    // The compilation wizard keeps no place and no list layout of its own.
    if (!m_wizard->positionSection().isEmpty()) {
        IniFile positions(positionFilePath());
        m_list->restoreLayout(positions, m_wizard->positionSection(), kListControl,
                              m_program.settings.dateFormat);
    }
    // The compilation tab builds no Artist entry, so it starts on the Album entry, labelled
    // Compilation Name.
    focusControl(m_entries.value(m_wizard->kind() == AlbumWizard::Kind::Compilation ? mus::Album
                                                                                    : mus::Artist));
}

AlbumWizardWindow::~AlbumWizardWindow()
{
    // The track list's widget reads the wizard's list controller: it goes
    // before the wizard does, and unseen by this window's event filter.
    QWidget *tabs = m_tabs;
    m_tabs = nullptr;
    m_list = nullptr;
    delete tabs;
}

// Registers the entry under its field name, so showRecord and storeRecord copy it without further
// code. It takes up to width characters, but is drawn at most 40 characters wide.
QLineEdit *AlbumWizardWindow::addEntry(FieldName field, int width)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(field);
    limitCharacters(edit, width);
    edit->setFixedWidth(charsWide(edit, qMin(width, 40)));
    m_entries.insert(field, edit);
    return edit;
}

QWidget *AlbumWizardWindow::buildGeneralTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("general"));
    auto *fields = new QFormLayout(page);
    // Each entry as wide as what it takes.
    fields->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    if (m_wizard->kind() == AlbumWizard::Kind::Compilation) {
        fields->addRow(tr("&Compilation Name:"), addEntry(mus::Album, 40));
    } else {
        fields->addRow(tr("&Artist:"), addEntry(mus::Artist, 40));
        fields->addRow(tr("A&lbum:"), addEntry(mus::Album, 40));
    }
    // The date is kept out of m_entries: it is shown through the date picture and stored through
    // takeReleaseDate, not copied as plain text.
    m_date = new QLineEdit;
    m_date->setObjectName(mus::ReleaseDate);
    m_date->setFixedWidth(charsWide(m_date, 20));
    connect(m_date, &QLineEdit::editingFinished, this, &AlbumWizardWindow::dateLeft);
    fields->addRow(tr("&Release Date:"), m_date);
    fields->addRow(tr("&File Number:"), addEntry(mus::FileNumber, 20));

    // The combos are also outside m_entries. Their text goes to the wizard's category and media
    // texts, which the checks turn into stored values.
    m_category = dropCombo(mus::CategoryID, 30);
    connect(m_category->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { comboLeft(m_category); });
    fields->addRow(tr("&Category:"), m_category);
    m_media = dropCombo(mus::Media, 20);
    connect(m_media->lineEdit(), &QLineEdit::editingFinished, this, [this] { comboLeft(m_media); });
    fields->addRow(tr("&Media:"), m_media);
    return page;
}

QWidget *AlbumWizardWindow::buildSongsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("songs"));
    WizardTracks &tracks = m_wizard->tracks();
    // The view reads the wizard's own list controller, which is why the destructor deletes the
    // tabs before the wizard goes.
    m_list = new PageList(tracks.list(), WizardTracks::designedListFormat(tracks.layout()));
    m_list->setObjectName(QStringLiteral("trackList"));
    QTableView *view = m_list->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->installEventFilter(this);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) {
        // rowAt gives -1 below the last row, and then the highlight stays where it was. A right
        // click on a row makes that row the one the menu acts on.
        const int row = view->rowAt(at.y());
        if (row >= 0)
            m_wizard->tracks().list().setHighlight(row);
        std::unique_ptr<QMenu> menu(createPopup(this));
        menu->exec(view->viewport()->mapToGlobal(at));
    });
    // A double click or activation on a row is Change, as Enter is in eventFilter.
    connect(m_list, &PageList::activated, this, [this] { press(Action::Change); });

    auto addButton = [this](Action action, const QString &text, const char *name) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        // Not auto-default, so that pressing one of these buttons never takes the default away
        // from OK.
        b->setAutoDefault(false);
        // Keyed by the action's number: syncActions enables each button from it, and popupText
        // borrows the button texts, mnemonics included.
        m_buttons.insert(int(action), b);
        connect(b, &QPushButton::clicked, this, [this, action] { press(action); });
        return b;
    };
    auto moveButton = [&addButton](Action action, const QString &tip, const char *icon,
                                   const char *name) {
        QPushButton *b = addButton(action, QString(), name);
        b->setIcon(imageIcon(QString::fromLatin1(icon)));
        b->setToolTip(tip);
        b->setStatusTip(tip);
        return b;
    };
    auto *moves = new QHBoxLayout;
    moves->addWidget(moveButton(Action::MoveUp, tr("Move record up one"), "arrowup", "moveUp"));
    moves->addWidget(
        moveButton(Action::MoveTop, tr("Move record to the top"), "arrowbeg", "moveTop"));
    moves->addWidget(
        moveButton(Action::MoveDown, tr("Move record down one"), "arrowdn", "moveDown"));
    moves->addWidget(
        moveButton(Action::MoveBottom, tr("Move record to the bottom"), "arrowend", "moveBottom"));
    moves->addStretch(1);

    auto *side = new QVBoxLayout;
    side->addLayout(moves);
    side->addWidget(addButton(Action::Add, tr("&Add"), "add"));
    side->addWidget(addButton(Action::Change, tr("&Change"), "change"));
    side->addWidget(addButton(Action::Delete, tr("&Delete"), "delete"));
    QPushButton *read = addButton(Action::ReadCd, tr("&Read Compact Disc Information"), "readCD");
    read->setIcon(imageIcon(QStringLiteral("cdplay")));
    side->addWidget(read);
    side->addWidget(addButton(Action::EditAll, tr("Edit All Son&gs"), "editAll"));
    side->addStretch(1);

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(m_list, 1);
    layout->addLayout(side);
    return page;
}

void AlbumWizardWindow::showRecord()
{
    const Record &song = m_wizard->song();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        it.value()->setText(song.text(it.key()));
    // The shown text is remembered, so storeRecord and dateLeft can tell a date the user edited
    // from one merely displayed.
    m_dateShown = format(song.get(mus::ReleaseDate), m_wizard->releaseDatePicture());
    m_date->setText(m_dateShown);
    m_category->clear();
    m_category->addItems(m_wizard->categoryNames());
    const QString category = m_wizard->categoryText();
    // The match ignores case; a text not in the list gives index -1, and setEditText still shows
    // it so it can be checked on leaving.
    m_category->setCurrentIndex(m_category->findText(category, Qt::MatchFixedString));
    m_category->setEditText(category);
    m_media->clear();
    m_media->addItems(m_wizard->mediaNames());
    const QString media = m_wizard->mediaText();
    m_media->setCurrentIndex(m_media->findText(media, Qt::MatchFixedString));
    m_media->setEditText(media);
}

// Returns false only when an edited date is refused, with focus moved back to the date. The
// entries and combo texts are copied in any case, before the date is looked at.
bool AlbumWizardWindow::storeRecord()
{
    Record &song = m_wizard->song();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        song.set(it.key(), it.value()->text());
    m_wizard->setCategoryText(m_category->currentText());
    m_wizard->setMediaText(m_media->currentText());
    // The date as shown stays the stored value, which the picture may not
    // show exactly (a two-digit year); only an edited date is taken.
    if (m_date->text() == m_dateShown)
        return true;
    if (!m_wizard->takeReleaseDate(m_date->text())) {
        focusControl(m_date);
        return false;
    }
    m_dateShown = format(song.get(mus::ReleaseDate), m_wizard->releaseDatePicture());
    m_date->setText(m_dateShown);
    return true;
}

void AlbumWizardWindow::syncActions()
{
    const WizardTracks &tracks = m_wizard->tracks();
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setEnabled(tracks.isEnabled(Action(it.key())));
}

void AlbumWizardWindow::press(Action action)
{
    // Disabled actions are ignored here too, because the popup and the keys reach press without
    // the buttons.
    if (m_ended || !m_wizard->tracks().isEnabled(action))
        return;
    // The CD read gives new rows the artist and album as typed.
    if (action == Action::ReadCd && !storeRecord())
        return;
    m_wizard->tracks().press(action);
    // A halted program may already be taking the window down, so the buttons are not touched
    // again.
    if (m_program.halted())
        return;
    syncActions();
}

// One item per popup action, in kPopup order, joined by '|' and each carrying its enabled state.
QString AlbumWizardWindow::popupText() const
{
    QStringList items;
    for (const Action action : kPopup)
        items << popupItem(m_buttons.value(int(action))->text(),
                           m_wizard->tracks().isEnabled(action));
    return items.join(QLatin1Char('|'));
}

QMenu *AlbumWizardWindow::createPopup(QWidget *parent)
{
    // The menu numbers its items from 1: item 2 becomes kPopup[1], Change.
    return buildPopupMenu(popupText(), parent, [this](int n) { press(kPopup[n - 1]); });
}

void AlbumWizardWindow::comboLeft(QComboBox *combo)
{
    // editingFinished also fires when the window loses focus or OK is clicked. Only a move to
    // another field of this window runs the check, and m_checking stops one firing during another
    // check's message.
    if (m_ended || m_checking || !focusMovedToAnotherField(this, combo))
        return;
    m_checking = true;
    if (storeRecord()) {
        const bool passed =
            combo == m_category ? m_wizard->checkCategory() : m_wizard->checkMedia();
        showRecord(); // a category added on the way is in the list now
        if (!passed)
            focusControl(combo);
    }
    m_checking = false;
}

void AlbumWizardWindow::dateLeft()
{
    if (m_ended || m_checking || m_date->text() == m_dateShown)
        return;
    // A readable date is stored at once. An unreadable one is taken only when focus moved to
    // another field, where takeReleaseDate reports it and returns focus to the date.
    if (!Picture::cached(m_wizard->releaseDatePicture()).reads(m_date->text()) &&
        !focusMovedToAnotherField(this, m_date))
        return; // OK says so; Cancel and closing do not care
    m_checking = true;
    storeRecord();
    m_checking = false;
}

void AlbumWizardWindow::ok()
{
    if (m_ended)
        return;
    // Any editingFinished raised while storing or writing must not start a second check.
    m_checking = true;
    const bool stored = storeRecord();
    const AlbumWizard::OkResult result =
        stored ? m_wizard->ok() : AlbumWizard::OkResult::StayOnField;
    m_checking = false;
    // storeRecord has already put focus back on the refused date.
    if (!stored)
        return;
    switch (result) {
    case AlbumWizard::OkResult::Close:
        // Set before done runs, so done does not cancel the wizard again; ok() has already ended
        // it.
        m_ended = true;
        done(Accepted);
        return;
    case AlbumWizard::OkResult::StayOnField:
        showRecord();
        // Category is both a failure's own field and the value when neither other field failed.
        focusControl(m_wizard->failedField() == AlbumWizard::Field::Media ? m_media
                     : m_wizard->failedField() == AlbumWizard::Field::ReleaseDate
                         ? static_cast<QWidget *>(m_date)
                         : m_category);
        return;
    }
}

void AlbumWizardWindow::cancelPressed()
{
    if (m_ended)
        return;
    m_checking = true;
    // Stored first so confirmCancel compares the template as typed against the copy taken at
    // opening. A refused date does not stop the cancel.
    storeRecord();
    m_checking = false;
    if (!m_wizard->confirmCancel())
        return;
    // reject runs done, which cancels the wizard.
    reject();
}

void AlbumWizardWindow::focusControl(QWidget *control)
{
    focusField(m_tabs, control);
}

QWidget *AlbumWizardWindow::windowToPlace()
{
    // Inside the frame the child window around it is what has a place.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return this;
}

void AlbumWizardWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent fires again on each re-show, for example after minimizing; the disc is read on the
    // first one only.
    if (m_shown)
        return;
    m_shown = true;
    // Started by the CD player for a disc not yet catalogued: the disc is
    // read at once, once the window is there to read over.
    if (m_wizard->startedAs().readDiscAtOnce)
        QTimer::singleShot(0, this, [this] {
            m_tabs->setCurrentIndex(1);
            press(Action::ReadCd);
        });
}

void AlbumWizardWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape is the Cancel button, with its question.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        cancelPressed();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The one way out for OK, Cancel, Escape and closing the window. The single-artist wizard saves
// its list layout and window place each time; the compilation wizard has no section, so it saves
// nothing.
void AlbumWizardWindow::done(int result)
{
    // Cancel, closing the window and the end of the program all end the
    // wizard cancelled: nothing is written and the track rows stay.
    if (!m_ended)
        m_wizard->cancel();
    m_ended = true;
    const QString section = m_wizard->positionSection();
    if (!section.isEmpty()) {
        IniFile positions(positionFilePath());
        m_list->saveLayout(positions, section, kListControl);
        WidgetGeometry geometry(windowToPlace());
        saveWindowPosition(positions, section, geometry);
    }
    QDialog::done(result);
}

bool AlbumWizardWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list->view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Alt and Meta combinations pass through to the mnemonics of the window.
        if (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Ctrl+Enter, and Enter alone as in every other list: never the
            // window's OK, which would write the album.
            press(Action::Change);
            // Returning true consumes the key, so it never reaches the dialog's default OK button.
            return true;
        case Qt::Key_Insert:
            press(Action::Add);
            return true;
        case Qt::Key_Delete:
            press(Action::Delete);
            return true;
        default:
            return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace cx
