/*
 * Shows the Album table as a pick list in three orders (album, artist, file number) chosen with a
 * tab bar, where the tab index is also the controller's order index. The constructor builds the
 * orders and the fields the list reads and hands them to a ListController through createList. It
 * then lays out the tabs, the list and the buttons, and opens the Album table last. setTab keeps
 * the highlighted row across an order change, and runSelectAlbum runs the window through
 * runPickList and returns its result.
 */
#include "songs/selectalbum.h"

#include "lists/pagelist.h"
#include "platform/ui/tabkeys.h"
#include "store/fieldnames.h"
#include "store/program.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace cx {

namespace {
const QString kSection = QStringLiteral("SelectAlbum");
const QString kLayoutControl = QStringLiteral("?Browse:1");
} // namespace

QString SelectAlbum::listFormat()
{
    return QStringLiteral("80L(2)|M~Album~@s30@80L(2)|M~Artist~@s30@43L(2)|M~File Number~@s10@"
                          "80L(2)|M~Media~@s24@80R(2)|M~Release Date~C(0)@d2@");
}

SelectAlbum::SelectAlbum(Program &program, bool selectMode, QWidget *parent)
    : PickList(program, TableId::Album, selectMode, kSection, kLayoutControl, parent)
{
    setWindowTitle(tr("Select An Album"));
    const TableDecl &decl = program.table(TableId::Album).decl();
    auto key = [&decl](FieldName name) { return decl.keyIndex(name); };
    // Order i belongs to tab i: album, artist, file number. All three locate on the first
    // character typed; only the album order samples its thumb over letters and digits.
    const QList<ListOrder> orders{
        {key(alb::KeyAlbum), LocatorKind::FirstCharacter, ThumbKind::Sampled,
         ThumbSampler::lettersAndDigits()},
        {key(alb::KeyArtist), LocatorKind::FirstCharacter, ThumbKind::Approximate, {}},
        {key(alb::KeyFileNumber), LocatorKind::FirstCharacter, ThumbKind::Approximate, {}},
    };
    // Every field is read straight from the record, with no computing function.
    auto f = [](FieldName name) { return ListField{name, {}}; };
    const QList<ListField> fields{f(alb::Album), f(alb::Artist),      f(alb::FileNumber),
                                  f(alb::Media), f(alb::ReleaseDate), f(alb::AlbumID)};
    // The controller gets the orders and fields, and the list gets the column format; m_list,
    // placed in the layout below, is used only after this call.
    createList(std::make_unique<ListController>(program, TableId::Album, orders, fields), listFormat());

    m_tabs = new QTabBar(this);
    addTabKeys(this, m_tabs);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    for (const QString &t : {tr("Album"), tr("Artist"), tr("File #")})
        m_tabs->addTab(t);
    // Connected after the tabs are added, so adding the first tab, which makes it current, does
    // not run setTab.
    connect(m_tabs, &QTabBar::currentChanged, this, &SelectAlbum::setTab);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(createSelectButton(true));
    buttons->addStretch();
    buttons->addWidget(createCloseButton());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    // Opened only once the controller, tabs and layout exist.
    openList({TableId::Album});
}

void SelectAlbum::setTab(int tab)
{
    // Re-selecting the order already in force keeps the list as it is.
    if (tab == m_controller->order())
        return;
    const ListRow *row = m_controller->highlighted();
    // With no highlighted row the reload starts from position 0.
    const qint64 position = row ? row->place.position : 0;
    // Keeps the bar in step when setTab is called other than by the bar itself.
    if (m_tabs->currentIndex() != tab)
        m_tabs->setCurrentIndex(tab);
    m_controller->setOrder(tab);
    // Reloads around the row that was highlighted, so the user stays on the same album in the new
    // order.
    m_controller->reloadOn(position);
}

int runSelectAlbum(Program &program, bool selectMode, QWidget *parent)
{
    // The window lives on the stack for the length of the run; its result is what runPickList
    // returns.
    SelectAlbum window(program, selectMode, parent);
    return runPickList(program, window);
}

} // namespace cx
