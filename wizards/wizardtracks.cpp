/*
 * Drives a wizard's track list: a ListController over the owner's AddWizard rows in key order, and
 * the actions on them. load() must run before any action is enabled. press() routes each action to
 * a method that checks isEnabled, rereads the highlighted row where it acts on one, runs the form
 * or the move, then reloads the list and asks for the list's focus back. Forms run through
 * m_runForm, with the program's request and response carrying what was asked and what came of it;
 * a halted program ends the action at once.
 */
#include "wizards/wizardtracks.h"

#include "store/cdtime.h"
#include "store/fieldnames.h"
#include "store/program.h"

namespace cx
{

namespace
{
const QString kTimeText = QStringLiteral("TimeText");
} // namespace

WizardTracks::WizardTracks(Program &program, qint64 owner, Layout layout, QObject *parent)
    : QObject(parent), m_program(program), m_owner(owner), m_layout(layout)
{
    m_list = std::make_unique<ListController>(program, TableId::AddWizard, listOrders(),
                                              listFields(layout));
    connect(m_list.get(), &ListController::pageChanged, this, &WizardTracks::pageChanged);
}

WizardTracks::~WizardTracks() = default;

QList<ListOrder> WizardTracks::listOrders()
{
    return {{tableDecl(TableId::AddWizard).keyIndex(aw::KeyInstance),
             LocatorKind::FirstCharacter,
             ThumbKind::Approximate,
             {}}};
}

QList<ListField> WizardTracks::listFields(Layout layout)
{
    auto field = [](FieldName name) { return ListField{name, {}}; };
    // The time as the short minutes-and-seconds text, blank for none.
    const ListField time{
        kTimeText, [](const Record &r) { return QVariant(formatMinSec(r.number(aw::Time))); }};
    QList<ListField> fields{field(aw::Track)};
    if (layout == Layout::Compilation)
        fields << field(aw::Artist);
    // Instance and Side follow the columns shown; the designed formats name only Track, Artist,
    // Title and Time.
    fields << field(aw::Title) << time << field(aw::Instance) << field(aw::Side);
    return fields;
}

QString WizardTracks::designedListFormat(Layout layout)
{
    if (layout == Layout::Compilation)
        return QStringLiteral(
            "25R(1)|~Track~@n3@?101L(1)|~Artist~@s40@111L(1)|~Title~@s40@20L(1)|~Time~@s5@");
    return QStringLiteral("25R(1)|~Track~@n3@?166L(1)|~Title~@s40@20L(1)|~Time~@s5@");
}

bool WizardTracks::load()
{
    Record r(&tableDecl(TableId::AddWizard));
    // Both ends of the range are the same record, with only AW:Instance set to the owner.
    r.set(aw::Instance, m_owner);
    m_list->setOrder(0);
    m_list->setRange(1, r, r);
    const bool loaded = m_list->reloadTop();
    // Set even when the reload fails, so from here on the actions follow the list's emptiness.
    m_loaded = true;
    emit actionsChanged();
    return loaded;
}

bool WizardTracks::isEnabled(Action action) const
{
    if (!m_loaded)
        return false;
    switch (action) {
    case Action::Add:
        // Adding needs only a form runner; changing, deleting and editing all also need at least
        // one row.
        return m_runForm != nullptr;
    case Action::ReadCd:
        return m_readCd != nullptr;
    case Action::Change:
    case Action::Delete:
    case Action::EditAll:
        return m_runForm != nullptr && !m_list->isEmpty();
    case Action::MoveUp:
    case Action::MoveTop:
    case Action::MoveDown:
    case Action::MoveBottom:
        // Moves run no form, so they need only a row.
        return !m_list->isEmpty();
    }
    return false;
}

bool WizardTracks::press(Action action)
{
    switch (action) {
    case Action::MoveUp:
        return move(TrackMove::UpOne);
    case Action::MoveTop:
        return move(TrackMove::ToTop);
    case Action::MoveDown:
        return move(TrackMove::DownOne);
    case Action::MoveBottom:
        return move(TrackMove::ToBottom);
    case Action::Add:
        return add();
    case Action::Change:
        return change();
    case Action::Delete:
        return remove();
    case Action::ReadCd:
        return readCd();
    case Action::EditAll:
        return editAll();
    }
    return false;
}

int WizardTracks::runForm(int request)
{
    m_program.request = request;
    m_program.response = Program::NoResponse;
    // With no form runner the action counts as Cancelled; the request stays set.
    return m_runForm ? m_runForm() : Program::Cancelled;
}

bool WizardTracks::rereadHighlighted()
{
    // When the highlighted row can no longer be read, the list is refreshed and the action stops.
    if (m_list->rereadHighlighted(true) == StorageCode::NoError)
        return true;
    m_list->refresh();
    return false;
}

bool WizardTracks::add()
{
    if (!isEnabled(Action::Add))
        return false;
    Table &rows = m_program.table(TableId::AddWizard);
    // Track after track, until a form is left without OK.
    qint64 last = 0;
    for (;;) {
        // Cleared before each form, so a new track starts from a blank buffer, not from the one
        // just saved.
        rows.clear();
        const int response = runForm(Program::InsertRecord);
        // A halt leaves the list as it is and reports nothing done.
        if (m_program.halted())
            return false;
        if (response != Program::Completed)
            break;
        // The last saved row's position: the list reopens on it. When nothing was saved (last
        // stays 0), the list is only refreshed.
        last = rows.position();
    }
    if (last != 0)
        m_list->reloadAt(last);
    else
        m_list->refresh();
    emit listFocusRequested();
    return true;
}

bool WizardTracks::change()
{
    if (!isEnabled(Action::Change) || !rereadHighlighted())
        return false;
    // Taken from the buffer rereadHighlighted() filled, before the form runs, so the list reopens
    // on the changed row.
    const qint64 position = m_program.table(TableId::AddWizard).position();
    runForm(Program::ChangeRecord);
    if (m_program.halted())
        return false;
    m_list->reloadAt(position);
    emit listFocusRequested();
    return true;
}

bool WizardTracks::remove()
{
    if (!isEnabled(Action::Delete) || !rereadHighlighted())
        return false;
    runForm(Program::DeleteRecord);
    if (m_program.halted())
        return false;
    // A refresh, not a reload at a position, since the row may be gone.
    m_list->refresh();
    emit listFocusRequested();
    return true;
}

bool WizardTracks::move(TrackMove how)
{
    // Maps the move back to its action, so each move is enabled under the same rule as its button.
    const Action action = how == TrackMove::UpOne     ? Action::MoveUp
                          : how == TrackMove::ToTop   ? Action::MoveTop
                          : how == TrackMove::DownOne ? Action::MoveDown
                                                      : Action::MoveBottom;
    if (!isEnabled(action) || !rereadHighlighted())
        return false;
    const qint64 position = m_program.table(TableId::AddWizard).position();
    const TrackMoves::Outcome outcome = TrackMoves::move(m_program, m_owner, position, how);
    // The moved row stays highlighted in its new place.
    m_list->reloadOn(position);
    emit listFocusRequested();
    // The list reloads even when the move failed or changed nothing; only a real move returns
    // true.
    return outcome == TrackMoves::Outcome::Moved;
}

bool WizardTracks::readCd()
{
    if (!isEnabled(Action::ReadCd))
        return false;
    // Reached only when isEnabled found a reader, so m_readCd is set.
    const bool read = m_readCd();
    if (m_program.halted())
        return false;
    // The list reloads from the top only after a successful read, which may have added or retimed
    // tracks.
    if (read)
        m_list->reloadTop();
    emit listFocusRequested();
    return read;
}

bool WizardTracks::editAll()
{
    if (!isEnabled(Action::EditAll))
        return false;
    // The owner's rows as they stand now, in track order: a row whose track
    // the form changes is neither met again nor skips another.
    Table &rows = m_program.table(TableId::AddWizard);
    const int key = rows.decl().keyIndex(aw::KeyInstance);
    QList<qint64> positions;
    // The key starts at the owner with side and track at their lowest, so the first next() finds
    // the owner's first row in track order.
    rows.clear();
    rows.buffer().set(aw::Instance, m_owner);
    rows.clearToLowest(rows.decl().fieldIndex(aw::Side));
    rows.clearToLowest(rows.decl().fieldIndex(aw::Track));
    rows.setToKeyValues(key);
    for (;;) {
        const StorageCode code = rows.next();
        // Stops at the table's end or at the first row of another owner; any other code is an
        // error.
        if (code == StorageCode::RecordNotAvailable ||
            (code == StorageCode::NoError && rows.buffer().number(aw::Instance) != m_owner))
            break;
        if (code != StorageCode::NoError) {
            const StorageError error = rows.error();
            m_program.prompter().show(
                {tr("Unexpected Error"),
                 (error.isSystem() ? error.systemText : error.text).trimmed() + QLatin1Char('\n') +
                     rows.name(),
                 Icon::Exclamation, Ok, Ok});
            // After an error no form runs; the list is refreshed and the action reports false.
            m_list->refresh();
            emit listFocusRequested();
            return false;
        }
        positions << rows.position();
    }
    bool toTheEnd = true;
    for (const qint64 position : std::as_const(positions)) {
        rows.watch();
        // A row deleted or taken over meanwhile is passed over.
        if (rows.reget(position) != StorageCode::NoError ||
            rows.buffer().number(aw::Instance) != m_owner)
            continue;
        runForm(Program::ChangeRecord);
        if (m_program.halted())
            return false;
        // Any result but OK ends the run early and skips the closing message.
        if (m_formResult != QStringLiteral("OK")) {
            toTheEnd = false;
            break;
        }
    }
    // The closing message shows only when every listed row was gone through with OK or passed
    // over.
    if (toTheEnd)
        m_program.prompter().show(
            {tr("Information"), tr("End of songs on this album."), Icon::Information, Ok, Ok});
    m_list->refresh();
    emit listFocusRequested();
    return true;
}

void WizardTracks::pageChanged()
{
    // Compared with the emptiness last seen, so actionsChanged fires only when the list turns
    // empty or non-empty, not on every page change.
    if (m_list->isEmpty() != m_wasEmpty) {
        m_wasEmpty = m_list->isEmpty();
        emit actionsChanged();
    }
}

} // namespace cx
