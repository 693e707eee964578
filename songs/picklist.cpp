/*
 * A dialog base for picking one record from a paged list of a table, or only browsing it when
 * select mode is off. It is built in this order: construct, createList (the controller and a
 * PageList with its saved layout), add the buttons, then openList, which takes the tables and
 * loads the first page; runPickList runs it only if that load worked. Every way out ends in
 * finish(), once, which saves the layout, and the position if the window was shown, and sets
 * program.response. The window position is restored on the first show.
 */
#include "songs/picklist.h"

#include "lists/pagelist.h"
#include "platform/settings/inifile.h"
#include "platform/ui/images.h"
#include "platform/ui/widgetgeometry.h"
#include "store/program.h"
#include "store/settingspaths.h"
#include "store/standardmessage.h"
#include "store/windowposition.h"

#include <QPushButton>

namespace cx {

PickList::PickList(Program &program, TableId table, bool selectMode, const QString &section,
                   const QString &layoutControl, QWidget *parent)
    : QDialog(parent), m_program(program), m_selectMode(selectMode), m_table(table), m_section(section),
      m_layoutControl(layoutControl)
{
    setObjectName(section);
    setSizeGripEnabled(true);
}

PickList::~PickList()
{
    // The list widget reads the controller until it goes, and the dialog's
    // own destructor still hides it (asking it for its rows) when the window
    // is destroyed while shown: it goes first. The list's statements go
    // before the tables close.
    delete m_list;
    m_list = nullptr;
    m_controller.reset();
    m_use.reset();
}

void PickList::createList(std::unique_ptr<ListController> controller, const QString &designedFormat)
{
    // The controller is kept here and must outlive m_list, which reads it; the destructor deletes
    // them in that order.
    m_controller = std::move(controller);
    m_list = new PageList(*m_controller, designedFormat, this);
    m_list->setObjectName(QStringLiteral("list"));
    connect(m_list, &PageList::activated, this, [this] {
        // Activating a row chooses it only in select mode; otherwise it is ignored.
        if (m_selectMode)
            choose();
    });
    connect(m_list, &PageList::closeRequested, this, [this] { finish(Program::Cancelled); });
    IniFile positions(positionFilePath());
    m_list->restoreLayout(positions, m_section, m_layoutControl, m_program.settings.dateFormat);
}

QPushButton *PickList::createSelectButton(bool hiddenUnlessSelecting)
{
    auto *select = new QPushButton(tr("&Select"), this);
    select->setObjectName(QStringLiteral("select"));
    select->setAutoDefault(false);
    // When hiddenUnlessSelecting is set, the button is hidden outside select mode; otherwise it is
    // shown but disabled there.
    if (hiddenUnlessSelecting)
        select->setVisible(m_selectMode);
    select->setEnabled(m_selectMode);
    select->setDefault(m_selectMode);
    connect(select, &QPushButton::clicked, this, &PickList::choose);
    return select;
}

QPushButton *PickList::createCloseButton()
{
    auto *close = new QPushButton(tr("Cl&ose"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    close->setIcon(imageIcon(QStringLiteral("exit")));
    connect(close, &QPushButton::clicked, this, &PickList::dismiss);
    return close;
}

void PickList::openList(std::initializer_list<TableId> tables)
{
    // The request is cleared before the tables are taken.
    m_program.request = Program::NoRequest;
    m_use = std::make_unique<TableUse>(m_program, tables);
    // Short-circuits: when the tables fail or the program is halted, no page is loaded and m_open
    // stays false. createList must have run, since m_controller is used here.
    m_open = m_use->ok() && !m_program.halted() && m_controller->reloadTop();
    m_list->setFocus();
}

QPushButton *PickList::button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

void PickList::choose()
{
    // Ignored outside select mode, after the window has ended, or on an empty list.
    if (!m_selectMode || m_ended || m_controller->isEmpty())
        return;
    // The re-read puts the highlighted record into the table buffer, where the caller takes the
    // choice. If it fails, a message is shown and the window stays open.
    if (m_controller->rereadHighlighted() != StorageCode::NoError) {
        standardMessage(m_program, MessageId::RecordRetrievalError, m_program.table(m_table).decl().label);
        return;
    }
    finish(Program::Completed);
}

void PickList::dismiss()
{
    // The buffer keeps the list's place; a cancelled choice is not taken from
    // it (callers look only for Completed), so a failed read needs no message.
    if (!m_controller->isEmpty())
        (void)m_controller->rereadHighlighted();
    finish(Program::Cancelled);
}

void PickList::finish(int response)
{
    // Runs once; later calls, such as the done() that follows a close request, return at once.
    if (m_ended)
        return;
    m_ended = true;
    IniFile positions(positionFilePath());
    m_list->saveLayout(positions, m_section, m_layoutControl);
    // The position is saved only if the window was shown, so a window that never appeared does not
    // overwrite the saved position.
    if (m_placed) {
        WidgetGeometry geometry(this);
        saveWindowPosition(positions, m_section, geometry);
    }
    m_program.response = response;
    QDialog::done(response == Program::Completed ? Accepted : Rejected);
}

void PickList::done(int)
{
    // Escape and the window's close button end it as "Cl&ose" does.
    if (!m_ended)
        dismiss();
}

void PickList::showEvent(QShowEvent *event)
{
    // Restored on the first show only, so later shows keep wherever the user moved the window.
    if (!m_placed) {
        m_placed = true;
        IniFile positions(positionFilePath());
        WidgetGeometry geometry(this);
        restoreWindowPosition(positions, m_section, geometry);
    }
    QDialog::showEvent(event);
}

int runPickList(Program &program, PickList &window)
{
    // A list that did not open is never shown and counts as Cancelled.
    if (!window.isOpen()) {
        program.response = Program::Cancelled;
        return program.response;
    }
    window.exec();
    return program.response;
}

} // namespace cx
