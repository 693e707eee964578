/*
 * Shows and runs the one-field dialog for a lookup-table record, on top of a RecordForm that
 * carries the program's request. runLookupForm starts the RecordForm and shows the dialog only if
 * that start succeeds. The dialog fills the entry from the table buffer; on OK it writes the entry
 * back to the buffer and lets RecordForm::ok decide whether to close or redisplay. done() cancels
 * the form unless OK has already ended it, and saves the window position under the spec's section,
 * the same one the constructor restores from.
 */
#include "songs/lookupform.h"

#include "platform/settings/inifile.h"
#include "platform/ui/characterlimit.h"
#include "platform/ui/widgetgeometry.h"
#include "store/fieldnames.h"
#include "store/program.h"
#include "store/recordform.h"
#include "store/settingspaths.h"
#include "store/windowposition.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cx {

LookupFormSpec categoryFormSpec()
{
    // Categories allow 30 characters; the media spec below uses kMediaWidth.
    return {TableId::Categories,
            cat::Category,
            30,
            QCoreApplication::translate("cx::LookupForm", "&Category:"),
            QCoreApplication::translate("cx::LookupForm", "Update Categories"),
            QCoreApplication::translate("cx::LookupForm", "Add Category"),
            QCoreApplication::translate("cx::LookupForm", "Change Category"),
            QStringLiteral("UpdateCategories")};
}

LookupFormSpec mediaFormSpec()
{
    return {TableId::Media,
            med::Media,
            kMediaWidth,
            QCoreApplication::translate("cx::LookupForm", "&Media:"),
            QCoreApplication::translate("cx::LookupForm", "Update Media Format"),
            QCoreApplication::translate("cx::LookupForm", "Adding Media Format"),
            QCoreApplication::translate("cx::LookupForm", "Changing Media Format"),
            QStringLiteral("UpdateMedia")};
}

LookupForm::LookupForm(Program &program, RecordForm &form, const LookupFormSpec &spec, QWidget *parent)
    : QDialog(parent), m_program(program), m_form(form), m_spec(spec), m_entry(new QLineEdit)
{
    setObjectName(spec.section);
    // Any request other than insert or change, such as a delete, gets the plain title.
    setWindowTitle(form.request() == Program::InsertRecord   ? spec.insertTitle
                   : form.request() == Program::ChangeRecord ? spec.changeTitle
                                                             : spec.title);
    m_entry->setObjectName(QStringLiteral("entry"));
    limitCharacters(m_entry, spec.width);
    // Leaves room for two characters more than the limit. For example, width 30 at an average of 7
    // pixels gives 224 pixels.
    m_entry->setMinimumWidth(fontMetrics().averageCharWidth() * (spec.width + 2));
    m_entry->installEventFilter(this);
    auto *prompt = new QLabel(spec.prompt);
    prompt->setBuddy(m_entry);
    auto *fields = new QFormLayout;
    fields->addRow(prompt, m_entry);

    auto *buttons = new QDialogButtonBox;
    QPushButton *okButton = buttons->addButton(tr("&Ok"), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("ok"));
    okButton->setDefault(true);
    QPushButton *cancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    connect(okButton, &QPushButton::clicked, this, &LookupForm::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    // Fixed at its natural size, so the saved position matters but no saved size does.
    setFixedSize(sizeHint());

    IniFile positions(positionFilePath());
    WidgetGeometry geometry(this);
    restoreWindowPosition(positions, spec.section, geometry);
    showRecord();
}

LookupForm::~LookupForm() = default;

void LookupForm::showRecord()
{
    m_entry->setText(m_program.table(m_spec.table).buffer().text(m_spec.field));
    // The whole text is selected so typing replaces it.
    m_entry->selectAll();
    m_entry->setFocus();
}

void LookupForm::ok()
{
    // The entry goes into the buffer before m_form.ok(), because the form works on the buffer, not
    // on the widget.
    m_program.table(m_spec.table).buffer().set(m_spec.field, m_entry->text());
    switch (m_form.ok()) {
    case RecordForm::OkResult::Close:
        // m_ended is set before done(), so done() does not cancel a form that OK has finished. The
        // dialog is accepted only when the response is Completed.
        m_ended = true;
        done(m_program.response == Program::Completed ? Accepted : Rejected);
        return;
    case RecordForm::OkResult::Redisplay:
    case RecordForm::OkResult::StayOnFirstField:
        // The form may have changed the buffer, so it is shown again.
        showRecord();
        return;
    }
}

void LookupForm::done(int result)
{
    // Cancel, Escape and closing the window all end the form cancelled.
    if (!m_ended)
        m_form.cancel();
    m_ended = true;
    IniFile positions(positionFilePath());
    WidgetGeometry geometry(this);
    saveWindowPosition(positions, m_spec.section, geometry);
    QDialog::done(result);
}

bool LookupForm::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+' recalls the field from the last record saved in this form.
    if (watched == m_entry && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Apostrophe && key->modifiers().testFlag(Qt::ControlModifier)) {
            const int field = m_program.table(m_spec.table).decl().fieldIndex(m_spec.field);
            // The current text is stored first, so ditto starts from the buffer as typed. The key
            // is consumed even when ditto changes nothing.
            m_program.table(m_spec.table).buffer().set(m_spec.field, m_entry->text());
            if (m_form.ditto(field))
                showRecord();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int runLookupForm(Program &program, const LookupFormSpec &spec, QWidget *parent)
{
    RecordForm form(program, spec.table);
    // If the form does not start, no window is shown and the response the start left is returned.
    if (!form.start())
        return program.response;
    LookupForm window(program, form, spec, parent);
    window.exec();
    return program.response;
}

} // namespace cx
