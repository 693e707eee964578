#include "albums/browsealbumscontroller.h"

#include "store/fieldnames.h"
#include "store/opentable.h"
#include "store/program.h"

namespace cx
{

namespace
{
int albumKey(FieldName name)
{
    return tableDecl(TableId::Album).keyIndex(name);
}

const char *const kCaptions[BrowseAlbumsController::TabCount] = {
    QT_TRANSLATE_NOOP("cx::BrowseAlbumsController", "Album"),
    QT_TRANSLATE_NOOP("cx::BrowseAlbumsController", "Artist"),
    QT_TRANSLATE_NOOP("cx::BrowseAlbumsController", "File #"),
    QT_TRANSLATE_NOOP("cx::BrowseAlbumsController", "Category"),
    QT_TRANSLATE_NOOP("cx::BrowseAlbumsController", "Cat/Art"),
};

int categorySlot(int tab)
{
    return tab == BrowseAlbumsController::ByCategory ? 0 : 1;
}
} // namespace

BrowseAlbumsController::BrowseAlbumsController(Program &program, QObject *parent)
    : QObject(parent), m_program(program)
{
    m_list = std::make_unique<ListController>(program, TableId::Album, listOrders(), listFields());
    m_forms = std::make_unique<ListFormCalls>(program, *m_list);
    connect(m_list.get(), &ListController::pageChanged, this, &BrowseAlbumsController::pageChanged);
    connect(m_list.get(), &ListController::closeRequested, this,
            &BrowseAlbumsController::closeRequested);
}

BrowseAlbumsController::~BrowseAlbumsController()
{
    // The list's statements go before the tables close.
    m_list.reset();
    m_tables.reset();
}

QString BrowseAlbumsController::albumAlphabet()
{
    // Album names start with quotes, brackets and signs more often than
    // artists do; the thumb spreads its samples over these too.
    return ThumbSampler::lettersAndDigits() + QStringLiteral(" \"`!\u00a3$%^&*()'-=_+][#;~@:/.,?\\|");
}

QList<ListOrder> BrowseAlbumsController::listOrders()
{
    const QString letters = ThumbSampler::letters();
    return {
        {albumKey(alb::KeyAlbum), LocatorKind::Text, ThumbKind::Sampled, albumAlphabet()},
        {albumKey(alb::KeyArtist), LocatorKind::Text, ThumbKind::Sampled, letters},
        {albumKey(alb::KeyFileNumber), LocatorKind::Text, ThumbKind::Approximate, {}},
        {albumKey(alb::KeyCategory), LocatorKind::Text, ThumbKind::Approximate, {}},
        {albumKey(alb::KeyCategoryArtist), LocatorKind::Text, ThumbKind::Sampled, letters},
    };
}

QList<ListField> BrowseAlbumsController::listFields()
{
    auto field = [](FieldName name) { return ListField{name, {}}; };
    // The shown columns first, in the format's order; then what re-reads the album.
    return {field(alb::Artist),      field(alb::Album), field(alb::Media),   field(alb::FileNumber),
            field(alb::ReleaseDate), field(alb::XCCD),  field(alb::AlbumID), field(alb::CategoryID)};
}

QString BrowseAlbumsController::designedListFormat()
{
    return QStringLiteral("80L(2)|M~Artist~@s40@80L(2)|M~Album~@s40@49L(2)|M~Media~@s24@"
                          "43L(2)|M~File Number~@s20@49R(2)|M~Released~C(1)@d2@"
                          "128R(2)|M~XCCD~C(1)@s32@");
}

bool BrowseAlbumsController::open()
{
    if (m_open)
        return true;
    m_tables = std::make_unique<TableUse>(
        m_program, std::initializer_list<TableId>{TableId::Album, TableId::Categories});
    if (!m_tables->ok() || m_program.halted()) {
        m_tables.reset();
        return false;
    }
    m_open = true;
    m_tab = ByAlbum;
    m_list->setOrder(m_tab);
    emit tabsChanged();
    const bool loaded = m_list->reloadTop();
    m_loaded = true;
    emit titleChanged(title());
    emit actionsChanged();
    return loaded;
}

QString BrowseAlbumsController::title() const
{
    if (!m_open || !m_loaded)
        return tr("Albums");
    return tr("Albums - %1 entries").arg(QString::number(m_program.table(TableId::Album).count()));
}

QString BrowseAlbumsController::tabCaption(int tab) const
{
    if (tab < 0 || tab >= TabCount)
        return {};
    QString caption = tr(kCaptions[tab]);
    if (tab == m_tab)
        caption += QStringLiteral("   ");
    return caption;
}

qint64 BrowseAlbumsController::tabCategory(int tab) const
{
    return isCategoryTab(tab) ? m_categories.at(categorySlot(tab)) : 0;
}

bool BrowseAlbumsController::followCategory(bool entered)
{
    if (!isCategoryTab(m_tab))
        return false;
    // The category in force is the category record most recently fetched in
    // the program, whichever window fetched it.
    const qint64 current = m_program.table(TableId::Categories).buffer().number(cat::CategoryID);
    qint64 &inForce = m_categories[categorySlot(m_tab)];
    if (!entered && current == inForce)
        return false;
    inForce = current;
    Record r(&tableDecl(TableId::Album));
    r.set(alb::CategoryID, inForce);
    m_list->setRange(1, r, r);
    m_list->reloadTop();
    return true;
}

bool BrowseAlbumsController::setTab(int tab)
{
    if (tab < 0 || tab >= TabCount || !m_open)
        return false;
    if (tab == m_tab)
        return true;
    const ListRow *row = m_list->highlighted();
    const qint64 position = row ? row->place.position : 0;
    m_tab = tab;
    m_list->setOrder(tab); // a blank locator, no range
    // An album without a category is never listed by category, not even
    // while no category has been chosen (category 0).
    m_list->setCondition(isCategoryTab(tab) ? ViewCondition{QStringLiteral("%1 <> 0").arg(alb::CategoryID.bare()), {}}
                                            : ViewCondition{});
    emit tabsChanged();
    if (followCategory(true))
        return !m_list->failed();
    return m_list->reloadOn(position);
}

void BrowseAlbumsController::setCategoryChooser(CategoryChooser chooser)
{
    m_chooseCategory = std::move(chooser);
    emit actionsChanged();
}

bool BrowseAlbumsController::selectCategory()
{
    if (!isEnabled(Action::SelectCategory))
        return false;
    // A pick list closed without a choice still leaves its highlighted
    // category in the buffer; that one must not become the category in force.
    Table &categories = m_program.table(TableId::Categories);
    const Table::State before = categories.state();
    const bool chosen = m_chooseCategory();
    if (!chosen)
        categories.restore(before);
    refresh();
    emit listFocusRequested();
    return chosen;
}

void BrowseAlbumsController::refresh()
{
    if (!m_open || m_program.halted())
        return;
    if (!followCategory(false))
        m_list->refresh();
    emit titleChanged(title());
}

void BrowseAlbumsController::catchUp()
{
    if (!m_open || m_program.halted())
        return;
    if (followCategory(false) || (m_list->isStale() && m_list->refresh()))
        emit titleChanged(title());
}

void BrowseAlbumsController::setStarter(Action action, Starter starter)
{
    m_starters.insert(int(action), std::move(starter));
    emit actionsChanged();
}

BrowseAlbumsController::Starter BrowseAlbumsController::starter(Action action) const
{
    return m_starters.value(int(action));
}

bool BrowseAlbumsController::isEnabled(Action action) const
{
    if (!m_open)
        return false;
    switch (action) {
    case Action::Add:
        return true;
    case Action::Copy:
    case Action::Change:
    case Action::Delete:
        return !m_list->isEmpty();
    case Action::SelectCategory:
        return m_chooseCategory != nullptr && isCategoryTab(m_tab);
    case Action::Print:
        return !m_list->isEmpty() && starter(action) != nullptr;
    case Action::SingleArtistWizard:
    case Action::CompilationWizard:
    case Action::CreateLabel:
    case Action::QuickCDInsert:
        // Until the windows they start exist.
        return starter(action) != nullptr;
    }
    return false;
}

// After the form (the list reloaded as every list does) the window
// refreshes, which may bring in another category fetched meanwhile.
bool BrowseAlbumsController::afterForm(bool ran)
{
    if (!ran)
        return false;
    if (followCategory(false))
        emit titleChanged(title());
    emit listFocusRequested();
    return true;
}

bool BrowseAlbumsController::add()
{
    if (!isEnabled(Action::Add))
        return false;
    return afterForm(m_forms->insert([this](Record &album) {
        if (isCategoryTab(m_tab))
            album.set(alb::CategoryID, tabCategory(m_tab));
    }));
}

bool BrowseAlbumsController::copy()
{
    // The form makes the copy from the album it is handed for an insert.
    return isEnabled(Action::Copy) && afterForm(m_forms->insertFromHighlighted(Program::InsertRecord));
}

bool BrowseAlbumsController::change()
{
    return isEnabled(Action::Change) && afterForm(m_forms->change());
}

bool BrowseAlbumsController::remove()
{
    return isEnabled(Action::Delete) && afterForm(m_forms->remove());
}

bool BrowseAlbumsController::start(Action action)
{
    if (!isEnabled(action))
        return false;
    const Starter run = starter(action);
    if (!run)
        return false;
    switch (action) {
    case Action::Print:
        // The report reads the highlighted album from the buffer.
        if (m_list->rereadHighlighted() != StorageCode::NoError) {
            m_list->refresh();
            return false;
        }
        run();
        return true;
    case Action::SingleArtistWizard:
    case Action::CompilationWizard:
        run();
        if (m_program.halted())
            return false;
        m_list->refresh();
        emit titleChanged(title());
        emit listFocusRequested();
        return true;
    default:
        // The flap page works on whatever album is current, also with an empty list.
        run();
        return true;
    }
}

void BrowseAlbumsController::pageChanged()
{
    if (m_loaded)
        emit titleChanged(title());
    if (m_list->isEmpty() != m_wasEmpty) {
        m_wasEmpty = m_list->isEmpty();
        emit actionsChanged();
    }
}

} // namespace cx
