/*
 * Shows the Songs table as a pick list in six orders chosen with tabs, with a category column read
 * through a lookup beside the Categories buffer. In the by-category order the list holds only the
 * songs of one category, which Select Category picks. The constructor builds the orders and fields
 * and creates the controller, then wires the tab bar, the category button, the locator label and a
 * toolbar of list moves, and opens Categories and Songs last. setTab changes the order and clears
 * any condition, then either applies the category range or reloads on the highlighted row. The
 * title shows the song count on each page change.
 */
#include "songs/selectfilenumber.h"

#include "lists/listmoves.h"
#include "lists/pagelist.h"
#include "platform/ui/tabkeys.h"
#include "songs/browselookup.h"
#include "store/fieldnames.h"
#include "store/program.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace cx {

namespace {
const QString kSection = QStringLiteral("SelectFileNumber");
// This list keeps its layout without the ":1" the other lists add.
const QString kLayoutControl = QStringLiteral("?Browse");

// Indexed by tab, so the order must match the orders list in the constructor and tab constants
// such as ByCategory. QT_TRANSLATE_NOOP only marks the texts; tr translates them when the tabs are
// added.
const char *const kTabTexts[SelectFileNumber::TabCount] = {
    QT_TRANSLATE_NOOP("cx::SelectFileNumber", "By Artist"),
    QT_TRANSLATE_NOOP("cx::SelectFileNumber", "By Title"),
    QT_TRANSLATE_NOOP("cx::SelectFileNumber", "By Album"),
    QT_TRANSLATE_NOOP("cx::SelectFileNumber", "By Media"),
    QT_TRANSLATE_NOOP("cx::SelectFileNumber", "By Category"),
    QT_TRANSLATE_NOOP("cx::SelectFileNumber", "By Chart #"),
};

// Looks the song's category up without disturbing the Categories buffer: the
// category in force for "By Category" is read from it.
class CategoryLookup
{
public:
    explicit CategoryLookup(Program &program) : m_program(program) {}

    // Each call first clears m_foundId, so foundId always belongs to the last name asked for. A
    // song with category 0, or one whose category is not found, gives an empty name and leaves
    // foundId at 0.
    QString name(const Record &song)
    {
        m_foundId = 0;
        const qint64 id = song.number(mus::CategoryID);
        if (id == 0)
            return {};
        // Read beside the buffer: neither the record nor its position moves.
        Table &categories = m_program.table(TableId::Categories);
        // A record of its own rather than the table's buffer, which setTab reads for the category
        // in force.
        Record r(&categories.decl());
        r.set(cat::CategoryID, id);
        if (categories.lookup(categories.decl().keyIndex(cat::KeyCategoryID), r) != StorageCode::NoError)
            return {};
        m_foundId = id;
        return r.text(cat::Category);
    }
    // The id of the category the last name came from; 0 when none was found.
    qint64 foundId() const { return m_foundId; }

private:
    Program &m_program;
    qint64 m_foundId = 0;
};
} // namespace

QString SelectFileNumber::listFormat()
{
    return QStringLiteral("75L(2)|M~Artist~@s30@75L(2)|M~Title~@s30@76L(2)|M~Album~@s30@74L(2)|M~Media~@s24@"
                          "48L(2)|M~File Number~@s10@45R(2)|M~Release Date~C(0)@d2@"
                          "120L(2)|M~Category~L(0)@s30@");
}

// For a table of 1200 songs this gives "Browse Music Database - 1200 entries".
QString SelectFileNumber::windowTitleFor(qint64 songs)
{
    return tr("Browse Music Database - %1 entries").arg(QString::number(songs));
}

SelectFileNumber::SelectFileNumber(Program &program, bool selectMode, QWidget *parent)
    : PickList(program, TableId::Songs, selectMode, kSection, kLayoutControl, parent)
{
    setWindowTitle(tr("Select File Number"));

    const TableDecl &decl = tableDecl(TableId::Songs);
    auto key = [&decl](FieldName name) { return decl.keyIndex(name); };
    const QString letters = ThumbSampler::letters();
    const QString lettersAndDigits = ThumbSampler::lettersAndDigits();
    // Order i belongs to tab i, as in kTabTexts. All six locate on typed text; only the chart
    // order uses an approximate thumb, and the others sample theirs over letters, or letters and
    // digits.
    const QList<ListOrder> orders{
        {key(mus::SongsByArtist), LocatorKind::Text, ThumbKind::Sampled, lettersAndDigits},
        {key(mus::SongsByTitle), LocatorKind::Text, ThumbKind::Sampled, letters},
        {key(mus::SongsByAlbum), LocatorKind::Text, ThumbKind::Sampled, letters},
        {key(mus::SongsByMedia), LocatorKind::Text, ThumbKind::Sampled, letters},
        {key(mus::SongsByCategory), LocatorKind::Text, ThumbKind::Sampled, lettersAndDigits},
        {key(mus::SongsByChartNumber), LocatorKind::Text, ThumbKind::Approximate, {}},
    };
    // Shared by the two field functions below. The CategoryID field returns the id left by the
    // Category field's call on the same song, so the Category field must stay before it in the
    // list.
    auto lookup = std::make_shared<CategoryLookup>(program);
    auto f = [](FieldName name) { return ListField{name, {}}; };
    const QList<ListField> fields{
        // the shown columns, in the format's order
        f(mus::Artist), f(mus::Title), f(mus::Album), f(mus::Media), f(mus::FileNumber),
        f(mus::ReleaseDate),
        {cat::Category, [lookup](const Record &song) { return QVariant(lookup->name(song)); }},
        // then what re-reads and places the song
        f(mus::ID), f(mus::Side), f(mus::TrackNumber), f(mus::CategoryID),
        f(mus::ChartNumber),
        // computed after the name
        {cat::CategoryID, [lookup](const Record &) { return QVariant(lookup->foundId()); }},
    };
    auto controller = std::make_unique<ListController>(program, TableId::Songs, orders, fields);
    controller->setLocatorLength(30);
    createList(std::move(controller), listFormat());
    // The title is refreshed on each page change, so it follows songs added or deleted while the
    // list is open.
    connect(m_controller.get(), &ListController::pageChanged, this, &SelectFileNumber::updateTitle);

    m_tabs = new QTabBar(this);
    addTabKeys(this, m_tabs);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // Tabs are added before currentChanged is connected, so making the first tab current does not
    // run setTab.
    for (const char *t : kTabTexts)
        m_tabs->addTab(tr(t));
    connect(m_tabs, &QTabBar::currentChanged, this, &SelectFileNumber::setTab);

    m_selectCategory = new QPushButton(tr("&Select Category"), this);
    m_selectCategory->setObjectName(QStringLiteral("selectCategory"));
    // Not auto-default, so the button does not become the dialog's default when it takes focus and
    // Enter does not open the category browse.
    m_selectCategory->setAutoDefault(false);
    // Shown only while the By Category tab is current; setTab switches it.
    m_selectCategory->setVisible(false);
    connect(m_selectCategory, &QPushButton::clicked, this, &SelectFileNumber::selectCategory);

    auto *locatorCaption = new QLabel(tr("Locator:"), this);
    locatorCaption->setObjectName(QStringLiteral("locatorCaption"));
    m_locator = new QLabel(this);
    m_locator->setObjectName(QStringLiteral("locator"));
    // The locator shows what was typed as plain text, never as rich text.
    m_locator->setTextFormat(Qt::PlainText);
    connect(m_controller.get(), &ListController::locatorChanged, m_locator, &QLabel::setText);

    auto *tabRow = new QHBoxLayout;
    tabRow->addWidget(m_tabs, 1);
    tabRow->addWidget(m_selectCategory);
    auto *locatorRow = new QHBoxLayout;
    locatorRow->addWidget(locatorCaption);
    locatorRow->addWidget(m_locator, 1);
    // The frame's record and page buttons cannot be reached while this list
    // keeps the program waiting, so the list carries them.
    auto *moves = new QToolBar(this);
    moves->setObjectName(QStringLiteral("recordButtons"));
    moves->setIconSize(QSize(16, 16));
    // The move actions act on this window, which the callback returns.
    moves->addActions(makeListMoveActions(this, [this] { return this; }));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(createSelectButton(false));
    buttons->addStretch();
    buttons->addWidget(moves);
    buttons->addStretch();
    buttons->addWidget(createCloseButton());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tabRow);
    layout->addWidget(m_list, 1);
    layout->addLayout(locatorRow);
    layout->addLayout(buttons);

    // Categories is opened as well as Songs because the category column and setTab both read it.
    openList({TableId::Categories, TableId::Songs});
}

void SelectFileNumber::updateTitle()
{
    // Counts the whole Songs table, not just the rows in the current range.
    setWindowTitle(windowTitleFor(m_program.table(TableId::Songs).count()));
}

void SelectFileNumber::applyCategory()
{
    // Songs of the one category. A song without one is never listed here, so
    // category 0 lists nothing.
    Record r(&tableDecl(TableId::Songs));
    // Only CategoryID is set, and the same record is given as both ends of the range, so the range
    // covers exactly the songs of m_category. setTab and selectCategory call this only in the
    // by-category order.
    r.set(mus::CategoryID, m_category);
    m_controller->setRange(1, r, r);
    m_controller->setCondition({QStringLiteral("\"%1\"<>0").arg(mus::CategoryID.bare()), {}});
}

void SelectFileNumber::setTab(int tab)
{
    // Ignores indexes outside the six tabs, and any call after the window has ended.
    if (tab < 0 || tab >= TabCount || ended())
        return;
    if (m_tabs->currentIndex() != tab) {
        m_tabs->setCurrentIndex(tab); // comes back here
        return;
    }
    // Re-selecting the order already in force keeps the list as it is.
    if (tab == m_controller->order())
        return;
    const ListRow *row = m_controller->highlighted();
    // With no highlighted row the reload starts from position 0.
    const qint64 position = row ? row->place.position : 0;
    m_controller->setOrder(tab); // no range, a blank locator
    // Drops the category condition left over when leaving the category tab.
    if (!m_controller->condition().isEmpty())
        m_controller->setCondition({});
    m_selectCategory->setVisible(tab == ByCategory);
    if (tab == ByCategory) {
        // The category in force is whatever the Categories buffer holds. CategoryLookup reads
        // beside that buffer, so it does not move it.
        m_category = m_program.table(TableId::Categories).buffer().number(cat::CategoryID);
        applyCategory();
        // In a category range the list starts from its top, not on the row highlighted in the
        // previous order.
        m_controller->reloadTop();
    } else {
        m_controller->reloadOn(position);
    }
    m_list->setFocus();
}

void SelectFileNumber::selectCategory()
{
    if (ended())
        return;
    Table &categories = m_program.table(TableId::Categories);
    // A copy of the buffer taken before the browse, so a cancelled browse can restore it.
    const Record before = categories.buffer();
    const int response = runBrowseCategories(m_program, true, this);
    // If the program halted during the browse, nothing more is touched.
    if (m_program.halted())
        return;
    // Clears the response the browse left, so it does not count as this list's own response.
    m_program.response = Program::NoResponse;
    if (response != Program::Completed) {
        // What a cancelled browse left highlighted is not a choice.
        categories.buffer() = before;
        m_list->setFocus();
        return;
    }
    const qint64 chosen = categories.buffer().number(cat::CategoryID);
    // The range is rebuilt only when the category really changed and the category tab is showing;
    // otherwise setTab reads the buffer again when that tab is chosen.
    if (chosen != m_category) {
        m_category = chosen;
        if (m_controller->order() == ByCategory) {
            applyCategory();
            m_controller->reloadTop();
        }
    }
    m_list->setFocus();
}

int runSelectFileNumber(Program &program, QWidget *parent)
{
    // Always opened in select mode.
    SelectFileNumber window(program, true, parent);
    return runPickList(program, window);
}

} // namespace cx
