/*
 * Shows a TrackForm's row in a dialog and hands each action back to it. showRecord() copies the
 * row into the controls, storeRecord() copies them back, and the buttons and keys call the form's
 * ok(), cancel() and ditto(). m_timeShown holds the time as last formatted, so an untouched time
 * is never parsed again. m_checking keeps the time entry's own check out while ok() or Ctrl+'
 * stores. m_ended makes done() cancel only a form that did not close through OK. The window's
 * place is read from the positions file under the form's section when it is made and written back
 * on every end.
 */
#include "wizards/updateaddwizard.h"

#include "platform/settings/inifile.h"
#include "platform/ui/characterlimit.h"
#include "platform/ui/fieldfocus.h"
#include "platform/ui/widgetgeometry.h"
#include "store/fieldnames.h"
#include "store/picture.h"
#include "store/program.h"
#include "store/settingspaths.h"
#include "store/windowposition.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace cx
{

namespace
{
// Pixels for an entry of n characters.
int charsWide(const QWidget *w, int n)
{
    // Example: 7 pixels a character and 40 characters give 7 × 40 + 12 = 292 pixels.
    return w->fontMetrics().averageCharWidth() * n + 12;
}
} // namespace

UpdateAddWizard::UpdateAddWizard(Program &program, TrackForm &form, QWidget *parent)
    : QDialog(parent), m_program(program), m_form(form)
{
    setObjectName(form.positionSection());
    setWindowTitle(form.title());

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("general"));
    auto *fields = new QFormLayout(page);
    // The entries are as wide as 40 characters; the row keeps 30 of them.
    auto entry = [this](FieldName field) {
        auto *edit = new QLineEdit;
        edit->setObjectName(field);
        limitCharacters(edit, 30);
        edit->setMinimumWidth(charsWide(edit, 40));
        edit->installEventFilter(this);
        return edit;
    };
    if (form.variant() == TrackForm::Variant::WithArtist) {
        m_artist = entry(aw::Artist);
        fields->addRow(tr("&Artist:"), m_artist);
    }
    m_title = entry(aw::Title);
    fields->addRow(tr("&Title:"), m_title);
    m_time = new QLineEdit;
    m_time->setObjectName(aw::Time);
    m_time->setMaxLength(12);
    // The time entry is fixed at ten characters' width and takes at most 12 characters.
    m_time->setFixedWidth(charsWide(m_time, 10));
    m_time->installEventFilter(this);
    // The time is checked as the user leaves the entry, not on each keystroke.
    connect(m_time, &QLineEdit::editingFinished, this, &UpdateAddWizard::timeLeft);
    fields->addRow(tr("T&ime:"), m_time);
    m_track = new QSpinBox;
    m_track->setObjectName(aw::Track);
    m_track->setRange(0, 999);
    m_track->setMaximumWidth(charsWide(m_track, 3) + 40);
    m_track->installEventFilter(this);
    fields->addRow(tr("Track:"), m_track);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(page, tr("General"));

    auto *buttons = new QDialogButtonBox;
    QPushButton *okButton = buttons->addButton(tr("&Ok"), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("ok"));
    okButton->setDefault(true);
    QPushButton *cancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    connect(okButton, &QPushButton::clicked, this, &UpdateAddWizard::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    resize(sizeHint());

    IniFile positions(positionFilePath());
    WidgetGeometry geometry(this);
    restoreWindowPosition(positions, form.positionSection(), geometry);
    showRecord();
}

UpdateAddWizard::~UpdateAddWizard() = default;

void UpdateAddWizard::showRecord()
{
    const Record &row = m_form.row();
    if (m_artist)
        m_artist->setText(row.text(aw::Artist));
    m_title->setText(row.text(aw::Title));
    // Kept as the baseline: if the entry still shows this text on leaving or on OK, the time is
    // not taken again.
    m_timeShown = format(row.get(aw::Time), TrackForm::timePicture());
    m_time->setText(m_timeShown);
    m_track->setValue(int(row.number(aw::Track)));
    // Focus starts on the first entry: the artist in the compilation form, else the title.
    QLineEdit *first = m_artist ? m_artist : m_title;
    first->setFocus();
    first->selectAll();
}

bool UpdateAddWizard::storeRecord()
{
    Record &row = m_form.row();
    if (m_artist)
        row.set(aw::Artist, m_artist->text());
    row.set(aw::Title, m_title->text());
    row.set(aw::Track, m_track->value());
    // Artist, title and track are always copied; an unchanged time leaves the row's value as it
    // is.
    if (m_time->text() == m_timeShown)
        return true;
    if (!m_form.takeTime(m_time->text())) {
        m_time->setFocus();
        m_time->selectAll();
        return false;
    }
    // After a successful take, the entry shows the row's time in the picture's form, and that text
    // becomes the new baseline.
    m_timeShown = format(row.get(aw::Time), TrackForm::timePicture());
    m_time->setText(m_timeShown);
    return true;
}

void UpdateAddWizard::timeLeft()
{
    // Skipped once the form has ended, while ok() or Ctrl+' is already storing, and when the text
    // has not changed.
    if (m_ended || m_checking || m_time->text() == m_timeShown)
        return;
    if (!Picture::cached(TrackForm::timePicture()).reads(m_time->text()) &&
        !focusMovedToAnotherField(this, m_time))
        return; // OK says so; Cancel and closing do not care
    // m_checking is set around the store, so an editingFinished raised while it runs does not
    // store a second time.
    m_checking = true;
    storeRecord();
    m_checking = false;
}

void UpdateAddWizard::ok()
{
    if (m_ended)
        return;
    m_checking = true;
    const bool stored = storeRecord();
    m_checking = false;
    // A time that does not read stops OK here, before the form writes anything.
    if (!stored)
        return;
    switch (m_form.ok()) {
    case TrackForm::OkResult::Close:
        m_ended = true;
        // A closed form ends the dialog Accepted only when the program's response is Completed;
        // any other response ends it Rejected.
        done(m_program.response == Program::Completed ? Accepted : Rejected);
        return;
    case TrackForm::OkResult::StayOnFirstField:
    case TrackForm::OkResult::Redisplay:
        // Both show the row again: after a failed write to put focus back on the first entry,
        // after Redisplay to show the version now in the buffer.
        showRecord();
        return;
    }
}

void UpdateAddWizard::done(int result)
{
    // Cancel, Escape and closing the window all end the form cancelled.
    if (!m_ended)
        m_form.cancel();
    // Set before QDialog::done, so a later ok() or time check finds the form ended and does
    // nothing.
    m_ended = true;
    IniFile positions(positionFilePath());
    WidgetGeometry geometry(this);
    saveWindowPosition(positions, m_form.positionSection(), geometry);
    QDialog::done(result);
}

bool UpdateAddWizard::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+' recalls the field from the last track saved in a track form.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Apostrophe && key->modifiers().testFlag(Qt::ControlModifier)) {
            m_checking = true;
            const bool stored = storeRecord();
            m_checking = false;
            // The store comes first, so the ditto acts on a row holding what was typed; a time
            // that does not read blocks the ditto.
            if (stored && m_form.ditto(watched->objectName())) {
                QWidget *focused = qobject_cast<QWidget *>(watched);
                showRecord();
                // showRecord() moves focus to the first entry, so the field the key was pressed in
                // gets it back.
                if (focused)
                    focused->setFocus();
            }
            // The key is consumed whether or not the ditto took, so the apostrophe is never typed
            // into the field.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int runTrackForm(Program &program, qint64 owner, TrackForm::Variant variant, QString *formResult,
                 QWidget *parent)
{
    TrackForm form(program, owner, variant);
    form.setFormResult(formResult);
    // When start() says no window is to open, the response start() left is returned as it stands.
    if (!form.start())
        return program.response;
    UpdateAddWizard dialog(program, form, parent);
    // The dialog's own result is not used; the caller reads the program's response.
    dialog.exec();
    return program.response;
}

} // namespace cx
