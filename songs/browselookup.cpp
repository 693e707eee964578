/*
 * Builds the lookup browse windows for categories and media. Each spec fills a BrowseLookupSpec.
 * BrowseLookupController owns the table use, the one-order list and the form runner, and turns
 * each command into a form run or a finish that sets the program's response and emits finished.
 * BrowseLookup lays out the list and buttons and routes clicks, keys and the popup to the
 * controller. It ends itself on finished, either by closing the child window that holds it or by
 * ending its dialog. runBrowseCategories and runBrowseMedia run the dialog modally and return the
 * response.
 */
#include "songs/browselookup.h"

#include "lists/pagelist.h"
#include "platform/ui/images.h"
#include "platform/ui/popupmenu.h"
#include "platform/settings/inifile.h"
#include "platform/ui/widgetgeometry.h"
#include "store/fieldnames.h"
#include "store/program.h"
#include "store/settingspaths.h"
#include "store/standardmessage.h"
#include "store/windowposition.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace cx {

// The categories browse has a tab and a minimum size in units, and Select leads its buttons; its
// column layout is not saved.
BrowseLookupSpec categoriesBrowseSpec()
{
    BrowseLookupSpec s;
    s.table = TableId::Categories;
    s.field = cat::Category;
    s.key = cat::KeyCategory;
    // Translated under the same context as BrowseLookup's tr(), so these strings share its
    // translations.
    s.title = QCoreApplication::translate("cx::BrowseLookup", "Categories");
    s.format = QStringLiteral("80L(2)|M~Category~@s30@");
    s.tab = cat::KeyCategory; // the key's own name, as the list's one order
    s.section = QStringLiteral("BrowseCategories");
    s.insertText = QCoreApplication::translate("cx::BrowseLookup", "&Insert");
    s.closeText = QCoreApplication::translate("cx::BrowseLookup", "Cl&ose");
    s.closeIcon = true;
    s.selectFirst = true;
    s.minimumWidthUnits = 50;
    s.minimumHeightUnits = 50;
    s.form = categoryFormSpec();
    return s;
}

// The media browse has no tab, no minimum in units (the opening size becomes the minimum) and
// keeps its column layout under "?Browse:1".
BrowseLookupSpec mediaBrowseSpec()
{
    BrowseLookupSpec s;
    s.table = TableId::Media;
    s.field = med::Media;
    s.key = med::KeyMedia;
    s.title = QCoreApplication::translate("cx::BrowseLookup", "Browse Media Formats");
    s.format = QStringLiteral("80L(2)|M~Media~@s24@");
    s.section = QStringLiteral("BrowseMedia");
    s.layoutControl = QStringLiteral("?Browse:1");
    s.insertText = QCoreApplication::translate("cx::BrowseLookup", "&Add");
    s.closeText = QCoreApplication::translate("cx::BrowseLookup", "E&xit");
    s.form = mediaFormSpec();
    return s;
}

// --- controller

BrowseLookupController::BrowseLookupController(Program &program, const BrowseLookupSpec &spec,
                                               bool selectMode, QObject *parent)
    : QObject(parent), m_program(program), m_spec(spec), m_selectMode(selectMode)
{
    const TableDecl &decl = program.table(spec.table).decl();
    // The list has one order, on the spec's key, located by first character, with a letter-sampled
    // thumb.
    const ListOrder order{decl.keyIndex(spec.key), LocatorKind::FirstCharacter, ThumbKind::Sampled,
                          ThumbSampler::letters()};
    m_list = std::make_unique<ListController>(program, spec.table, QList<ListOrder>{order},
                                              QList<ListField>{ListField{spec.field, {}}});
    // Until setFormRunner replaces it, forms run with no parent window, which lets tests drive the
    // controller without a dialog.
    m_runForm = [&program](const LookupFormSpec &form) { return runLookupForm(program, form); };
}

BrowseLookupController::~BrowseLookupController()
{
    m_list.reset(); // before the table is closed
    m_use.reset();
}

Table &BrowseLookupController::table() const
{
    return m_program.table(m_spec.table);
}

// Opening the table through TableUse fails when the use is not ok or the program has halted; only
// then is the first page loaded.
bool BrowseLookupController::open()
{
    // The caller's select request has been taken as the mode.
    m_program.request = Program::NoRequest;
    m_use = std::make_unique<TableUse>(m_program, std::initializer_list<TableId>{m_spec.table});
    if (!m_use->ok() || m_program.halted())
        return false;
    return m_list->reloadTop();
}

// Shared path for Insert, Change and Delete. Change and Delete need a highlighted record, re-read
// with change detection armed; a failed read shows the retrieval message, refreshes the list and
// runs no form.
void BrowseLookupController::runForm(int request)
{
    if (m_finished)
        return;
    Table &t = table();
    if (request == Program::InsertRecord) {
        t.clear(); // a new entry starts blank
    } else {
        if (!hasRecords())
            return;
        if (m_list->rereadHighlighted(true) != StorageCode::NoError) {
            standardMessage(m_program, MessageId::RecordRetrievalError, t.decl().label);
            m_list->refresh();
            return;
        }
    }
    // The request is set only for the form run and cleared afterwards, so no later form sees a
    // stale request.
    m_program.request = request;
    const int response = m_runForm(m_spec.form);
    m_program.request = Program::NoRequest;
    // After a halt the list is left alone, because the program is ending.
    if (m_program.halted())
        return;
    // A completed insert or change reloads around the record's position, so the new or edited
    // record shows. A deleted record has no place left, and a cancelled form changed nothing, so
    // both only refresh the page.
    if (response == Program::Completed && request != Program::DeleteRecord)
        m_list->reloadAt(t.position());
    else
        m_list->refresh();
}

void BrowseLookupController::insert()
{
    runForm(Program::InsertRecord);
}

void BrowseLookupController::change()
{
    runForm(Program::ChangeRecord);
}

void BrowseLookupController::remove()
{
    runForm(Program::DeleteRecord);
}

// Select is ignored outside select mode, on an empty list and after the browse has finished. A
// failed re-read leaves the browse open with the list refreshed.
void BrowseLookupController::select()
{
    if (!m_selectMode || !hasRecords() || m_finished)
        return;
    if (m_list->rereadHighlighted() != StorageCode::NoError) {
        standardMessage(m_program, MessageId::RecordRetrievalError, table().decl().label);
        m_list->refresh();
        return;
    }
    finish(Program::Completed);
}

void BrowseLookupController::close()
{
    if (m_finished)
        return;
    // The buffer keeps the list's place; a cancelled choice is not taken from
    // it (callers look only for Completed), so a failed read needs no message.
    if (hasRecords())
        (void)m_list->rereadHighlighted();
    finish(Program::Cancelled);
}

void BrowseLookupController::enter()
{
    if (m_selectMode)
        select();
    else
        change();
}

// The flag is set before the signal so that commands arriving while handlers run are ignored, and
// the response is set first so handlers can read it.
void BrowseLookupController::finish(int response)
{
    m_finished = true;
    m_program.response = response;
    emit finished(response);
}

// --- window

BrowseLookup::BrowseLookup(Program &program, const BrowseLookupSpec &spec, bool selectMode,
                           QWidget *parent)
    : QDialog(parent), m_program(program), m_controller(program, spec, selectMode)
{
    setObjectName(spec.section);
    setWindowTitle(spec.title);
    setSizeGripEnabled(true);
    // Forms run over this dialog instead of with no parent.
    m_controller.setFormRunner(
        [this](const LookupFormSpec &form) { return runLookupForm(m_program, form, this); });

    m_list = new PageList(m_controller.list(), spec.format, this);
    m_list->setObjectName(QStringLiteral("list"));
    QTableView *view = m_list->view();
    // Installed after the list's own filter, so it sees the keys first.
    view->installEventFilter(this);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-clicking a row highlights it first, so Change and Delete in the popup act on that row;
    // a click below the rows keeps the current highlight. The unique_ptr deletes the menu once
    // exec returns.
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) {
        const QModelIndex index = view->indexAt(at);
        if (index.isValid())
            m_controller.list().setHighlight(index.row());
        std::unique_ptr<QMenu> menu(createPopup(this));
        menu->exec(view->viewport()->mapToGlobal(at));
    });
    // Activating a row runs Change in both modes; Enter reaches enter() through the event filter
    // instead.
    connect(m_list, &PageList::activated, &m_controller, &BrowseLookupController::change);
    connect(m_list, &PageList::closeRequested, this, [this] { m_controller.close(); });

    auto makeButton = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // With autoDefault off, a button that takes focus does not become the one Enter presses.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *selectButton = makeButton(tr("&Select"), "select");
    QPushButton *insertButton = makeButton(spec.insertText, "insert");
    QPushButton *changeButton = makeButton(tr("&Change"), "change");
    QPushButton *deleteButton = makeButton(tr("&Delete"), "delete");
    QPushButton *closeButton = makeButton(spec.closeText, "close");
    if (spec.closeIcon)
        closeButton->setIcon(imageIcon(QStringLiteral("exit")));
    // The Select button exists in both modes but is shown, enabled and default only in select
    // mode.
    selectButton->setVisible(selectMode);
    selectButton->setEnabled(selectMode);
    selectButton->setDefault(selectMode);

    connect(selectButton, &QPushButton::clicked, &m_controller, &BrowseLookupController::select);
    connect(insertButton, &QPushButton::clicked, &m_controller, &BrowseLookupController::insert);
    connect(changeButton, &QPushButton::clicked, &m_controller, &BrowseLookupController::change);
    connect(deleteButton, &QPushButton::clicked, &m_controller, &BrowseLookupController::remove);
    connect(closeButton, &QPushButton::clicked, &m_controller, &BrowseLookupController::close);
    connect(&m_controller, &BrowseLookupController::finished, this, &BrowseLookup::ended);
    // Each page change re-checks whether Change and Delete have a record to act on.
    connect(&m_controller.list(), &ListController::pageChanged, this, &BrowseLookup::updateButtons);

    // Categories: Select, Insert, Change, Delete, stretch, Close. Media: Add, Change, Delete,
    // Select (hidden outside select mode), stretch, Exit.
    auto *buttons = new QHBoxLayout;
    if (spec.selectFirst)
        buttons->addWidget(selectButton);
    buttons->addWidget(insertButton);
    buttons->addWidget(changeButton);
    buttons->addWidget(deleteButton);
    if (!spec.selectFirst)
        buttons->addWidget(selectButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    if (!spec.tab.isEmpty()) {
        m_tabs = new QTabBar(this);
        m_tabs->setObjectName(QStringLiteral("tabs"));
        m_tabs->addTab(spec.tab);
        layout->addWidget(m_tabs);
    }
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    if (!spec.layoutControl.isEmpty()) {
        IniFile positions(positionFilePath());
        m_list->restoreLayout(positions, spec.section, spec.layoutControl,
                              program.settings.dateFormat);
    }
    // The opening width is at least 120 list units.
    resize(qMax(sizeHint().width(), m_list->unitsToPixels(80 + 40)), sizeHint().height());
    // The height is in eighths of a font line: 50 units with a 16-pixel line gives 50 × 16 / 8 =
    // 100 pixels.
    if (spec.minimumWidthUnits > 0)
        setMinimumSize(m_list->unitsToPixels(spec.minimumWidthUnits),
                       qRound(spec.minimumHeightUnits * fontMetrics().height() / 8.0));

    // Opened last, once the list widget exists to show the first page; isOpen() reports the result
    // so the caller can avoid showing a failed browse.
    m_open = m_controller.open();
    updateButtons();
    m_list->setFocus();
}

BrowseLookup::~BrowseLookup() = default;

QPushButton *BrowseLookup::button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

// Insert is always enabled, Change and Delete only with records, and Select only in select mode.
// The separator takes no number, so Select, the fourth item, reaches the default branch.
QMenu *BrowseLookup::createPopup(QWidget *parent)
{
    const bool any = m_controller.hasRecords();
    const QString items = QStringList{popupItem(m_controller.spec().insertText, true),
                                      popupItem(tr("&Change"), any),
                                      popupItem(tr("&Delete"), any), QStringLiteral("-"),
                                      popupItem(tr("&Select"), m_controller.selectMode())}
                              .join(QLatin1Char('|'));
    return buildPopupMenu(items, parent, [this](int n) {
        switch (n) {
        case 1:
            m_controller.insert();
            break;
        case 2:
            m_controller.change();
            break;
        case 3:
            m_controller.remove();
            break;
        default:
            m_controller.select();
            break;
        }
    });
}

// Looks the buttons up by the object names given in the constructor.
void BrowseLookup::updateButtons()
{
    const bool any = m_controller.hasRecords();
    button(QStringLiteral("change"))->setEnabled(any);
    button(QStringLiteral("delete"))->setEnabled(any);
}

// Return, Enter, Insert and Delete with no Ctrl, Alt or Meta are consumed here; any other key goes
// on to the dialog's filtering.
bool BrowseLookup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->view() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return QDialog::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_controller.enter();
            return true;
        case Qt::Key_Insert:
            m_controller.insert();
            return true;
        case Qt::Key_Delete:
            m_controller.remove();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QWidget *BrowseLookup::frameWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return this;
}

// Position is restored once, on the first show, onto the holding child window when there is one.
// When no minimum is set in units, the size it opens with becomes the minimum.
void BrowseLookup::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        IniFile positions(positionFilePath());
        WidgetGeometry geometry(frameWindow());
        restoreWindowPosition(positions, m_controller.spec().section, geometry);
        if (m_controller.spec().minimumWidthUnits <= 0)
            setMinimumSize(size()); // not below the size it opens with
    }
    QDialog::showEvent(event);
}

// Runs once, although both ended and closeEvent call it. The window position is written only if it
// was restored at the first show, so a window that never showed leaves the saved position alone.
void BrowseLookup::savePosition()
{
    if (m_saved)
        return;
    m_saved = true;
    IniFile positions(positionFilePath());
    if (!m_controller.spec().layoutControl.isEmpty())
        m_list->saveLayout(positions, m_controller.spec().section,
                           m_controller.spec().layoutControl);
    if (m_placed) {
        WidgetGeometry geometry(frameWindow());
        saveWindowPosition(positions, m_controller.spec().section, geometry);
    }
}

// Inside a child window, closing the sub-window ends the browse and triggers closeEvent, which
// finds it already finished. Otherwise the base done is called directly, because the override
// would route back to close().
void BrowseLookup::ended(int response)
{
    savePosition();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        sub->close();
        return;
    }
    QDialog::done(response == Program::Completed ? Accepted : Rejected);
}

// close() emits finished, and ended then ends the dialog through QDialog::done with Rejected.
void BrowseLookup::done(int result)
{
    // Escape and the window's close button end the browse as Close does.
    if (!m_controller.finishedWith()) {
        m_controller.close();
        return;
    }
    QDialog::done(result);
}

// Closing an unfinished browse sets the Cancelled response before the window goes.
void BrowseLookup::closeEvent(QCloseEvent *event)
{
    if (!m_controller.finishedWith())
        m_controller.close();
    savePosition();
    event->accept();
}

BrowseCategories::BrowseCategories(Program &program, bool selectMode, QWidget *parent)
    : BrowseLookup(program, categoriesBrowseSpec(), selectMode, parent)
{
}

BrowseMedia::BrowseMedia(Program &program, bool selectMode, QWidget *parent)
    : BrowseLookup(program, mediaBrowseSpec(), selectMode, parent)
{
}

namespace {
// A browse whose table did not open is never shown and answers Cancelled.
int runBrowse(Program &program, BrowseLookup &window)
{
    if (!window.isOpen()) {
        program.response = Program::Cancelled;
        return program.response;
    }
    window.exec();
    return program.response;
}
} // namespace

// The window lives on the stack, so it is destroyed, and its table released, before the response
// is returned.
int runBrowseCategories(Program &program, bool selectMode, QWidget *parent)
{
    BrowseCategories window(program, selectMode, parent);
    return runBrowse(program, window);
}

int runBrowseMedia(Program &program, bool selectMode, QWidget *parent)
{
    BrowseMedia window(program, selectMode, parent);
    return runBrowse(program, window);
}

} // namespace cx
