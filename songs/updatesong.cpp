/*
 * Builds the song form's dialog over a started SongForm: four tabs of entries, memos, combo boxes,
 * number boxes and side buttons, each tied to a field of the song buffer. showRecord copies the
 * buffer into the widgets and remembers what it showed. storeRecord writes back only what the
 * widgets could have changed, so values they cannot show survive. Leaving a checked field runs its
 * SongForm check, and the date and time entries are read through their pictures. OK takes every
 * picture and calls SongForm::ok, and every way of closing goes through done, which cancels an
 * unfinished form and saves the window position.
 */
#include "songs/updatesong.h"

#include "songs/selectalbum.h"

#include "platform/settings/inifile.h"
#include "platform/storage/record.h"
#include "platform/ui/characterlimit.h"
#include "platform/ui/fieldfocus.h"
#include "platform/ui/formentries.h"
#include "platform/ui/widgetgeometry.h"
#include "store/fieldentry.h"
#include "store/picture.h"
#include "store/program.h"
#include "store/settingspaths.h"
#include "store/windowposition.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace cx {

namespace {

// Range 0 to maximum; the width is measured from the digit count, not from the maximum.
QSpinBox *numberBox(int maximum, int digits, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(0, maximum);
    box->setMaximumWidth(charsWide(box, digits) + 40);
    return box;
}
} // namespace

UpdateSong::UpdateSong(Program &program, SongForm &form, QWidget *parent)
    : QDialog(parent), m_program(program), m_form(form)
{
    // The object name is the position section, the same one used to restore and save the window
    // position.
    setObjectName(form.positionSection());
    setWindowTitle(form.title());

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildGeneralTab(), tr("&General"));
    m_tabs->addTab(buildCustomTab(), tr("DJ/Custom"));
    m_tabs->addTab(buildRecordingTab(), tr("Recording/Performance"));
    m_tabs->addTab(buildNotesTab(), tr("&Notes"));

    m_ok = new QPushButton(tr("&OK"));
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_default = new QPushButton(tr("Default with Album Information"));
    m_default->setObjectName(QStringLiteral("defaultWithAlbum"));
    // Enabled only when the form has an album picker, which runSongForm supplies for the song
    // variant.
    m_default->setEnabled(form.canDefaultWithAlbum());
    // Songs entered for an album already belong to it.
    m_default->setVisible(form.variant() == SongForm::Variant::Song);
    connect(m_ok, &QPushButton::clicked, this, &UpdateSong::ok);
    // Cancel rejects, and rejecting passes through done, which cancels the form.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_default, &QPushButton::clicked, this, &UpdateSong::defaultWithAlbum);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_default);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);

    // Ctrl+' reaches the number boxes too.
    for (QSpinBox *box : {m_track, m_chart, m_bpm})
        box->installEventFilter(this);

    // The lists are filled before showRecord, so findText can find the media and category rows.
    fillLists();
    showRecord();
    resize(sizeHint());

    // Restored after resize, so a saved position and size take precedence over the size hint.
    IniFile positions(positionFilePath());
    WidgetGeometry geometry(this);
    restoreWindowPosition(positions, form.positionSection(), geometry);
    // The Artist entry gets the first focus; m_entries.value gives no widget if Artist were not
    // registered.
    focusControl(m_entries.value(mus::Artist));
}

UpdateSong::~UpdateSong() = default;

QLineEdit *UpdateSong::addEntry(FieldName field, int width)
{
    QLineEdit *edit = newFieldEntry(field, width, this);
    // Registered by field name, so showRecord and storeRecord move its text to and from the song.
    m_entries.insert(field, edit);
    return edit;
}

QPlainTextEdit *UpdateSong::addMemo(FieldName memo)
{
    const TableDecl *decl = m_form.song().decl();
    // The editor's size limit comes from the memo's declaration in the song table.
    QPlainTextEdit *edit = newMemoEntry(memo, decl->memos.at(decl->memoIndex(memo)).size);
    m_memos.insert(memo, edit);
    return edit;
}

QWidget *UpdateSong::buildGeneralTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("general"));
    auto *fields = new QFormLayout(page);
    fields->addRow(tr("&Artist:"), addEntry(mus::Artist, 40));
    fields->addRow(tr("&Title:"), addEntry(mus::Title, 40));
    fields->addRow(tr("&Album:"), addEntry(mus::Album, 40));

    m_media = new QComboBox;
    m_media->setObjectName(mus::Media);
    m_media->setEditable(true);
    // Typed names are not added to the list; the media check decides what is stored.
    m_media->setInsertPolicy(QComboBox::NoInsert);
    limitCharacters(m_media->lineEdit(), kMediaWidth);
    m_media->setMinimumWidth(charsWide(m_media, kMediaWidth) + 24);
    m_media->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The filter sits on the combo's line edit, which receives the keys; eventFilter maps it back
    // to the combo's field name for ditto.
    m_media->lineEdit()->installEventFilter(this);
    connect(m_media->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { fieldLeft(SongForm::Check::Media, m_media); });
    fields->addRow(tr("&Media:"), m_media);

    m_time = new QLineEdit;
    m_time->setObjectName(mus::Time);
    m_time->setMaxLength(12);
    m_time->setFixedWidth(charsWide(m_time, 10));
    m_time->installEventFilter(this);
    // The time is a picture entry rather than a plain one, so it is shown formatted and read back
    // through its picture.
    m_pictures << PictureEntry{m_time, mus::Time, QStringLiteral("@t4"), {}, tr("Time")};
    connect(m_time, &QLineEdit::editingFinished, this, [this] { pictureLeft(m_time); });
    fields->addRow(tr("T&ime:"), m_time);

    fields->addRow(tr("&File Number:"), addEntry(mus::FileNumber, 20));

    auto *date = new QLineEdit;
    date->setObjectName(mus::ReleaseDate);
    date->setFixedWidth(charsWide(date, 20));
    date->installEventFilter(this);
    // The release date's picture follows the date format setting.
    m_pictures << PictureEntry{date, mus::ReleaseDate, releaseDateEntryPicture(m_program.settings.dateFormat), {},
                               tr("Release Date")};
    connect(date, &QLineEdit::editingFinished, this, [this, date] { pictureLeft(date); });
    fields->addRow(tr("&Release Date:"), date);

    m_category = new QComboBox;
    m_category->setObjectName(mus::CategoryID);
    m_category->setEditable(true);
    m_category->setInsertPolicy(QComboBox::NoInsert);
    limitCharacters(m_category->lineEdit(), 30);
    m_category->setMinimumWidth(charsWide(m_category, 30) + 24);
    m_category->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_category->lineEdit()->installEventFilter(this);
    connect(m_category->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { fieldLeft(SongForm::Check::Category, m_category); });
    fields->addRow(tr("&Category:"), m_category);

    m_track = numberBox(255, 3, page); // a byte: the check, not the box, says what is allowed
    m_track->setObjectName(mus::TrackNumber);
    connect(m_track, &QSpinBox::editingFinished, this, [this] { fieldLeft(SongForm::Check::Track, m_track); });
    fields->addRow(tr("Track &Number:"), m_track);

    // The side buttons have no event filter, so Ctrl+' does nothing on them.
    auto *side = new QGroupBox(tr("Side / Disc"));
    side->setObjectName(mus::Side);
    m_side1 = new QRadioButton(QStringLiteral("1"));
    m_side2 = new QRadioButton(QStringLiteral("2"));
    m_sideNone = new QRadioButton(tr(" None"));
    auto *sides = new QHBoxLayout(side);
    sides->addWidget(m_side1);
    sides->addWidget(m_side2);
    sides->addWidget(m_sideNone);
    sides->addStretch(1);
    fields->addRow(side);
    return page;
}

QWidget *UpdateSong::buildCustomTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("custom"));
    auto *fields = new QFormLayout(page);
    m_chart = numberBox(255, 3, page);
    m_chart->setObjectName(mus::ChartNumber);
    connect(m_chart, &QSpinBox::editingFinished, this, [this] { fieldLeft(SongForm::Check::Chart, m_chart); });
    fields->addRow(tr("Highest Chart Number:"), m_chart);

    const QString udkTip = tr("See File/Preferences/Customization to label this field to suit your needs");
    QLineEdit *udk = addEntry(mus::UserDefinedKeyField, 30);
    udk->setToolTip(udkTip);
    auto *udkLabel = new QLabel(m_form.udkPrompt());
    udkLabel->setObjectName(QStringLiteral("udkPrompt"));
    udkLabel->setToolTip(udkTip);
    udkLabel->setBuddy(udk);
    fields->addRow(udkLabel, udk);

    m_bpm = numberBox(9999, 4, page);
    m_bpm->setObjectName(mus::BeatsPerMinute);
    // With the special text, a value of 0 shows as blank.
    m_bpm->setSpecialValueText(QStringLiteral(" ")); // blank when zero
    fields->addRow(tr("Beats Per Minute:"), m_bpm);
    fields->addRow(tr("Style:"), addEntry(mus::Style, 30));
    fields->addRow(tr("Additional Information 1:"), addEntry(mus::AdditionalInformation1, 80));
    fields->addRow(tr("Additional Information 2:"), addEntry(mus::AdditionalInformation2, 80));
    fields->addRow(tr("Additional Information 3:"), addEntry(mus::AdditionalInformation3, 80));
    return page;
}

QWidget *UpdateSong::buildRecordingTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("recording"));
    auto *layout = new QVBoxLayout(page);
    auto *recordingLabel = new QLabel(tr("Recording Information:"));
    QPlainTextEdit *recording = addMemo(mus::Recording);
    const QString tip = tr("Recording Information (Engineer, Producer, Etc)");
    recordingLabel->setToolTip(tip);
    recording->setToolTip(tip);
    recordingLabel->setBuddy(recording);
    layout->addWidget(recordingLabel);
    layout->addWidget(recording, 1);

    auto *composer = new QFormLayout;
    composer->addRow(tr("Composer:"), addEntry(mus::Composer, 80));
    layout->addLayout(composer);

    auto *notesLabel = new QLabel(tr("Performance Notes:"));
    QPlainTextEdit *notes = addMemo(mus::PerformanceNotes);
    notesLabel->setBuddy(notes);
    layout->addWidget(notesLabel);
    layout->addWidget(notes, 1);
    return page;
}

QWidget *UpdateSong::buildNotesTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("notes"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(addMemo(mus::Notes));
    return page;
}

void UpdateSong::fillLists()
{
    // Cleared first so a refill after a category was added does not repeat names.
    m_media->clear();
    m_media->addItems(m_form.mediaNames());
    m_category->clear();
    m_category->addItems(m_form.categoryNames());
}

void UpdateSong::showRecord()
{
    const Record &song = m_form.song();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        it.value()->setText(song.text(it.key()));
    for (PictureEntry &p : m_pictures) {
        // p.shown keeps the exact text shown, so an untouched entry is never read back.
        p.shown = format(song.get(p.field), p.picture);
        p.edit->setText(p.shown);
    }
    for (auto it = m_memos.cbegin(); it != m_memos.cend(); ++it) {
        const QString text = song.get(it.key()).toString();
        // Kept so that storeRecord writes a memo only when its text was edited.
        m_memoShown.insert(it.key(), text);
        it.value()->setPlainText(text);
    }
    const QString media = song.text(mus::Media);
    // MatchFixedString matches regardless of case. A name not in the list gives -1 and no selected
    // row, and setEditText still shows the stored text.
    const int mediaRow = m_media->findText(media, Qt::MatchFixedString);
    m_media->setCurrentIndex(mediaRow);
    m_media->setEditText(media);
    const QString category = m_form.categoryText();
    m_category->setCurrentIndex(m_category->findText(category, Qt::MatchFixedString));
    m_category->setEditText(category);
    m_track->setValue(int(song.number(mus::TrackNumber)));
    m_chart->setValue(int(song.number(mus::ChartNumber)));
    // A stored 12000 shows as 9999, the box's maximum.
    m_bpm->setValue(int(qBound<qint64>(0, song.number(mus::BeatsPerMinute), qint64(m_bpm->maximum()))));
    m_sideShown = song.text(mus::Side);
    m_side1->setChecked(m_sideShown == u'1');
    m_side2->setChecked(m_sideShown == u'2');
    // Any side other than "1" or "2", such as "A" or empty, shows as None.
    m_sideNone->setChecked(m_sideShown != u'1' && m_sideShown != u'2');
}

QString UpdateSong::sideValue() const
{
    return m_side1->isChecked() ? QStringLiteral("1") : m_side2->isChecked() ? QStringLiteral("2") : QString();
}

void UpdateSong::storeRecord()
{
    Record &song = m_form.song();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        song.set(it.key(), it.value()->text());
    // A text that does not read is not taken here; leaving the field or OK says so.
    for (PictureEntry &p : m_pictures)
        if (p.edit->text() != p.shown && Picture::cached(p.picture).reads(p.edit->text()))
            song.set(p.field, deformat(p.edit->text(), p.picture));
    for (auto it = m_memos.cbegin(); it != m_memos.cend(); ++it)
        if (it.value()->toPlainText() != m_memoShown.value(it.key()))
            song.set(it.key(), it.value()->toPlainText());
    song.set(mus::Media, m_media->currentText());
    // The category goes to the form as text, since only its check turns it into an id.
    m_form.setCategoryText(m_category->currentText());
    song.set(mus::TrackNumber, m_track->value());
    song.set(mus::ChartNumber, m_chart->value());
    // A stored value beyond what the box holds stays unless the box was changed.
    const qint64 bpm = song.number(mus::BeatsPerMinute);
    // For example, a stored 12000 shown as 9999 stays 12000 while the box still reads 9999;
    // setting the box to 120 writes 120.
    if (qBound<qint64>(0, bpm, qint64(m_bpm->maximum())) != m_bpm->value())
        song.set(mus::BeatsPerMinute, m_bpm->value());
    // Likewise a side other than the three the buttons offer.
    const QString side = sideValue();
    const bool sideShownAsNone = m_sideShown != u'1' && m_sideShown != u'2';
    // A stored side "A" shown as None stays "A" while None is kept; choosing None on a song shown
    // with "1" writes an empty side.
    if (!(sideShownAsNone && side.isEmpty()))
        song.set(mus::Side, side);
}

QWidget *UpdateSong::controlOf(SongForm::Check check) const
{
    switch (check) {
    case SongForm::Check::Media:
        return m_media;
    case SongForm::Check::Time:
        return m_time;
    case SongForm::Check::Category:
        return m_category;
    case SongForm::Check::Track:
        return m_track;
    case SongForm::Check::Chart:
        return m_chart;
    }
    // Reached only for a value outside the five checks.
    return nullptr;
}

void UpdateSong::focusControl(QWidget *control)
{
    focusField(m_tabs, control);
}

bool UpdateSong::movedToAnotherField(QWidget *control) const
{
    // The side buttons are fields like any other.
    return focusMovedToAnotherField(this, control);
}

bool UpdateSong::takePicture(PictureEntry &p)
{
    if (p.edit->text() == p.shown)
        return true;
    // takeEntry gives the message and leaves the field as it was when the text does not read.
    if (!m_form.takeEntry(p.field, p.label, p.edit->text(), p.picture))
        return false;
    // Reformatted, so what is shown is the stored value and matches p.shown again.
    p.shown = format(m_form.song().get(p.field), p.picture);
    p.edit->setText(p.shown);
    return true;
}

void UpdateSong::pictureLeft(QLineEdit *edit)
{
    // m_checking blocks re-entry: focus moves and messages during a check can finish editing
    // again.
    if (m_ended || m_checking)
        return;
    for (PictureEntry &p : m_pictures) {
        if (p.edit != edit || p.edit->text() == p.shown)
            continue;
        if (!Picture::cached(p.picture).reads(p.edit->text())) {
            if (!movedToAnotherField(edit))
                return; // OK says so; Cancel and closing do not care
            // Checked only when the user left for another field; the refusal message is given, and
            // focus goes back to the entry.
            m_checking = true;
            takePicture(p);
            focusControl(edit);
            m_checking = false;
            return;
        }
        takePicture(p);
        if (edit == m_time) {
            // A time above two hours was meant as minutes and seconds.
            m_form.check(SongForm::Check::Time);
            p.shown = format(m_form.song().get(p.field), p.picture);
            m_time->setText(p.shown);
        }
    }
}

void UpdateSong::fieldLeft(SongForm::Check check, QWidget *control)
{
    // Runs only when focus moved to another field of this dialog, not when the window lost focus.
    if (m_ended || m_checking || !movedToAnotherField(control))
        return;
    m_checking = true;
    // Stored first, so the check sees what was typed in every field.
    storeRecord();
    const bool passed = m_form.check(check);
    if (check == SongForm::Check::Category) {
        fillLists(); // a category added on the way is in the list now
        showRecord();
    } else if (check == SongForm::Check::Media) {
        // Shows the media in the spelling the check stored.
        m_media->setEditText(m_form.song().text(mus::Media));
    }
    if (!passed)
        focusControl(control);
    m_checking = false;
}

void UpdateSong::ok()
{
    if (m_ended)
        return;
    m_checking = true;
    // Every picture must read before anything is written; the first that does not keeps the focus.
    for (PictureEntry &p : m_pictures) {
        if (!takePicture(p)) {
            focusControl(p.edit);
            m_checking = false;
            return;
        }
    }
    storeRecord();
    const SongForm::OkResult result = m_form.ok();
    m_checking = false;
    switch (result) {
    case SongForm::OkResult::Close:
        // Set before done, so done does not cancel a form that has just written.
        m_ended = true;
        // Accepted only when the form's response is Completed; otherwise the dialog ends rejected.
        done(m_program.response == Program::Completed ? Accepted : Rejected);
        return;
    case SongForm::OkResult::StayOnCheck:
        // The lists are filled again because a category may have been added during the checks.
        fillLists();
        showRecord();
        focusControl(controlOf(m_form.failedCheck()));
        return;
    case SongForm::OkResult::StayOnFirstField:
    case SongForm::OkResult::Redisplay:
        fillLists();
        showRecord();
        focusControl(m_entries.value(mus::Artist));
        return;
    }
}

void UpdateSong::defaultWithAlbum()
{
    // Stored first, so values typed count as the song's own and are not overwritten by the
    // album's.
    storeRecord();
    if (m_form.defaultWithAlbumInformation())
        showRecord();
}

void UpdateSong::keyPressEvent(QKeyEvent *event)
{
    // Songs entered for an album are left with OK or Cancel only.
    if (event->key() == Qt::Key_Escape && m_form.variant() == SongForm::Variant::ForAlbum) {
        // Escape is swallowed, so it never reaches QDialog's reject.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void UpdateSong::done(int result)
{
    // Cancel, Escape and closing the window all end the form cancelled.
    if (!m_ended)
        m_form.cancel();
    // Set here too, so a second done does not cancel again.
    m_ended = true;
    IniFile positions(positionFilePath());
    WidgetGeometry geometry(this);
    saveWindowPosition(positions, m_form.positionSection(), geometry);
    QDialog::done(result);
}

bool UpdateSong::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+' recalls the field from the last song saved in a form.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Apostrophe && key->modifiers().testFlag(Qt::ControlModifier)) {
            // Each field widget is named after its song field; the combos' line edits map to their
            // combo's name.
            QString field = watched->objectName();
            if (watched == m_media->lineEdit())
                field = m_media->objectName();
            else if (watched == m_category->lineEdit())
                field = m_category->objectName();
            // Stored first, so showRecord after the ditto does not lose edits made in other
            // fields.
            storeRecord();
            if (m_form.ditto(field))
                showRecord();
            // Ctrl+' is consumed even when no ditto was made.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int runSongForm(Program &program, const SongFormOptions &options, QWidget *parent)
{
    // Declared before the dialog, so it outlives the dialog that holds a reference to it, and its
    // destructor ends any thread it began.
    SongForm form(program, options.variant);
    // The album pick list opens over the form's own window, which exists only
    // once the form has started.
    QWidget *window = nullptr;
    SongForm::AlbumPicker picker = options.albumPicker;
    // A default picker is made only for the song variant and only when the caller gave none.
    if (!picker && options.variant == SongForm::Variant::Song)
        picker = [&program, &window] {
            // window is captured by reference: it is null until the dialog exists, and the picker
            // runs only from that dialog.
            return runSelectAlbum(program, true, window) == Program::Completed;
        };
    form.setAlbumPicker(std::move(picker));
    form.setAddWizard(options.addWizard);
    form.setThreadNumber(options.threadNumber);
    form.setFormResult(options.formResult);
    // When start() ends the form, the dialog never opens, and the response that start() or the
    // wizard left is returned.
    if (!form.start())
        return program.response;
    UpdateSong dialog(program, form, parent);
    window = &dialog;
    dialog.exec();
    return program.response;
}

} // namespace cx
