/*
 * Carries a wizard track form's logic over the program's AddWizard buffer, with a RecordForm doing
 * the record work. start() must come first: it sets the shared result to Cancel, stamps an
 * insert's row with the owner and a blank side, and makes the RecordForm. request(), ok(),
 * cancel() and ditto() act on that form; before it exists they report no request, close, do
 * nothing or refuse. ok() sets the result to OK before any check, so the caller reads OK even when
 * the write then fails.
 */
#include "wizards/trackform.h"

#include "store/fieldentry.h"
#include "store/fieldnames.h"
#include "store/program.h"
#include "store/recordform.h"
#include "store/standardmessage.h"
#include "store/values.h"

namespace cx
{

TrackForm::TrackForm(Program &program, qint64 owner, Variant variant)
    : m_program(program), m_owner(owner), m_variant(variant)
{
}

TrackForm::~TrackForm() = default;

Record &TrackForm::row()
{
    // Not a copy: every field set through it lands in the AddWizard table's buffer, which the
    // RecordForm reads and writes.
    return m_program.table(TableId::AddWizard).buffer();
}

bool TrackForm::start()
{
    if (m_formResult)
        *m_formResult = QStringLiteral("Cancel");
    if (m_program.request == Program::InsertRecord) {
        // Numbered within the owner's rows, which always have a blank side.
        Record &r = row();
        r.set(aw::Instance, m_owner);
        r.set(aw::Side, QString());
    }
    m_form = std::make_unique<RecordForm>(m_program, TableId::AddWizard);
    // The RecordForm reads the same buffer, so the owner and side set above are in it before it
    // starts.
    return m_form->start();
}

int TrackForm::request() const
{
    return m_form ? m_form->request() : Program::NoRequest;
}

QString TrackForm::title() const
{
    if (request() == Program::InsertRecord)
        return tr("Track Will Be Added") + QStringLiteral("  ") + tr("(New)");
    return tr("Track Will Be Changed") +
           QStringLiteral("  (%1)").arg(
               m_program.table(TableId::AddWizard).buffer().number(aw::Track));
}

QString TrackForm::positionSection() const
{
    return m_variant == Variant::WithArtist ? QStringLiteral("UpdateAddWizard")
                                            : QStringLiteral("UpdateAddWizardNoArtist");
}

bool TrackForm::takeTime(const QString &text)
{
    if (!takeEntry(m_program, row(), aw::Time, tr("Time"), text, timePicture()))
        return false;
    // As in the song form: a playing time above two hours was typed as
    // minutes and seconds ("3:45" reads as hours and minutes).
    row().set(aw::Time, durationEntry(row().number(aw::Time)));
    return true;
}

TrackForm::OkResult TrackForm::ok()
{
    if (!m_form)
        return OkResult::Close;
    if (m_formResult)
        *m_formResult = QStringLiteral("OK");
    Table &rows = m_program.table(TableId::AddWizard);
    // The key's one unique key, named for the user rather than by its name.
    if (request() == Program::InsertRecord &&
        rows.isDuplicate(rows.decl().keyIndex(aw::KeyInstance))) {
        standardMessage(m_program, MessageId::DuplicateKey, tr("Track Order"));
        return OkResult::StayOnFirstField;
    }
    // Each of the RecordForm's results maps to the one of the same name; the return after the
    // switch only covers a value outside the enum.
    switch (m_form->ok()) {
    case RecordForm::OkResult::Close:
        return OkResult::Close;
    case RecordForm::OkResult::StayOnFirstField:
        return OkResult::StayOnFirstField;
    case RecordForm::OkResult::Redisplay:
        return OkResult::Redisplay;
    }
    return OkResult::StayOnFirstField;
}

void TrackForm::cancel()
{
    if (m_form)
        m_form->cancel();
}

bool TrackForm::ditto(const QString &field)
{
    const int index = row().decl()->fieldIndex(field);
    // A field name the declaration lacks gives a negative index, and the ditto is refused without
    // touching the form.
    return index >= 0 && m_form && m_form->ditto(index);
}

} // namespace cx
