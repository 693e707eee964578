/*
 * Builds the song browse's list over the Songs table (eight key orders, one per tab, and the row
 * fields) and drives it from tab, range and action requests. The constructor makes the
 * ListController and the ListFormCalls that work on it, and forwards the list's page and close
 * signals. open() has to run first: it takes the Categories, Media and Songs tables through a
 * TableUse and loads the first page. Tab switches and media or category choices put a one-value
 * range on the list through applyRange, then reload from the top or around the highlighted song.
 * Actions check isEnabled, run the injected callback or form call, and ask for list focus when
 * something ran.
 */
#include "songs/browsesongscontroller.h"

#include "store/fieldnames.h"
#include "store/opentable.h"
#include "store/program.h"

#include <memory>

namespace cx
{

namespace
{
// The position of the named key among the Songs table's declared keys, which ties each tab's order
// to its key.
int songKey(FieldName name)
{
    return tableDecl(TableId::Songs).keyIndex(name);
}

// Indexed by Tab, so the entries must stay in enum order. QT_TRANSLATE_NOOP only marks the texts;
// tabCaption translates them with tr().
const char *const kCaptions[BrowseSongsController::TabCount] = {
    QT_TRANSLATE_NOOP("cx::BrowseSongsController", "By Artist"),
    QT_TRANSLATE_NOOP("cx::BrowseSongsController", "By Title"),
    QT_TRANSLATE_NOOP("cx::BrowseSongsController", "By Album"),
    QT_TRANSLATE_NOOP("cx::BrowseSongsController", "By Media"),
    QT_TRANSLATE_NOOP("cx::BrowseSongsController", "By Category"),
    QT_TRANSLATE_NOOP("cx::BrowseSongsController", "By Chart #"),
    QT_TRANSLATE_NOOP("cx::BrowseSongsController", "By BPM"),
    QT_TRANSLATE_NOOP("cx::BrowseSongsController", "By UDK"),
};
} // namespace

BrowseSongsController::BrowseSongsController(Program &program, QObject *parent)
    : QObject(parent), m_program(program)
{
    // The orders are passed in Tab order, so a tab number is also the order index given to
    // setOrder.
    m_list = std::make_unique<ListController>(program, TableId::Songs, listOrders(),
                                              listFields(program));
    m_forms = std::make_unique<ListFormCalls>(program, *m_list);
    connect(m_list.get(), &ListController::pageChanged, this, &BrowseSongsController::pageChanged);
    connect(m_list.get(), &ListController::closeRequested, this,
            &BrowseSongsController::closeRequested);
}

BrowseSongsController::~BrowseSongsController()
{
    // The list's statements go before the tables close.
    m_list.reset();
    m_tables.reset();
}

QList<ListOrder> BrowseSongsController::listOrders()
{
    const QString letters = ThumbSampler::letters();
    const QString lettersAndDigits = ThumbSampler::lettersAndDigits();
    // One entry per Tab, in enum order. Artist and category sample letters and digits, title,
    // album, media and UDK sample letters only, and chart and BPM get an empty set.
    return {
        {songKey(mus::SongsByArtist), LocatorKind::Text, ThumbKind::Sampled, lettersAndDigits},
        {songKey(mus::SongsByTitle), LocatorKind::Text, ThumbKind::Sampled, letters},
        {songKey(mus::SongsByAlbum), LocatorKind::Text, ThumbKind::Sampled, letters},
        {songKey(mus::SongsByMedia), LocatorKind::Text, ThumbKind::Sampled, letters},
        {songKey(mus::SongsByCategory), LocatorKind::Text, ThumbKind::Sampled, lettersAndDigits},
        {songKey(mus::SongsByChartNumber), LocatorKind::Text, ThumbKind::Sampled, {}},
        {songKey(mus::KeyBeatsPerMinute), LocatorKind::Text, ThumbKind::Sampled, {}},
        {songKey(mus::SongsByUserDefinedKey), LocatorKind::Text, ThumbKind::Sampled, letters},
    };
}

QList<ListField> BrowseSongsController::listFields(Program &program)
{
    // A plain field, read from the record with no compute function.
    auto field = [](FieldName name) { return ListField{name, {}}; };
    // The category's name, blank when the song has none or it is not there.
    // Read beside the Categories buffer, never into it: drawing a row must not
    // change the record other windows take from that buffer. The number found
    // is kept for the row's CAT:CategoryID, computed right after the name.
    auto found = std::make_shared<qint64>(0);
    ListField category{cat::Category, [&program, found](const Record &song) {
                           *found = 0;
                           // A zero CategoryID means no category, so no lookup is made and found
                           // stays 0.
                           const qint64 id = song.number(mus::CategoryID);
                           if (id == 0)
                               return QVariant(QString());
                           // The lookup fills the local r, built on the Categories declaration and
                           // keyed by KeyCategoryID, so the table's own buffer is left as it was.
                           Table &categories = program.table(TableId::Categories);
                           Record r(&categories.decl());
                           r.set(cat::CategoryID, id);
                           if (categories.lookup(categories.decl().keyIndex(cat::KeyCategoryID), r) !=
                               StorageCode::NoError)
                               return QVariant(QString());
                           *found = id;
                           return QVariant(r.text(cat::Category));
                       }};
    // Must stay after category in the returned list, because it only echoes what category stored
    // for this row. For a song whose CategoryID 7 is found it gives 7; if the category is missing
    // it gives 0.
    ListField categoryId{cat::CategoryID,
                         [found](const Record &) { return QVariant(*found); }};
    // The shown columns first, in the format's order; then what re-reads the song.
    return {field(mus::Artist),
            field(mus::Title),
            field(mus::Album),
            field(mus::Media),
            field(mus::FileNumber),
            category,
            field(mus::Time),
            field(mus::ReleaseDate),
            field(mus::BeatsPerMinute),
            field(mus::UserDefinedKeyField),
            field(mus::LastPlayed),
            field(mus::Style),
            field(mus::ID),
            field(mus::Side),
            field(mus::TrackNumber),
            field(mus::CategoryID),
            field(mus::ChartNumber),
            categoryId};
}

// The twelve columns here are, in the same order, the first twelve entries of listFields; the
// fields after them are not shown.
QString BrowseSongsController::designedListFormat()
{
    return QStringLiteral(
        "75L(2)|M~Artist~@s40@75L(2)|M~Title~@s40@76L(2)|M~Album~@s40@39L(2)|M~Media~@s24@"
        "43L(2)|M~File Number~@s20@51L(1)|M~Category~L(0)@s30@23R(2)|M~Time~C(0)@t4b@"
        "36R(2)|M~Released~C(0)@d17b@24R(2)|M~BPM~C(0)@n_4b@120R(2)|M~User Defined Key "
        "Field~C(0)@s30@42R(2)|M~Last Played~C(0)@d17-@120R(2)|M~Style~C(0)@s30@");
}

bool BrowseSongsController::open()
{
    // A second call does nothing and reports success.
    if (m_open)
        return true;
    m_tables = std::make_unique<TableUse>(
        m_program,
        std::initializer_list<TableId>{TableId::Categories, TableId::Media, TableId::Songs});
    // On failure or a halt the TableUse is dropped, which releases whatever tables it did open,
    // and m_open stays false, so a later open() may try again.
    if (!m_tables->ok() || m_program.halted()) {
        m_tables.reset();
        return false;
    }
    m_open = true;
    // The tab is reset and tabsChanged sent before the first load, so the captions show the
    // selected-tab marker from the start.
    m_tab = ByArtist;
    m_list->setOrder(m_tab);
    emit tabsChanged();
    const bool loaded = m_list->reloadTop();
    emit titleChanged(title());
    emit actionsChanged();
    // This is reloadTop's result. m_open is already true at this point, so a failed first load
    // still leaves the controller open.
    return loaded;
}

QString BrowseSongsController::title() const
{
    // Counts the whole table, not the current range, and gives 0 before open. For example: "Songs
    // - 0 entries".
    const qint64 count = m_open ? m_program.table(TableId::Songs).count() : 0;
    return tr("Songs - %1 entries").arg(QString::number(count));
}

QString BrowseSongsController::tabCaption(int tab) const
{
    // An out-of-range tab gets an empty caption.
    if (tab < 0 || tab >= TabCount)
        return {};
    QString caption;
    if (tab == ByUdk) {
        // The UDK caption comes from the settings prompt: its first 10 characters with trailing
        // spaces cut. For example, "Mood      Extra" becomes "Mood      ", then "Mood", giving "By
        // Mood". A blank prompt falls back to the default caption.
        QString prompt = m_program.settings.udkPrompt.left(10);
        while (!prompt.isEmpty() && prompt.back().isSpace())
            prompt.chop(1);
        caption = prompt.trimmed().isEmpty() ? tr(kCaptions[ByUdk]) : tr("By %1").arg(prompt);
    } else {
        caption = tr(kCaptions[tab]);
    }
    if (tab == m_tab)
        caption += QStringLiteral("   ");
    return caption;
}

void BrowseSongsController::applyRange()
{
    // Only the two range tabs set a range. On the other tabs the range setOrder cleared stays
    // cleared.
    Record r(&tableDecl(TableId::Songs));
    if (m_tab == ByMedia) {
        r.set(mus::Media, m_media);
        // The same record is given as both ends of the range. The built value is recorded so that
        // setTab can tell later whether the list is out of date.
        m_list->setRange(1, r, r);
        m_builtMedia = m_media;
    } else if (m_tab == ByCategory) {
        r.set(mus::CategoryID, m_category);
        m_list->setRange(1, r, r);
        m_builtCategory = m_category;
    }
}

bool BrowseSongsController::setTab(int tab)
{
    if (tab < 0 || tab >= TabCount || !m_open)
        return false;
    // For example, going back to By Media after choosing "rock" while the list was built for
    // "Rock" counts as no range change, so no rebuild happens.
    const bool orderChanged = tab != m_tab;
    bool rangeChanged = false;
    // The media name compares as the key does: ignoring case.
    if (tab == ByMedia)
        rangeChanged = m_media.compare(m_builtMedia, Qt::CaseInsensitive) != 0;
    else if (tab == ByCategory)
        rangeChanged = m_category != m_builtCategory;
    // Nothing reloads when neither the order nor the range would change.
    if (!orderChanged && !rangeChanged)
        return true;

    // The position is taken before setOrder replaces the order, so the reload can land on the same
    // song.
    const ListRow *row = m_list->highlighted();
    const qint64 position = row ? row->place.position : 0;
    if (orderChanged) {
        m_tab = tab;
        m_list->setOrder(tab); // a blank locator, no range
        emit tabsChanged();
    }
    // Runs even when only the order changed, because setOrder cleared the range that a range tab
    // needs.
    applyRange();
    // A new range starts from the top, since the old position may lie outside it. Otherwise the
    // list reloads around the song that was highlighted.
    return rangeChanged ? m_list->reloadTop() : m_list->reloadOn(position);
}

void BrowseSongsController::setMediaChooser(MediaChooser chooser)
{
    m_chooseMedia = std::move(chooser);
    emit actionsChanged();
}

void BrowseSongsController::setCategoryChooser(CategoryChooser chooser)
{
    m_chooseCategory = std::move(chooser);
    emit actionsChanged();
}

bool BrowseSongsController::selectMedia()
{
    if (!m_chooseMedia || !m_open)
        return false;
    // The chooser edits a copy, so a cancelled choice leaves m_media untouched.
    QString media = m_media;
    if (!m_chooseMedia(media))
        return false;
    m_media = media;
    // On any other tab the new value waits: setTab will later see that it differs from
    // m_builtMedia and rebuild.
    if (m_tab == ByMedia) {
        applyRange();
        m_list->reloadTop();
    }
    emit listFocusRequested();
    return true;
}

bool BrowseSongsController::selectCategory()
{
    if (!m_chooseCategory || !m_open)
        return false;
    // Same as selectMedia: a cancel leaves m_category unchanged, and off the category tab the
    // rebuild waits for setTab.
    qint64 category = m_category;
    if (!m_chooseCategory(category))
        return false;
    m_category = category;
    if (m_tab == ByCategory) {
        applyRange();
        m_list->reloadTop();
    }
    emit listFocusRequested();
    return true;
}

bool BrowseSongsController::isEnabled(Action action) const
{
    // Every action is disabled before open(). The injected actions also need their callback to be
    // set.
    switch (action) {
    case Action::Add:
        return m_open;
    case Action::Copy: // nothing to copy in an empty list
    case Action::Change:
    case Action::Delete:
        return m_open && !m_list->isEmpty();
    case Action::SelectMedia:
        return m_open && m_chooseMedia != nullptr;
    case Action::SelectCategory:
        return m_open && m_chooseCategory != nullptr;
    case Action::Print:
        return m_open && m_startReport != nullptr;
    case Action::Import:
        return m_open && m_runImport != nullptr;
    case Action::Export:
        return m_open && m_runExport != nullptr;
    case Action::Search:
    case Action::ResetSearch:
        // Until the query wizard exists.
        return false;
    }
    // Reached only for a value outside the enum.
    return false;
}

void BrowseSongsController::setTransferRunners(TransferRunner importer, TransferRunner exporter)
{
    m_runImport = std::move(importer);
    m_runExport = std::move(exporter);
    emit actionsChanged();
}

bool BrowseSongsController::startImport()
{
    // Going through isEnabled guarantees the runner is set and the controller is open before it is
    // called.
    if (!isEnabled(Action::Import))
        return false;
    m_runImport();
    return true;
}

bool BrowseSongsController::startExport()
{
    if (!isEnabled(Action::Export))
        return false;
    m_runExport();
    return true;
}

void BrowseSongsController::refresh()
{
    // Does nothing while the program is halted or before open.
    if (!m_open || m_program.halted())
        return;
    m_list->refresh();
    emit titleChanged(title());
    emit actionsChanged();
}

void BrowseSongsController::catchUp()
{
    // Refreshes only when the list reports that it is stale, so regaining the focus is cheap when
    // nothing changed.
    if (m_open && !m_program.halted() && m_list->isStale())
        refresh();
}

void BrowseSongsController::setReportStarter(ReportStarter starter)
{
    m_startReport = std::move(starter);
    emit actionsChanged();
}

bool BrowseSongsController::print()
{
    if (!isEnabled(Action::Print))
        return false;
    // The report follows the current order, passed as the Tab number.
    m_startReport(m_tab);
    return true;
}

bool BrowseSongsController::focusAfter(bool ran)
{
    // Focus goes back to the list only when the form actually ran.
    if (ran)
        emit listFocusRequested();
    return ran;
}

bool BrowseSongsController::add()
{
    if (!isEnabled(Action::Add))
        return false;
    // On a range tab the new song is prefilled with the chosen media or category, so it falls
    // inside the range being shown.
    return focusAfter(m_forms->insert([this](Record &song) {
        if (m_tab == ByMedia)
            song.set(mus::Media, m_media);
        else if (m_tab == ByCategory)
            song.set(mus::CategoryID, m_category);
    }));
}

bool BrowseSongsController::copy()
{
    // The form is started on a copy of the highlighted song (the CopyRecord request).
    return isEnabled(Action::Copy) && focusAfter(m_forms->insertFromHighlighted(Program::CopyRecord));
}

bool BrowseSongsController::change()
{
    return isEnabled(Action::Change) && focusAfter(m_forms->change());
}

bool BrowseSongsController::remove()
{
    return isEnabled(Action::Delete) && focusAfter(m_forms->remove());
}

qint64 BrowseSongsController::dragSongId()
{
    // The highlighted song is re-read into the Songs buffer, and its ID is then taken from that
    // buffer. It returns 0 before open or when the read fails.
    if (!m_open || m_list->rereadHighlighted() != StorageCode::NoError)
        return 0;
    return m_program.table(TableId::Songs).buffer().number(mus::ID);
}

void BrowseSongsController::pageChanged()
{
    emit titleChanged(title());
    // m_wasEmpty starts true, so the first non-empty page enables Copy, Change and Delete. After
    // that, actionsChanged is sent only when the list goes between empty and non-empty.
    if (m_list->isEmpty() != m_wasEmpty) {
        m_wasEmpty = m_list->isEmpty();
        emit actionsChanged();
    }
}

} // namespace cx
